// Market events against a session's instrument collection: what their
// targets expand to, the text of their targets, and which instruments trade
// by a series of sessions.

#include "packages/MarketEvent.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeCombination.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/instruments/InstrumentsOfSeries.h"
#include "staticdata/instruments/MarketEventTargetLookups.h"
#include "tests/packages/StaticDataBytes.h"
#include "tests/staticdata/CollectionBuilders.h"

#include <gtest/gtest.h>

using namespace staticdatatest;

namespace
{
GUID LookupGroupGuid(uint32_t first)
{
    GUID guid;
    guid.Data1 = first;
    guid.Data2 = 0x1122;
    guid.Data3 = 0x3344;
    return guid;
}

// Atomic 10 "Brent" (series 3), combination 20 "Spread" (series 3),
// sequential 30 "Power" over sequences 5 "Months" (series 3), 6 "Quarters"
// (series 4) and 7 "Years" (series 3), atomic 40 "Gas" (series 4), and
// groups "Oil" (10, 20, 30) and "Energy" (10, 40, 99 unknown).
void BuildLookupCollection(CInstCollection& collection)
{
    collection.ResetIdCounters();
    testsupport::AddTo(collection, testsupport::MakeSequence(5, L"Months", {{1, L"Jan"}}));
    testsupport::AddTo(collection, testsupport::MakeSequence(6, L"Quarters", {{1, L"Q1"}}));
    testsupport::AddTo(collection, testsupport::MakeSequence(7, L"Years", {{1, L"Cal"}}));
    auto brent = std::make_unique<CInstTypeAtomic>(10, L"BRN", L"Brent");
    brent->SetSeriesOfSessionsId(3);
    testsupport::AddTo(collection, std::move(brent));
    auto spread = std::make_unique<CInstTypeCombination>(20, L"SPR", L"Spread");
    spread->SetSeriesOfSessionsId(3);
    testsupport::AddTo(collection, std::move(spread));
    auto power = std::make_unique<CInstTypeSequential>(30, L"PWR", L"Power");
    for (const auto& [sequence, series] : {std::pair{5, 3}, std::pair{6, 4}, std::pair{7, 3}})
    {
        auto adaptor = std::make_unique<CSequenceAdaptor>(sequence, 0x100, 0);
        adaptor->SetSeriesOfSessionsId(series);
        ASSERT_TRUE(power->AddSequenceAdaptor(adaptor, true));
    }
    testsupport::AddTo(collection, std::move(power));
    auto gas = std::make_unique<CInstTypeAtomic>(40, L"GAS", L"Gas");
    gas->SetSeriesOfSessionsId(4);
    testsupport::AddTo(collection, std::move(gas));

    Wire groups;
    groups.I32(2);
    const auto group = [&groups](int32_t id, const std::wstring& name, std::initializer_list<int32_t> members) {
        groups.Open().U8(1).I32(id).I32(-1).Text(name).U32(0).I32(-1).I32(0);
        groups.U32(static_cast<uint32_t>(id)).U16(0x1122).U16(0x3344).U32(8).Zeros(8);
        groups.I32(static_cast<int32_t>(members.size()));
        for (int32_t member : members)
            groups.I32(member);
        groups.Close();
    };
    group(1, L"Oil", {10, 20, 30});
    group(2, L"Energy", {10, 40, 99});
    CBlobField blob(nullptr, 3);
    Load(blob, groups);
    ASSERT_TRUE(collection.GetInstrumentGroups().Read(blob));
}
}

TEST(MarketEventTargetsLookupTest, ExpandingTargetsInTheCollection)
{
    CInstCollection collection(L"ORDO");
    BuildLookupCollection(collection);
    const CInstLocator brent(10, 0, 0, 0, 0);
    const CInstLocator spread(20, 0, 0, 0, 0);
    const CInstLocator gas(40, 0, 0, 0, 0);
    const auto month = [](uint32_t sequence) { return CInstLocator(30, CInstLocator::Sequence, sequence, 0, 0); };

    // Groups: the sequential instrument gives one locator a sequence, the
    // atomic listed twice gives one, an unknown id and GUID give none, and
    // the instrument targets are left aside.
    CMarketEventTargets groups;
    groups.AddGroup(LookupGroupGuid(1));
    groups.AddGroup(LookupGroupGuid(2));
    groups.AddGroup(LookupGroupGuid(77));
    groups.AddInstrument(CInstLocator(50, 0, 0, 0, 0));
    EXPECT_EQ((CMarketEventTargets::CInstruments{brent, spread, month(5), month(6), month(7), gas}),
              ExpandToLocators(groups, collection));
    CMarketEventTargets unknownGroup;
    unknownGroup.AddGroup(LookupGroupGuid(77));
    EXPECT_TRUE(ExpandToLocators(unknownGroup, collection).empty());

    // Instruments: the set itself; none: nothing.
    CMarketEventTargets instruments;
    instruments.AddInstrument(CInstLocator(30, 0x105, 6, 1, 0));
    instruments.AddInstrument(CInstLocator(99, 0, 0, 0, 0));
    EXPECT_EQ(instruments.GetInstruments(), ExpandToLocators(instruments, collection));
    EXPECT_TRUE(ExpandToLocators(CMarketEventTargets(), collection).empty());
}

TEST(MarketEventTargetsLookupTest, TextOfTheTargets)
{
    CInstCollection collection(L"ORDO");
    BuildLookupCollection(collection);
    const auto describe = [&collection](std::initializer_list<CInstLocator> locators,
                                        std::initializer_list<GUID> guids, size_t maximum = 75) {
        CMarketEvent event;
        for (const CInstLocator& locator : locators)
            event.AddTarget(locator);
        for (const GUID& guid : guids)
            event.AddTargetGroup(guid);
        return DescribeTargets(event, collection, maximum);
    };
    EXPECT_EQ(L"", describe({}, {}));
    // Sequences follow their instrument's name; unknown ids give no name.
    EXPECT_EQ(L"Instruments - Brent, Power Quarters, Gas",
              describe({CInstLocator(10, 0, 0, 0, 0), CInstLocator(30, 0x105, 6, 1, 0), CInstLocator(40, 0, 0, 0, 0),
                        CInstLocator(99, 0, 0, 0, 0)},
                       {}));
    EXPECT_EQ(L"Groups - Oil, Energy", describe({CInstLocator(10, 0, 0, 0, 0)},
                                                {LookupGroupGuid(77), LookupGroupGuid(1), LookupGroupGuid(2)}));
    EXPECT_EQ(L"Instruments - Brent...", describe({CInstLocator(10, 0, 0, 0, 0), CInstLocator(40, 0, 0, 0, 0)}, {}, 22));

    // Names of ten characters: the text is cut once it passes 75.
    CInstCollection tens(L"ORDO");
    tens.ResetIdCounters();
    CMarketEvent event;
    for (uint32_t id = 1; id <= 7; ++id)
    {
        testsupport::AddTo(tens, std::make_unique<CInstTypeAtomic>(id, L"C" + std::to_wstring(id),
                                                                   L"Instrum00" + std::to_wstring(id)));
        event.AddTarget(CInstLocator(id, 0, 0, 0, 0));
    }
    const std::wstring cut = DescribeTargets(event, tens, 75);
    EXPECT_EQ(L"Instruments - Instrum001, Instrum002, Instrum003, Instrum004, Instrum005...", cut);
    EXPECT_EQ(75u, cut.size());

    // After a one-character first name the text is exactly 15 characters
    // long: the next name follows without a separator.
    CInstCollection shortNames(L"ORDO");
    shortNames.ResetIdCounters();
    testsupport::AddTo(shortNames, std::make_unique<CInstTypeAtomic>(1, L"A", L"A"));
    testsupport::AddTo(shortNames, std::make_unique<CInstTypeAtomic>(2, L"B", L"Beta"));
    testsupport::AddTo(shortNames, std::make_unique<CInstTypeAtomic>(3, L"C", L"Gamma"));
    CMarketEvent two;
    for (uint32_t id : {1u, 2u, 3u})
        two.AddTarget(CInstLocator(id, 0, 0, 0, 0));
    EXPECT_EQ(L"Instruments - ABeta, Gamma", DescribeTargets(two, shortNames, 75));
}

TEST(InstrumentsOfSeriesTest, AtomicCombinationAndSequentialTypes)
{
    CInstCollection collection(L"ORDO");
    BuildLookupCollection(collection);
    using nsTradingSessions::kAnySequence;
    const std::vector<nsTradingSessions::CInstrumentOfSeries> three =
        nsTradingSessions::FindInstrumentsOfSeries(collection, 3);
    EXPECT_EQ((std::vector<nsTradingSessions::CInstrumentOfSeries>{{10, kAnySequence}, {20, kAnySequence}, {30, 5}, {30, 7}}),
              three);
    EXPECT_EQ((std::vector<nsTradingSessions::CInstrumentOfSeries>{{30, 6}, {40, kAnySequence}}),
              nsTradingSessions::FindInstrumentsOfSeries(collection, 4));
    EXPECT_TRUE(nsTradingSessions::FindInstrumentsOfSeries(collection, 9).empty());

    const std::vector<CInstLocator> locators = {CInstLocator(10, 0, 0, 0, 0), CInstLocator(30, 0x105, 5, 1, 0),
                                                CInstLocator(30, 0x105, 6, 1, 0), CInstLocator(40, 0, 0, 0, 0),
                                                CInstLocator(10, 0x105, 8, 1, 0)};
    EXPECT_EQ((std::vector<CInstLocator>{locators[0], locators[1], locators[4]}),
              nsTradingSessions::MatchInstrumentsOfSeries(three, locators));
}
