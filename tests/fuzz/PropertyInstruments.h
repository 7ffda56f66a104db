#pragma once
// The instruments the instrument-property targets lay their records over:
// instrument 1 atomic, instrument 2 sequential on sequences 1 and 2.

#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeSequential.h"

#include <memory>

namespace fuzzsupport
{
inline void AddPropertyInstruments(CInstCollection& collection)
{
    collection.ResetIdCounters();
    std::unique_ptr<CInstTypeBase> atomic = std::make_unique<CInstTypeAtomic>(1, L"A", L"A");
    collection.AddInstrument(atomic);
    auto sequential = std::make_unique<CInstTypeSequential>(2, L"S", L"S");
    for (int32_t sequence : {1, 2})
    {
        auto adaptor = std::make_unique<CSequenceAdaptor>(sequence, 0x700, 0);
        sequential->AddSequenceAdaptor(adaptor, false);
    }
    std::unique_ptr<CInstTypeBase> base = std::move(sequential);
    collection.AddInstrument(base);
}
}
