#include "staticdata/instruments/TenorSet.h"

#include "staticdata/instruments/DeltaError.h"
#include "staticdata/instruments/PairSection.h"
#include "staticdata/instruments/TenorSetDelta.h"

using namespace Instruments;

bool CTenorSet::Insert(uint32_t tenorId, uint32_t itemId)
{
    return m_entries.emplace(tenorId, itemId).second;
}

uint32_t CTenorSet::GetSerializedSize(const CBlobField&) const noexcept
{
    return GetPairSectionSize(m_entries.size());
}

bool CTenorSet::Write(CBlobField& blob) const
{
    return WritePairSection(blob, kVersion, m_entries);
}

bool CTenorSet::Read(CBlobField& blob)
{
    return ReadPairSection(blob, [this](uint32_t tenorId, uint32_t itemId) { return Insert(tenorId, itemId); });
}

std::unique_ptr<CTenorSetDelta> CTenorSet::Diff(const CTenorSet& other) const
{
    auto delta = std::make_unique<CTenorSetDelta>();
    for (const auto& [tenorId, itemId] : m_entries)
    {
        const auto old = other.m_entries.find(tenorId);
        if (old == other.m_entries.end())
            delta->GetInsertions().emplace_back(tenorId, itemId);
        else if (old->second != itemId)
            delta->GetModifications().emplace_back(tenorId, itemId);
    }
    for (const auto& [tenorId, itemId] : other.m_entries)
        if (!m_entries.count(tenorId))
            delta->GetRemovals().push_back(tenorId);
    return delta;
}

void CTenorSet::Patch(const CTenorSetDelta& delta)
{
    constexpr const wchar_t* kOperation = L"CTenorSet::Patch";
    constexpr const wchar_t* kObject = L"TenorSet";
    if (delta.GetVersion() < 1)
        throw XDeltaDataVersionMismatch(kOperation, L"TenorSetVersion", 1, delta.GetVersion());
    for (const uint32_t tenorId : delta.GetRemovals())
        if (m_entries.erase(tenorId) == 0)
            throw XDeltaDataRemovalFailure(kOperation, kObject, tenorId);
    for (const auto& [tenorId, itemId] : delta.GetModifications())
    {
        const auto entry = m_entries.find(tenorId);
        if (entry == m_entries.end())
            throw XDeltaDataModificationFailure(kOperation, kObject, tenorId, itemId);
        entry->second = itemId;
    }
    for (const auto& [tenorId, itemId] : delta.GetInsertions())
        if (!Insert(tenorId, itemId))
            throw XDeltaDataInsertionFailure(kOperation, kObject, tenorId, itemId);
}
