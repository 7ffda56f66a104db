#include "grid/interests/ZqFilter.h"

#include "grid/interests/InterestContext.h"

#include <stdexcept>

#include "app/shell/ModuleServices.h"
#include "app/shell/WorkbookArchive.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"
#include "records/ZQRecord.h"

namespace
{
constexpr int32_t kEmptySlot = -1;
// The fewest bytes of one stored slot: its type code.
constexpr uint64_t kSlotBytes = 4;

std::vector<std::unique_ptr<CBaseFilterItem>> CloneFilterItems(const std::vector<std::unique_ptr<CBaseFilterItem>>& items)
{
    std::vector<std::unique_ptr<CBaseFilterItem>> copies;
    copies.reserve(items.size());
    for (const auto& item : items)
        copies.push_back(item ? item->Clone() : nullptr);
    return copies;
}

// The session of an account, or null while it has none (or no module runs).
const Zentry::ServerConnection::COrdoSession* FindFilterSession(int32_t accountKey)
{
    try
    {
        const CModuleServices& services = CModuleServices::Instance();
        return services.clientCore ? services.FindSession(accountKey) : nullptr;
    }
    catch (const std::logic_error&)
    {
        return nullptr;
    }
}
}

ZqFilter::ZqFilter(const ZqFilter& other)
    : m_name(other.m_name), m_items(CloneFilterItems(other.m_items)), m_accountKey(0), m_context(other.m_context)
{
}

ZqFilter& ZqFilter::operator=(const ZqFilter& other)
{
    if (this == &other)
        return *this;
    auto items = CloneFilterItems(other.m_items);
    std::wstring name = other.m_name;
    m_items.swap(items);
    m_name.swap(name);
    return *this;
}

ZqFilter::~ZqFilter() = default;

std::unique_ptr<CBaseFilterItem> ZqFilter::CreateItem(int32_t type)
{
    switch (type)
    {
    case CBaseFilterItem::kPriceStatus: return std::make_unique<CPriceStatusFilterItem>();
    case CBaseFilterItem::kCompany: return std::make_unique<CCompanyFilterItem>();
    case CBaseFilterItem::kUser: return std::make_unique<CUserFilterItem>();
    case CBaseFilterItem::kCredit: return std::make_unique<CCreditFilterItem>();
    case CBaseFilterItem::kAllOrNone: return std::make_unique<CAllOrNoneFilterItem>();
    case CBaseFilterItem::kInstrument: return std::make_unique<CInstFilterItem>();
    case CBaseFilterItem::kOrder: return std::make_unique<COrderFilterItem>();
    default: return nullptr;
    }
}

bool ZqFilter::SetItem(int32_t type, std::unique_ptr<CBaseFilterItem> item)
{
    // Only the item kinds have slots, so a damaged code cannot grow the array.
    if (type < 0 || type >= CBaseFilterItem::kTypeCount || !item)
        return false;
    const auto slot = static_cast<size_t>(type);
    if (m_items.size() <= slot)
        m_items.resize(slot + 1);
    if (m_items[slot])
        return false;
    m_items[slot] = std::move(item);
    return true;
}

CBaseFilterItem* ZqFilter::GetItem(int32_t type) const noexcept
{
    if (type < 0 || static_cast<size_t>(type) >= m_items.size())
        return nullptr;
    return m_items[static_cast<size_t>(type)].get();
}

void ZqFilter::RemoveItem(int32_t type) noexcept
{
    if (type >= 0 && static_cast<size_t>(type) < m_items.size())
        m_items[static_cast<size_t>(type)].reset();
}

bool ZqFilter::Matches(int32_t groupKey, const CZQRecord& record) const
{
    return MatchesIn(m_context ? m_context->FindSession(m_accountKey) : FindFilterSession(m_accountKey), groupKey,
                     record);
}

bool ZqFilter::MatchesDeal(int32_t, const CDealRecord& deal) const
{
    return MatchesDealIn(m_context ? m_context->FindSession(m_accountKey) : FindFilterSession(m_accountKey), deal);
}

bool ZqFilter::MatchesIn(const COrdoSession* session, int32_t groupKey, const CZQRecord& record) const
{
    if (!session)
        return false;
    for (const auto& item : m_items)
    {
        if (!item)
            continue;
        if (!item->MatchesPrice(*session, record) ||
            !item->MatchesInstrument(*session, groupKey, record.GetInstLocator()))
            return false;
    }
    return true;
}

bool ZqFilter::MatchesDealIn(const COrdoSession* session, const CDealRecord& deal) const
{
    if (!session)
        return false;
    for (const auto& item : m_items)
        if (item && !item->MatchesDeal(*session, deal))
            return false;
    return true;
}

void ZqFilter::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    SerializeVersionTag(archive, "ZqFilter", 1, 1, 1, context);
    if (archive.IsStoring())
    {
        archive.WriteWideString(m_name);
        archive << static_cast<uint32_t>(m_items.size());
        for (const auto& item : m_items)
        {
            if (!item)
            {
                archive << kEmptySlot;
                continue;
            }
            archive << item->GetType();
            item->Serialize(archive, context);
        }
        return;
    }
    archive >> m_name;
    uint32_t count = 0;
    archive >> count;
    CheckArchiveCount(archive, uint64_t{count} * kSlotBytes, UINT32_MAX);
    for (uint32_t entry = 0; entry < count; ++entry)
    {
        int32_t type = kEmptySlot;
        archive >> type;
        std::unique_ptr<CBaseFilterItem> item = CreateItem(type);
        if (!item)
            continue;
        item->Serialize(archive, context);
        SetItem(type, std::move(item)); // an item whose slot is taken is dropped
    }
}

std::unique_ptr<IZqFilter> ZqFilter::Clone() const
{
    return std::make_unique<ZqFilter>(*this);
}

void ZqFilter::Assign(const IZqFilter& other)
{
    if (const auto* filter = dynamic_cast<const ZqFilter*>(&other))
        *this = *filter;
}

IBaseFilterItem* ZqFilter::GetItem(size_t index)
{
    if (index >= m_items.size() || !m_items[index])
        return nullptr;
    return m_items[index]->GetEditable();
}
