// A trading-server session's front doors to the price entry and trade
// dialogs, and the items it adds to the instrument, price and price-cell
// context menus.

#include "session/OrdoSession.h"

#include "platform/text/Text.h"
#include "records/ZQRecord.h"
#include "session/SessionCaches.h"
#include "session/SessionPriceInvestigator.h"
#include "session/SessionPriceWindows.h"
#include "session/SessionSettings.h"
#include "session/SessionTradingDB.h"

#include <algorithm>
#include <cwctype>

namespace Zentry::ServerConnection
{
namespace
{
constexpr int32_t kMenuFifoEngine = 6;
constexpr int32_t kMenuAutoMatchingEngine = 3;
// The side of a cell that is neither bid nor ask.
constexpr int32_t kNoSide = 3;
// Price state bits.
constexpr uint32_t kFirm = 0x1;
constexpr uint32_t kIndicative = 0x2;
constexpr uint32_t kWithdrawn = 0x8;
constexpr uint32_t kLiveStates = 0x31;
constexpr uint32_t kHiddenPrice = 0x2000000;
// The order flag of a withdrawn price that goes back as it was.
constexpr uint32_t kRestorableOrder = 0x400;
// Requested states.
constexpr uint32_t kRestoreState = 16;
constexpr uint32_t kReinstateState = 32;

// Menu commands.
enum : uint32_t
{
    kInstrumentDetails = 316,
    kInstrumentProperties = 32910,
    kInstrumentNotes = 33083,
    kProductInformation = 32975,
    kUserDefaults = 33038,
    kAddPrice = 32878,
    kMarketEvents = 33090,
    kFirstMarketEvent = 1001124,
    kDealPrice = 32890,
    kDealSide = 32891,
    kAddToBasket = 32974,
    kAddDeal = 32947,
    kAddSpreadDeal = 33065,
    kExerciseOption = 33218,
    kMatchingEngineOnly = 33097,
};
constexpr size_t kMostMarketEvents = 100;
// User rights at their levels.
constexpr int32_t kDisableUserDefaultsRight = 23;
// Instrument alias fields that name the commands.
constexpr int32_t kProductInformationAlias = 63;
constexpr int32_t kSideAlias = 28;
constexpr int32_t kDealAlias = 14;

void Enable(CSessionMenu& menu, uint32_t command)
{
    menu[command].state = CSessionMenuEntry::Enabled;
}

void Put(CSessionMenu& menu, uint32_t command, const std::wstring& text, bool enabled)
{
    CSessionMenuEntry& entry = menu[command];
    entry.text = text;
    entry.state = enabled ? CSessionMenuEntry::Enabled : CSessionMenuEntry::Disabled;
}

// An offer of a rule: 0 not offered, 1 enabled, others greyed.
void PutOffer(CSessionMenu& menu, uint32_t command, const wchar_t* text, int32_t answer)
{
    if (answer == 0)
        return;
    CSessionMenuEntry& entry = menu[command];
    if (text)
        entry.text = text;
    entry.state = answer == 1 ? CSessionMenuEntry::Enabled : CSessionMenuEntry::Disabled;
}
}

// Price front doors.

bool COrdoSession::DoPriceAction(const CInstLocator& instrument, int32_t side, int32_t code, void* dialog,
                                 const void* defaults)
{
    return RunPriceAction(instrument, side, nullptr, code, dialog, defaults);
}

bool COrdoSession::DoPriceAction(const CZQRecord& price, int32_t code, void* dialog, const void* defaults)
{
    return RunPriceAction(price.GetInstLocator(), price.GetSide(), &price, code, dialog, defaults);
}

bool COrdoSession::RunPriceAction(const CInstLocator& instrument, int32_t side, const CZQRecord* record, int32_t code,
                                  void* dialog, const void* defaults)
{
    ISessionPriceWindows* windows = m_services.priceWindows;
    if (!windows || code < 0 || code > 3 || IsRetired())
        return false;
    std::unique_ptr<ISessionPriceWindows::IPrice> price = windows->MakePrice(*this, instrument, side, record);
    if (!price || !price->Allows(code))
        return false;
    switch (code)
    {
    case 0:
        return price->Add(dialog, defaults);
    case 1:
        return price->Update(dialog, defaults);
    case 2:
        return price->Delete();
    default:
    {
        if (!record)
            return false;
        std::unique_ptr<CZQRecord> prefill = record->Clone();
        // Joining the market with the user's defaults off: the order keeps
        // the existing one's terms but starts afresh.
        if (!m_services.settings.GetUseUserDefaultsOnJoinTheMarket())
        {
            prefill->SetTimeInForce(TIF_GoodTillCancelled);
            prefill->SetPriceState(price->GetDefaultInitialState());
        }
        return price->AddFrom(dialog, *prefill);
    }
    }
}

bool COrdoSession::RequestPriceState(const CZQRecord& record, void* dialog, EStateRequest request)
{
    ISessionPriceWindows* windows = m_services.priceWindows;
    if (!windows || IsRetired())
        return false;
    std::unique_ptr<ISessionPriceWindows::IPrice> price =
        windows->MakePrice(*this, record.GetInstLocator(), record.GetSide(), &record);
    if (!price)
        return false;
    const uint32_t state = record.GetState();
    const bool withdrawn = (state & kWithdrawn) != 0;
    switch (request)
    {
    case RestoreOrGoLive:
        if (withdrawn && (record.GetControlFlags() & kRestorableOrder) != 0)
            return price->RequestState(kRestoreState, dialog);
        if (withdrawn && price->CanReinstate())
            return price->RequestState(kReinstateState, dialog);
        if (!withdrawn && (state & kLiveStates) == 0)
            return price->RequestState(kFirm, dialog);
        return false;
    case Withdraw:
        return !withdrawn && price->RequestState(kWithdrawn, dialog);
    case MakeIndicative:
        return (state & kIndicative) == 0 && price->InstrumentAllowsState(kIndicative) &&
               price->RequestState(kIndicative, dialog);
    }
    return false;
}

bool COrdoSession::TradeQuantity(const CZQRecord& price, void* dialog, uint32_t flag)
{
    ISessionPriceWindows* windows = m_services.priceWindows;
    int32_t type = 0;
    if (!windows || IsRetired() || !GetEngineType(price.GetInstLocator(), type))
        return false;
    if (type == kMenuFifoEngine)
        return (price.GetState() & kHiddenPrice) == 0 && windows->OpenNewOrderEntry(*this, dialog, price);
    return windows->OpenTradeDialog(*this, dialog, ISessionPriceWindows::TradeQuantityMode, price, flag);
}

bool COrdoSession::TradeQuantityAt(const CInstLocator& instrument, int32_t side, void* dialog)
{
    ISessionPriceWindows* windows = m_services.priceWindows;
    int32_t type = 0;
    if (!windows || IsRetired() || !GetEngineType(instrument, type) || type == kMenuFifoEngine)
        return false;
    return windows->OpenTradeDialog(*this, dialog, ISessionPriceWindows::TradeQuantityMode, instrument, side);
}

bool COrdoSession::TradeOrder(const CZQRecord& price, void* dialog, uint32_t flag)
{
    ISessionPriceWindows* windows = m_services.priceWindows;
    return windows && !IsRetired() &&
           windows->OpenTradeDialog(*this, dialog, ISessionPriceWindows::TradeOrderMode, price, flag);
}

bool COrdoSession::TradeOrderAt(const CInstLocator& instrument, int32_t side, void* dialog)
{
    ISessionPriceWindows* windows = m_services.priceWindows;
    return windows && !IsRetired() &&
           windows->OpenTradeDialog(*this, dialog, ISessionPriceWindows::TradeOrderMode, instrument, side);
}

const CZQRecord* COrdoSession::FindPriceForCompanyInFocus(const CInstLocator& instrument, int32_t side)
{
    ISessionPriceWindows* windows = m_services.priceWindows;
    return windows ? windows->FindPriceForCompanyInFocus(*this, instrument, side) : nullptr;
}

bool COrdoSession::InvestigatePrice(IMwiMarshaller* marshaller, const CZQRecord& price, void* parent)
{
    ISessionPriceInvestigator* investigator = m_services.investigator;
    return investigator && !IsRetired() && investigator->InvestigatePrice(*this, marshaller, price, parent);
}

// Menus.

void COrdoSession::AddInstrumentMenuItems(const CInstLocator& instrument, int32_t side, CSessionMenu& menu,
                                          bool reduced, uint32_t favouritesValue)
{
    ISessionTradingDB& database = GetSessionTradingDB();
    ISessionPriceWindows* windows = m_services.priceWindows;
    const uint32_t instrumentId = instrument.GetInstrumentId();

    if (database.HasInstrumentPermission(instrument, InstrumentPermission::kInvestigate))
    {
        Enable(menu, kInstrumentDetails);
        Enable(menu, kInstrumentProperties);
        Enable(menu, kInstrumentNotes);
        Put(menu, kProductInformation, database.GetInstrumentAlias(instrumentId, kProductInformationAlias),
            !database.GetProductInformationLink(instrument).empty());
        if (!database.HasUserRight(kDisableUserDefaultsRight, 2) && database.IsInInstrumentGroup(instrument))
            Enable(menu, kUserDefaults);
        if (windows)
            windows->AddFavouritesItems(menu, instrument, favouritesValue);
    }
    if (database.HasInstrumentPermission(instrument, InstrumentPermission::kEnterPrices))
        Put(menu, kAddPrice, L"Add " + database.GetInstrumentAlias(instrumentId, kSideAlias), true);

    // The events a user who may change them can start from here: each
    // command carries its event's id as the command's value.
    if (database.CanEditMarketEvents())
    {
        std::vector<ISessionMarketEventsCache::CStartableEvent> startable =
            GetMarketEventsCache().GetStartableEvents(instrument);
        if (startable.size() > kMostMarketEvents)
            startable.resize(kMostMarketEvents);
        std::vector<std::pair<std::wstring, uint32_t>> byName;
        for (size_t index = 0; index < startable.size(); ++index)
        {
            const uint32_t command = kFirstMarketEvent + static_cast<uint32_t>(index);
            byName.emplace_back(startable[index].name, command);
            menu[command].value = static_cast<uint32_t>(startable[index].id);
        }
        std::stable_sort(byName.begin(), byName.end(),
                         [](const auto& a, const auto& b) { return platform::ToLower(a.first) < platform::ToLower(b.first); });
        for (size_t position = 0; position < byName.size(); ++position)
        {
            CSessionMenuEntry& entry = menu[byName[position].second];
            entry.text = byName[position].first;
            entry.parent = kMarketEvents;
            entry.position = static_cast<uint32_t>(position);
        }
    }

    if (!CanTradeInstrument(instrument))
        return;
    const auto flag = [&](uint64_t mask) { return database.HasPropertyControlFlags(instrument, mask); };
    const bool a = flag(1) && database.InstrumentStateAllows(instrument, 2);
    const bool b = a && flag(512);
    const bool c = a && flag(8);
    int32_t engineType = 0;
    const bool hasEngine = GetEngineType(instrument, engineType);
    const bool ownPrice = side != kNoSide && FindPriceForCompanyInFocus(instrument, side) != nullptr;
    if (CanDeal(instrument))
        Put(menu, kDealPrice, L"Deal " + database.GetInstrumentAlias(instrumentId, kDealAlias),
            ownPrice && !(hasEngine && engineType == kMenuFifoEngine));
    if (c && !reduced)
        Put(menu, kDealSide, L"Deal " + database.GetInstrumentAlias(instrumentId, kSideAlias), b && ownPrice);
    if (!reduced && windows && windows->IsDealBasketOn())
        Put(menu, kAddToBasket, L"Add to &Basket", a && flag(0x10000));
    if (windows)
    {
        PutOffer(menu, kAddDeal, L"Add Deal", windows->GetManualDealAccess(*this, instrument));
        PutOffer(menu, kAddSpreadDeal, L"Add Spread Deal", windows->GetSpreadDealAccess(*this, instrument));
        PutOffer(menu, kExerciseOption, nullptr, windows->GetOptionExerciseAccess(*this, instrument));
    }
}

void COrdoSession::AddPriceMenuItems(const CZQRecord& price, CSessionMenu& menu, bool shortForm,
                                     uint32_t favouritesValue)
{
    const CInstLocator& instrument = price.GetInstLocator();
    AddInstrumentMenuItems(instrument, price.GetSide(), menu, false, favouritesValue);
    ISessionPriceWindows* windows = m_services.priceWindows;
    std::unique_ptr<ISessionPriceWindows::IPrice> windowPrice =
        windows ? windows->MakePrice(*this, instrument, price.GetSide(), &price) : nullptr;
    if (windowPrice)
        windowPrice->AddMenuItems(menu, shortForm);

    int32_t engineType = 0;
    const bool hasEngine = GetEngineType(instrument, engineType);
    if (!hasEngine || (engineType != kMenuAutoMatchingEngine && engineType != kMenuFifoEngine))
        menu.erase(kMatchingEngineOnly);

    // A firm price of a price priority FIFO instrument can be dealt at once.
    const auto deal = menu.find(kDealPrice);
    if (deal != menu.end() && (price.GetState() & kFirm) != 0 && (price.GetState() & kHiddenPrice) == 0 &&
        hasEngine && engineType == kMenuFifoEngine && CanDeal(instrument) && windowPrice &&
        windowPrice->IsTradable(false))
    {
        deal->second.state = CSessionMenuEntry::Enabled;
        return;
    }

    ISessionTradingDB& database = GetSessionTradingDB();
    if (shortForm || !database.HasPropertyControlFlags(instrument, 8))
        return;
    bool enabled = false;
    if (database.HasPropertyControlFlags(instrument, 1) && database.InstrumentStateAllows(instrument, 2))
    {
        if (database.HasPropertyControlFlags(instrument, 0x200))
        {
            const CZQRecord* own = FindPriceForCompanyInFocus(instrument, price.GetSide());
            enabled = own && windows &&
                      (windows->SortsBefore(*this, *own, price) || windows->AreAligned(*this, *own, price));
        }
        else
            enabled = windowPrice && windowPrice->IsTradable(true);
    }
    // A new entry in place of the instrument's: the menu's own text, no value.
    CSessionMenuEntry entry;
    entry.state = enabled ? CSessionMenuEntry::Enabled : CSessionMenuEntry::Disabled;
    menu[kDealSide] = entry;
}

void COrdoSession::AddInstrumentCellMenuItems(const CInstLocator& instrument, int32_t side, CSessionMenu& menu,
                                              bool reduced, uint32_t favouritesValue)
{
    AddInstrumentMenuItems(instrument, side, menu, reduced, favouritesValue);
    if (ISessionPriceWindows* windows = m_services.priceWindows)
        if (std::unique_ptr<ISessionPriceWindows::IPrice> price = windows->MakePrice(*this, instrument, side, nullptr))
            price->AddCellMenuItems(menu, reduced);
    const auto deal = menu.find(kDealPrice);
    if (deal != menu.end() && GetSessionTradingDB().HasFlaggedPriceFormat(instrument))
        deal->second.state = CSessionMenuEntry::Disabled;
}
}
