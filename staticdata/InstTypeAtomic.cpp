#include "staticdata/InstTypeAtomic.h"

#include "records/BlobField.h"
#include "staticdata/InstFields.h"

using namespace Instruments;

std::unique_ptr<CInstTypeBase> CInstTypeAtomic::Clone() const
{
    return std::make_unique<CInstTypeAtomic>(*this);
}

bool CInstTypeAtomic::WriteFields(CDataFieldVector& fields) const
{
    return AppendDataFieldByte(fields, kVersion) && AppendDataFieldInt32(fields, m_seriesOfSessionsId);
}

bool CInstTypeAtomic::ReadFields(const CDataFieldVector& fields, size_t& index)
{
    uint8_t version = 0;
    return ReadFieldByte(fields, index, version) && version != 0 &&
           (version < 2 || ReadFieldInt32(fields, index, m_seriesOfSessionsId));
}

bool CInstTypeAtomic::IsValid() const
{
    return CInstTypeBase::IsValid() && GetKind() == KindAtomic;
}

void CInstTypeAtomic::ValidateLocator(const CInstValidationContext&, const CInstLocator& locator) const
{
    ValidatePlainLocator(locator);
}

void CInstTypeAtomic::ValidatePattern(const CInstValidationContext&, const CInstLocator& pattern) const
{
    ValidatePlainPattern(pattern);
}

uint32_t CInstTypeAtomic::GetSerializedSize(const CBlobField& blob) const
{
    return 9 + CInstTypeBase::GetSerializedSize(blob);
}

bool CInstTypeAtomic::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && CInstTypeBase::Write(blob) &&
           blob.WriteInt32(m_seriesOfSessionsId);
}

bool CInstTypeAtomic::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version != 0 && CInstTypeBase::Read(blob) &&
           (version < 2 || blob.ReadInt32(m_seriesOfSessionsId));
}
