#include "grid/objects/PriceMenu.h"

#include "grid/objects/FrontEndPrice.h"
#include "packages/EngineInstanceRecord.h"
#include "records/ZQRecord.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "settings/GeneralSettings.h"
#include "ui/controls/MenuMgr.h"

using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::CSessionMenu;
using Zentry::ServerConnection::CSessionMenuEntry;
using Zentry::ServerConnection::ISessionTradingDB;

namespace
{
using InstrumentPermission::kEnterPrices;
using InstrumentPermission::kFirmPrices;
using InstrumentPermission::kInvestigate;
using InstrumentPermission::kWithholdPrices;
using InstrumentExtendedFlags::kAllowsFirm;
using InstrumentExtendedFlags::kAllowsIndicative;
using InstrumentExtendedFlags::kAllowsWithhold;
// Server information: the server runs exchange-gateway connections.
constexpr uint32_t kGatewayServer = 0x4;
constexpr uint32_t kHistoryVersion = 0x08020000;
// Alias fields: the instrument's name, the join and deal-volume commands.
constexpr int32_t kNameAlias = 28;
constexpr int32_t kJoinAlias = 29;
constexpr int32_t kDealVolumeAlias = 75;

constexpr uint32_t kEnabled = CSessionMenuEntry::Enabled;
constexpr uint32_t kGreyed = CSessionMenuEntry::Disabled;

void Put(CSessionMenu& menu, uint32_t command, const std::wstring& text, bool greyed,
         std::optional<uint32_t> value = std::nullopt)
{
    CSessionMenuEntry& entry = menu[command];
    entry.text = text;
    entry.state = greyed ? kGreyed : kEnabled;
    entry.value = value;
}
}

void AddInstrumentMenuItems(const CInstLocator& instrument, COrdoSession& session, CSessionMenu& menu, bool restricted)
{
    const ISessionTradingDB& database = session.GetSessionTradingDB();
    const std::wstring name = database.GetInstrumentAlias(instrument.GetInstrumentId(), kNameAlias);
    const auto permitted = [&](uint32_t bit) { return database.HasInstrumentPermission(instrument, bit); };
    const auto extended = [&](uint32_t mask) {
        return database.HasExtendedPropertyFlags(instrument, database.GetUserCompanyId(), mask);
    };

    if (!restricted && permitted(kInvestigate))
    {
        Put(menu, PriceMenuInvestigate, L"Investigate " + name, true);
        Put(menu, PriceMenuHistory, L"View " + name + L" History", true);
    }
    if (permitted(kWithholdPrices))
        Put(menu, PriceMenuWithhold, L"Withhold " + name, permitted(kEnterPrices));
    if (permitted(kEnterPrices))
    {
        Put(menu, PriceMenuUpdate, L"Update " + name, true);
        Put(menu, PriceMenuDelete, L"Delete " + name, true);
        if (extended(kAllowsIndicative))
            Put(menu, PriceMenuIndicative, L"Make " + name + L" Indicative", true);
    }
    if (permitted(kFirmPrices) && extended(kAllowsFirm))
        Put(menu, PriceMenuFirm, L"Firm " + name, true);
}

void AddPriceMenuItems(const CZQRecord& record, COrdoSession& session, CSessionMenu& menu, bool restricted,
                       const CGeneralSettings& settings)
{
    const ISessionTradingDB& database = session.GetSessionTradingDB();
    const CInstLocator& instrument = record.GetInstLocator();
    const uint32_t instrumentId = instrument.GetInstrumentId();
    const std::wstring name = database.GetInstrumentAlias(instrumentId, kNameAlias);
    const auto permitted = [&](uint32_t bit) { return database.HasInstrumentPermission(instrument, bit); };
    const auto extended = [&](uint32_t mask) {
        return database.HasExtendedPropertyFlags(instrument, record.GetBrokerCompanyId(), mask);
    };
    const auto stateAllows = [&](uint32_t action) { return database.InstrumentStateAllows(instrument, action); };

    // The order the entries act on: the price's own, while it lives on its
    // instrument's engine.
    const CEngineInstanceRecord* engine = database.FindEngineInstance(instrument);
    const uint32_t order = engine && engine->GetEngineId() == record.GetPriceLocator().GetEngineId()
                               ? static_cast<uint32_t>(record.GetPriceLocator().GetOrderId().Get())
                               : static_cast<uint32_t>(COrderId().Get());

    const bool amendable = permitted(kWithholdPrices) && CanAmendPrice(record, database);
    const uint32_t state = record.GetState();

    if (!restricted && permitted(kInvestigate))
        Put(menu, PriceMenuInvestigate, L"Investigate " + name, false, order);
    if (!restricted && (database.GetServerFlags() & kGatewayServer) == 0 &&
        database.GetServerVersionWord() >= kHistoryVersion)
        Put(menu, PriceMenuHistory, L"View " + name + L" History",
            record.IsImplied() || (record.GetPermittedActions() & PriceRightHistory) == 0, order);
    if (permitted(kWithholdPrices) && extended(kAllowsWithhold))
        Put(menu, PriceMenuWithhold, L"Withhold " + name,
            record.IsWithheld() || (!amendable && !CanAmendPriceVolume(record, database)), order);
    if (!permitted(kEnterPrices))
        return;

    Put(menu, PriceMenuJoin, database.GetInstrumentAlias(instrumentId, kJoinAlias), false, order);
    Put(menu, PriceMenuDealVolume, database.GetInstrumentAlias(instrumentId, kDealVolumeAlias),
        record.HasActivationPrice(), order);
    if (!restricted && settings.GetEnableEnergyFeatures())
        Put(menu, PriceMenuAddToBasket, L"Add to &Basket", !IsPriceTradable(record) || !stateAllows(StateAllowTrading),
            order);
    Put(menu, PriceMenuUpdate, L"Update " + name, !amendable, order);
    Put(menu, PriceMenuDelete, L"Delete " + name, !CanDeletePrice(record, database), order);
    if (extended(kAllowsIndicative))
        Put(menu, PriceMenuIndicative, L"Make " + name + L" Indicative",
            record.IsIndicative() || !amendable || !stateAllows(StateAllowOrderEntry), order);
    if (permitted(kFirmPrices) && extended(kAllowsFirm))
        Put(menu, PriceMenuFirm, L"Firm " + name,
            (state & (ZQS_FIRM | ZQS_STOP_ORDER | ZQS_TAKE_PROFIT_ORDER)) != 0 || !amendable ||
                !CanChangePriceState(record, database) || !stateAllows(StateAllowOrderEntry),
            order);
}

void RecordSessionMenu(const CSessionMenu& menu, CMenuMgr& manager)
{
    for (const auto& [command, entry] : menu)
    {
        const int state = entry.state == kGreyed ? MenuItemGrayed : MenuItemEnabled;
        if (entry.parent != 0)
            manager.AddSubmenuItem(entry.parent, command, state);
        else
            manager.SetItemState(command, state);
        if (entry.text)
            manager.SetItemText(command, *entry.text);
        if (entry.value)
            manager.SetItemData(command, *entry.value);
    }
}

uint32_t TrackPriceMenu(const CSessionMenu& menu, CMenuMgr& manager, int x, int y, platform::IWindow* owner,
                        uint32_t& value)
{
    manager.ClearAllItemStates();
    RecordSessionMenu(menu, manager);
    value = 0;
    // The command comes back to the caller rather than to the owner.
    const std::unique_ptr<platform::Menu> prepared = manager.LoadPreparedMenu(kPriceMenuResource, MenuItemRemoved);
    platform::IMenuPlatform* menus = platform::GetMenuPlatform();
    if (!prepared || !menus || prepared->GetItemCount() != 1 || !prepared->GetItem(0).submenu)
        return 0;
    const int chosen = menus->TrackPopupMenu(*prepared->GetItem(0).submenu, platform::TPM_RETURNCMD, x, y, owner,
                                             nullptr);
    if (chosen <= 0)
        return 0;
    const uint32_t command = static_cast<uint32_t>(chosen);
    value = manager.GetItemData(command);
    return command;
}
