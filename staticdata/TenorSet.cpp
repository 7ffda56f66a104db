#include "staticdata/TenorSet.h"

#include "staticdata/PairSection.h"

using namespace Instruments;

bool CTenorSet::Insert(uint32_t tenorId, uint32_t itemId)
{
    return m_entries.emplace(tenorId, itemId).second;
}

uint32_t CTenorSet::GetSerializedSize() const noexcept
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
