#pragma once
// Which instruments trade by a series of trading sessions.

#include "records/InstLocator.h"

#include <cstdint>
#include <utility>
#include <vector>

class CInstCollection;

namespace nsTradingSessions
{
// An instrument type id and a sequence id; kAnySequence stands for every
// sequence.
using CInstrumentOfSeries = std::pair<uint32_t, uint32_t>;
constexpr uint32_t kAnySequence = 0x7FFFFFFF;

// In ascending instrument id: an atomic or combination type of the series
// with kAnySequence; for a sequential type, one pair for each of its
// sequences of the series, in adaptor order.
std::vector<CInstrumentOfSeries> FindInstrumentsOfSeries(const CInstCollection& collection, int32_t seriesId);

// The locators, in their order, whose instrument is a pair's and whose
// sequence id is the pair's (any, for kAnySequence).
std::vector<CInstLocator> MatchInstrumentsOfSeries(const std::vector<CInstrumentOfSeries>& instruments,
                                                   const std::vector<CInstLocator>& locators);
}
