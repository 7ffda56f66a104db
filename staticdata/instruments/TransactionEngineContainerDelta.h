#pragma once
// The change of a session's transaction-engine instances: the records added,
// the engine ids removed and the records changed, each in ascending engine
// id.

#include "packages/EngineInstanceRecord.h"
#include "staticdata/instruments/RecordContainerDelta.h"

#include <cstdint>
#include <list>
#include <memory>

// The engine instances of a trading database, in ascending engine id.
using CEngineInstanceList = std::list<CEngineInstanceRecord>;

class CTransactionEngineContainerDelta : public CRecordContainerDelta<CEngineInstanceRecord, uint32_t>
{
public:
    CTransactionEngineContainerDelta() = default;
    CTransactionEngineContainerDelta(const CTransactionEngineContainerDelta&) = default;

    std::unique_ptr<CTransactionEngineContainerDelta> Clone() const
    {
        return std::make_unique<CTransactionEngineContainerDelta>(*this);
    }

    // Merges the delta into the list in one pass: insertions before the
    // first entry with a higher id (the rest at the end), removals and
    // modifications of the entries with their ids. An insertion whose id the
    // list (or an earlier insertion) already has is refused before anything
    // changes; a removal or modification left over after the pass throws
    // its XDelta error naming the first id not applied.
    void Apply(CEngineInstanceList& engines) const;
};
