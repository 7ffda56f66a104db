#include "records/ExternalCalRecord.h"

#include "records/BlobField.h"
#include "records/RationalBlob.h"

namespace DuviZode
{
CExternalCalRecord::CExternalCalRecord()
    : CCalculatedZqRecord(nullptr, ServerCalculation), m_allocator(std::make_unique<CDirectlyAggressingDealAllocator>())
{
}

CExternalCalRecord::CExternalCalRecord(const CExternalCalRecord& other)
    : CCalculatedZqRecord(other), m_allocator(other.m_allocator->Clone()), m_flag(other.m_flag),
      m_ratio(other.m_ratio)
{
}

CExternalCalRecord::~CExternalCalRecord() = default;

void CExternalCalRecord::SetDealAllocator(std::unique_ptr<CExternalCalDealAllocator> allocator)
{
    if (allocator)
        m_allocator = std::move(allocator);
}

std::unique_ptr<CCalculatedZqRecord> CExternalCalRecord::CloneCalculated() const
{
    return std::make_unique<CExternalCalRecord>(*this);
}

std::shared_ptr<CCalculatedZqRecord::CConstituent>
CExternalCalRecord::MakeConstituentEntry(const CCalculatedZqRecord& price) const
{
    return std::make_shared<CConstituent>(price.GetPriceLocator(), price.CloneCalculated());
}

bool CExternalCalRecord::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && WriteCalculatedPart(blob) &&
           CDealAllocatorSerializer::Write(blob, *m_allocator) && blob.WriteInt32(m_flag ? 1 : 0) &&
           Quintrel_Numeric::WriteRational(blob, m_ratio);
}

bool CExternalCalRecord::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !ReadCalculatedPart(blob))
        return false;
    std::unique_ptr<CExternalCalDealAllocator> allocator;
    if (version < 2)
        allocator = std::make_unique<CDirectlyAggressingDealAllocator>();
    else if (!CDealAllocatorSerializer::Read(blob, allocator))
        return false;
    bool flag = false;
    CRatio ratio;
    if (version >= 3 && (!blob.ReadBool(flag) || !Quintrel_Numeric::ReadRational(blob, ratio)))
        return false;
    m_allocator = std::move(allocator);
    m_flag = flag;
    m_ratio = ratio;
    return true;
}

uint32_t CExternalCalRecord::GetSerialisedSize(CBlobField& blob) const
{
    // Section length, version, flag and ratio: 25 bytes.
    return CDealAllocatorSerializer::GetSerialisedSize(*m_allocator) + GetCalculatedPartSize(blob) + 25;
}
}
