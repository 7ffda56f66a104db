#include "staticdata/instruments/ICOLDeltaRecord.h"

#include "records/BlobField.h"
#include "staticdata/instruments/CountedLists.h"

using namespace Instruments;

CICOLDeltaRecord::CICOLDeltaRecord()
    : m_collection(std::make_unique<CInstCollectionDelta>()),
      m_engines(std::make_unique<CTransactionEngineContainerDelta>()),
      m_priceFormats(std::make_unique<CPriceFormatContainerDelta>()),
      m_associations(std::make_unique<CBPFAssociationContainerDelta>())
{
}

CICOLDeltaRecord::CICOLDeltaRecord(const CICOLDeltaRecord& other)
    : m_flags(other.m_flags), m_collection(other.m_collection->Clone()), m_engines(other.m_engines->Clone()),
      m_secondEngines(other.m_secondEngines ? other.m_secondEngines->Clone() : nullptr),
      m_priceFormats(other.m_priceFormats->Clone()), m_associations(other.m_associations->Clone()),
      m_value(other.m_value), m_priceSorters(other.m_priceSorters), m_aliasBundles(other.m_aliasBundles),
      m_seriesOfSessions(other.m_seriesOfSessions)
{
}

CICOLDeltaRecord::~CICOLDeltaRecord() = default;

uint32_t CICOLDeltaRecord::GetSerializedSize(const CBlobField& blob) const
{
    const CTransactionEngineContainerDelta none;
    uint32_t size = 7 + m_collection->GetSerializedSize(blob) + m_engines->GetSerializedSize(blob) +
                    m_priceFormats->GetSerializedSize(blob) + m_associations->GetSerializedSize(blob) +
                    (m_secondEngines ? *m_secondEngines : none).GetSerializedSize(blob);
    if (m_flags & HasValue)
        size += 4;
    if (m_flags & HasPriceSorters)
        size += GetRecordListSize(blob, m_priceSorters);
    if (m_flags & HasAliasBundles)
        size += GetRecordListSize(blob, m_aliasBundles);
    if (m_flags & HasSeriesOfSessions)
        size += GetRecordListSize(blob, m_seriesOfSessions);
    return size;
}

bool CICOLDeltaRecord::Write(CBlobField& blob) const
{
    const CTransactionEngineContainerDelta none;
    const auto has = [this](uint16_t flag) { return (m_flags & flag) != 0; };
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteInt16(static_cast<int16_t>(m_flags)) &&
           (!has(HasValue) || blob.WriteInt32(m_value)) &&
           (!has(HasPriceSorters) || WriteRecordList(blob, m_priceSorters)) &&
           (!has(HasAliasBundles) || WriteRecordList(blob, m_aliasBundles)) &&
           (!has(HasSeriesOfSessions) || WriteRecordList(blob, m_seriesOfSessions)) && m_collection->Write(blob) &&
           m_engines->Write(blob) && m_priceFormats->Write(blob) &&
           (m_secondEngines ? m_secondEngines->Write(blob) : none.Write(blob)) && m_associations->Write(blob);
}

bool CICOLDeltaRecord::Read(CBlobField& blob)
{
    m_secondEngines.reset();
    m_priceSorters.clear();
    m_aliasBundles.clear();
    m_seriesOfSessions.clear();
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    int16_t flags = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadInt16(flags))
        return false;
    m_flags = static_cast<uint16_t>(flags) & kFlagMask;
    const auto has = [this](uint16_t flag) { return (m_flags & flag) != 0; };
    if ((has(HasValue) && !blob.ReadInt32(m_value)) ||
        (has(HasPriceSorters) && !ReadRecordList(blob, m_priceSorters)) ||
        (has(HasAliasBundles) && !ReadRecordList(blob, m_aliasBundles)) ||
        (has(HasSeriesOfSessions) && !ReadRecordList(blob, m_seriesOfSessions)) || !m_collection->Read(blob) ||
        !m_engines->Read(blob) || !m_priceFormats->Read(blob))
        return false;
    if (version >= 2)
    {
        m_secondEngines = std::make_unique<CTransactionEngineContainerDelta>();
        if (!m_secondEngines->Read(blob))
            return false;
    }
    return version < 3 || m_associations->Read(blob);
}
