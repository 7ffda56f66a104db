#pragma once
// The windows and dialogs of other subsystems that a price cell's commands
// open: instrument deals, market depth, order management, manual deals,
// option exercise, user defaults, the ticker, order history and the deal
// basket. The layers that own those windows install their opener at
// start-up. The commands of a window the opener cannot open (or of every
// window, while none is installed) are greyed and open nothing. A price's
// investigation goes through its session. Window thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "session/LinkChannelId.h"
#include "trading/priceentry/InstrumentNotInGroup.h"

class CBaseInterest;
class CInstLocator;
class CZQRecord;
struct CInterestContext;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

class IPriceCellWindows
{
public:
    virtual ~IPriceCellWindows() = default;

    enum EWindow : int
    {
        InstrumentDeals,
        MarketDepth,
        OrderManagement,
        ManualDeal,
        OptionExercise,
        UserDefaults,
        Ticker,
        OrderHistory,
        DealBasket,
    };
    // Whether the window can be opened; the other members are called only
    // for a window that can.
    virtual bool IsAvailable(EWindow window) const = 0;

    // The instrument's deals, modeless and owned by the top-level frame;
    // channel kNoChannel: not linked.
    virtual void OpenInstrumentDeals(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator,
                                     nsDynamicInstLink::CChannelId channel, void* parent) = 0;
    // Market depth for the object's instrument (a prices or aggregated
    // prices object gives its own instrument specifier), else for the account and
    // locator.
    virtual void OpenMarketDepth(CBaseInterest& object, int32_t accountId, const CInstLocator& locator,
                                 nsDynamicInstLink::CChannelId channel, void* parent) = 0;
    // The linked order management window for the instrument.
    virtual void OpenOrderManagement(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator,
                                     nsDynamicInstLink::CChannelId channel, void* parent) = 0;
    // The modal manual deal (or manual spread deal) dialog.
    virtual void OpenManualDeal(CInterestContext* context, Zentry::ServerConnection::COrdoSession& session,
                                const CInstLocator& locator, int32_t side, bool spread, void* parent) = 0;
    // The modal option exercise dialog.
    virtual void OpenOptionExercise(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator,
                                    void* parent) = 0;
    // The modal user defaults dialog; throws XInstrumentNotInGroup.
    virtual void OpenUserDefaults(CInterestContext* context, Zentry::ServerConnection::COrdoSession& session,
                                  const CInstLocator& locator, void* parent) = 0;
    // A ticker window over the instruments, shown at once.
    virtual void OpenTicker(Zentry::ServerConnection::COrdoSession& session,
                            const std::vector<CInstLocator>& instruments, void* parent) = 0;
    // The history of the price's order.
    virtual void OpenOrderHistory(Zentry::ServerConnection::COrdoSession& session, const CZQRecord& price,
                                  void* parent) = 0;
    // Adds the price to the deal basket; false when the basket refused it.
    virtual bool AddToDealBasket(Zentry::ServerConnection::COrdoSession& session, const CZQRecord& price) = 0;
};

// The installed opener (not owned; null removes it); returns the one before.
IPriceCellWindows* SetPriceCellWindows(IPriceCellWindows* windows) noexcept;
IPriceCellWindows* GetPriceCellWindows() noexcept;
