#include "trading/ordermgmt/MassOrderEntrySides.h"

#include "actions/PriceMatcher.h"
#include "prices/registry/ZQRecordReg.h"
#include "records/BlobField.h"
#include "records/ZQRecordLegacySerializer.h"
#include "session/OrdoSession.h"
#include "settings/GeneralSettings.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

#include <algorithm>

using Zentry::ServerConnection::COrdoSession;

namespace
{
// Working orders are kept in blobs of UTF-16 strings.
constexpr int32_t kSidesBlobEncoding = 3;
// Firm prices allowed: bit 0 of the properties' second flag word (the
// allowed price states).
constexpr uint32_t kSidesFirmAllowed = 0x1;

bool IsImmediateOrMarket(const CZQRecord& order)
{
    const ETimeInForce type = order.GetTimeInForce();
    return type == TIF_FillOrKill || type == TIF_FillAndKill || type == TIF_MarketOrder;
}

// In states 2 and 3 a state change is offered unless the order has it
// already (or no state at all).
bool HasOtherStateBits(const CZQRecord& order, uint32_t state)
{
    return (order.GetState() & ~state) != 0;
}

const CZQRecord* FindLiveOrder(const COrdoSession& session, int32_t orderId)
{
    CPriceMatcher matcher;
    matcher.SetIncludedOrderIds({orderId});
    CRecordReg::CRecordPointers found;
    dynamic_cast<const CZQRecordReg&>(session.GetRecordReg()).CollectMatching(matcher, found);
    return found.empty() ? nullptr : found.front();
}
}

CMassOrderEntrySides::CMassOrderEntrySides(const CMassOrderEntrySides& other)
{
    for (const int32_t side : {int32_t(kBidSide), int32_t(kAskSide)})
    {
        const CSide& from = other.Side(side);
        CSide& to = Side(side);
        to.state = from.state;
        to.order = from.order ? from.order->Clone() : nullptr;
    }
}

const wchar_t* CMassOrderEntrySides::GetStateText(int32_t state) noexcept
{
    switch (state)
    {
    case NoOrder: return L"No Order";
    case NotLive: return L"Not live";
    case Submitted: return L"Submitted";
    case Altered: return L"Altered";
    default: return L"";
    }
}

const CZQRecord* CMassOrderEntrySides::GetSideRecord(int32_t side) const noexcept
{
    return side == kBidSide || side == kAskSide ? Side(side).order.get() : nullptr;
}

CZQRecord* CMassOrderEntrySides::GetSideRecord(int32_t side) noexcept
{
    return side == kBidSide || side == kAskSide ? Side(side).order.get() : nullptr;
}

CMassOrderEntrySides::CWorkingOrderHandle CMassOrderEntrySides::HoldSideRecord(int32_t side) const
{
    return CWorkingOrderHandle(m_generation, side, [this](int32_t key) { return GetSideRecord(key); });
}

void CMassOrderEntrySides::SetLiveOrder(int32_t side, const CZQRecord& order)
{
    m_generation.Bump();
    Side(side).order = order.Clone();
    Side(side).state = Submitted;
}

void CMassOrderEntrySides::SetNewOrder(int32_t side, std::unique_ptr<CZQRecord> order)
{
    m_generation.Bump();
    Side(side).order = std::move(order);
    Side(side).state = NotLive;
}

int32_t CMassOrderEntrySides::SetSideOrder(const CPriceLocator& locator, int32_t orderId, int32_t side, int32_t state)
{
    CSide& entry = Side(side);
    if (entry.order)
    {
        entry.order->SetPriceLocator(locator);
        entry.order->SetPersistentOrderId(orderId);
    }
    entry.state = state;
    return state;
}

void CMassOrderEntrySides::ClearSide(int32_t side)
{
    m_generation.Bump();
    CSide& entry = Side(side);
    entry.order.reset();
    entry.state = NoOrder;
    entry.pending = PendingNone;
}

void CMassOrderEntrySides::ClearAll()
{
    ClearSide(kBidSide);
    ClearSide(kAskSide);
}

bool CMassOrderEntrySides::IsSideComplete(int32_t side) const
{
    const CZQRecord* order = GetSideRecord(side);
    return order && (order->HasPresence(ZQP_PRICE) || order->GetTimeInForce() == TIF_MarketOrder) &&
           order->HasPresence(ZQP_QUANTITY);
}

bool CMassOrderEntrySides::CanSubmit(int32_t side, const COrdoSession* session) const
{
    const int32_t state = GetSideState(side);
    if ((state != NotLive && state != Altered) || !IsSideComplete(side))
        return false;
    if (!session)
        return true;
    const CZQRecord& order = *GetSideRecord(side);
    const CZQRecord* live = session->GetRecordReg().Find(order.GetPriceLocator());
    return !live || !live->EqualsExcept(order, 0);
}

bool CMassOrderEntrySides::CanFirm(int32_t side, const COrdoSession* session) const
{
    const CZQRecord* order = GetSideRecord(side);
    if (!session || !order || IsImmediateOrMarket(*order))
        return false;
    const InstrumentProperties::CRecord& properties = session->GetTradingDB()
                                                          .GetInstrumentProperties()
                                                          .GetTree(order->GetBrokerCompanyId())
                                                          .GetRecord(order->GetInstLocator());
    if (!(properties.AllowedPriceStates & kSidesFirmAllowed))
        return false;
    switch (GetSideState(side))
    {
    case NotLive: return IsSideComplete(side);
    case Submitted:
    case Altered: return HasOtherStateBits(*order, ZQS_FIRM) && IsSideComplete(side);
    default: return false;
    }
}

bool CMassOrderEntrySides::CanWithhold(int32_t side) const
{
    const CZQRecord* order = GetSideRecord(side);
    if (!order || IsImmediateOrMarket(*order))
        return false;
    switch (GetSideState(side))
    {
    case NotLive: return IsSideComplete(side);
    case Submitted:
    case Altered: return HasOtherStateBits(*order, ZQS_WITHHELD) && IsSideComplete(side);
    default: return false;
    }
}

bool CMassOrderEntrySides::CanDelete(int32_t side) const
{
    const int32_t state = GetSideState(side);
    return state == Submitted || state == Altered;
}

bool CMassOrderEntrySides::SetPriceState(int32_t side, uint32_t state)
{
    CZQRecord* order = GetSideRecord(side);
    if (!order || order->GetState() == state)
        return false;
    order->SetPriceState(state);
    if (Side(side).state == Submitted)
        Side(side).state = Altered;
    return true;
}

CMassOrderEntrySides::CSide* CMassOrderEntrySides::Owner(int32_t side, const CZQRecord& live)
{
    CSide& entry = Side(side);
    if (!entry.order || entry.order->GetPersistentOrderId() == kNoOrderId ||
        entry.order->GetPersistentOrderId() != live.GetPersistentOrderId())
        return nullptr;
    return &entry;
}

int32_t CMassOrderEntrySides::OnPriceInsert(const CZQRecord& inserted)
{
    const int32_t side = inserted.GetSide() == kAskSide ? kAskSide : kBidSide;
    CSide* entry = inserted.IsDeletePending() ? nullptr : Owner(side, inserted);
    if (!entry)
        return 0;
    const bool awaited = entry->pending == PendingInsert ||
                         (entry->pending == PendingUpdate && entry->order->GetPriceLocator() == inserted.GetPriceLocator());
    if (awaited)
        entry->pending = PendingNone;
    entry->state = awaited ? Submitted : Altered;
    return side;
}

int32_t CMassOrderEntrySides::OnPriceUpdate(const CZQRecord& before, const CZQRecord& after)
{
    const int32_t side = before.GetSide() == kAskSide ? kAskSide : kBidSide;
    // Pending deletion, or moved to the other side: the side's order is gone.
    if (after.IsDeletePending() || after.GetSide() != before.GetSide())
        return MarkDeleted(side, after);
    CSide* entry = Owner(side, after);
    if (!entry)
        return 0;
    m_generation.Bump();
    const bool awaited = entry->pending == PendingUpdate;
    if (awaited)
        entry->pending = PendingNone;
    const bool equal = entry->order->EqualsExcept(after, 0);
    entry->order->SetPriceLocator(after.GetPriceLocator());
    entry->order->SetPersistentOrderId(after.GetPersistentOrderId());
    entry->state = equal || awaited ? Submitted : Altered;
    return side;
}

int32_t CMassOrderEntrySides::OnPriceDelete(const CZQRecord& deleted)
{
    if (deleted.IsDeletePending())
        return 0;
    return MarkDeleted(deleted.GetSide() == kAskSide ? kAskSide : kBidSide, deleted);
}

int32_t CMassOrderEntrySides::MarkDeleted(int32_t side, const CZQRecord& deleted)
{
    CSide* entry = Owner(side, deleted);
    if (!entry)
        return 0;
    m_generation.Bump();
    if (entry->pending == PendingDelete)
        entry->pending = PendingNone;
    // The working order stays, to be submitted again as a new order.
    entry->order->SetPersistentOrderId(kNoOrderId);
    entry->state = NotLive;
    return side;
}

bool CMassOrderEntrySides::NormalizeExpiryTime(CZQRecord& order, const CGeneralSettings& settings)
{
    if (order.GetTimeInForce() != TIF_GoodTillDate)
        return false;
    const uint32_t stored = order.GetDuration();
    const uint32_t value = stored == 0 ? settings.GetPriceExpiryDefaultInsertDuration() : stored;
    const uint32_t clamped = std::clamp<uint32_t>(value, 1, kMaxExpirySeconds);
    if (clamped > kMaxReadExpirySeconds)
    {
        order.SetDuration(kMaxReadExpirySeconds);
        return true;
    }
    if (clamped != value)
    {
        order.SetDuration(clamped);
        return true;
    }
    return false;
}

bool CMassOrderEntrySides::ReadSide(int32_t side, int32_t state, const std::vector<uint8_t>& blob,
                                    const COrdoSession* session, const CGeneralSettings& settings)
{
    m_generation.Bump();
    CSide& entry = Side(side);
    entry.order.reset();
    entry.state = state;
    entry.pending = PendingNone;
    if (blob.empty())
        return true;
    CBlobField field;
    auto order = std::make_unique<CZQRecord>();
    if (!field.AssignCopy(blob.data(), static_cast<uint32_t>(blob.size()), kSidesBlobEncoding) ||
        !CZQRecordLegacySerializer().Read(*order, field))
        return false;
    entry.order = std::move(order);
    CZQRecord& working = *entry.order;
    const CZQRecord* live = session ? FindLiveOrder(*session, working.GetPersistentOrderId()) : nullptr;
    if (!live)
    {
        SetSideOrder(working.GetPriceLocator(), kNoOrderId, side, NotLive);
        NormalizeExpiryTime(working, settings);
        return true;
    }
    if (!(live->GetPriceLocator() == working.GetPriceLocator()))
    {
        SetSideOrder(live->GetPriceLocator(), live->GetPersistentOrderId(), side, Altered);
        return true;
    }
    if (NormalizeExpiryTime(working, settings))
        SetSideOrder(live->GetPriceLocator(), live->GetPersistentOrderId(), side, Altered);
    return true;
}

std::vector<uint8_t> CMassOrderEntrySides::WriteSide(int32_t side) const
{
    const CZQRecord* order = GetSideRecord(side);
    if (!order)
        return {};
    CBlobField out(nullptr, kSidesBlobEncoding);
    const CZQRecordLegacySerializer serializer;
    if (!out.Allocate(serializer.GetSize(out, *order)) || !serializer.Write(*order, out))
        return {};
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    out.GetBuffer(bytes, size);
    return std::vector<uint8_t>(bytes, bytes + size);
}
