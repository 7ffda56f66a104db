#include "trading/TradingPriceWindows.h"

#include "session/OrdoSession.h"
#include "settings/FavouritesList.h"
#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/dealentry/DealEntryLauncher.h"
#include "trading/dealentry/DealORDOActioner.h"
#include "trading/deals/ZentryManualDealAccessibility.h"
#include "trading/priceentry/OptionExercise.h"

#include <QWidget>

namespace
{
Zentry::CZentryManualDealAccessibility Accessibility(const Zentry::ServerConnection::COrdoSession& session)
{
    const CClientTradingDB& database = session.GetTradingDB();
    return Zentry::CZentryManualDealAccessibility(database.GetPermissions(),
                                                  database.GetInstrumentProperties().GetOwnTree(), database);
}
}

std::unique_ptr<Zentry::ServerConnection::ISessionPriceWindows::IPrice>
CTradingPriceWindows::MakePrice(COrdoSession&, const CInstLocator&, int32_t, const CZQRecord*)
{
    // The window-side price is the price entry windows'.
    return nullptr;
}

bool CTradingPriceWindows::OpenTradeDialog(COrdoSession& session, void* parent, int32_t tradeMode,
                                           const CZQRecord& price, uint32_t flag)
{
    CDealEntryLauncher launcher(session, static_cast<QWidget*>(parent));
    return tradeMode == TradeOrderMode ? launcher.TradeOrder(price, flag) : launcher.TradeQuantity(price, flag);
}

bool CTradingPriceWindows::OpenTradeDialog(COrdoSession& session, void* parent, int32_t tradeMode,
                                           const CInstLocator& instrument, int32_t side)
{
    CDealEntryLauncher launcher(session, static_cast<QWidget*>(parent));
    return tradeMode == TradeOrderMode ? launcher.TradeOrderAt(instrument, side)
                                       : launcher.TradeQuantityAt(instrument, side);
}

bool CTradingPriceWindows::OpenNewOrderEntry(COrdoSession&, void*, const CZQRecord&)
{
    // The price entry windows open it.
    return false;
}

int32_t CTradingPriceWindows::GetManualDealAccess(COrdoSession& session, const CInstLocator& instrument)
{
    return static_cast<int32_t>(Accessibility(session).GetAction(instrument));
}

int32_t CTradingPriceWindows::GetSpreadDealAccess(COrdoSession& session, const CInstLocator& instrument)
{
    return static_cast<int32_t>(CommonManualDealUtils::GetSpreadManualDealAction(Accessibility(session), instrument));
}

int32_t CTradingPriceWindows::GetOptionExerciseAccess(COrdoSession& session, const CInstLocator& instrument)
{
    return ::GetOptionExerciseAccess(session, instrument);
}

void CTradingPriceWindows::AddFavouritesItems(CSessionMenu& menu, const CInstLocator&, uint32_t favouritesValue)
{
    // A linked window's price cell offers them enabled.
    CFavouritesList::Instance().AddLinkMenuItems(menu, favouritesValue != 0);
}

const CZQRecord* CTradingPriceWindows::FindPriceForCompanyInFocus(COrdoSession& session,
                                                                  const CInstLocator& instrument, int32_t side)
{
    return CDealORDOActioner::FindBestTradable(session, instrument, side, session.GetCompanyInFocus());
}

bool CTradingPriceWindows::SortsBefore(COrdoSession&, const CZQRecord&, const CZQRecord&) { return false; }

bool CTradingPriceWindows::AreAligned(COrdoSession&, const CZQRecord&, const CZQRecord&) { return false; }

bool CTradingPriceWindows::IsDealBasketOn() const
{
    return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetEnableEnergyFeatures();
}
