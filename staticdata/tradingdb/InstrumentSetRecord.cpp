#include "staticdata/tradingdb/InstrumentSetRecord.h"

#include "records/BlobEncodingRestorer.h"
#include "records/BlobField.h"

#include <limits>

CInstrumentSetRecord::CInstrumentSetRecord() : m_engineIds(std::make_unique<CEngineIdListPackage>()) {}

CInstrumentSetRecord::CInstrumentSetRecord(const CInstrumentSetRecord& other)
    : m_engineInstances(other.m_engineInstances), m_instruments(other.m_instruments),
      m_priceFormats(other.m_priceFormats), m_flags(other.m_flags), m_priceSorters(other.m_priceSorters),
      m_aliasBundles(other.m_aliasBundles), m_seriesOfSessions(other.m_seriesOfSessions),
      m_engineIds(other.m_engineIds ? std::make_unique<CEngineIdListPackage>(*other.m_engineIds) : nullptr),
      m_associations(other.m_associations)
{
}

CInstrumentSetRecord::~CInstrumentSetRecord() = default;

uint32_t CInstrumentSetRecord::GetSerialisedSize(const CBlobField&) const
{
    // The record is written in UTF-16 whatever the blob's own encoding.
    CBlobField utf16(nullptr, 3);
    uint64_t size = 13 + m_engineInstances.GetSerialisedSize(utf16) + m_instruments.GetSerializedSize(utf16) +
                    m_priceSorters.GetSerialisedSize(utf16) + m_aliasBundles.GetSerialisedSize(utf16) +
                    m_seriesOfSessions.GetSerialisedSize(utf16) +
                    (m_engineIds ? m_engineIds->GetSerialisedSize(utf16) : 4) +
                    m_associations.GetSerializedSize(utf16);
    for (const auto& [id, format] : m_priceFormats)
        size += format.GetSerialisedSize(utf16);
    return size > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                       : static_cast<uint32_t>(size);
}

bool CInstrumentSetRecord::Serialise(CBlobField& blob) const
{
    if (m_priceFormats.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return false;
    CBlobEncodingRestorer restorer(blob);
    CBlobField::CWritableBloblet section(blob);
    blob.SetStringEncodingForVersion(kVersion, kFirstUtf16Version);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !m_engineInstances.Write(blob) ||
        !m_instruments.Write(blob) || !blob.WriteFlags32(m_flags) ||
        !blob.WriteInt32(static_cast<int32_t>(m_priceFormats.size())))
        return false;
    for (const auto& [id, format] : m_priceFormats)
        if (!format.Serialise(blob))
            return false;
    if (!m_priceSorters.Write(blob) || !m_aliasBundles.Write(blob) || !m_seriesOfSessions.Write(blob))
        return false;
    const CEngineIdListPackage none;
    return (m_engineIds ? *m_engineIds : none).Write(blob) && m_associations.Write(blob);
}

bool CInstrumentSetRecord::Deserialise(CBlobField& blob)
{
    m_engineIds.reset();
    CBlobEncodingRestorer restorer(blob);
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version < kMinimumVersion)
        return false;
    blob.SetStringEncodingForVersion(version, kFirstUtf16Version);

    if (!m_engineInstances.Read(blob))
        return false;
    // The collection is read whole into a new one, so that a failure leaves
    // the old one.
    CInstCollection instruments;
    if (!instruments.Read(blob))
        return false;
    m_instruments.swap(instruments);
    uint32_t flags = 0;
    int32_t formats = 0;
    if (!blob.ReadFlags32(flags) || !blob.ReadInt32(formats) || formats < 0)
        return false;
    m_flags = flags;
    // Each record takes bytes: a count beyond the data ends at the first
    // record that is not there.
    for (int32_t i = 0; i < formats; ++i)
    {
        CPriceFormatRecord format;
        if (!format.Deserialise(blob))
            return false;
        m_priceFormats.insert_or_assign(format.GetFormatId(), std::move(format));
    }
    if (!m_priceSorters.Read(blob) || !m_aliasBundles.Read(blob))
        return false;
    if (version > 2 && !m_seriesOfSessions.Read(blob))
        return false;
    if (version > 4)
    {
        m_engineIds = std::make_unique<CEngineIdListPackage>();
        if (!m_engineIds->Read(blob))
            return false;
    }
    if (version >= 6)
    {
        CBPFAssociationCollection associations;
        if (!associations.Read(blob))
            return false;
        m_associations = std::move(associations);
    }
    return true;
}

std::unique_ptr<PriceSorting::CPriceSorterVector> CInstrumentSetRecord::CopyPriceSorters() const
{
    return std::make_unique<PriceSorting::CPriceSorterVector>(m_priceSorters.GetRecords());
}

std::unique_ptr<std::vector<CAliasBundle>> CInstrumentSetRecord::CopyAliasBundles() const
{
    return std::make_unique<std::vector<CAliasBundle>>(m_aliasBundles.GetRecords());
}

std::unique_ptr<std::list<nsTradingSessions::CSeriesOfSessions>> CInstrumentSetRecord::CopySeriesOfSessions() const
{
    return std::make_unique<std::list<nsTradingSessions::CSeriesOfSessions>>(m_seriesOfSessions.GetRecords());
}

const std::vector<CEngineId>* CInstrumentSetRecord::GetEngineIds() const noexcept
{
    return m_engineIds ? &m_engineIds->GetRecords() : nullptr;
}

std::vector<CEngineId>& CInstrumentSetRecord::GetEngineIdsForChange()
{
    if (!m_engineIds)
        m_engineIds = std::make_unique<CEngineIdListPackage>();
    return m_engineIds->GetRecords();
}
