#include "staticdata/instruments/InstrumentsOfSeries.h"

#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeCombination.h"
#include "staticdata/instruments/InstTypeSequential.h"

#include <algorithm>

namespace nsTradingSessions
{
std::vector<CInstrumentOfSeries> FindInstrumentsOfSeries(const CInstCollection& collection, int32_t seriesId)
{
    std::vector<CInstrumentOfSeries> found;
    collection.VisitInstruments([&](const CInstTypeBase& instrument) {
        const uint32_t id = instrument.GetInstrumentId();
        switch (instrument.GetKind())
        {
        case CInstTypeBase::KindAtomic:
            if (static_cast<const CInstTypeAtomic&>(instrument).GetSeriesOfSessionsId() == seriesId)
                found.emplace_back(id, kAnySequence);
            break;
        case CInstTypeBase::KindCombination:
            if (static_cast<const CInstTypeCombination&>(instrument).GetSeriesOfSessionsId() == seriesId)
                found.emplace_back(id, kAnySequence);
            break;
        case CInstTypeBase::KindSequential:
        {
            const auto& sequential = static_cast<const CInstTypeSequential&>(instrument);
            for (size_t i = 0; i < sequential.GetSequenceAdaptorCount(); ++i)
            {
                const CSequenceAdaptor* adaptor = sequential.GetSequenceAdaptor(i);
                if (adaptor->GetSeriesOfSessionsId() == seriesId)
                    found.emplace_back(id, static_cast<uint32_t>(adaptor->GetSequenceId()));
            }
            break;
        }
        default: break;
        }
        return true;
    });
    return found;
}

std::vector<CInstLocator> MatchInstrumentsOfSeries(const std::vector<CInstrumentOfSeries>& instruments,
                                                   const std::vector<CInstLocator>& locators)
{
    std::vector<CInstLocator> matched;
    for (const CInstLocator& locator : locators)
        if (std::any_of(instruments.begin(), instruments.end(), [&locator](const CInstrumentOfSeries& instrument) {
                return locator.GetInstrumentId() == instrument.first &&
                       (instrument.second == kAnySequence || locator.GetFirstSequenceId() == instrument.second);
            }))
            matched.push_back(locator);
    return matched;
}
}
