#pragma once
// What a market event's targets mean in a session's instrument collection:
// the locators whose instrument states a fired event changes, and the text
// of the targets in the market events list.

#include "packages/MarketEventTargets.h"

#include <cstddef>
#include <string>

class CInstCollection;
class CMarketEvent;

// Groups: the instruments each group lists, in set order: an atomic or
// combination instrument its own locator, a sequential one a locator for
// each of its sequences; unknown instruments and other kinds add nothing
// (the instrument set is not used then). Instruments: a copy of the set.
// None: empty. Every locator is reduced; duplicates collapse.
CMarketEventTargets::CInstruments ExpandToLocators(const CMarketEventTargets& targets,
                                                  const CInstCollection& collection);

// "Instruments - " or "Groups - " and the names of the targets, joined by
// ", " (the first name follows the leading text directly); once the text
// passes the maximum length it is cut to three characters less and "..."
// is appended. Empty for an event without targets. Unknown instruments,
// sequences and groups give no name.
std::wstring DescribeTargets(const CMarketEvent& event, const CInstCollection& collection, size_t maximumLength);
