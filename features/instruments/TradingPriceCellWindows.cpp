#include "features/instruments/TradingPriceCellWindows.h"

#include "app/shell/ModuleExtensions.h"
#include "app/shell/ModuleServices.h"
#include "app/shell/ZentryModule.h"
#include "records/ZQRecord.h"
#include "session/OrdoSession.h"
#include "trading/confirmation/Basket.h"
#include "trading/priceentry/DefaultsDlg.h"
#include "trading/priceentry/OptionExerciseDlg.h"

#include <QWidget>

bool CTradingPriceCellWindows::IsAvailable(EWindow window) const
{
    if (window == OptionExercise || window == UserDefaults)
        return true;
    return window == DealBasket && CZentryModule::Get() && GetModuleParts().dealBasket &&
           GetModuleParts().dealBasketContents;
}

// The windows that are not part of the program: IsAvailable keeps their
// commands from coming here.
void CTradingPriceCellWindows::OpenInstrumentDeals(Zentry::ServerConnection::COrdoSession&, const CInstLocator&,
                                                   nsDynamicInstLink::CChannelId, void*)
{
}

void CTradingPriceCellWindows::OpenMarketDepth(CBaseInterest&, int32_t, const CInstLocator&,
                                               nsDynamicInstLink::CChannelId, void*)
{
}

void CTradingPriceCellWindows::OpenOrderManagement(Zentry::ServerConnection::COrdoSession&, const CInstLocator&,
                                                   nsDynamicInstLink::CChannelId, void*)
{
}

void CTradingPriceCellWindows::OpenManualDeal(CInterestContext*, Zentry::ServerConnection::COrdoSession&,
                                              const CInstLocator&, int32_t, bool, void*)
{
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

void CTradingPriceCellWindows::OpenTicker(Zentry::ServerConnection::COrdoSession&, const std::vector<CInstLocator>&,
                                          void*)
{
}

void CTradingPriceCellWindows::OpenOrderHistory(Zentry::ServerConnection::COrdoSession&, const CZQRecord&, void*) {}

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
