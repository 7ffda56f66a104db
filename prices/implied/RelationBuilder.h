#pragma once
// Builds the relations a session's instruments call for and hands each to
// the engine: period spreads and period aggregation for sequential
// instruments whose prices both feed and receive implied prices, product
// spreads for combinations traded period by period, and combination
// relations for combinations. A missing instrument, sequence or period means
// that relation is not built; the builder goes on with the next.

#include <cstdint>

class CInstCollection;
class CSystemTime;

namespace DuviZode
{
class CCalsClient;
class CCalsRegistrar;

// Instrument flags the builder reads.
inline constexpr uint32_t kCalculableInstrument = 0x10; // implied prices may be calculated for it
inline constexpr uint32_t kSourceInstrument = 0x20;     // its prices may serve as sources
inline constexpr uint32_t kCounterpartyInstrument = 0x200;

// Relations of periods start at the first period still trading at now.
void BuildRelations(const CInstCollection& collection, CCalsClient& client, CCalsRegistrar& registrar,
                    const CSystemTime& now);
}
