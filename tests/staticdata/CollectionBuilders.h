#pragma once
// Small instrument collections built in tests: sequences of named items and
// sequential instruments with their adaptors.

#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/instruments/SequenceUserDefined.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

namespace testsupport
{
// A user-defined sequence whose items (id, name) sit at positions 1, 2, ...
inline std::unique_ptr<CSequence> MakeSequence(uint32_t id, const wchar_t* name,
                                               std::initializer_list<std::pair<uint32_t, const wchar_t*>> items)
{
    auto sequence = std::make_unique<CSequenceUserDefined>(id, name);
    uint32_t position = 1;
    for (const auto& [itemId, itemName] : items)
    {
        auto item = std::make_unique<CSequenceItem>(itemId, itemName);
        item->SetPosition(position++);
        EXPECT_TRUE(sequence->GetItems().Add(item));
    }
    return sequence;
}

// A sequential instrument (code and name alike) with one adaptor a sequence.
struct AdaptorSpec
{
    int32_t sequenceId;
    uint32_t forms;
    uint32_t flags;
};
inline std::unique_ptr<CInstTypeBase> MakeSequential(uint32_t id, const wchar_t* name,
                                                     std::initializer_list<AdaptorSpec> adaptors)
{
    auto instrument = std::make_unique<CInstTypeSequential>(id, name, name);
    for (const AdaptorSpec& spec : adaptors)
    {
        auto adaptor = std::make_unique<CSequenceAdaptor>(spec.sequenceId, spec.forms, spec.flags);
        EXPECT_TRUE(instrument->AddSequenceAdaptor(adaptor, true));
    }
    return instrument;
}

inline void AddTo(CInstCollection& collection, std::unique_ptr<CInstTypeBase> instrument)
{
    ASSERT_TRUE(collection.AddInstrument(instrument));
}
inline void AddTo(CInstCollection& collection, std::unique_ptr<CSequence> sequence)
{
    ASSERT_TRUE(collection.AddSequence(sequence));
}
}
