#include "records/SerializationContext.h"

#include "foundation/Exception.h"
#include "platform/framework/Archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kNoLimit = std::numeric_limits<uint32_t>::max();

// The persisted classes' contexts and their version ranges.
using WorkbookContext = CFixedRangeSerializationContext<1, 5, 2>;
using ExportedSheetContext = CFixedRangeSerializationContext<1, 2, 1>;
using MarketDepthContext = CFixedRangeSerializationContext<1, 3, 1>;
using TickerFilterContext = CFixedRangeSerializationContext<1, 2, 1>;
using ScrollingTickerContext = CFixedRangeSerializationContext<1, 1, 0>;
using GridClipboardContext = CFixedRangeSerializationContext<101, 102, 101>;
using InstrumentListClipboardContext = CFixedRangeSerializationContext<1, 1, 0>;
using MassOrderEntryContext = CFixedRangeSerializationContext<1, 2, 1>;
using ExportedMacroContext = CFixedRangeSerializationContext<1, kNoLimit, 1, 3>;

struct Kind
{
    const char* name;
    std::function<uint32_t()> save;                 // the version a save writes
    std::function<bool(uint32_t)> load;             // HasClassTags of a load; throws when refused
    std::vector<uint32_t> accepted, refused;
    std::vector<uint32_t> withTags;                 // accepted versions that carry class tags
};

template <typename Context> Kind Make(const char* name, std::vector<uint32_t> accepted, std::vector<uint32_t> refused,
                                      std::vector<uint32_t> withTags)
{
    return Kind{name,
                [] {
                    Context saving;
                    EXPECT_TRUE(saving.IsStoring());
                    return saving.GetVersion();
                },
                [](uint32_t version) {
                    Context loading(version);
                    EXPECT_FALSE(loading.IsStoring());
                    EXPECT_EQ(version, loading.GetVersion());
                    return loading.HasClassTags();
                },
                std::move(accepted), std::move(refused), std::move(withTags)};
}
}

TEST(SerializationContext, VersionRangesOfThePersistedClasses)
{
    const Kind kinds[] = {
        Make<WorkbookContext>("workbook", {1, 2, 3, 4, 5}, {0, 6, kNoLimit}, {3, 4, 5}),
        Make<ExportedSheetContext>("exported sheet", {1, 2}, {0, 3}, {2}),
        Make<MarketDepthContext>("market depth", {1, 2, 3}, {0, 4}, {2, 3}),
        Make<TickerFilterContext>("ticker filter", {1, 2}, {0, 3}, {2}),
        Make<ScrollingTickerContext>("scrolling ticker", {1}, {0, 2}, {1}),
        Make<GridClipboardContext>("grid clipboard", {101, 102}, {1, 100, 103}, {102}),
        Make<InstrumentListClipboardContext>("instrument list clipboard", {1}, {0, 2}, {1}),
        Make<MassOrderEntryContext>("mass order entry", {1, 2}, {0, 3}, {2}),
        Make<ExportedMacroContext>("exported macro", {1, 2, 3, 4, 1000, kNoLimit}, {0}, {2, 3, 4, 1000, kNoLimit}),
    };
    const uint32_t written[] = {5, 2, 3, 2, 1, 102, 1, 2, 3};
    for (size_t i = 0; i < std::size(kinds); ++i)
    {
        const Kind& k = kinds[i];
        SCOPED_TRACE(k.name);
        EXPECT_EQ(written[i], k.save());
        for (uint32_t v : k.accepted)
        {
            const bool tags = std::find(k.withTags.begin(), k.withTags.end(), v) != k.withTags.end();
            EXPECT_EQ(tags, k.load(v)) << v;
        }
        for (uint32_t v : k.refused)
            EXPECT_THROW(k.load(v), CSerializationContext::XIncompatibleVersion) << v;
    }
}

TEST(SerializationContext, RefusalCarriesNoTextAndComesBeforeAnyRead)
{
    try
    {
        CSerializationContext::XIncompatibleVersion probe;
        throw probe;
    }
    catch (const std::exception& e)
    {
        EXPECT_EQ(L"", GetExceptionMessage(e));
    }

    // A loader reads the stored version, builds its context inside a handler
    // and turns a refusal into its own error; nothing after the version is read.
    platform::MemoryStream stream;
    {
        platform::Archive out(stream, platform::Archive::Mode::store);
        out << uint32_t{6} << uint32_t{0xDEADBEEF};
    }
    stream.SeekToBegin();
    platform::Archive in(stream, platform::Archive::Mode::load);
    uint32_t stored = 0;
    in >> stored;
    bool refused = false;
    try
    {
        WorkbookContext context(stored);
    }
    catch (const CSerializationContext::XIncompatibleVersion&)
    {
        refused = true;
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(4u, stream.GetPosition());
}
