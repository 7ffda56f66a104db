#include "staticdata/instruments/InstGroupCollection.h"

#include "records/BlobField.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_set>

using InstrumentGroups::CInstrumentGroup;

size_t CInstGroupCollection::GuidHash::operator()(const GUID& guid) const noexcept
{
    uint8_t bytes[16];
    platform::GuidToBytes(guid, bytes);
    return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

CInstGroupCollection::CInstGroupCollection(const CInstGroupCollection& other)
    : m_groups(other.m_groups), m_groupsOfInstrument(other.m_groupsOfInstrument),
      m_instrumentsSorted(other.m_instrumentsSorted), m_instrumentsListed(other.m_instrumentsListed)
{
    RebuildGroupIndices();
}

CInstGroupCollection& CInstGroupCollection::operator=(CInstGroupCollection other) noexcept
{
    swap(other);
    return *this;
}

CInstGroupCollection::~CInstGroupCollection() = default;

void CInstGroupCollection::swap(CInstGroupCollection& other) noexcept
{
    // The group indices point into the lists' nodes, which move with them.
    m_groups.GetRecords().swap(other.m_groups.GetRecords());
    m_groupById.swap(other.m_groupById);
    m_groupByGuid.swap(other.m_groupByGuid);
    m_groupsOfInstrument.swap(other.m_groupsOfInstrument);
    m_instrumentsSorted.swap(other.m_instrumentsSorted);
    m_instrumentsListed.swap(other.m_instrumentsListed);
}

void CInstGroupCollection::Clear()
{
    m_groups.GetRecords().clear();
    m_groupById.clear();
    m_groupByGuid.clear();
    m_groupsOfInstrument.clear();
    m_instrumentsSorted.clear();
    m_instrumentsListed.clear();
}

bool CInstGroupCollection::Read(CBlobField& blob)
{
    if (!m_groups.Read(blob))
        return false;
    if (Rebuild())
        return true;
    Clear();
    return false;
}

bool CInstGroupCollection::Write(CBlobField& blob) const
{
    return m_groups.Write(blob);
}

uint32_t CInstGroupCollection::GetSerializedSize(const CBlobField& blob) const
{
    return m_groups.GetSerialisedSize(const_cast<CBlobField&>(blob));
}

void CInstGroupCollection::RebuildGroupIndices()
{
    m_groupById.clear();
    m_groupByGuid.clear();
    for (const CInstrumentGroup& group : m_groups.GetRecords())
    {
        m_groupById[group.GetGroupId()] = &group;
        m_groupByGuid[group.GetGuid()] = &group;
    }
}

bool CInstGroupCollection::Rebuild()
{
    RebuildGroupIndices();
    m_groupsOfInstrument.clear();
    m_instrumentsSorted.clear();
    m_instrumentsListed.clear();

    // The chain is the path from the current group's root to the group.
    std::vector<int32_t> chain;
    const CInstrumentGroup* previous = nullptr;
    size_t entries = 0;
    for (const CInstrumentGroup& group : m_groups.GetRecords())
    {
        if (previous && group.GetParentGroupId() != previous->GetGroupId())
            while (!chain.empty() && chain.back() != group.GetParentGroupId())
                chain.pop_back();
        chain.push_back(group.GetGroupId());
        previous = &group;

        const auto& members = group.GetMembers();
        if (members.empty())
            continue;
        entries += members.size() * chain.size();
        if (entries > kMaximumIndexEntries)
            return false;
        for (const int32_t id : chain)
        {
            auto& list = m_instrumentsSorted[id];
            list.insert(list.end(), members.begin(), members.end());
        }
        for (const int32_t member : members)
        {
            auto& list = m_groupsOfInstrument[member];
            list.insert(list.end(), chain.begin(), chain.end());
        }
    }

    for (auto& [instrument, groups] : m_groupsOfInstrument)
    {
        std::sort(groups.begin(), groups.end());
        groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    }
    // The listed order keeps the first occurrence of each instrument.
    for (auto& [groupId, instruments] : m_instrumentsSorted)
    {
        std::vector<int32_t> listed;
        std::unordered_set<int32_t> seen;
        for (const int32_t instrument : instruments)
            if (seen.insert(instrument).second)
                listed.push_back(instrument);
        m_instrumentsListed.emplace(groupId, std::move(listed));
        std::sort(instruments.begin(), instruments.end());
        instruments.erase(std::unique(instruments.begin(), instruments.end()), instruments.end());
    }
    return true;
}

CInstGroupCollection::Ids CInstGroupCollection::Find(const IdLists& lists, int32_t id)
{
    const auto found = lists.find(id);
    return found == lists.end() ? Ids() : Ids(found->second);
}

CInstGroupCollection::Ids CInstGroupCollection::GetGroupInstruments(int32_t groupId, int32_t order) const
{
    if (order == OrderListed)
        return Find(m_instrumentsListed, groupId);
    if (order == OrderSorted)
        return Find(m_instrumentsSorted, groupId);
    return Ids();
}

CInstGroupCollection::Ids CInstGroupCollection::GetGroupInstrumentsByGuid(const GUID& guid, int32_t order) const
{
    const auto found = m_groupByGuid.find(guid);
    return found == m_groupByGuid.end() ? Ids() : GetGroupInstruments(found->second->GetGroupId(), order);
}

const InstrumentGroups::CInstrumentGroup* CInstGroupCollection::FindGroup(const GUID& guid) const
{
    const auto found = m_groupByGuid.find(guid);
    return found == m_groupByGuid.end() ? nullptr : found->second;
}

CInstGroupCollection::Ids CInstGroupCollection::GetGroupsOfInstrument(int32_t instrumentId) const
{
    return Find(m_groupsOfInstrument, instrumentId);
}

bool CInstGroupCollection::IsInstrumentInGroup(int32_t instrumentId, int32_t groupId) const
{
    const Ids groups = GetGroupsOfInstrument(instrumentId);
    return std::binary_search(groups.begin(), groups.end(), groupId);
}

bool CInstGroupCollection::HasGroupsOfInstrument(int32_t instrumentId) const
{
    return !GetGroupsOfInstrument(instrumentId).empty();
}

bool CInstGroupCollection::operator==(const CInstGroupCollection& other) const
{
    return GetGroups() == other.GetGroups();
}
