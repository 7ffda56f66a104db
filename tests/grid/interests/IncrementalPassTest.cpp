// The interest registry's passes draw only what changed; what they leave in
// the grid must be what a pass from scratch draws. A real session against
// the scripted trading server takes random packages of price actions on
// three instruments, and after every pass each live object's cells are
// compared, value and look, with those of a new object of the same kind
// drawn whole on a grid of its own: a group object (the price sheets), a
// prices object (the market depth's every-price view) and an aggregated
// prices object (its aggregated view).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "grid/interests/AggregatedInterest.h"
#include "grid/interests/InstrumentGroupInterest.h"
#include "grid/interests/PricesInterest.h"
#include "staticdata/instruments/InstCollectionListPackage.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "tests/grid/interests/PriceObjectSession.h"
#include "tests/staticdata/CollectionBuilders.h"
#include "tests/staticdata/ScenarioServer.h"
#include "tests/support/InstrumentGroupBlob.h"

namespace incrementalpasstest
{
using gridmodel::ROWCOL;
using priceobjecttest::CActions;

constexpr int32_t kGroupId = 4;
constexpr uint32_t kGroupGuidWord = 0x1C0D;
const CInstLocator kSecond(11, 0, 0, 0, 0);
const CInstLocator kThird(12, 0, 0, 0, 0);

// The scenario's instruments with 11 and 12, all live, and group 4 of the
// three.
CInstCollection GroupedInstruments()
{
    CInstCollection collection = staticdatatest::ScenarioInstruments();
    testsupport::AddTo(collection, std::make_unique<CInstTypeAtomic>(11, L"B11", L"B11"));
    testsupport::AddTo(collection, std::make_unique<CInstTypeAtomic>(12, L"C12", L"C12"));
    for (const uint32_t id : {10u, 11u, 12u})
        if (CInstTypeBase* instrument = collection.FindInstrument(id))
            instrument->SetFlags(instrument->GetFlags() | CInstTypeBase::FlagLiveInstrument);
    CBlobField groups(4096, nullptr, 3);
    groups.WriteInt32(1);
    testsupport::WriteInstrumentGroup(groups, kGroupId, kGroupGuidWord, {10, 11, 12}, L"Grouped");
    groups.SeekToBegin();
    EXPECT_TRUE(collection.GetInstrumentGroups().Read(groups));
    return collection;
}

// Mirrored bid and ask fields.
CBidAskFieldsList Mirrored(std::initializer_list<int32_t> bidFields)
{
    CBidAskFieldsList fields;
    for (const int32_t field : bidFields)
        fields.AddField(field, CBidAskFieldsList::SideBid);
    for (auto it = std::rbegin(bidFields); it != std::rend(bidFields); ++it)
        fields.AddField(*it, CBidAskFieldsList::SideAsk);
    return fields;
}

class IncrementalPass : public priceobjecttest::PriceObjectSession
{
protected:
    IncrementalPass() : PriceObjectSession({priceobjecttest::kPricedInstrument, kSecond, kThird})
    {
        m_scenario.Answer(L"GET INSTRUMENTS", [] {
            auto list = CorePackageTypes::AdoptPackage(new CInstCollectionListPackage());
            list->GetRecords().push_back(std::make_unique<CInstCollection>(GroupedInstruments()));
            return std::vector<CorePackageTypes::CPackagePtr>{list};
        });
    }

    // A live object, where it sits, and how to make a new one of its kind
    // on another grid.
    struct CLive
    {
        const char* what;
        CBaseInterest* object;
        ROWCOL top;
        ROWCOL bottom;
        std::function<std::unique_ptr<CBaseInterest>(gridmodel::CGXGridCore&)> make;
    };

    // A cell's stored style as it shows: what formats a text shows nothing
    // in a blank cell (or one of spaces), and a font that only says "not struck out" shows as
    // none (both are left behind by an earlier price in the cell).
    static gridmodel::CGXStyle Shown(const gridmodel::CGXStyle* stored)
    {
        gridmodel::CGXStyle shown;
        if (!stored)
            return shown;
        shown = *stored;
        if (shown.GetValue().find_first_not_of(L' ') == std::wstring::npos)
        {
            shown.SetIncludeValueType(false).SetIncludeFormat(false).SetIncludePlaces(false).SetIncludeFont(false);
            shown.SetIncludeHorizontalAlignment(false).SetIncludeVerticalAlignment(false).SetIncludeWrapText(false);
        }
        const gridmodel::CGXFont& font = shown.GetFont();
        if (font.GetIncludedParts() == gridmodel::CGXFont::partStrikeOut && !font.GetStrikeOut())
            shown.SetIncludeFont(false);
        return shown;
    }

    // The first cell that shows differently in the grids within the
    // object's rows, described; empty when none does.
    static std::string FirstDifference(const CLive& live, gridmodel::CGXGridCore& drawn, gridmodel::CGXGridCore& fresh)
    {
        for (ROWCOL row = live.top; row <= live.bottom; ++row)
            for (ROWCOL col = 1; col <= drawn.GetColCount(); ++col)
            {
                const gridmodel::CGXStyle shownA = Shown(drawn.GetData().FindStyleRowCol(row, col));
                const gridmodel::CGXStyle shownB = Shown(fresh.GetData().FindStyleRowCol(row, col));
                const gridmodel::CGXStyle* a = &shownA;
                const gridmodel::CGXStyle* b = &shownB;
                if (!(shownA == shownB))
                {
                    std::ostringstream text;
                    const auto value = [](const gridmodel::CGXStyle* style) {
                        std::string narrow;
                        if (style)
                            for (const wchar_t c : style->GetValue())
                                narrow += static_cast<char>(c);
                        return narrow;
                    };
                    text << live.what << " row " << row << " col " << col << ": pass shows \"" << value(a)
                         << "\", a pass from scratch \"" << value(b) << "\"" << std::hex << " (attributes "
                         << (a ? a->GetIncludedAttributes() : 0) << " and " << (b ? b->GetIncludedAttributes() : 0)
                         << ")";
                    return text.str();
                }
            }
        return {};
    }
};
}

using incrementalpasstest::IncrementalPass;

TEST_F(IncrementalPass, EveryPassLeavesTheCellsAPassFromScratchDraws)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    CInterestContext& ctx = *context;
    GUID guid{};
    guid.Data1 = incrementalpasstest::kGroupGuidWord;
    // The sheet's fields: name, company, quantity and price a side, the
    // last update.
    CBidAskFieldsList groupFields;
    groupFields.AddField(1, CBidAskFieldsList::SideEither);
    groupFields.AddField(13, CBidAskFieldsList::SideBid);
    groupFields.AddField(4, CBidAskFieldsList::SideBid);
    groupFields.AddField(3, CBidAskFieldsList::SideBid);
    groupFields.AddField(3, CBidAskFieldsList::SideAsk);
    groupFields.AddField(4, CBidAskFieldsList::SideAsk);
    groupFields.AddField(13, CBidAskFieldsList::SideAsk);
    groupFields.AddField(15, CBidAskFieldsList::SideEither);
    // The depth views' fields: company, cumulative quantity, quantity and
    // price; deal volume, cumulative and aggregated quantity and price.
    const CBidAskFieldsList priceFields = incrementalpasstest::Mirrored({1, 39, 7, 6});
    const CBidAskFieldsList levelFields = incrementalpasstest::Mirrored({6, 9, 3, 2});
    constexpr int32_t kLines = 7;
    constexpr int32_t kGroupDepth = 2;
    constexpr ROWCOL kPricesTop = 10;
    constexpr ROWCOL kLevelsTop = 22;
    constexpr uint32_t kItems = 10;
    const auto makeGroup = [&](gridmodel::CGXGridCore& on) {
        return std::make_unique<CInstrumentGroupInterest>(&ctx, &on, 1, 1, kAccount, groupFields, nullptr, guid,
                                                          incrementalpasstest::kGroupId, kLines, kGroupDepth, 0, false, true, false, true,
                                                          -1);
    };
    const auto makePrices = [&](gridmodel::CGXGridCore& on) {
        return std::make_unique<CPricesInterest>(&ctx, &on, kPricesTop, 1, 0, kItems - 1, priceFields, kAccount,
                                                 priceobjecttest::kPricedInstrument, false);
    };
    const auto makeLevels = [&](gridmodel::CGXGridCore& on) {
        return std::make_unique<CAggregatedInterest>(&ctx, &on, kLevelsTop, 1, 0, kItems - 1, levelFields, kAccount,
                                                     priceobjecttest::kPricedInstrument, false);
    };
    auto group = makeGroup(grid);
    auto prices = makePrices(grid);
    auto levels = makeLevels(grid);
    for (CBaseInterest* object : std::initializer_list<CBaseInterest*>{group.get(), prices.get(), levels.get()})
    {
        object->OnPlaced();
        ASSERT_TRUE(m_registry->IsRegistered(*object));
        object->Update();
    }
    const std::vector<CLive> live = {
        {"group object", group.get(), 1, kLines,
         [&](gridmodel::CGXGridCore& on) -> std::unique_ptr<CBaseInterest> { return makeGroup(on); }},
        {"prices object", prices.get(), kPricesTop, kPricesTop + kItems - 1,
         [&](gridmodel::CGXGridCore& on) -> std::unique_ptr<CBaseInterest> { return makePrices(on); }},
        {"aggregated object", levels.get(), kLevelsTop, kLevelsTop + kItems - 1,
         [&](gridmodel::CGXGridCore& on) -> std::unique_ptr<CBaseInterest> { return makeLevels(on); }},
    };

    std::mt19937 random(129);
    const auto pick = [&random](int64_t low, int64_t high) {
        return low + static_cast<int64_t>(random() % static_cast<uint32_t>(high - low + 1));
    };
    const CInstLocator instruments[] = {priceobjecttest::kPricedInstrument, incrementalpasstest::kSecond,
                                        incrementalpasstest::kThird};
    const uint32_t states[] = {ZQS_FIRM, ZQS_FIRM, ZQS_FIRM, ZQS_WITHHELD, ZQS_INDICATIVE};
    struct CHeld
    {
        int32_t order;
        size_t instrument;
        int32_t side;
    };
    std::vector<CHeld> held;
    int32_t nextOrder = 1;
    // A price of the order: few price values, so that levels merge and
    // prices of one value queue; the user's own company (6) among others.
    const auto made = [&](const CHeld& order) {
        auto record = pricestest::Price({.side = order.side,
                                         .price = order.side == kBidSide ? pick(96, 100) : pick(100, 104),
                                         .order = order.order,
                                         .quantity = pick(1, 30),
                                         .state = states[pick(0, 4)],
                                         .company = static_cast<int32_t>(pick(0, 3) == 0 ? 6 : pick(1, 3)),
                                         .second = static_cast<uint16_t>(pick(0, 59)),
                                         .instrument = instruments[order.instrument]});
        record->SetPermittedActions(CZQRecord::kPermitTrade);
        return record;
    };
    int compared = 0;
    for (int round = 0; round < 60; ++round)
    {
        // Each order at most once a package; the book grows at first, then
        // keeps about its size.
        priceobjecttest::CActions actions;
        std::vector<size_t> untouched(held.size());
        for (size_t i = 0; i < untouched.size(); ++i)
            untouched[i] = i;
        std::vector<int32_t> deleted;
        const int64_t count = pick(1, 6);
        for (int64_t i = 0; i < count; ++i)
        {
            const int64_t kind = untouched.empty() || (round < 15 && pick(0, 1) == 0) ? 0 : pick(0, 3);
            if (kind == 0)
            {
                held.push_back({nextOrder++, static_cast<size_t>(pick(0, 2)), pick(0, 1) ? kBidSide : kAskSide});
                actions.push_back(Insert(made(held.back())));
                continue;
            }
            const size_t at = static_cast<size_t>(pick(0, static_cast<int64_t>(untouched.size()) - 1));
            const CHeld order = held[untouched[at]];
            untouched.erase(untouched.begin() + static_cast<std::ptrdiff_t>(at));
            if (kind == 3)
            {
                actions.push_back(Delete(order.order));
                deleted.push_back(order.order);
            }
            else
                actions.push_back(Update(made(order)));
        }
        std::erase_if(held, [&](const CHeld& order) {
            return std::find(deleted.begin(), deleted.end(), order.order) != deleted.end();
        });
        ASSERT_NO_FATAL_FAILURE(Push(std::move(actions), *group));
        ASSERT_TRUE(DispatchUntil([&] {
            m_passClock.Advance(CInterestReg::kDeferredPassDelay);
            core->GetSessionCollection().ProcessEndOfBatch();
            m_passLoop.Pump();
            return !m_registry->IsPending(*prices) && !m_registry->IsPending(*levels);
        }));
        for (const CLive& object : live)
        {
            // Placed as the live one was, drawn whole, compared, removed.
            interesttest::FakeTradingGrid fresh;
            const std::unique_ptr<CBaseInterest> anew = object.make(fresh);
            anew->OnPlaced();
            anew->Update();
            const std::string difference = FirstDifference(object, grid, fresh);
            anew->OnRemoved();
            ASSERT_EQ(difference, "") << "after round " << round;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 180);
    // The stream filled every view: the last pass showed prices in each.
    EXPECT_FALSE(Cell(1, 4).empty());
    EXPECT_FALSE(Cell(kPricesTop, 4).empty());
    EXPECT_FALSE(Cell(kLevelsTop, 4).empty());
}

// A group object of only instruments with prices subscribes the price
// summaries of the lines a pass shows anew. An instrument whose only price
// goes and comes back again and again is subscribed once: the locators held
// are as many after many such rounds as after a few.
TEST_F(IncrementalPass, SummariesOfALineShownAgainAreHeldOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    GUID guid{};
    guid.Data1 = incrementalpasstest::kGroupGuidWord;
    CBidAskFieldsList fields;
    fields.AddField(1, CBidAskFieldsList::SideEither);
    fields.AddField(2000, CBidAskFieldsList::SideBid);
    constexpr int32_t kOnlyWithPrices = 1;
    CInstrumentGroupInterest group(context.get(), &grid, 1, 1, kAccount, fields, nullptr, guid,
                                   incrementalpasstest::kGroupId, 5, 1, kOnlyWithPrices, false, true, false, true, -1);
    group.OnPlaced();
    ASSERT_TRUE(m_registry->IsRegistered(group));
    group.Update();
    EXPECT_TRUE(group.GetSummaryLocators().empty());

    const auto priceOf = [](const CInstLocator& instrument, int32_t order) {
        auto record = pricestest::Price({.side = kBidSide, .price = 100, .order = order, .quantity = 5,
                                         .instrument = instrument});
        record->SetPermittedActions(CZQRecord::kPermitTrade);
        return Insert(std::move(record));
    };
    priceobjecttest::CActions first;
    first.push_back(priceOf(priceobjecttest::kPricedInstrument, 1));
    first.push_back(priceOf(incrementalpasstest::kSecond, 2));
    ASSERT_NO_FATAL_FAILURE(Push(std::move(first), group));
    const std::vector<CInstLocator> shown = {priceobjecttest::kPricedInstrument, incrementalpasstest::kSecond};
    std::vector<size_t> held;
    for (int round = 1; round <= 20; ++round)
    {
        priceobjecttest::CActions gone;
        gone.push_back(Delete(1));
        ASSERT_NO_FATAL_FAILURE(Push(std::move(gone), group));
        priceobjecttest::CActions back;
        back.push_back(priceOf(priceobjecttest::kPricedInstrument, 1));
        ASSERT_NO_FATAL_FAILURE(Push(std::move(back), group));
        if (round == 4 || round == 20)
            held.push_back(group.GetSummaryLocators().size());
    }
    EXPECT_EQ(held, (std::vector<size_t>{2, 2})) << "locators held after 4 and after 20 rounds";
    std::vector<CInstLocator> summaries = group.GetSummaryLocators();
    std::sort(summaries.begin(), summaries.end());
    EXPECT_EQ(summaries, shown);
    group.OnRemoved();
}
