#pragma once
// A named instrument group of the server's group tree: its member instrument
// ids in order, its id, its parent's id (-1 for a root), a flag word, a
// value, a GUID and a marker the client keeps locally.

#include "packages/ContainerRecord.h"
#include "platform/text/Guid.h"

#include <cstdint>
#include <list>
#include <string>

namespace InstrumentGroups
{
class CInstrumentGroup : public CorePackageTypes::CContainerRecord<std::list<int32_t>, 0, 0>
{
    using Base = CorePackageTypes::CContainerRecord<std::list<int32_t>, 0, 0>;

public:
    static constexpr uint8_t kVersion = 1;
    // A group with an empty name and no members.
    static constexpr uint32_t kMinimumSerialisedSize = 53;

    CInstrumentGroup() = default;
    CInstrumentGroup(int32_t groupId, std::wstring name, int32_t parentGroupId, uint32_t groupFlags,
                     int32_t groupValue, const GUID& guid);
    CInstrumentGroup(const CInstrumentGroup& other) = default;
    ~CInstrumentGroup() override;

    CorePackageTypes::CPackagePtr Clone() const override;

    const std::list<int32_t>& GetMembers() const noexcept { return GetRecords(); }
    std::list<int32_t>& GetMembers() noexcept { return GetRecords(); }
    const std::wstring& GetName() const noexcept { return m_name; }
    uint32_t GetGroupFlags() const noexcept { return m_groupFlags; }
    int32_t GetGroupId() const noexcept { return m_groupId; }
    int32_t GetParentGroupId() const noexcept { return m_parentGroupId; }
    int32_t GetGroupValue() const noexcept { return m_groupValue; }
    const GUID& GetGuid() const noexcept { return m_guid; }
    // The client's own flag of the group, never sent or stored: whether a
    // price entered on an instrument of the group keeps (or starts in) the
    // withheld state on update.
    bool GetMarker() const noexcept { return m_marker; }
    void SetMarker(bool marker) noexcept { m_marker = marker; }

    // Members in order, name, flags, ids, value, GUID and marker.
    bool operator==(const CInstrumentGroup& other) const;

    // One section, version 1: group id, parent id, name, flags, value, a
    // reserved 0, the GUID (its last eight bytes as a sized block), then the
    // member list: 49 + the name + 4 per member. This is the form a group
    // takes as an element of the collection's list; the container's own
    // package form (the bare member list) stays beside it under the same
    // names, so the hiding here is meant.
    using Base::Serialise;
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
    uint32_t GetSerialisedSize(const CBlobField& blob) const;
#ifdef __clang__
#pragma clang diagnostic pop
#endif
    bool Serialise(CBlobField& blob) const;
    // Refuses version 0 and a GUID block that is not exactly 8 bytes; the
    // members read replace the old ones.
    bool Deserialise(CBlobField& blob);

private:
    std::wstring m_name;
    uint32_t m_groupFlags = 0;
    int32_t m_groupId = 0;
    int32_t m_parentGroupId = -1;
    int32_t m_groupValue = -1;
    GUID m_guid;
    bool m_marker = false;
};
}
