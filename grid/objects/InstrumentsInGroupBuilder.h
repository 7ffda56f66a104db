#pragma once
// Lists the instrument locators an instrument group offers: each atomic and
// combination instrument's own locator, and for each sequential instrument
// one wildcard locator per sequence adaptor and per period kind the adaptor
// allows (single period, period range, period spread), keeping only those
// the user may see. The watch list, the group instrument filter and the
// instrument group object build their entries from it.

#include <cstdint>
#include <vector>

#include "records/InstLocator.h"

class CInstCollection;
class CInstTypeBase;
class ICheckPermissions;

class CInstrumentsInGroupBuilder
{
public:
    // Selectors of Build: the group's instruments (sub-groups included)
    // ascending without repeats, or in the group tree's order.
    static constexpr int32_t kSortedIds = 0;
    static constexpr int32_t kTreeOrder = 1;
    // The instrument permission that lets a user see a locator.
    static constexpr uint32_t kViewPermission = 0x1;

    // The output list is the caller's and outlives the builder.
    CInstrumentsInGroupBuilder(const CInstCollection& collection, const ICheckPermissions& permissions,
                               std::vector<CInstLocator>& output, uint32_t groupId);
    virtual ~CInstrumentsInGroupBuilder() = default;

    // Clears the output, then adds every instrument of the group.
    void Build(int32_t selector);
    // Unknown ids and other kinds add nothing.
    void AddInstrument(uint32_t instrumentId);
    void AddSequenceWildcards(const CInstTypeBase& instrument);

private:
    void AddIfVisible(const CInstLocator& locator);

    const CInstCollection& m_collection;
    uint32_t m_groupId;
    std::vector<CInstLocator>& m_output;
    const ICheckPermissions& m_permissions;
};
