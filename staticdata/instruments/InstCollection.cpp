#include "staticdata/instruments/InstCollection.h"

#include "records/BlobField.h"
#include "staticdata/instruments/BPFAssociationCollection.h"
#include "staticdata/instruments/DeltaError.h"
#include "staticdata/instruments/InstCollectionDelta.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeCombination.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/instruments/PairSection.h"
#include "staticdata/instruments/SequenceUserDefined.h"

#include <unordered_set>

namespace
{
const wchar_t* NameOrEmpty(const wchar_t* name) noexcept
{
    return name ? name : L"";
}

bool InUserRange(uint32_t id) noexcept
{
    return id >= CInstCollection::kUserRangeFirst && id <= CInstCollection::kUserRangeLast;
}

// What a step along a chain of underlyings decides.
enum class EChainStep
{
    No,
    Yes,
    FollowUnderlying,
};
}

CInstCollection::CInstCollection() : m_revision(platform::NewGuid()) {}

CInstCollection::CInstCollection(std::wstring name) : m_name(std::move(name)), m_revision(platform::NewGuid()) {}

CInstCollection::CInstCollection(const CInstCollection& other)
    : IInstCollection(other), m_name(other.m_name), m_collectionValue(other.m_collectionValue),
      m_revision(other.m_revision), m_counters(other.m_counters), m_groups(other.m_groups)
{
    for (const auto& [name, unit] : other.m_units.GetByName())
    {
        auto copy = CUnitMaps::Copy(*unit);
        AddUnit(copy);
    }
    for (const auto& [name, sequence] : other.m_sequences.GetByName())
    {
        auto copy = CSequenceMaps::Copy(*sequence);
        AddSequence(copy);
    }
    for (const auto& [name, instrument] : other.m_instruments.GetByName())
    {
        auto copy = CInstrumentMaps::Copy(*instrument);
        AddInstrument(copy, false);
    }
}

CInstCollection& CInstCollection::operator=(const CInstCollection& other)
{
    if (this != &other)
    {
        CInstCollection copy(other);
        swap(copy);
    }
    return *this;
}

CInstCollection::~CInstCollection() = default;

std::unique_ptr<CInstCollection> CInstCollection::Clone() const
{
    return std::make_unique<CInstCollection>(*this);
}

void CInstCollection::swap(CInstCollection& other) noexcept
{
    m_name.swap(other.m_name);
    std::swap(m_collectionValue, other.m_collectionValue);
    std::swap(m_revision, other.m_revision);
    m_counters.swap(other.m_counters);
    m_units.swap(other.m_units);
    m_sequences.swap(other.m_sequences);
    m_instruments.swap(other.m_instruments);
    m_groups.swap(other.m_groups);
    m_codes.swap(other.m_codes);
}

void CInstCollection::Clear()
{
    m_codes.clear();
    m_units.Clear();
    m_sequences.Clear();
    m_instruments.Clear();
    m_groups.Clear();
    m_name.clear();
    m_collectionValue = 0;
    m_revision = GUID();
}

bool CInstCollection::ResetIdCounters()
{
    for (int32_t key = CounterUnused; key <= CounterTenors; ++key)
        m_counters.emplace(key, 1);
    m_counters[CounterUserInstruments] = static_cast<int32_t>(kUserRangeFirst);
    m_counters[CounterUserSequences] = static_cast<int32_t>(kUserRangeFirst);
    return true;
}

int32_t CInstCollection::TakeNextId(int32_t key, int32_t firstValue)
{
    // A counter that was never set starts where ResetIdCounters would put it.
    int32_t& counter = m_counters.emplace(key, firstValue).first->second;
    const int32_t id = counter;
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1);
    return id;
}

void CInstCollection::RaiseCounter(int32_t key, int64_t id)
{
    int32_t& counter = m_counters[key];
    if (counter < id + 1)
        counter = static_cast<int32_t>(static_cast<uint32_t>(id + 1));
}

bool CInstCollection::AddUnit(std::unique_ptr<CUnit>& unit)
{
    if (!unit)
        return false;
    const bool cameWithId = unit->GetUnitId() != 0;
    if (!cameWithId)
        unit->SetUnitId(TakeNextId(CounterUnits, 1));
    const int32_t id = unit->GetUnitId();
    if (!m_units.Add(unit))
        return false;
    if (cameWithId)
        RaiseCounter(CounterUnits, id);
    return true;
}

bool CInstCollection::AddSequence(std::unique_ptr<CSequence>& sequence)
{
    if (!sequence)
        return false;
    if (sequence->GetSequenceId() == 0)
    {
        // A sequence without an id takes the next one and is accepted as it is.
        sequence->SetSequenceId(static_cast<uint32_t>(TakeNextId(CounterSequences, 1)));
        return m_sequences.Add(sequence);
    }
    const uint32_t id = sequence->GetSequenceId();
    const int32_t key = InUserRange(id) ? CounterUserSequences : CounterSequences;
    const uint32_t largestTenor = sequence->GetTenors().GetLargestId();
    if (!m_sequences.Add(sequence))
        return false;
    const auto counter = m_counters.find(key);
    if (counter == m_counters.end() || counter->second < 0)
    {
        // Refused: the sequence goes back to the caller, its one owner.
        sequence = m_sequences.Detach(id);
        return false;
    }
    if (static_cast<uint32_t>(counter->second) < id + 1)
        counter->second = static_cast<int32_t>(id + 1);
    const auto tenors = m_counters.find(CounterTenors);
    if (tenors != m_counters.end() && static_cast<uint32_t>(tenors->second) < largestTenor + 1)
        tenors->second = static_cast<int32_t>(largestTenor + 1);
    return true;
}

bool CInstCollection::AddInstrument(std::unique_ptr<CInstTypeBase>& instrument, bool userRange)
{
    if (!instrument)
        return false;
    const bool cameWithId = instrument->GetInstrumentId() != 0;
    int32_t key = 0;
    if (cameWithId)
        key = InUserRange(instrument->GetInstrumentId()) ? CounterUserInstruments : CounterInstruments;
    else
    {
        key = userRange ? CounterUserInstruments : CounterInstruments;
        const int32_t first = userRange ? static_cast<int32_t>(kUserRangeFirst) : 1;
        instrument->SetInstrumentId(static_cast<uint32_t>(TakeNextId(key, first)));
    }
    const uint32_t id = instrument->GetInstrumentId();
    CInstTypeBase* const added = instrument.get();
    if (!m_instruments.Add(instrument))
        return false;
    if (!m_codes.emplace(added->GetCode(), added).second)
    {
        instrument = m_instruments.Detach(static_cast<int32_t>(id));
        return false;
    }
    if (cameWithId)
        RaiseCounter(key, static_cast<int32_t>(id));
    return true;
}

const CUnit* CInstCollection::FindUnitByCode(const wchar_t* code) const noexcept
{
    return m_units.FindByName(NameOrEmpty(code));
}

const CInstTypeBase* CInstCollection::FindInstrumentByCode(const wchar_t* code) const noexcept
{
    const auto found = m_codes.find(std::wstring_view(NameOrEmpty(code)));
    return found == m_codes.end() ? nullptr : found->second;
}

const CSequence* CInstCollection::FindSequenceByName(const wchar_t* name) const
{
    return m_sequences.FindByName(NameOrEmpty(name));
}

CSequence* CInstCollection::FindSequenceByName(const wchar_t* name)
{
    return m_sequences.FindByName(NameOrEmpty(name));
}

const CSequence* CInstCollection::FindSequence(uint32_t sequenceId) const
{
    return m_sequences.FindById(sequenceId);
}

CSequence* CInstCollection::FindSequence(uint32_t sequenceId)
{
    return m_sequences.FindById(sequenceId);
}

const CInstTypeBase* CInstCollection::FindInstrumentByName(const wchar_t* name) const
{
    return m_instruments.FindByName(NameOrEmpty(name));
}

CInstTypeBase* CInstCollection::FindInstrumentByName(const wchar_t* name)
{
    return m_instruments.FindByName(NameOrEmpty(name));
}

const CInstTypeBase* CInstCollection::FindInstrument(uint32_t instrumentId) const
{
    return m_instruments.FindById(static_cast<int32_t>(instrumentId));
}

CInstTypeBase* CInstCollection::FindInstrument(uint32_t instrumentId)
{
    return m_instruments.FindById(static_cast<int32_t>(instrumentId));
}

bool CInstCollection::IsSequentialInstrument(uint32_t instrumentId) const
{
    return GetInstrumentKind(instrumentId) == CInstTypeBase::KindSequential;
}

void CInstCollection::VisitInstruments(const std::function<bool(const CInstTypeBase&)>& visit) const
{
    for (const auto& [id, instrument] : m_instruments.GetById())
        if (!visit(*instrument))
            return;
}

int32_t CInstCollection::GetInstrumentKind(uint32_t instrumentId) const
{
    const CInstTypeBase* instrument = FindInstrument(instrumentId);
    return instrument ? instrument->GetKind() : 0;
}

CEngineId CInstCollection::GetEngineId(const CInstLocator& locator) const
{
    const CInstTypeBase* instrument = FindInstrument(locator.GetInstrumentId());
    return instrument ? instrument->GetEngineId() : CEngineId();
}

int32_t CInstCollection::GetPriceSorterId(const CInstLocator& locator) const
{
    const CInstTypeBase* instrument = FindInstrument(locator.GetInstrumentId());
    return instrument ? instrument->GetPriceSorterId() : 0;
}

int32_t CInstCollection::GetAliasBundleId(const CInstLocator& locator) const
{
    const CInstTypeBase* instrument = FindInstrument(locator.GetInstrumentId());
    return instrument ? instrument->GetAliasBundleId() : 0;
}

int32_t CInstCollection::GetSeriesOfSessionsId(const CInstLocator& locator) const
{
    const CInstTypeBase* instrument = FindInstrument(locator.GetInstrumentId());
    if (!instrument)
        return 0;
    switch (instrument->GetKind())
    {
    case CInstTypeBase::KindAtomic:
        return static_cast<const CInstTypeAtomic&>(*instrument).GetSeriesOfSessionsId();
    case CInstTypeBase::KindCombination:
        return static_cast<const CInstTypeCombination&>(*instrument).GetSeriesOfSessionsId();
    case CInstTypeBase::KindSequential: {
        const CSequenceAdaptor* adaptor = static_cast<const CInstTypeSequential&>(*instrument).FindSequenceAdaptor(
            static_cast<int32_t>(locator.GetFirstSequenceId()));
        return adaptor ? adaptor->GetSeriesOfSessionsId() : 0;
    }
    default:
        return 0;
    }
}

const CSequenceItem* CInstCollection::FindSequenceItem(uint32_t sequenceId, uint32_t itemId) const
{
    const CSequence* sequence = FindSequence(sequenceId);
    return sequence ? sequence->GetItems().FindItem(itemId) : nullptr;
}

template <typename Decide> bool CInstCollection::FollowUnderlyings(const CInstLocator& locator, Decide decide) const
{
    std::unordered_set<uint32_t> met;
    CInstLocator current = locator;
    for (;;)
    {
        const CInstTypeBase* instrument = FindInstrument(current.GetInstrumentId());
        if (!instrument || !met.insert(instrument->GetInstrumentId()).second)
            return false;
        switch (decide(*instrument, current))
        {
        case EChainStep::No:
            return false;
        case EChainStep::Yes:
            return true;
        case EChainStep::FollowUnderlying:
            current = CInstLocator(static_cast<const CInstTypeSequential&>(*instrument)
                                       .GetUnderlying()
                                       .GetLocator()
                                       .GetInstrumentId(),
                                   0, 0, 0, 0);
            break;
        }
    }
}

bool CInstCollection::IsCombinationLocator(const CInstLocator& locator) const
{
    return FollowUnderlyings(locator, [](const CInstTypeBase& instrument, const CInstLocator& current) {
        switch (instrument.GetKind())
        {
        case CInstTypeBase::KindCombination:
            return EChainStep::Yes;
        case CInstTypeBase::KindSequential:
            return (current.GetFlags() & CInstLocator::PeriodPair) ? EChainStep::Yes : EChainStep::FollowUnderlying;
        default:
            return EChainStep::No;
        }
    });
}

bool CInstCollection::UsesLegsInSequenceBilateral(const CInstLocator& locator) const
{
    return FollowUnderlyings(locator, [](const CInstTypeBase& instrument, const CInstLocator&) {
        switch (instrument.GetKind())
        {
        case CInstTypeBase::KindCombination:
            return instrument.HasFlag(CInstTypeBase::FlagUseLegsInSequenceBilateral) ? EChainStep::Yes
                                                                                      : EChainStep::No;
        case CInstTypeBase::KindSequential:
            return EChainStep::FollowUnderlying;
        default:
            return EChainStep::No;
        }
    });
}

bool CInstCollection::HasNoDealSplitting(const CInstLocator& locator) const
{
    return FollowUnderlyings(locator, [](const CInstTypeBase& instrument, const CInstLocator& current) {
        switch (instrument.GetKind())
        {
        case CInstTypeBase::KindCombination:
            return instrument.HasFlag(CInstTypeBase::FlagDealSplitting) ? EChainStep::No : EChainStep::Yes;
        case CInstTypeBase::KindSequential: {
            if (!(current.GetFlags() & CInstLocator::PeriodPair))
                return EChainStep::FollowUnderlying;
            const CSequenceAdaptor* adaptor = static_cast<const CInstTypeSequential&>(instrument).FindSequenceAdaptor(
                static_cast<int32_t>(current.GetFirstSequenceId()));
            return adaptor && !(adaptor->GetAdaptorFlags() & CSequenceAdaptor::FlagDealSplitting) ? EChainStep::Yes
                                                                                                   : EChainStep::No;
        }
        default:
            return EChainStep::Yes;
        }
    });
}

namespace
{
// Notes whether any association it is shown names one price format.
class CPriceFormatUsed : public CBPFAssociationCollection::CBPFProcessor
{
public:
    explicit CPriceFormatUsed(int32_t priceFormatId) : m_priceFormatId(priceFormatId) {}
    void Process(uint32_t, int32_t, int32_t priceFormatId) override { m_used = m_used || priceFormatId == m_priceFormatId; }
    bool IsUsed() const noexcept { return m_used; }

private:
    int32_t m_priceFormatId;
    bool m_used = false;
};
}

std::set<int32_t> CInstCollection::CollectUsedPriceFormats(const CBPFAssociationCollection& associations) const
{
    class CFormatsUsed : public CBPFAssociationCollection::CBPFProcessor
    {
    public:
        void Process(uint32_t, int32_t, int32_t priceFormatId) override { formats.insert(priceFormatId); }
        std::set<int32_t> formats;
    } used;
    for (const auto& [name, instrument] : m_instruments.GetByName())
        associations.ForEachOfInstrument(instrument->GetInstrumentId(), used);
    return std::move(used.formats);
}

bool CInstCollection::ListInstrumentsUsingPriceFormat(const CBPFAssociationCollection& associations,
                                                      int32_t priceFormatId, std::wstring& out) const
{
    constexpr int kMostListed = 20;
    out.clear();
    int listed = 0;
    for (const auto& [name, instrument] : m_instruments.GetByName())
    {
        CPriceFormatUsed used(priceFormatId);
        associations.ForEachOfInstrument(instrument->GetInstrumentId(), used);
        if (!used.IsUsed())
            continue;
        if (listed == kMostListed)
        {
            out += L"...\n";
            break;
        }
        out += instrument->GetName();
        out += L'\n';
        ++listed;
    }
    return listed > 0;
}

bool CInstCollection::HasInstrumentGroupEntry(uint32_t instrumentId) const
{
    return m_groups.HasGroupsOfInstrument(static_cast<int32_t>(instrumentId));
}

bool CInstCollection::HasInstrumentGroupEntry(const CInstTypeBase& instrument) const
{
    return HasInstrumentGroupEntry(instrument.GetInstrumentId());
}

uint32_t CInstCollection::GetSerializedSize(const CBlobField& blob) const
{
    // 37: section length, version, value, the three counts and the revision.
    uint32_t size = 37 + blob.GetStringSize(m_name) + blob.GetStringSize(std::wstring()) +
                    Instruments::GetPairSectionSize(m_counters.size()) + m_groups.GetSerializedSize(blob);
    for (const auto& [name, unit] : m_units.GetByName())
        size += unit->GetSerializedSize(blob);
    for (const auto& [name, sequence] : m_sequences.GetByName())
        size += 4 + sequence->GetSerializedSize(blob);
    for (const auto& [name, instrument] : m_instruments.GetByName())
        size += 4 + instrument->GetSerializedSize(blob);
    return size;
}

bool CInstCollection::WriteIdCounters(CBlobField& blob) const
{
    return Instruments::WritePairSection(blob, kIdCountersVersion, m_counters);
}

bool CInstCollection::ReadIdCounters(CBlobField& blob)
{
    return Instruments::ReadPairSection(blob, [this](uint32_t key, uint32_t value) {
        m_counters[static_cast<int32_t>(key)] = static_cast<int32_t>(value);
        return true;
    });
}

bool CInstCollection::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !blob.WriteStdString(m_name) ||
        !blob.WriteStdString(std::wstring()) || !blob.WriteInt32(m_collectionValue) ||
        !blob.WriteUInt32(static_cast<uint32_t>(m_units.GetCount())) ||
        !blob.WriteUInt32(static_cast<uint32_t>(m_sequences.GetCount())) ||
        !blob.WriteUInt32(static_cast<uint32_t>(m_instruments.GetCount())) || !WriteIdCounters(blob) ||
        !blob.WriteGuid(m_revision))
        return false;
    for (const auto& [name, unit] : m_units.GetByName())
        if (!unit->Write(blob))
            return false;
    for (const auto& [name, sequence] : m_sequences.GetByName())
        if (!blob.WriteUInt32(kSequenceMarker) || !sequence->Write(blob))
            return false;
    for (const auto& [name, instrument] : m_instruments.GetByName())
        if (!blob.WriteInt32(instrument->GetKind()) || !instrument->Write(blob))
            return false;
    return m_groups.Write(blob);
}

namespace
{
std::unique_ptr<CInstTypeBase> MakeInstrument(int32_t kind)
{
    switch (kind)
    {
    case CInstTypeBase::KindAtomic:
        return std::make_unique<CInstTypeAtomic>();
    case CInstTypeBase::KindSequential:
        return std::make_unique<CInstTypeSequential>();
    case CInstTypeBase::KindCombination:
        return std::make_unique<CInstTypeCombination>();
    default:
        return nullptr;
    }
}
}

bool CInstCollection::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    std::wstring legacy;
    uint32_t unitCount = 0;
    uint32_t sequenceCount = 0;
    uint32_t instrumentCount = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version < kVersion || !blob.ReadStdString(m_name) ||
        !blob.ReadStdString(legacy) || !blob.ReadInt32(m_collectionValue) || !blob.ReadUInt32(unitCount) ||
        !blob.ReadUInt32(sequenceCount) || !blob.ReadUInt32(instrumentCount) || !ReadIdCounters(blob) ||
        !blob.ReadGuid(m_revision))
        return false;
    ResetIdCounters();
    for (uint32_t i = 0; i < unitCount; ++i)
    {
        auto unit = std::make_unique<CUnit>();
        if (!unit->Read(blob) || !AddUnit(unit))
            return false;
    }
    for (uint32_t i = 0; i < sequenceCount; ++i)
    {
        uint32_t marker = 0;
        std::unique_ptr<CSequence> sequence = std::make_unique<CSequenceUserDefined>();
        if (!blob.ReadUInt32(marker) || !sequence->Read(blob) || !AddSequence(sequence))
            return false;
    }
    for (uint32_t i = 0; i < instrumentCount; ++i)
    {
        int32_t kind = 0;
        if (!blob.ReadInt32(kind))
            return false;
        std::unique_ptr<CInstTypeBase> instrument = MakeInstrument(kind);
        if (!instrument || !instrument->Read(blob) || !AddInstrument(instrument, false))
            return false;
    }
    return m_groups.Read(blob);
}

std::unique_ptr<CInstCollection> CInstCollection::CloneWhole() const
{
    auto copy = std::make_unique<CInstCollection>(m_name);
    copy->m_collectionValue = m_collectionValue;
    copy->m_revision = m_revision;
    copy->m_counters = m_counters;
    copy->m_groups = m_groups;
    for (const auto& [id, unit] : m_units.GetById())
    {
        auto object = CUnitMaps::Copy(*unit);
        copy->m_units.Add(object);
    }
    for (const auto& [id, sequence] : m_sequences.GetById())
    {
        auto object = CSequenceMaps::Copy(*sequence);
        copy->m_sequences.Add(object);
    }
    for (const auto& [id, instrument] : m_instruments.GetById())
    {
        auto object = CInstrumentMaps::Copy(*instrument);
        copy->m_instruments.Add(object);
    }
    // The same code index: the instruments this one indexes by code.
    for (const auto& [code, instrument] : m_codes)
        copy->m_codes.emplace(code, copy->m_instruments.FindById(CInstTypeBase::unary_GetInstID()(*instrument)));
    return copy;
}

void CInstCollection::RebuildCodeIndex()
{
    m_codes.clear();
    for (const auto& [name, instrument] : m_instruments.GetByName())
        m_codes.emplace(instrument->GetCode(), instrument);
}

void CInstCollection::Patch(const CInstCollectionDelta& delta)
{
    if (delta.GetVersion() < CInstCollectionDelta::kVersion)
        throw XDeltaDataVersionMismatch(L"CInstCollection::Patch", L"InstCollectionVersion",
                                        CInstCollectionDelta::kVersion, delta.GetVersion());
    if (!(m_revision == delta.GetBaseRevision()))
        throw XDeltaInvalidInstCollectionRevision();
    m_collectionValue = delta.GetCollectionValue();
    m_revision = delta.GetNewRevision();
    const uint16_t bits = delta.GetChanges();
    if (bits & CInstCollectionDelta::ChangedName)
        m_name = delta.GetName();
    if (bits & CInstCollectionDelta::ChangedGroups)
        m_groups = delta.GetGroups();
    if (bits & CInstCollectionDelta::ChangedIdCounters)
    {
        const std::vector<uint8_t>& bytes = delta.GetIdCounters();
        CBlobField blob(nullptr, 3);
        if (bytes.empty() || !blob.AssignCopy(bytes.data(), static_cast<uint32_t>(bytes.size()), 3) ||
            !ReadIdCounters(blob))
            throw XDeltaError(L"The id counters of a collection delta could not be read.");
    }
    try
    {
        m_units.Patch(delta.GetUnits());
        m_sequences.Patch(delta.GetSequences());
        m_instruments.Patch(delta.GetInstruments());
    }
    catch (const kx::_std_exception<std::runtime_error>& error)
    {
        // The code index must not keep instruments the patch deleted.
        RebuildCodeIndex();
        throw XDeltaError(error.GetMessage());
    }
    catch (...)
    {
        RebuildCodeIndex();
        throw;
    }
    RebuildCodeIndex();
}

std::unique_ptr<CInstCollectionDelta> CInstCollection::Diff(const CInstCollection& other) const
{
    auto delta = std::make_unique<CInstCollectionDelta>();
    delta->SetVersion(CInstCollectionDelta::kVersion);
    delta->SetCollectionValue(m_collectionValue);
    delta->SetBaseRevision(other.m_revision);
    if (m_name != other.m_name)
        delta->SetName(m_name);
    if (!(m_groups == other.m_groups))
        delta->SetGroups(m_groups);
    if (m_counters != other.m_counters)
    {
        CBlobField blob(Instruments::GetPairSectionSize(m_counters.size()), nullptr, 3);
        if (WriteIdCounters(blob))
        {
            const uint8_t* data = nullptr;
            uint32_t size = 0;
            blob.GetBuffer(data, size);
            delta->SetIdCounters(std::vector<uint8_t>(data, data + size));
        }
    }
    delta->SetUnits(m_units.Diff(other.m_units));
    delta->SetSequences(m_sequences.Diff(other.m_sequences));
    delta->SetInstruments(m_instruments.Diff(other.m_instruments));
    return delta;
}

std::unique_ptr<CInstCollectionDelta> CInstCollection::Diff(const CInstCollection& other, const GUID& newRevision,
                                                            const GUID& baseRevision) const
{
    auto delta = Diff(other);
    delta->SetNewRevision(newRevision);
    delta->SetBaseRevision(baseRevision);
    return delta;
}
