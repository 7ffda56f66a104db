#pragma once
// The root of an instrument properties control tree: its children are keyed
// by instrument id, an atomic leaf for the wildcard id and for atomic and
// combination instruments, a sequential node for sequential instruments.

#include "records/InstrumentPropertiesRecord.h"
#include "staticdata/properties/InstCtrlTree.h"

namespace InstrumentProperties
{
// The locator the tree's levels take their keys from.
inline const CInstLocator& InstCtrlLocator(const CRecord& record) noexcept
{
    return record.Locator;
}

class CNodeRoot : public CInstCtrlRootLevel<CRecord>
{
public:
    // Refuses (false) a record whose instrument is neither the wildcard nor
    // known to the collection. An instrument's child kind is decided when
    // its first record arrives.
    bool Insert(const CRecord& record, const IInstCollection& collection) override;
};
}
