#include "staticdata/instruments/Unit.h"

#include "records/BlobField.h"
#include "staticdata/instruments/DeltaError.h"
#include "staticdata/instruments/UnitDelta.h"

const wchar_t* CUnit::GetUnitTypeText(int32_t type) noexcept
{
    return type == kBasicUnitType ? L"Basic Unit Type" : L"Unknown Unit Type";
}

uint32_t CUnit::GetSerializedSize(const CBlobField& blob) const
{
    return 13 + CInstObject::GetSerializedSize(blob) + blob.GetStringSize(m_code) + blob.GetStringSize(m_name);
}

bool CUnit::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && CInstObject::Write(blob) &&
           blob.WriteInt32(m_unitType) && blob.WriteInt32(m_unitId) && blob.WriteStdString(m_code) &&
           blob.WriteStdString(m_name);
}

bool CUnit::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version != 0 && CInstObject::Read(blob) &&
           blob.ReadInt32(m_unitType) && blob.ReadInt32(m_unitId) && blob.ReadStdString(m_code) &&
           blob.ReadStdString(m_name);
}

std::unique_ptr<CUnitDelta> CUnit::Diff(const CUnit& other) const
{
    if (m_unitId != other.m_unitId)
        throw XDeltaDataIDMismatch(L"CUnit::Diff", L"UnitID", m_unitId, other.m_unitId);
    if (m_unitType != other.m_unitType)
        throw XDeltaDataTypeMismatch(L"CUnit::Diff", L"UnitType", GetUnitTypeText(m_unitType),
                                     GetUnitTypeText(other.m_unitType));
    auto delta = std::make_unique<CUnitDelta>(m_unitId, m_unitType, m_version);
    if (m_code != other.m_code)
        delta->SetCode(m_code);
    if (m_name != other.m_name)
        delta->SetName(m_name);
    return delta;
}

void CUnit::Patch(const CUnitDelta& delta)
{
    if (delta.GetUnitId() != m_unitId)
        throw XDeltaDataIDMismatch(L"CUnit::Patch", L"UnitID", m_unitId, delta.GetUnitId());
    if (delta.GetUnitType() != m_unitType)
        throw XDeltaDataTypeMismatch(L"CUnit::Patch", L"UnitType", GetUnitTypeText(m_unitType),
                                     GetUnitTypeText(delta.GetUnitType()));
    if (delta.GetVersion() < 1)
        throw XDeltaDataVersionMismatch(L"CUnit::Patch", L"UnitVersion", 1, delta.GetVersion());
    if (delta.GetChanges() & CUnitDelta::ChangedCode)
        m_code = delta.GetCode();
    if (delta.GetChanges() & CUnitDelta::ChangedName)
        m_name = delta.GetName();
}
