#include "staticdata/instruments/InstTypeAtomic.h"

#include "records/BlobField.h"
#include "staticdata/instruments/InstFields.h"
#include "staticdata/instruments/InstTypeAtomicDelta.h"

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

std::unique_ptr<CInstTypeBaseDelta> CInstTypeAtomic::Diff(const CInstTypeBase& other) const
{
    CheckDiffKind(other, L"CInstTypeAtomic::Diff");
    auto delta = std::make_unique<CInstTypeAtomicDelta>();
    DiffInternal(other, *delta);
    delta->SetVersion(kVersion);
    const auto& old = static_cast<const CInstTypeAtomic&>(other);
    if (m_seriesOfSessionsId != old.m_seriesOfSessionsId)
        delta->SetSeriesOfSessionsId(m_seriesOfSessionsId);
    return delta;
}

void CInstTypeAtomic::Patch(const CInstTypeBaseDelta& delta)
{
    constexpr const wchar_t* kOperation = L"CInstTypeAtomic::Patch";
    CheckDeltaKind(delta, CInstTypeBaseDelta::DeltaAtomic, kOperation);
    const auto& atomic = static_cast<const CInstTypeAtomicDelta&>(delta);
    CheckPatch(delta, kOperation, L"InstAtomicVersion", atomic.GetVersion());
    PatchInternal(delta);
    if (atomic.GetVersion() >= 2 && (atomic.GetChanges() & CInstTypeAtomicDelta::ChangedSeriesOfSessions))
        m_seriesOfSessionsId = atomic.GetSeriesOfSessionsId();
}
