#pragma once
// The trading layer's side of the sessions' prices and deals: the trade
// dialog of the session's trade entry points, the manual and spread deal
// rules of the menus, the option exercise item and the best tradable price
// of the company in focus. The price entry dialogs belong to the price entry
// windows built on this class; here a price has no window-side object.
// Window thread only.

#include "session/SessionPriceWindows.h"

class CTradingPriceWindows : public Zentry::ServerConnection::ISessionPriceWindows
{
public:
    using COrdoSession = Zentry::ServerConnection::COrdoSession;
    using CSessionMenu = Zentry::ServerConnection::CSessionMenu;

    std::unique_ptr<IPrice> MakePrice(COrdoSession& session, const CInstLocator& instrument, int32_t side,
                                      const CZQRecord* record) override;
    bool OpenTradeDialog(COrdoSession& session, void* parent, int32_t tradeMode, const CZQRecord& price,
                         uint32_t flag) override;
    bool OpenTradeDialog(COrdoSession& session, void* parent, int32_t tradeMode, const CInstLocator& instrument,
                         int32_t side) override;
    bool OpenNewOrderEntry(COrdoSession& session, void* parent, const CZQRecord& price) override;
    int32_t GetManualDealAccess(COrdoSession& session, const CInstLocator& instrument) override;
    int32_t GetSpreadDealAccess(COrdoSession& session, const CInstLocator& instrument) override;
    int32_t GetOptionExerciseAccess(COrdoSession& session, const CInstLocator& instrument) override;
    void AddFavouritesItems(CSessionMenu& menu, const CInstLocator& instrument, uint32_t favouritesValue) override;
    const CZQRecord* FindPriceForCompanyInFocus(COrdoSession& session, const CInstLocator& instrument,
                                                int32_t side) override;
    bool SortsBefore(COrdoSession& session, const CZQRecord& own, const CZQRecord& other) override;
    bool AreAligned(COrdoSession& session, const CZQRecord& own, const CZQRecord& other) override;
    bool IsDealBasketOn() const override;
};
