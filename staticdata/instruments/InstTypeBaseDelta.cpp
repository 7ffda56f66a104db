#include "staticdata/instruments/InstTypeBaseDelta.h"

#include "staticdata/instruments/InstTypeBase.h"

void CInstTypeBaseDelta::SetUnitId(int32_t id) noexcept
{
    m_unitId = id;
    m_baseChanges |= ChangedUnit;
}

void CInstTypeBaseDelta::SetFlags(uint32_t flags) noexcept
{
    m_flags = flags;
    m_baseChanges |= ChangedFlags;
}

void CInstTypeBaseDelta::SetPriceFormatId(int32_t id) noexcept
{
    m_priceFormatId = id;
    m_baseChanges |= ChangedPriceFormat;
}

void CInstTypeBaseDelta::SetCode(std::wstring code)
{
    m_code = std::move(code);
    m_baseChanges |= ChangedCode;
}

void CInstTypeBaseDelta::SetName(std::wstring name)
{
    m_name = std::move(name);
    m_baseChanges |= ChangedName;
}

void CInstTypeBaseDelta::SetEngineId(CEngineId id) noexcept
{
    m_engineId = id;
    m_baseChanges |= ChangedEngine;
}

void CInstTypeBaseDelta::SetPriceSorterId(int32_t id) noexcept
{
    m_priceSorterId = id;
    m_baseChanges |= ChangedPriceSorter;
}

void CInstTypeBaseDelta::SetAliasBundleId(int32_t id) noexcept
{
    m_aliasBundleId = id;
    m_baseChanges |= ChangedAliasBundle;
}

void CInstTypeBaseDelta::SetValueC(int32_t value) noexcept
{
    m_valueC = value;
    m_baseChanges |= ChangedValueC;
}

const wchar_t* CInstTypeBaseDelta::GetDeltaKindTypeName(int32_t deltaKind) noexcept
{
    switch (deltaKind)
    {
    case DeltaAtomic:
        return GetInstrumentTypeName(CInstTypeBase::KindAtomic);
    case DeltaCombination:
        return GetInstrumentTypeName(CInstTypeBase::KindCombination);
    case DeltaSequential:
        return GetInstrumentTypeName(CInstTypeBase::KindSequential);
    default:
        return GetInstrumentTypeName(0);
    }
}

uint32_t CInstTypeBaseDelta::GetBaseSize(const CBlobField& blob) const
{
    uint32_t size = 12;
    for (const uint16_t bit : {ChangedUnit, ChangedReserved, ChangedFlags, ChangedPriceFormat, ChangedEngine,
                               ChangedPriceSorter, ChangedAliasBundle, ChangedValueC})
        if (m_baseChanges & bit)
            size += 4;
    if (m_baseChanges & ChangedCode)
        size += blob.GetStringSize(m_code);
    if (m_baseChanges & ChangedName)
        size += blob.GetStringSize(m_name);
    return size;
}

bool CInstTypeBaseDelta::WriteBase(CBlobField& blob) const
{
    // The reserved bit carries nothing, so it is not written on.
    const uint16_t bits = m_baseChanges & ~ReservedBit;
    const auto has = [bits](uint16_t bit) { return (bits & bit) != 0; };
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kBaseFormat) && blob.WriteUInt8(m_baseVersion) &&
           blob.WriteUInt32(m_instrumentId) && blob.WriteInt16(static_cast<int16_t>(bits)) &&
           (!has(ChangedReserved) || blob.WriteInt32(m_reserved)) &&
           (!has(ChangedUnit) || blob.WriteInt32(m_unitId)) && (!has(ChangedFlags) || blob.WriteFlags32(m_flags)) &&
           (!has(ChangedPriceFormat) || blob.WriteInt32(m_priceFormatId)) &&
           (!has(ChangedCode) || blob.WriteStdString(m_code)) && (!has(ChangedName) || blob.WriteStdString(m_name)) &&
           (!has(ChangedEngine) || blob.WriteUInt32(m_engineId.Get())) &&
           (!has(ChangedPriceSorter) || blob.WriteInt32(m_priceSorterId)) &&
           (!has(ChangedAliasBundle) || blob.WriteInt32(m_aliasBundleId)) &&
           (!has(ChangedValueC) || blob.WriteInt32(m_valueC));
}

bool CInstTypeBaseDelta::ReadBase(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t format = 0;
    int16_t changes = 0;
    if (!section.IsValid() || !blob.ReadUInt8(format) || format == 0 || !blob.ReadUInt8(m_baseVersion) ||
        !blob.ReadUInt32(m_instrumentId) || !blob.ReadInt16(changes))
        return false;
    m_baseChanges = static_cast<uint16_t>(changes) & kBaseChangeMask;
    const auto has = [this](uint16_t bit) { return (m_baseChanges & bit) != 0; };
    int32_t skipped = 0;
    uint32_t engineId = 0;
    const bool read =
        (!has(ChangedReserved) || blob.ReadInt32(m_reserved)) && (!has(ChangedUnit) || blob.ReadInt32(m_unitId)) &&
        (!has(ChangedFlags) || blob.ReadFlags32(m_flags)) && (!has(ReservedBit) || blob.ReadInt32(skipped)) &&
        (!has(ChangedPriceFormat) || blob.ReadInt32(m_priceFormatId)) &&
        (!has(ChangedCode) || blob.ReadStdString(m_code)) && (!has(ChangedName) || blob.ReadStdString(m_name)) &&
        (!has(ChangedEngine) || blob.ReadUInt32(engineId)) &&
        (!has(ChangedPriceSorter) || blob.ReadInt32(m_priceSorterId)) &&
        (!has(ChangedAliasBundle) || blob.ReadInt32(m_aliasBundleId));
    if (!read)
        return false;
    m_engineId = CEngineId(engineId);
    if (!has(ChangedValueC))
        return true;
    if (format < 2)
    {
        // An older form carries no value C: the bit cannot stand.
        m_baseChanges &= ~ChangedValueC;
        return true;
    }
    return blob.ReadInt32(m_valueC);
}
