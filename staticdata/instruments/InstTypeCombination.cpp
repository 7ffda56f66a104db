#include "staticdata/instruments/InstTypeCombination.h"

#include "records/BlobField.h"
#include "staticdata/instruments/InstFields.h"
#include "staticdata/instruments/InstTypeCombinationDelta.h"

using namespace Instruments;

CInstTypeCombination::CInstTypeCombination(const CInstTypeCombination& other)
    : CInstTypeBase(other), m_seriesOfSessionsId(other.m_seriesOfSessionsId)
{
    m_legs.reserve(other.m_legs.size());
    for (const auto& leg : other.m_legs)
        m_legs.push_back(std::make_unique<CInstDeviator>(*leg));
}

CInstTypeCombination& CInstTypeCombination::operator=(const CInstTypeCombination& other)
{
    if (this != &other)
    {
        CInstTypeCombination copy(other);
        CInstTypeBase::operator=(copy);
        m_legs.swap(copy.m_legs);
        m_seriesOfSessionsId = copy.m_seriesOfSessionsId;
    }
    return *this;
}

CInstTypeCombination::~CInstTypeCombination() = default;

void CInstTypeCombination::AddLeg(std::unique_ptr<CInstDeviator> leg)
{
    if (leg)
        m_legs.push_back(std::move(leg));
}

const CInstDeviator* CInstTypeCombination::GetLeg(size_t index) const noexcept
{
    return index < m_legs.size() ? m_legs[index].get() : nullptr;
}

bool CInstTypeCombination::HasLeg(const CInstLocator& locator) const noexcept
{
    for (const auto& leg : m_legs)
        if (leg->GetLocator() == locator)
            return true;
    return false;
}

std::unique_ptr<CInstTypeBase> CInstTypeCombination::Clone() const
{
    return std::make_unique<CInstTypeCombination>(*this);
}

bool CInstTypeCombination::WriteFields(CDataFieldVector& fields) const
{
    if (m_legs.size() > INT32_MAX || !AppendDataFieldByte(fields, kVersion) ||
        !AppendDataFieldInt32(fields, static_cast<int32_t>(m_legs.size())) ||
        !AppendDataFieldInt32(fields, m_seriesOfSessionsId))
        return false;
    for (const auto& leg : m_legs)
        if (!leg->WriteFields(fields))
            return false;
    return true;
}

bool CInstTypeCombination::ReadFields(const CDataFieldVector& fields, size_t& index)
{
    uint8_t version = 0;
    int32_t count = 0;
    m_legs.clear();
    if (!ReadFieldByte(fields, index, version) || version == 0 || !ReadFieldInt32(fields, index, count) ||
        count < 0 || (version >= 2 && !ReadFieldInt32(fields, index, m_seriesOfSessionsId)))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto leg = std::make_unique<CInstDeviator>();
        if (!leg->ReadFields(fields, index))
            return false;
        m_legs.push_back(std::move(leg));
    }
    return true;
}

bool CInstTypeCombination::IsValid() const
{
    return CInstTypeBase::IsValid() && GetKind() == KindCombination && !m_legs.empty();
}

void CInstTypeCombination::ValidateLocator(const CInstValidationContext&, const CInstLocator& locator) const
{
    ValidatePlainLocator(locator);
}

void CInstTypeCombination::ValidatePattern(const CInstValidationContext&, const CInstLocator& pattern) const
{
    ValidatePlainPattern(pattern);
}

uint32_t CInstTypeCombination::GetSerializedSize(const CBlobField& blob) const
{
    uint32_t size = 13 + CInstTypeBase::GetSerializedSize(blob);
    for (const auto& leg : m_legs)
        size += leg->GetSerializedSize(blob);
    return size;
}

bool CInstTypeCombination::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || m_legs.size() > INT32_MAX || !blob.WriteUInt8(kVersion) ||
        !CInstTypeBase::Write(blob) || !blob.WriteInt32(static_cast<int32_t>(m_legs.size())))
        return false;
    for (const auto& leg : m_legs)
        if (!leg->Write(blob))
            return false;
    return blob.WriteInt32(m_seriesOfSessionsId);
}

bool CInstTypeCombination::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    int32_t count = 0;
    m_legs.clear();
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !CInstTypeBase::Read(blob) ||
        !blob.ReadInt32(count) || count < 0)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto leg = std::make_unique<CInstDeviator>();
        if (!leg->Read(blob))
            return false;
        m_legs.push_back(std::move(leg));
    }
    return version < 2 || blob.ReadInt32(m_seriesOfSessionsId);
}

std::unique_ptr<CInstTypeBaseDelta> CInstTypeCombination::Diff(const CInstTypeBase& other) const
{
    CheckDiffKind(other, L"CInstTypeCombination::Diff");
    auto delta = std::make_unique<CInstTypeCombinationDelta>();
    DiffInternal(other, *delta);
    delta->SetVersion(kVersion);
    const auto& old = static_cast<const CInstTypeCombination&>(other);
    bool legsDiffer = m_legs.size() != old.m_legs.size();
    for (size_t i = 0; !legsDiffer && i < m_legs.size(); ++i)
        legsDiffer = !m_legs[i]->IsSameAs(*old.m_legs[i]);
    if (legsDiffer)
        delta->SetLegs(m_legs);
    if (m_seriesOfSessionsId != old.m_seriesOfSessionsId)
        delta->SetSeriesOfSessionsId(m_seriesOfSessionsId);
    return delta;
}

void CInstTypeCombination::Patch(const CInstTypeBaseDelta& delta)
{
    constexpr const wchar_t* kOperation = L"CInstTypeCombination::Patch";
    CheckDeltaKind(delta, CInstTypeBaseDelta::DeltaCombination, kOperation);
    const auto& combination = static_cast<const CInstTypeCombinationDelta&>(delta);
    CheckPatch(delta, kOperation, L"InstCombinationVersion", combination.GetVersion());
    PatchInternal(delta);
    if (combination.GetChanges() & CInstTypeCombinationDelta::ChangedLegs)
    {
        Legs legs;
        for (const auto& leg : combination.GetLegs())
            if (leg)
                legs.push_back(std::make_unique<CInstDeviator>(*leg));
        m_legs.swap(legs);
    }
    if (combination.GetVersion() >= 2 &&
        (combination.GetChanges() & CInstTypeCombinationDelta::ChangedSeriesOfSessions))
        m_seriesOfSessionsId = combination.GetSeriesOfSessionsId();
}
