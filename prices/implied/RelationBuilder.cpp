#include "prices/implied/RelationBuilder.h"

#include "prices/implied/CalsClient.h"
#include "prices/implied/CalsController.h"
#include "prices/implied/ComboRel.h"
#include "prices/implied/PeriodAggregation.h"
#include "prices/implied/RelationSupport.h"
#include "prices/implied/SequentialInterperiod.h"
#include "prices/implied/SequentialInterproduct.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeCombination.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/instruments/Sequence.h"

#include <map>
#include <optional>

namespace DuviZode
{
namespace
{
constexpr uint32_t kPeriodSpreadFlags = CSequentialInterperiod::SpreadTriggers | CSequentialInterperiod::SinglePeriodTriggers;
// Calculation flags of an adaptor in product spreads.
constexpr uint32_t kAdaptorSource = 0x1;
constexpr uint32_t kAdaptorCalculable = 0x2;

// The calculable and source rules over the entries in order, given for each
// entry whether it may be calculated and whether it is a source: after a
// non-source entry no later entry is calculated; a non-source entry can only
// be the calculated one. False when no relation can be built.
bool ApplyEntryRules(CComboRel::CEntries& entries, const std::vector<std::pair<bool, bool>>& rules)
{
    bool nonSourceSeen = false;
    for (size_t index = 0; index < entries.size(); ++index)
    {
        CComboRel::CLegEntry& entry = entries[index];
        const auto [calculable, source] = rules[index];
        if (nonSourceSeen || !calculable)
            entry.flags &= ~CComboRel::Calculated;
        if (!source)
        {
            if (!(entry.flags & CComboRel::Calculated))
                return false;
            for (size_t earlier = 0; earlier < index; ++earlier)
                entries[earlier].flags &= ~CComboRel::Calculated;
            nonSourceSeen = true;
        }
    }
    return true;
}

class CBuilder
{
public:
    CBuilder(const CInstCollection& collection, CCalsClient& client, CCalsRegistrar& registrar, const CSystemTime& now)
        : m_collection(collection), m_client(client), m_registrar(registrar), m_now(now)
    {
        // The first sequential instrument over each underlying instrument.
        collection.VisitInstruments([this](const CInstTypeBase& instrument) {
            if (instrument.GetKind() == CInstTypeBase::KindSequential)
            {
                const auto& sequential = static_cast<const CInstTypeSequential&>(instrument);
                m_sequentialOver.emplace(sequential.GetUnderlying().GetLocator().GetInstrumentId(), &sequential);
            }
            return true;
        });
    }

    void Build()
    {
        m_collection.VisitInstruments([this](const CInstTypeBase& instrument) {
            if (instrument.GetKind() == CInstTypeBase::KindSequential)
                BuildSequential(static_cast<const CInstTypeSequential&>(instrument));
            else if (instrument.GetKind() == CInstTypeBase::KindCombination)
                BuildCombination(static_cast<const CInstTypeCombination&>(instrument));
            return true;
        });
    }

private:
    void BuildSequential(const CInstTypeSequential& instrument)
    {
        if (!instrument.HasFlag(kCalculableInstrument) || !instrument.HasFlag(kSourceInstrument))
            return;
        for (size_t index = 0; index < instrument.GetSequenceAdaptorCount(); ++index)
        {
            const CSequenceAdaptor* adaptor = instrument.GetSequenceAdaptor(index);
            if (!adaptor)
                continue;
            const CSequence* sequence = m_collection.FindSequence(static_cast<uint32_t>(adaptor->GetSequenceId()));
            if (adaptor->IsSingleAllowed() && adaptor->IsSpreadAllowed() &&
                (adaptor->GetAdaptorFlags() & kPeriodSpreadFlags) && sequence)
                if (const auto first = FirstTradingPosition(*sequence, m_now))
                {
                    uint32_t flags = adaptor->GetAdaptorFlags();
                    if (instrument.HasFlag(kCounterpartyInstrument))
                        flags |= CSequentialInterperiod::SpreadLegsPlain;
                    m_registrar.Register(std::make_unique<CSequentialInterperiod>(instrument.GetInstrumentId(),
                                                                                   *sequence, *first, flags));
                }
            for (size_t converter = 0; converter < adaptor->GetConverterCount(); ++converter)
            {
                const CSequenceConverter* aggregate = adaptor->GetConverter(converter);
                const CSequence* target = aggregate ? m_collection.FindSequence(aggregate->GetTargetSequenceId()) : nullptr;
                if (!sequence || !target)
                    continue;
                if (const auto first = FirstTradingPosition(*target, m_now))
                    m_registrar.Register(
                        std::make_unique<CPeriodAggregation>(instrument.GetInstrumentId(), *sequence, *target, *first));
            }
        }
    }

    // The combination itself, then its legs; none when a leg's instrument is
    // unknown or not atomic, or its ratio is zero.
    std::optional<CComboRel::CEntries> CollectEntries(const CInstTypeCombination& combination) const
    {
        CComboRel::CEntries entries;
        entries.push_back({nullptr, combination.GetLocator(), {1, 1}, CComboRel::Calculated});
        for (const auto& leg : combination.GetLegs())
        {
            if (!leg)
                return std::nullopt;
            const CInstTypeBase* instrument = m_collection.FindInstrument(leg->GetLocator().GetInstrumentId());
            if (!instrument || instrument->GetKind() != CInstTypeBase::KindAtomic || leg->GetRatio().numerator() == 0)
                return std::nullopt;
            entries.push_back({nullptr, leg->GetLocator(), leg->GetRatio(), leg->GetFlags()});
        }
        return entries;
    }

    void BuildCombination(const CInstTypeCombination& combination)
    {
        const auto entries = CollectEntries(combination);
        if (!entries)
            return;
        if (m_sequentialOver.count(combination.GetInstrumentId()))
            BuildProductSpreads(*entries);
        if (combination.HasFlag(kCalculableInstrument) || combination.HasFlag(kSourceInstrument))
            BuildDirect(*entries);
    }

    void BuildDirect(CComboRel::CEntries entries)
    {
        std::vector<std::pair<bool, bool>> rules;
        for (CComboRel::CLegEntry& entry : entries)
        {
            const CInstTypeBase* instrument = m_collection.FindInstrument(entry.locator.GetInstrumentId());
            const uint32_t flags = instrument ? instrument->GetFlags() : 0;
            if (flags & kCounterpartyInstrument)
                entry.flags |= CComboRel::ComboPlain;
            entry.properties = &m_client.GetProperties(entry.locator);
            rules.emplace_back((flags & kCalculableInstrument) != 0, (flags & kSourceInstrument) != 0);
        }
        if (!ApplyEntryRules(entries, rules))
            return;
        auto combination = std::make_shared<const CComboRel>(std::move(entries));
        for (size_t index = 0; index < combination->GetEntries().size(); ++index)
            if (combination->GetEntries()[index].flags & CComboRel::Calculated)
                m_registrar.Register(std::make_unique<CAtomicLeg>(combination, index));
    }

    void BuildProductSpreads(CComboRel::CEntries entries)
    {
        std::vector<const CInstTypeSequential*> sequentials;
        std::vector<std::pair<bool, bool>> rules;
        for (CComboRel::CLegEntry& entry : entries)
        {
            const auto found = m_sequentialOver.find(entry.locator.GetInstrumentId());
            if (found == m_sequentialOver.end())
                return;
            const CInstTypeSequential& sequential = *found->second;
            sequentials.push_back(&sequential);
            entry.locator.Set(sequential.GetInstrumentId(), CInstLocator::SinglePeriod | CInstLocator::Sequence, 0, 0, 0);
            if (sequential.HasFlag(kCounterpartyInstrument))
                entry.flags |= CComboRel::ComboPlain;
            rules.emplace_back(sequential.HasFlag(kCalculableInstrument), sequential.HasFlag(kSourceInstrument));
        }
        if (!ApplyEntryRules(entries, rules))
            return;

        const CInstTypeSequential& own = *sequentials.front();
        for (size_t index = 0; index < own.GetSequenceAdaptorCount(); ++index)
        {
            const CSequenceAdaptor* adaptor = own.GetSequenceAdaptor(index);
            if (!adaptor)
                continue;
            const int32_t sequenceId = adaptor->GetSequenceId();
            CComboRel::CEntries copy = entries;
            std::vector<std::pair<bool, bool>> sequenceRules;
            bool complete = true;
            for (size_t k = 0; k < copy.size() && complete; ++k)
            {
                const CInstLocator& locator = copy[k].locator;
                copy[k].locator.Set(locator.GetInstrumentId(), locator.GetFlags() | CInstLocator::Sequence,
                                    static_cast<uint32_t>(sequenceId), 0, 0);
                const CSequenceAdaptor* entryAdaptor = sequentials[k]->FindSequenceAdaptor(sequenceId);
                if (!entryAdaptor)
                    complete = false;
                else
                    sequenceRules.emplace_back((entryAdaptor->GetAdaptorFlags() & kAdaptorCalculable) != 0,
                                               (entryAdaptor->GetAdaptorFlags() & kAdaptorSource) != 0);
            }
            if (!complete || !ApplyEntryRules(copy, sequenceRules))
                continue;
            const CSequence* sequence = m_collection.FindSequence(static_cast<uint32_t>(sequenceId));
            if (!sequence)
                continue;
            if (const auto first = FirstTradingPosition(*sequence, m_now))
                m_registrar.Register(std::make_unique<CSequentialInterproduct>(
                    std::make_shared<const CComboRel>(std::move(copy)), *sequence, *first));
        }
    }

    const CInstCollection& m_collection;
    CCalsClient& m_client;
    CCalsRegistrar& m_registrar;
    const CSystemTime& m_now;
    std::map<uint32_t, const CInstTypeSequential*> m_sequentialOver;
};
}

void BuildRelations(const CInstCollection& collection, CCalsClient& client, CCalsRegistrar& registrar,
                    const CSystemTime& now)
{
    CBuilder(collection, client, registrar, now).Build();
}
}
