#pragma once
// What the auction check asks of a session's instrument states: whether any
// auction is in progress, and whether one is on a given instrument. The
// instrument state collection of the session's trading database answers it.

class CInstLocator;

class IInstrumentStateSource
{
public:
    virtual ~IInstrumentStateSource() = default;
    // The count of auctions in progress is above zero.
    virtual bool AnyAuctionInProgress() const = 0;
    virtual bool IsAuctionInProgress(const CInstLocator& instrument) const = 0;
};
