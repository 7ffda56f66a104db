#pragma once
// The receiving side of the pushed market-event packages: a session hands
// each inserted event, each deleted id and each changed status of a pushed
// package to its market events cache through this interface, element by
// element, before its subscribers hear of the package.

#include "packages/MarketEvent.h"

#include <cstdint>

class CMarketEventPackageHandler
{
public:
    virtual ~CMarketEventPackageHandler() = default;
    virtual void OnMarketEventInserted(const CMarketEventPtr& event) = 0;
    virtual void OnMarketEventDeleted(int32_t id) = 0;
    virtual void OnMarketEventStatusChanged(int32_t id, int32_t status) = 0;
};
