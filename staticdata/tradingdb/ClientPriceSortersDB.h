#pragma once
// The trading database's price sorters: the sorters database with the step of
// the static-data load that fills it.

#include "staticdata/sorting/PriceSortersDB.h"

class IStaticDataQuerier;

namespace PriceSorting
{
class CClientPriceSortersDB : public CPriceSortersDB
{
public:
    static constexpr uint32_t kTimeoutMs = 120000;

    // Asks the server "DO SORTERS ACTION" for its sorter list (3/55) and takes
    // the whole list when it came; false, the list kept, otherwise.
    bool Load(IStaticDataQuerier& querier);
};
}
