#pragma once
// How one server's set of instrument property records changed from a base
// version to a target version: records added, locators removed, and a record
// delta for every record that changed.

#include "platform/text/Guid.h"
#include "records/InstLocator.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/RecordDelta.h"

#include <map>
#include <memory>
#include <vector>

namespace InstrumentProperties
{
using CLocator = CInstLocator;
using CRecordList = std::vector<std::unique_ptr<CRecord>>;

class CCollectionDelta
{
public:
    CCollectionDelta() = default;
    CCollectionDelta(const CCollectionDelta& other);
    CCollectionDelta& operator=(const CCollectionDelta& other);
    CCollectionDelta(CCollectionDelta&&) noexcept = default;
    CCollectionDelta& operator=(CCollectionDelta&&) noexcept = default;
    ~CCollectionDelta() = default;

    // Diff of the two lists, then the two versions.
    CCollectionDelta(const std::vector<const CRecord*>& base, const std::vector<const CRecord*>& target,
                     const GUID& baseVersion, const GUID& targetVersion);

    void Clear();
    // Fills the delta from the base list to the target list (one record per
    // locator in each).
    void Diff(const std::vector<const CRecord*>& base, const std::vector<const CRecord*>& target);
    // Applies the delta to the list: added records appended, the list sorted
    // by locator, modified records patched, removed ones deleted. False (the
    // list possibly part patched) for a null entry or a modified locator the
    // list lacks.
    bool Patch(CRecordList& records) const;

    CRecordList Added;
    std::vector<CLocator> Removed;
    std::map<CLocator, std::unique_ptr<CRecordDelta>> Modified;
    GUID BaseVersion{};   // all zero until set
    GUID TargetVersion{}; // all zero until set
};
}
