#pragma once
// The instruments step of a session's static-data load.

#include <string>

class CInstCollection;
class IStaticDataQuerier;

// Resets the collection's id counters, asks the server "GET INSTRUMENTS"
// (one 3/42 answer within 120000 ms) and assigns the first collection of the
// answer to the collection. False with "Failed to retrieve Instruments." when
// the query fails or its answer holds no collection; the collection is then
// unchanged but for its counters.
bool LoadInstruments(IStaticDataQuerier& querier, CInstCollection& collection, std::wstring& error);
