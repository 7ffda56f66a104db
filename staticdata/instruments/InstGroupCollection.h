#pragma once
// The instrument groups of a collection and the indices that answer which
// instruments a group holds (with its sub-groups), to which groups an
// instrument belongs, and whether it belongs to one. The list is expected in
// depth-first order: every group after its parent and after the whole
// sub-tree of any earlier sibling. Every index is rebuilt when the list is
// read.

#include "packages/ContainerRecord.h"
#include "platform/text/Guid.h"
#include "staticdata/instruments/InstrumentGroup.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

class CInstGroupCollection
{
public:
    using Groups = CorePackageTypes::CContainerRecord<std::list<InstrumentGroups::CInstrumentGroup>, 0, 0>;
    using Ids = std::span<const int32_t>;

    // Order of GetGroupInstruments: as first listed, or ascending.
    static constexpr int32_t OrderListed = 0;
    static constexpr int32_t OrderSorted = 1;
    // The indices of one read hold at most this many entries; a group list
    // whose nesting would index more is refused.
    static constexpr size_t kMaximumIndexEntries = size_t{1} << 24;

    CInstGroupCollection() = default;
    CInstGroupCollection(const CInstGroupCollection& other);
    CInstGroupCollection& operator=(CInstGroupCollection other) noexcept;
    virtual ~CInstGroupCollection();

    void swap(CInstGroupCollection& other) noexcept;
    void Clear();

    // Replaces the list and rebuilds the indices; false when the list does
    // not read (the indices are not rebuilt then).
    bool Read(CBlobField& blob);
    // The list's body: group count, then each group.
    bool Write(CBlobField& blob) const;
    uint32_t GetSerializedSize(const CBlobField& blob) const;

    const std::list<InstrumentGroups::CInstrumentGroup>& GetGroups() const noexcept { return m_groups.GetRecords(); }
    // The instruments of the group and its sub-groups; empty for an unknown
    // group or another order. Ranges stay valid until the collection changes.
    Ids GetGroupInstruments(int32_t groupId, int32_t order) const;
    Ids GetGroupInstrumentsByGuid(const GUID& guid, int32_t order) const;
    // The group with the GUID, or null.
    const InstrumentGroups::CInstrumentGroup* FindGroup(const GUID& guid) const;
    // The same, for setting the flags the client keeps on a group.
    InstrumentGroups::CInstrumentGroup* FindGroup(const GUID& guid)
    {
        return const_cast<InstrumentGroups::CInstrumentGroup*>(std::as_const(*this).FindGroup(guid));
    }
    // Ascending ids of the groups that list the instrument, and of their
    // ancestors.
    Ids GetGroupsOfInstrument(int32_t instrumentId) const;
    bool IsInstrumentInGroup(int32_t instrumentId, int32_t groupId) const;
    bool HasGroupsOfInstrument(int32_t instrumentId) const;

    // The same groups in the same order.
    bool operator==(const CInstGroupCollection& other) const;

private:
    struct GuidHash
    {
        size_t operator()(const GUID& guid) const noexcept;
    };
    using IdLists = std::unordered_map<int32_t, std::vector<int32_t>>;

    bool Rebuild();
    void RebuildGroupIndices();
    static Ids Find(const IdLists& lists, int32_t id);

    Groups m_groups;
    std::unordered_map<int32_t, const InstrumentGroups::CInstrumentGroup*> m_groupById;
    std::unordered_map<GUID, const InstrumentGroups::CInstrumentGroup*, GuidHash> m_groupByGuid;
    IdLists m_groupsOfInstrument;
    IdLists m_instrumentsSorted;
    IdLists m_instrumentsListed;
};
