#pragma once
// What a fired market event does, told slot by slot: the event's begin and
// end around one call for each of its actions, in the event's order. The
// trading database changes instrument states through one; the session keeps
// its own for a new trading day.

#include <cstdint>
#include <string>

class CMarketEvent;
class CMarketEventTargets;

class CMarketEventClient
{
public:
    virtual ~CMarketEventClient() = default;
    virtual void OnEventBegin(const CMarketEvent& event) = 0;
    virtual void OnEventEnd(const CMarketEvent& event) = 0;
    virtual void OnSendMessage(const CMarketEventTargets& targets, const std::wstring& message) = 0;
    virtual void OnSetInstrumentStatus(const CMarketEventTargets& targets, uint32_t stateFlags,
                                       const std::wstring& statusText) = 0;
    virtual void OnSetAuctionInProgress(const CMarketEventTargets& targets, bool inProgress) = 0;
    virtual void OnNewDay(const CMarketEventTargets& targets) = 0;
    virtual void OnSetOverriddenStatus(const CMarketEventTargets& targets, uint32_t stateFlags,
                                       const std::wstring& statusText) = 0;
    virtual void OnStartAuction(const CMarketEventTargets& targets, int32_t auctionKind) = 0;
    // A transition names a series and one of its sessions, no targets.
    virtual void OnTransitionSession(int32_t seriesId, int32_t sessionId) = 0;
    virtual void OnRevert(const CMarketEventTargets& targets) = 0;
    virtual void OnPriceAction(const CMarketEventTargets& targets, int32_t priceActionKind) = 0;
};
