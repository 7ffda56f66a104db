#pragma once
// The windows a price cell's commands open in the program, as far as the
// trading layer has them: a price goes into the deal basket the core module
// keeps (its window made on first need), the market depth window on the
// cell's object (linked to the cell's channel for the linked command), the
// ticker, the manual deal dialog and the manual spread deal wizard; an
// option instrument opens the option exercise dialog and an instrument its
// order defaults; a price's order opens its history. The instrument deals
// and order management windows are not part of the program: their commands
// are greyed. Window thread only.

#include "features/instruments/PriceCellWindows.h"

class CTradingPriceCellWindows : public IPriceCellWindows
{
public:
    // The market depth while the core module runs with a client core; the
    // deal basket while it runs with a deal basket window.
    bool IsAvailable(EWindow window) const override;

    void OpenInstrumentDeals(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator,
                             nsDynamicInstLink::CChannelId channel, void* parent) override;
    void OpenMarketDepth(CBaseInterest& object, int32_t accountId, const CInstLocator& locator,
                         nsDynamicInstLink::CChannelId channel, void* parent) override;
    void OpenOrderManagement(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator,
                             nsDynamicInstLink::CChannelId channel, void* parent) override;
    void OpenManualDeal(CInterestContext* context, Zentry::ServerConnection::COrdoSession& session,
                        const CInstLocator& locator, int32_t side, bool spread, void* parent) override;
    void OpenOptionExercise(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator,
                            void* parent) override;
    void OpenUserDefaults(CInterestContext* context, Zentry::ServerConnection::COrdoSession& session,
                          const CInstLocator& locator, void* parent) override;
    void OpenTicker(Zentry::ServerConnection::COrdoSession& session, const std::vector<CInstLocator>& instruments,
                    void* parent) override;
    void OpenOrderHistory(Zentry::ServerConnection::COrdoSession& session, const CZQRecord& price,
                          void* parent) override;
    // The entry: the session's key, the price's locator, a copy of the price
    // and its quantity. False when there is no basket or it refused the
    // price (the basket's window shows why).
    bool AddToDealBasket(Zentry::ServerConnection::COrdoSession& session, const CZQRecord& price) override;
};
