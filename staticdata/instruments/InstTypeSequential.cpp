#include "staticdata/instruments/InstTypeSequential.h"

#include "records/BlobField.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstFields.h"
#include "staticdata/instruments/InstTypeSequentialDelta.h"
#include "staticdata/instruments/InstValidationContext.h"
#include "staticdata/instruments/SequencePathMatrix.h"

#include <unordered_set>

using namespace Instruments;
using XValidationFailure = CInstCollection::XValidationFailure;

CInstTypeSequential::CInstTypeSequential(const CInstTypeSequential& other)
    : CInstTypeBase(other), m_underlying(other.m_underlying)
{
    CopyAdaptorsFrom(other);
}

CInstTypeSequential& CInstTypeSequential::operator=(const CInstTypeSequential& other)
{
    if (this != &other)
    {
        CInstTypeBase::operator=(other);
        SetUnderlying(other.m_underlying);
        m_adaptors.clear();
        m_bySequence.clear();
        CopyAdaptorsFrom(other);
    }
    return *this;
}

CInstTypeSequential::~CInstTypeSequential() = default;

void CInstTypeSequential::CopyAdaptorsFrom(const CInstTypeSequential& other)
{
    m_adaptors.reserve(m_adaptors.size() + other.m_adaptors.size());
    for (const auto& adaptor : other.m_adaptors)
    {
        const auto [slot, added] = m_bySequence.try_emplace(adaptor->GetSequenceId(), nullptr);
        if (!added)
            continue;
        m_adaptors.push_back(std::make_unique<CSequenceAdaptor>(*adaptor));
        slot->second = m_adaptors.back().get();
    }
}

void CInstTypeSequential::IndexAdaptors()
{
    m_bySequence.clear();
    for (const auto& adaptor : m_adaptors)
        m_bySequence.try_emplace(adaptor->GetSequenceId(), adaptor.get());
}

bool CInstTypeSequential::IsSingleAllowed(int32_t sequenceId) const noexcept
{
    const CSequenceAdaptor* adaptor = FindSequenceAdaptor(sequenceId);
    return adaptor && adaptor->IsSingleAllowed();
}

bool CInstTypeSequential::IsSpreadAllowed(int32_t sequenceId) const noexcept
{
    const CSequenceAdaptor* adaptor = FindSequenceAdaptor(sequenceId);
    return adaptor && adaptor->IsSpreadAllowed();
}

bool CInstTypeSequential::IsRangeAllowed(int32_t sequenceId) const noexcept
{
    const CSequenceAdaptor* adaptor = FindSequenceAdaptor(sequenceId);
    return adaptor && adaptor->IsRangeAllowed();
}

void CInstTypeSequential::SetUnderlying(const CInstDeviator& underlying)
{
    m_underlying.SetFlags(underlying.GetFlags());
    m_underlying.SetLocator(underlying.GetLocator());
    m_underlying.SetRatio(underlying.GetRatio().numerator(), underlying.GetRatio().denominator());
}

const CSequenceAdaptor* CInstTypeSequential::GetSequenceAdaptor(size_t index) const noexcept
{
    return index < m_adaptors.size() ? m_adaptors[index].get() : nullptr;
}

const CSequenceAdaptor* CInstTypeSequential::FindSequenceAdaptor(int32_t sequenceId) const noexcept
{
    const auto found = m_bySequence.find(sequenceId);
    return found == m_bySequence.end() ? nullptr : found->second;
}

bool CInstTypeSequential::AddSequenceAdaptor(std::unique_ptr<CSequenceAdaptor>& adaptor, bool check)
{
    if (!adaptor || FindSequenceAdaptor(adaptor->GetSequenceId()))
        return false;
    if (check)
        for (size_t i = 0; i < adaptor->GetConverterCount(); ++i)
        {
            if (!FindSequenceAdaptor(static_cast<int32_t>(adaptor->GetConverter(i)->GetTargetSequenceId())))
                return false;
        }
    m_adaptors.push_back(std::move(adaptor));
    const int32_t sequenceId = m_adaptors.back()->GetSequenceId();
    m_bySequence.emplace(sequenceId, m_adaptors.back().get());
    if (check)
    {
        CSequencePathMatrix paths;
        paths.Build(*this);
        if (paths.HasCycle())
        {
            m_bySequence.erase(sequenceId);
            adaptor = std::move(m_adaptors.back());
            m_adaptors.pop_back();
            return false;
        }
    }
    return true;
}

std::unique_ptr<CInstTypeBase> CInstTypeSequential::Clone() const
{
    return std::make_unique<CInstTypeSequential>(*this);
}

bool CInstTypeSequential::WriteFields(CDataFieldVector& fields) const
{
    if (m_adaptors.size() > INT32_MAX || !AppendDataFieldByte(fields, kVersion) ||
        !AppendDataFieldInt32(fields, static_cast<int32_t>(m_adaptors.size())) || !m_underlying.WriteFields(fields))
        return false;
    for (const auto& adaptor : m_adaptors)
        if (!adaptor->WriteFields(fields))
            return false;
    return true;
}

bool CInstTypeSequential::ReadFields(const CDataFieldVector& fields, size_t& index)
{
    uint8_t version = 0;
    int32_t count = 0;
    m_adaptors.clear();
    m_bySequence.clear();
    if (!ReadFieldByte(fields, index, version) || version == 0 || !ReadFieldInt32(fields, index, count) ||
        count < 0 || !m_underlying.ReadFields(fields, index))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto adaptor = std::make_unique<CSequenceAdaptor>();
        if (!adaptor->ReadFields(fields, index))
            return false;
        AddSequenceAdaptor(adaptor, false);
    }
    return true;
}

bool CInstTypeSequential::IsValid() const
{
    if (!CInstTypeBase::IsValid() || GetKind() != KindSequential)
        return false;
    std::unordered_set<int32_t> seen;
    for (const auto& adaptor : m_adaptors)
    {
        if (!seen.insert(adaptor->GetSequenceId()).second || !adaptor->IsValid())
            return false;
        for (size_t i = 0; i < adaptor->GetConverterCount(); ++i)
            if (!FindSequenceAdaptor(static_cast<int32_t>(adaptor->GetConverter(i)->GetTargetSequenceId())))
                return false;
    }
    CSequencePathMatrix paths;
    paths.Build(*this);
    return !paths.HasCycle();
}

namespace
{
// The sequence item's id must name an item of the sequence; with trading
// windows checked, an exact locator's item must be trading at the context's
// time, and a pattern's item must not have ended before it.
void CheckItem(const CInstValidationContext& context, const CSequence& sequence, uint32_t itemId, bool pattern)
{
    if (itemId == CInstLocator::kWildcard)
        return;
    const CSequenceItem* item = sequence.GetItems().FindItem(itemId);
    if (!item)
        throw XValidationFailure(XValidationFailure::BadSequenceItem);
    if (!(context.options & CInstValidationContext::CheckTradingWindows))
        return;
    const bool outside = pattern ? item->GetTradingEnd() < context.time
                                 : !(item->GetTradingStart() <= context.time && context.time < item->GetTradingEnd());
    if (outside)
        throw XValidationFailure(XValidationFailure::OutsideTradingWindow);
}

const CSequence& FindSequenceOf(const CInstValidationContext& context, const CInstLocator& locator)
{
    const CSequence* sequence = context.collection.FindSequence(locator.GetFirstSequenceId());
    if (!sequence)
        throw XValidationFailure(XValidationFailure::NoSuchSequence);
    return *sequence;
}
}

const CSequenceAdaptor& CInstTypeSequential::CheckAdaptor(const CInstLocator& locator) const
{
    const CSequenceAdaptor* adaptor = FindSequenceAdaptor(static_cast<int32_t>(locator.GetFirstSequenceId()));
    if (!adaptor)
        throw XValidationFailure(XValidationFailure::NoAdaptor);
    const uint32_t kind = locator.GetFlags();
    if (((kind & CInstLocator::SinglePeriod) && !adaptor->IsSingleAllowed()) ||
        ((kind & CInstLocator::PeriodRange) && !adaptor->IsRangeAllowed()) ||
        ((kind & CInstLocator::PeriodPair) && !adaptor->IsSpreadAllowed()))
        throw XValidationFailure(XValidationFailure::FormNotAllowed);
    return *adaptor;
}

void CInstTypeSequential::ValidateLocator(const CInstValidationContext& context, const CInstLocator& locator) const
{
    if (locator.GetInstrumentId() != GetInstrumentId())
        throw XValidationFailure(XValidationFailure::NoSuchInstrument);
    const uint32_t kind = locator.GetFlags();
    if (!(kind & CInstLocator::PeriodMask))
        throw XValidationFailure(XValidationFailure::NoPeriod);
    if (kind & 0x2)
        throw XValidationFailure(XValidationFailure::SecondSequenceKind);
    CheckAdaptor(locator);
    const CSequence& sequence = FindSequenceOf(context, locator);
    const uint32_t first = locator.GetFirstItemId();
    const uint32_t second = locator.GetSecondItemId();
    CheckItem(context, sequence, first, false);
    if (kind & CInstLocator::PeriodPair)
    {
        if (second <= first)
            throw XValidationFailure(XValidationFailure::BadSequenceItem);
        CheckItem(context, sequence, second, false);
    }
    if (kind & CInstLocator::PeriodRange)
    {
        if (second < first)
            throw XValidationFailure(XValidationFailure::BadSequenceItem);
        CheckItem(context, sequence, second, false);
    }
}

void CInstTypeSequential::ValidatePattern(const CInstValidationContext& context, const CInstLocator& pattern) const
{
    if (pattern.GetInstrumentId() != GetInstrumentId())
        throw XValidationFailure(XValidationFailure::NoSuchInstrument);
    if (pattern.GetFirstSequenceId() == CInstLocator::kWildcard)
        return;
    if (pattern.GetFlags() & 0x2)
        throw XValidationFailure(XValidationFailure::SecondSequenceKind);
    const uint32_t first = pattern.GetFirstItemId();
    if (first == CInstLocator::kWildcard)
        return;
    CheckAdaptor(pattern);
    const CSequence& sequence = FindSequenceOf(context, pattern);
    // Only a spread or range pattern names a second item.
    const bool twoItems = (pattern.GetFlags() & (CInstLocator::PeriodPair | CInstLocator::PeriodRange)) != 0;
    const uint32_t second = pattern.GetSecondItemId();
    if (twoItems && second < first)
        throw XValidationFailure(XValidationFailure::BadSequenceItem);
    try
    {
        CheckItem(context, sequence, first, true);
    }
    catch (const XValidationFailure& failure)
    {
        if (failure.GetCode() != XValidationFailure::OutsideTradingWindow)
            throw;
    }
    if (twoItems)
        CheckItem(context, sequence, second, true);
}

uint32_t CInstTypeSequential::GetSerializedSize(const CBlobField& blob) const
{
    uint32_t size = 9 + CInstTypeBase::GetSerializedSize(blob) + m_underlying.GetSerializedSize(blob);
    for (const auto& adaptor : m_adaptors)
        size += adaptor->GetSerializedSize(blob);
    return size;
}

bool CInstTypeSequential::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || m_adaptors.size() > INT32_MAX || !blob.WriteUInt8(kVersion) ||
        !CInstTypeBase::Write(blob) || !m_underlying.Write(blob) ||
        !blob.WriteInt32(static_cast<int32_t>(m_adaptors.size())))
        return false;
    for (const auto& adaptor : m_adaptors)
        if (!adaptor->Write(blob))
            return false;
    return true;
}

bool CInstTypeSequential::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    int32_t count = 0;
    m_adaptors.clear();
    m_bySequence.clear();
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !CInstTypeBase::Read(blob) ||
        !m_underlying.Read(blob) || !blob.ReadInt32(count) || count < 0)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto adaptor = std::make_unique<CSequenceAdaptor>();
        if (!adaptor->Read(blob))
            return false;
        AddSequenceAdaptor(adaptor, false);
    }
    return true;
}

std::unique_ptr<CInstTypeBaseDelta> CInstTypeSequential::Diff(const CInstTypeBase& other) const
{
    CheckDiffKind(other, L"CInstTypeSequential::Diff");
    auto delta = std::make_unique<CInstTypeSequentialDelta>();
    DiffInternal(other, *delta);
    delta->SetVersion(kVersion);
    const auto& old = static_cast<const CInstTypeSequential&>(other);
    bool adaptorsDiffer = m_adaptors.size() != old.m_adaptors.size();
    for (size_t i = 0; !adaptorsDiffer && i < m_adaptors.size(); ++i)
        adaptorsDiffer = !m_adaptors[i]->IsSameAs(*old.m_adaptors[i]);
    if (adaptorsDiffer)
        delta->SetAdaptors(m_adaptors);
    if (!m_underlying.IsSameAs(old.m_underlying))
        delta->SetUnderlying(m_underlying);
    return delta;
}

void CInstTypeSequential::Patch(const CInstTypeBaseDelta& delta)
{
    constexpr const wchar_t* kOperation = L"CInstTypeSequential::Patch";
    CheckDeltaKind(delta, CInstTypeBaseDelta::DeltaSequential, kOperation);
    const auto& sequential = static_cast<const CInstTypeSequentialDelta&>(delta);
    CheckPatch(delta, kOperation, L"InstSequentialVersion", sequential.GetVersion());
    PatchInternal(delta);
    if (sequential.GetChanges() & CInstTypeSequentialDelta::ChangedAdaptors)
    {
        std::vector<std::unique_ptr<CSequenceAdaptor>> adaptors;
        for (const auto& adaptor : sequential.GetAdaptors())
            if (adaptor)
                adaptors.push_back(std::make_unique<CSequenceAdaptor>(*adaptor));
        m_adaptors.swap(adaptors);
        IndexAdaptors();
    }
    if (sequential.GetChanges() & CInstTypeSequentialDelta::ChangedUnderlying)
        SetUnderlying(sequential.GetUnderlying());
}
