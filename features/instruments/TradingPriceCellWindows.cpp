#include "features/instruments/TradingPriceCellWindows.h"

#include "app/shell/ModuleExtensions.h"
#include "app/shell/ModuleServices.h"
#include "app/shell/ZentryModule.h"
#include "features/ticker/TickerServices.h"
#include "grid/interests/InterestContext.h"
#include "session/ClientCore.h"
#include "trading/orderbook/MarketDepth.h"
#include "records/ZQRecord.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "trading/confirmation/Basket.h"
#include "trading/dealentry/ManualDeal.h"
#include "trading/dealentry/ManualSpreadDeal.h"
#include "trading/priceentry/DefaultsDlg.h"
#include "trading/priceentry/OptionExerciseDlg.h"
#include "trading/ordermgmt/OrderHistoryDlg.h"
#include "trading/TradingModule.h"

#include <QWidget>

bool CTradingPriceCellWindows::IsAvailable(EWindow window) const
{
    CZentryModule* module = CZentryModule::Get();
    if (window == MarketDepth)
        return module && module->GetClientCore();
    if (window == Ticker || window == OrderHistory)
        return module != nullptr;
    if (window == InstrumentDeals || window == OrderManagement)
        return module && module->GetClientCore();
    if (window == ManualDeal || window == OptionExercise || window == UserDefaults)
        return true;
    return window == DealBasket && module && GetModuleParts().dealBasket && GetModuleParts().dealBasketContents;
}

void CTradingPriceCellWindows::OpenInstrumentDeals(Zentry::ServerConnection::COrdoSession& session,
                                                   const CInstLocator& locator, nsDynamicInstLink::CChannelId channel,
                                                   void* parent)
{
    // The window is owned by the frame the cell's view sits in.
    auto* view = static_cast<QWidget*>(parent);
    OpenInstrumentDealsWindow(session, locator, channel, view ? view->window() : nullptr);
}

// The windows that are not part of the program: IsAvailable keeps their
// commands from coming here.

void CTradingPriceCellWindows::OpenMarketDepth(CBaseInterest& object, int32_t accountId, const CInstLocator& locator,
                                               nsDynamicInstLink::CChannelId channel, void* parent)
{
    CZentryModule* module = CZentryModule::Get();
    CClientCore* core = module ? module->GetClientCore() : nullptr;
    if (!core)
        return;
    // A prices or aggregated prices object gives the window its own fields
    // and options; any other cell its account and instrument.
    std::unique_ptr<CMarketDepthSource> source;
    if (const auto* prices = dynamic_cast<const CPricesInterest*>(&object))
        source = std::make_unique<CMarketDepthSource>(*prices);
    else if (const auto* aggregated = dynamic_cast<const CAggregatedInterest*>(&object))
        source = std::make_unique<CMarketDepthSource>(*aggregated);
    else
        source = std::make_unique<CMarketDepthSource>(locator, accountId,
                                                      object.GetContext() ? object.GetContext()
                                                                          : CInterestContext::GetProcessWide());
    CInterestContext* context = source->GetContext();
    // The window is owned by the frame the cell's view sits in.
    auto* view = static_cast<QWidget*>(parent);
    QWidget* owner = view ? dynamic_cast<gui::CFrameWnd*>(view->window()) : nullptr;
    CreateMarketDepth(&module->GetMarshaller(), &module->GetShortcutMapper(), owner,
                      context ? context->DynamicInstLinks : nullptr, core->GetSessionCollection(), channel,
                      std::move(source));
}

void CTradingPriceCellWindows::OpenOrderManagement(Zentry::ServerConnection::COrdoSession& session,
                                                   const CInstLocator& locator, nsDynamicInstLink::CChannelId channel,
                                                   void* parent)
{
    // The window is owned by the frame the cell's view sits in.
    auto* view = static_cast<QWidget*>(parent);
    OpenOrderManagementWindow(session, locator, channel, view ? view->window() : nullptr);
}

void CTradingPriceCellWindows::OpenManualDeal(CInterestContext*, Zentry::ServerConnection::COrdoSession& session,
                                              const CInstLocator& locator, int32_t side, bool spread, void* parent)
{
    // A trader read only enters no deals, whichever way he asked.
    if (session.GetSessionTradingDB().GetCompanyType() == Zentry::ServerConnection::ISessionTradingDB::CompanyTraderReadOnly)
        return;
    const int32_t key = session.GetConnectorId().Get();
    if (spread)
    {
        Zentry::ManualDeals::CManualSpreadDeal deal(session.GetTradingDB(), locator);
        deal.Start(session.GetCollection(), key, side, parent);
        return;
    }
    Zentry::ManualDeals::CManualDeal deal(session.GetTradingDB(), locator);
    deal.Start(session.GetCollection(), key, side, parent);
}

void CTradingPriceCellWindows::OpenOptionExercise(Zentry::ServerConnection::COrdoSession& session,
                                                  const CInstLocator& locator, void* parent)
{
    ::OpenOptionExercise(locator, session, parent ? static_cast<QWidget*>(parent)->window() : nullptr);
}

void CTradingPriceCellWindows::OpenUserDefaults(CInterestContext*, Zentry::ServerConnection::COrdoSession& session,
                                                const CInstLocator& locator, void* parent)
{
    // Throws XInstrumentNotInGroup, which the menu handler shows.
    CDefaultsDlg dialog(session.GetCollection(), parent ? static_cast<QWidget*>(parent)->window() : nullptr,
                        session.GetConnectorId().Get(), locator);
    dialog.DoModal();
}

void CTradingPriceCellWindows::OpenTicker(Zentry::ServerConnection::COrdoSession& session,
                                          const std::vector<CInstLocator>& instruments, void* parent)
{
    OpenTickerWindow(CInterestContext::GetProcessWide(), &session, instruments, nullptr, static_cast<QWidget*>(parent));
}

void CTradingPriceCellWindows::OpenOrderHistory(Zentry::ServerConnection::COrdoSession& session,
                                                const CZQRecord& price, void* parent)
{
    CZentryModule* module = CZentryModule::Get();
    auto* window = static_cast<QWidget*>(parent);
    ShowOrderHistory(module ? &module->GetMarshaller() : nullptr, window, window ? window->window() : nullptr, session,
                     price.GetPriceLocator().GetOrderId().Get());
}

bool CTradingPriceCellWindows::AddToDealBasket(Zentry::ServerConnection::COrdoSession& session,
                                               const CZQRecord& price)
{
    if (!IsAvailable(DealBasket))
        return false;
    CBasket* basket = CModuleServices::Instance().GetBasket();
    if (!basket)
        return false;
    CBasketItem entry;
    entry.sessionKey = session.GetConnectorId().Get();
    entry.locator = price.GetPriceLocator();
    entry.price = price.Clone();
    entry.quantity = price.GetQuantity();
    return basket->Add(std::move(entry));
}
