#pragma once
// Whether an auction in progress obstructs an action of an outgoing
// multi-action command. Every action kind but a deal confirmation can be
// obstructed; an action is obstructed when an instrument it touches has an
// auction in progress, or when it may touch instruments it does not name
// while any auction is in progress. The session keeps obstructed actions out
// of what it sends and reports them to the windows.

#include <memory>

class CInstrumentStateCollection;
class IPriceToInstrumentMapper;

namespace CoreActionTypes
{
class CBaseAction;
}

// Whether an auction can obstruct the action at all.
bool IsObstructableAction(CoreActionTypes::CBaseAction& action);

class CAuctionObstructionCheck
{
public:
    // The session's instrument states; without them no action is
    // obstructed.
    CAuctionObstructionCheck(std::shared_ptr<const IPriceToInstrumentMapper> mapper,
                             const CInstrumentStateCollection* states) noexcept;

    bool IsActionObstructedByAuction(CoreActionTypes::CBaseAction& action) const;

private:
    std::shared_ptr<const IPriceToInstrumentMapper> m_mapper;
    const CInstrumentStateCollection* m_states;
};
