#include "staticdata/instruments/BPFAssociationContainerDelta.h"

#include "records/BlobField.h"
#include "staticdata/instruments/BPFAssociationCollection.h"
#include "staticdata/instruments/CountedLists.h"
#include "staticdata/instruments/DeltaError.h"

namespace
{
constexpr const wchar_t* kOperation = L"CBPFAssociationContainerDelta::Apply";
constexpr const wchar_t* kObject = L"InstBrokerPriceFormat";
}

void CBPFAssociationContainerDelta::Apply(CBPFAssociationCollection& associations) const
{
    for (const auto& [instrumentId, brokerId] : m_removals)
        if (!associations.Remove(instrumentId, brokerId))
            throw XDeltaDataRemovalFailure(kOperation, kObject, instrumentId, brokerId);
    for (const auto& association : m_modifications)
    {
        if (!associations.Exists(association.GetInstrumentId(), association.GetBrokerId()))
            throw XDeltaDataModificationFailure(kOperation, kObject, association.GetInstrumentId(),
                                                association.GetBrokerId());
        associations.Set(association.GetInstrumentId(), association.GetBrokerId(), association.GetPriceFormatId());
    }
    for (const auto& association : m_insertions)
        associations.Set(association.GetInstrumentId(), association.GetBrokerId(), association.GetPriceFormatId());
}

uint32_t CBPFAssociationContainerDelta::GetSerializedSize(const CBlobField& blob) const
{
    return 9 + Instruments::GetRecordListSize(blob, m_insertions) + 8 * static_cast<uint32_t>(m_removals.size()) +
           Instruments::GetRecordListSize(blob, m_modifications);
}

bool CBPFAssociationContainerDelta::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kFormat) || !Instruments::WriteRecordList(blob, m_insertions) ||
        m_removals.size() > UINT32_MAX || !blob.WriteUInt32(static_cast<uint32_t>(m_removals.size())))
        return false;
    for (const auto& [instrumentId, brokerId] : m_removals)
        if (!blob.WriteUInt32(instrumentId) || !blob.WriteInt32(brokerId))
            return false;
    return Instruments::WriteRecordList(blob, m_modifications);
}

bool CBPFAssociationContainerDelta::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t format = 0;
    uint32_t count = 0;
    m_insertions.clear();
    m_removals.clear();
    m_modifications.clear();
    if (!section.IsValid() || !blob.ReadUInt8(format) || format == 0 ||
        !Instruments::ReadRecordList(blob, m_insertions) || !blob.ReadUInt32(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t instrumentId = 0;
        int32_t brokerId = 0;
        if (!blob.ReadUInt32(instrumentId) || !blob.ReadInt32(brokerId))
            return false;
        m_removals.emplace_back(instrumentId, brokerId);
    }
    return Instruments::ReadRecordList(blob, m_modifications);
}
