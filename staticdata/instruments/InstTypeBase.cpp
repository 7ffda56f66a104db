#include "staticdata/instruments/InstTypeBase.h"

#include "foundation/TextUtility.h"
#include "records/BlobField.h"
#include "staticdata/instruments/DeltaError.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeBaseDelta.h"

const wchar_t* GetInstrumentTypeName(int32_t kind) noexcept
{
    switch (kind)
    {
    case CInstTypeBase::KindAtomic:
        return L"Atomic Instrument";
    case CInstTypeBase::KindSequential:
        return L"Sequential Instrument";
    case CInstTypeBase::KindCombination:
        return L"Combination Instrument";
    default:
        return L"Unknown Instrument";
    }
}

std::wstring GetInstrumentFlagsText(uint32_t flags)
{
    static constexpr struct
    {
        uint32_t flag;
        const wchar_t* name;
    } kNames[] = {
        {0x001, L"Live Instrument"},
        {0x002, L"Enable Pricing"},
        {0x004, L"Enable Trading"},
        {0x008, L"Can Derive Other Instruments"},
        {0x010, L"Have Generated Prices"},
        {0x020, L"Can Generate Prices"},
        {0x040, L"<INVALID FLAG>"},
        {0x080, L"Deal Splitting"},
        {0x100, L"Use Legs In Sequence Bilateral"},
        {0x200, L"Legacy Cal Dealing"},
    };
    std::wstring text;
    for (const auto& entry : kNames)
        if (flags & entry.flag)
            text.append(L"|").append(entry.name);
    return text.empty() ? L"NONE" : text;
}

bool CInstTypeBase::WriteFields(CDataFieldVector&) const
{
    return true;
}

bool CInstTypeBase::ReadFields(const CDataFieldVector& fields)
{
    size_t index = 0;
    return ReadFields(fields, index);
}

CInstLocator CInstTypeBase::GetLocator() const noexcept
{
    return CInstLocator(m_instrumentId, 0, 0, 0, 0);
}

bool CInstTypeBase::IsValid() const
{
    return m_kind > 0 && !m_name.empty() && m_unitId > 0 && m_engineId != CEngineId() && m_valueC != -1 &&
           m_valueC != 0 && m_priceSorterId != 0 && m_aliasBundleId != 0;
}

uint32_t CInstTypeBase::GetSerializedSize(const CBlobField& blob) const
{
    return 41 + CInstObject::GetSerializedSize(blob) + blob.GetStringSize(m_code) + blob.GetStringSize(m_name);
}

bool CInstTypeBase::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kBaseVersion) && CInstObject::Write(blob) &&
           blob.WriteUInt32(m_instrumentId) && blob.WriteStdString(m_code) && blob.WriteStdString(m_name) &&
           blob.WriteInt32(m_unitId) && blob.WriteFlags32(m_flags) && blob.WriteUInt32(m_engineId.Get()) &&
           blob.WriteInt32(0) && blob.WriteInt32(m_priceFormatId) && blob.WriteInt32(m_priceSorterId) &&
           blob.WriteInt32(m_aliasBundleId) && blob.WriteInt32(m_valueC);
}

bool CInstTypeBase::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint32_t engineId = 0;
    int32_t reserved = 0;
    const bool read = section.IsValid() && blob.ReadUInt8(version) && version >= kOldestBaseVersion &&
                      CInstObject::Read(blob) && blob.ReadUInt32(m_instrumentId) && blob.ReadStdString(m_code) &&
                      blob.ReadStdString(m_name) && blob.ReadInt32(m_unitId) && blob.ReadFlags32(m_flags) &&
                      blob.ReadUInt32(engineId) && blob.ReadInt32(reserved) && blob.ReadInt32(m_priceFormatId) &&
                      blob.ReadInt32(m_priceSorterId) && blob.ReadInt32(m_aliasBundleId);
    if (read)
    {
        m_engineId = CEngineId(engineId);
        m_code = TrimBlanks(m_code);
        m_name = TrimBlanks(m_name);
    }
    if (!read || version < kBaseVersion)
    {
        m_valueC = 1;
        return read;
    }
    return blob.ReadInt32(m_valueC);
}

void CInstTypeBase::ValidatePlainLocator(const CInstLocator& locator) const
{
    if (locator.GetInstrumentId() != m_instrumentId || locator.GetFlags() != 0)
        throw CInstCollection::XValidationFailure(CInstCollection::XValidationFailure::PeriodOnPlainInstrument);
}

void CInstTypeBase::ValidatePlainPattern(const CInstLocator& pattern) const
{
    const uint32_t any = CInstLocator::kWildcard;
    const uint32_t sequence = pattern.GetFirstSequenceId();
    const bool instrumentMatches = pattern.GetInstrumentId() == m_instrumentId || pattern.GetInstrumentId() == any;
    const bool noPeriod = (sequence == 0 || sequence == any) && pattern.GetSecondSequenceId() == sequence &&
                          pattern.GetFirstItemId() == sequence && pattern.GetSecondItemId() == sequence;
    if (!instrumentMatches || !noPeriod)
        throw CInstCollection::XValidationFailure(CInstCollection::XValidationFailure::PeriodOnPlainInstrument);
}

void CInstTypeBase::CheckDiffKind(const CInstTypeBase& other, const wchar_t* operation) const
{
    if (other.m_kind != m_kind)
        throw XDeltaDataTypeMismatch(operation, L"InstBaseType", GetInstrumentTypeName(m_kind),
                                     GetInstrumentTypeName(other.m_kind));
}

void CInstTypeBase::DiffInternal(const CInstTypeBase& other, CInstTypeBaseDelta& delta) const
{
    if (m_instrumentId != other.m_instrumentId)
        throw XDeltaDataIDMismatch(L"CInstTypeBase::DiffInternal", L"InstID", m_instrumentId, other.m_instrumentId);
    delta.SetInstrument(m_instrumentId, m_version);
    if (m_unitId != other.m_unitId)
        delta.SetUnitId(m_unitId);
    if (m_flags != other.m_flags)
        delta.SetFlags(m_flags);
    if (m_code != other.m_code)
        delta.SetCode(m_code);
    if (m_name != other.m_name)
        delta.SetName(m_name);
    if (m_engineId != other.m_engineId)
        delta.SetEngineId(m_engineId);
    if (m_priceFormatId != other.m_priceFormatId)
        delta.SetPriceFormatId(m_priceFormatId);
    if (m_priceSorterId != other.m_priceSorterId)
        delta.SetPriceSorterId(m_priceSorterId);
    if (m_aliasBundleId != other.m_aliasBundleId)
        delta.SetAliasBundleId(m_aliasBundleId);
    if (m_valueC != other.m_valueC)
        delta.SetValueC(m_valueC);
}

void CInstTypeBase::CheckDeltaKind(const CInstTypeBaseDelta& delta, int32_t deltaKind,
                                   const wchar_t* operation) const
{
    if (delta.GetDeltaKind() != deltaKind)
        throw XDeltaDataTypeMismatch(operation, L"InstBaseType", GetInstrumentTypeName(m_kind),
                                     CInstTypeBaseDelta::GetDeltaKindTypeName(delta.GetDeltaKind()));
}

void CInstTypeBase::CheckPatch(const CInstTypeBaseDelta& delta, const wchar_t* operation, const wchar_t* versionKey,
                               uint8_t kindVersion) const
{
    if (kindVersion < 1)
        throw XDeltaDataVersionMismatch(operation, versionKey, 1, kindVersion);
    if (delta.GetInstrumentId() != m_instrumentId)
        throw XDeltaDataIDMismatch(L"CInstTypeBase::PatchInternal", L"InstID", m_instrumentId,
                                   delta.GetInstrumentId());
    if (delta.GetBaseVersion() < kOldestBaseVersion)
        throw XDeltaDataVersionMismatch(L"CInstTypeBase::PatchInternal", L"InstBaseVersion", kOldestBaseVersion,
                                        delta.GetBaseVersion());
}

void CInstTypeBase::PatchInternal(const CInstTypeBaseDelta& delta)
{
    const uint16_t bits = delta.GetBaseChanges();
    if (bits & CInstTypeBaseDelta::ChangedUnit)
        m_unitId = delta.GetUnitId();
    if (bits & CInstTypeBaseDelta::ChangedFlags)
        m_flags = delta.GetFlags();
    if (bits & CInstTypeBaseDelta::ChangedCode)
        m_code = delta.GetCode();
    if (bits & CInstTypeBaseDelta::ChangedName)
        m_name = delta.GetName();
    if (bits & CInstTypeBaseDelta::ChangedEngine)
        m_engineId = delta.GetEngineId();
    if (bits & CInstTypeBaseDelta::ChangedPriceFormat)
        m_priceFormatId = delta.GetPriceFormatId();
    if (bits & CInstTypeBaseDelta::ChangedPriceSorter)
        m_priceSorterId = delta.GetPriceSorterId();
    if (bits & CInstTypeBaseDelta::ChangedAliasBundle)
        m_aliasBundleId = delta.GetAliasBundleId();
    if ((bits & CInstTypeBaseDelta::ChangedValueC) && delta.GetBaseVersion() >= kBaseVersion)
        m_valueC = delta.GetValueC();
}
