#pragma once
// What a trading-server session's price front doors and menus ask of the
// windows' side of prices and deals, which lives in the layers above: the
// window-side price of an instrument and side (its dialogs, the state
// changes it allows, its own menu items and its tradable test), the trade
// dialog, the price entry for a new order, the manual-deal and
// option-exercise rules, the favourites' menu items, the session's price
// lists in price order and the instrument's price-sorting algorithm, and the
// deal basket setting. The application implements it.
// Window thread only.

#include "session/SessionMenu.h"

#include <cstdint>
#include <memory>

class CInstLocator;
class CZQRecord;

namespace Zentry::ServerConnection
{
class COrdoSession;

class ISessionPriceWindows
{
public:
    // The window-side price: a new one of the instrument and side, or one of
    // an existing price record.
    class IPrice
    {
    public:
        virtual ~IPrice() = default;
        // Whether the price allows the action code (0 add, 1 update,
        // 2 delete, 3 add from an existing order).
        virtual bool Allows(int32_t code) const = 0;
        // The price entry dialog over the parent: a new price from the
        // user's defaults (the caller's, or none), or one prefilled from the
        // record.
        virtual bool Add(void* parent, const void* defaults) = 0;
        virtual bool AddFrom(void* parent, const CZQRecord& prefill) = 0;
        // The price entry dialog for the price, started as the caller's
        // entry options say (a key typed on the price cell), or plainly.
        virtual bool Update(void* parent, const void* entryOptions) = 0;
        // Deleted without a dialog.
        virtual bool Delete() = 0;
        // Asks for the price to move to the state.
        virtual bool RequestState(uint32_t state, void* parent) = 0;
        virtual bool CanReinstate() const = 0;
        // The instrument allows prices in the state.
        virtual bool InstrumentAllowsState(uint32_t state) const = 0;
        // The state a new price starts in.
        virtual uint32_t GetDefaultInitialState() const = 0;
        // The price's own menu items; for a cell without a price, the items
        // of such a cell.
        virtual void AddMenuItems(CSessionMenu& menu, bool shortForm) = 0;
        virtual void AddCellMenuItems(CSessionMenu& menu, bool reduced) = 0;
        // The price may be traded (with the usual waivers, or none).
        virtual bool IsTradable(bool withWaivers) const = 0;
    };

    virtual ~ISessionPriceWindows() = default;

    virtual std::unique_ptr<IPrice> MakePrice(COrdoSession& session, const CInstLocator& instrument, int32_t side,
                                              const CZQRecord* record) = 0;
    // Trade modes of the trade dialog.
    enum ETradeMode : int32_t
    {
        TradeQuantityMode = 1,
        TradeOrderMode = 2,
    };
    // The trade dialog for a price, or for an instrument and side; true when
    // it ended with OK.
    virtual bool OpenTradeDialog(COrdoSession& session, void* parent, int32_t tradeMode, const CZQRecord& price,
                                 uint32_t flag) = 0;
    virtual bool OpenTradeDialog(COrdoSession& session, void* parent, int32_t tradeMode,
                                 const CInstLocator& instrument, int32_t side) = 0;
    // The price entry for a new order prefilled from the price.
    virtual bool OpenNewOrderEntry(COrdoSession& session, void* parent, const CZQRecord& price) = 0;

    // The rules of an instrument: 0 not offered, 1 enabled, other values
    // offered but greyed.
    virtual int32_t GetManualDealAccess(COrdoSession& session, const CInstLocator& instrument) = 0;
    virtual int32_t GetSpreadDealAccess(COrdoSession& session, const CInstLocator& instrument) = 0;
    virtual int32_t GetOptionExerciseAccess(COrdoSession& session, const CInstLocator& instrument) = 0;

    // The favourites' items of an instrument.
    virtual void AddFavouritesItems(CSessionMenu& menu, const CInstLocator& instrument, uint32_t favouritesValue) = 0;

    // The first price of the side, in price order, that the company in focus
    // may act on; null when none.
    virtual const CZQRecord* FindPriceForCompanyInFocus(COrdoSession& session, const CInstLocator& instrument,
                                                        int32_t side) = 0;
    // Under the instrument's price-sorting algorithm: the own price sorts
    // before the other, or the algorithm's alignment test accepts the pair.
    virtual bool SortsBefore(COrdoSession& session, const CZQRecord& own, const CZQRecord& other) = 0;
    virtual bool AreAligned(COrdoSession& session, const CZQRecord& own, const CZQRecord& other) = 0;

    // The deal basket general setting.
    virtual bool IsDealBasketOn() const = 0;
};
}
