#pragma once
// The summary of one instrument that a session keeps for its observers: the
// last deal summary the server pushed, brought up to date when a new one is
// recorded.

#include <memory>

class CDealSummary;

namespace Zentry::ServerConnection
{
class IInstrumentSummary
{
public:
    virtual ~IInstrumentSummary() = default;
    // The entry takes the pushed deal summary as its current one.
    virtual void Record(const CDealSummary& summary) = 0;
    // A copy of the current deal summary.
    virtual std::unique_ptr<CDealSummary> CopyCurrentSummary() const = 0;
    // Brings the entry up to date after a deal summary was recorded, given
    // the summary before it (or none) and whether the session's prices are
    // being loaded.
    virtual void Refresh(const CDealSummary* previous, bool pricesLoaded) = 0;
};
}
