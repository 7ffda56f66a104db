// The aggregated prices object: levels merged from the scenario
// instrument's prices pushed by the scripted trading server under each
// aggregation option, the items a pass writes, the deal-volume command, the
// aggregation policy's details, and its workbook records old and new.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "app/shell/WorkbookArchive.h"
#include "grid/interests/AggregatedInterest.h"
#include "grid/interests/InterestRefresh.h"
#include "grid/interests/PricesInterest.h"
#include "platform/framework/Archive.h"
#include "prices/registry/InstPriceList.h"
#include "records/CalculatedZqRecord.h"
#include "records/SerializationContext.h"
#include "settings/PersistableDetails.h"
#include "tests/grid/interests/PriceObjectSession.h"

namespace
{
using priceobjecttest::FakeSpecifier;
using priceobjecttest::FakeSubscriber;
using priceobjecttest::CActions;
using priceobjecttest::kPricedInstrument;
using priceobjecttest::PriceObjectSession;
using priceobjecttest::ScopedPriceObjectMakers;
using gridmodel::ROWCOL;

using CAggregatedTagged = priceobjecttest::CRecordTagged;
using CAggregatedUntagged = priceobjecttest::CRecordUntagged;


// Bid price, aggregated quantity and cumulative quantity, ask price and
// deal volume.
const CBidAskFieldsList kLevelFields = priceobjecttest::BidAskFields({{2, 1}, {3, 1}, {9, 1}, {2, 2}, {6, 2}});

class AggregatedObjectLive : public PriceObjectSession
{
protected:
    // Each bid level as price:quantity:trader company:category, then the
    // cumulative quantity of tradable levels.
    std::string Summary(const CAggregatedInterest& object)
    {
        std::ostringstream text;
        for (const auto& level : object.GetShownLevels(kBidSide))
        {
            text << level->GetPriceValue().ToDouble() << ":" << level->GetQuantity().ToDouble() << ":"
                 << level->GetCompanyId() << ":" << object.GetCategory(*session, level.get());
            CZQRecord::CQuantity cumulative;
            if (object.GetCumulativeQuantity(*level, cumulative))
                text << "=" << cumulative.ToDouble();
            if (level->IsCounterpartyOk())
                text << "+";
            text << " ";
        }
        return text.str();
    }
};
}

TEST_F(AggregatedObjectLive, LevelsMergeByPriceAndCategoryUnderEachOption)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    ASSERT_EQ(session->GetCompanyInFocus(), 6);
    CAggregatedInterest levels(context.get(), &grid, 1, 1, 0, 4, kLevelFields, kAccount, kPricedInstrument, false);
    levels.OnPlaced();
    ASSERT_TRUE(levels.IsRegistered());
    // Two firm prices of other companies at 100, a withheld one there, an
    // own firm one there (own prices are not approved for trading with
    // oneself), and a firm one at 99.
    auto own = Price(kBidSide, 4, 100, 3, 6);
    own->SetControlFlag(ZQQ_COUNTERPARTY_OK, false);
    Push(Batch(Insert(Price(kBidSide, 1, 100, 10, 1)), Insert(Price(kBidSide, 2, 100, 5, 2)),
               Insert(Price(kBidSide, 3, 100, 7, 1, ZQS_WITHHELD)), Insert(std::move(own)),
               Insert(Price(kBidSide, 5, 99, 4, 1))),
         levels);

    struct Case
    {
        const char* what;
        CAggregationPolicy policy;
        std::string levels;
    };
    // The sorter puts withheld prices behind the others; every level has
    // its running total, the cells show it on tradable levels only.
    const Case cases[] = {
        {"other firm prices merge; a withheld and an own price each form a level", {},
         "100:15:0:1=15+ 100:3:6:3=15 99:4:0:1=19+ 100:7:0:4=19+ "},
        {"own prices excluded", {true, false, false}, "100:15:0:1=15+ 99:4:0:1=19+ 100:7:0:4=19+ "},
        {"own firm prices as tradable", {false, true, false}, "100:18:0:1=18+ 99:4:0:1=22+ 100:7:0:4=22+ "},
        {"own firm prices as tradable, partly coloured", {false, true, true},
         "100:18:6:1=18+ 99:4:0:1=22+ 100:7:0:4=22+ "},
        {"partial colouring", {false, false, true}, "100:15:0:1=15+ 100:3:6:3=15 99:4:0:1=19+ 100:7:0:4=19+ "},
    };
    for (const Case& c : cases)
    {
        levels.SetPolicy(c.policy);
        levels.RedrawAll();
        EXPECT_EQ(Summary(levels), c.levels) << c.what;
    }

    // The cells of the default look: the cumulative quantity only on
    // tradable levels, a single blank on the others; no fifth level.
    levels.SetPolicy({});
    levels.RedrawAll();
    EXPECT_EQ(Cell(1, 1), L"100");
    EXPECT_EQ(Cell(1, 2), L"15");
    EXPECT_NE(Cell(1, 3), L"");
    EXPECT_EQ(Cell(2, 2), L"3");
    EXPECT_EQ(Cell(2, 3), L" ");
    EXPECT_EQ(Cell(3, 1), L"99");
    EXPECT_EQ(Cell(4, 2), L"7");
    EXPECT_EQ(Cell(5, 1), L"");

    // Fewer levels than before: the item that lost its level is blanked.
    Push(Batch(Delete(3)), levels);
    EXPECT_EQ(Cell(4, 1), L"");
    EXPECT_EQ(Cell(4, 2), L"");
    EXPECT_EQ(Cell(3, 1), L"99");
    EXPECT_EQ(levels.GetShownLevels(kBidSide).size(), 3u);

    // Only a deal-volume cell deals; the handler gets the level.
    Push(Batch(Insert(Price(kAskSide, 11, 102, 5, 1))), levels);
    makers.menus.requests.clear();
    EXPECT_TRUE(levels.HandleCellMessage(CCellMessage{nullptr, CPricesInterest::kCellActivation, 0, false}, 0, 0,
                                         &grid));
    EXPECT_TRUE(makers.menus.requests.empty());
    EXPECT_TRUE(levels.HandleCellMessage(CCellMessage{nullptr, CPricesInterest::kCellActivation, 0, false}, 0, 4,
                                         &grid));
    ASSERT_EQ(makers.menus.requests.size(), 1u);
    EXPECT_EQ(makers.menus.requests[0].command, CPricesInterest::kDealVolumeCommand);
    EXPECT_EQ(makers.menus.requests[0].side, 2);
    EXPECT_EQ(makers.menus.requests[0].orderId, 11);
    EXPECT_TRUE(makers.menus.requests[0].aggregated);
    // The real price to deal on behind the ask level is the price itself.
    const CZQRecord* dealable = levels.FindDealablePrice(*session, 2, levels.FindPriceAt(0, 3));
    ASSERT_NE(dealable, nullptr);
    EXPECT_EQ(dealable->GetPriceLocator().GetOrderId().Get(), 11);

    // Quantities whose sum is beyond the exact range: the level keeps the
    // total it had and the pass goes on.
    constexpr int64_t kHuge = 0x7000000000000000;
    Push(Batch(Insert(Price(kBidSide, 21, 90, kHuge, 1)), Insert(Price(kBidSide, 22, 90, kHuge, 2))), levels);
    ASSERT_EQ(levels.GetShownLevels(kBidSide).size(), 4u);
    EXPECT_EQ(levels.GetShownLevels(kBidSide)[3]->GetQuantity(), CZQRecord::CQuantity(kHuge));

    std::wstring description;
    EXPECT_TRUE(levels.GetCellDescription(0, 0, description));
    EXPECT_EQ(description, L"Aggregated Prices Object\nAccount: Unknown\nInstrument: A10(Bid)\nField: Price\n"
                           L"Exclude own prices: No\nPartial own price colouring: No\n"
                           L"Merge own prices with tradable: No\nDynamic: No");
}

namespace
{
// One side's levels as the merge walks make them, each level's seed found
// first and then the rest of the side walked for the prices that join it: the
// reference the object's one walk must agree with.
struct CReferenceLevel
{
    std::unique_ptr<CZQRecord> record;
    CZQRecord::CQuantity cumulative;
    bool stamped = false; // its quantity changed since the shown level
};

std::vector<CReferenceLevel> MergeWalkLevels(const CAggregatedInterest& object,
                                             Zentry::ServerConnection::COrdoSession& session, CInstPriceList& list,
                                             int32_t side, const std::vector<std::unique_ptr<CZQRecord>>& shown)
{
    const CAggregationPolicy policy = object.GetPolicy();
    const int32_t company = session.GetCompanyInFocus();
    const auto own = [company](const CZQRecord& price) {
        return (company > 0 || company == -10 || company == -11) && !DuviZode::IsLocallyCalculatedPrice(price) &&
               price.GetCompanyId() == company;
    };
    const auto add = [](CZQRecord::CQuantity& total, const CZQRecord::CQuantity& more) {
        try
        {
            total += more;
        }
        catch (const std::exception&)
        {
        }
    };
    std::vector<const CZQRecord*> prices;
    for (auto it = list.BeginSide(side), end = list.EndSide(side); it != end; ++it)
        if (*it)
            prices.push_back(*it);
    std::vector<CReferenceLevel> levels;
    std::vector<int32_t> categories;
    CZQRecord::CQuantity running(0);
    size_t seed = 0;
    for (int32_t index = 0; index < object.GetDepthCount(); ++index)
    {
        for (; seed < prices.size(); ++seed)
        {
            const CZQRecord& candidate = *prices[seed];
            if (policy.excludeOwnPrices && own(candidate))
                continue;
            const int32_t category = object.GetCategory(session, &candidate);
            bool built = false;
            for (size_t l = 0; l < levels.size() && !built; ++l)
                built = categories[l] == category && levels[l].record->GetPrice() == candidate.GetPrice();
            if (!built)
                break;
        }
        if (seed >= prices.size())
            break;
        const CZQRecord& first = *prices[seed];
        const int32_t category = object.GetCategory(session, &first);
        CReferenceLevel made{first.Clone(), {}, false};
        CZQRecord& level = *made.record;
        categories.push_back(category);
        bool hasOwn = own(first);
        bool hasOther = !hasOwn;
        if (category == CAggregatedInterest::CategoryTradable)
            add(running, first.GetQuantity());
        for (size_t later = seed + 1; later < prices.size(); ++later)
        {
            const CZQRecord& price = *prices[later];
            if (object.GetCategory(session, &price) != category || price.GetPrice() != level.GetPrice() ||
                (own(price) && policy.excludeOwnPrices))
                continue;
            CZQRecord::CQuantity quantity = level.GetQuantity();
            add(quantity, price.GetQuantity());
            level.SetQuantity(quantity);
            if (category == CAggregatedInterest::CategoryTradable)
                add(running, price.GetQuantity());
            if ((price.GetControlFlags() & 0x80) != 0 || price.HasPresence(ZQP_HIDDEN_QUANTITY))
                level.SetHiddenQuantity(level.GetQuantity(), CZQRecord::CQuantity(1), CZQRecord::CPrice(0));
            (own(price) ? hasOwn : hasOther) = true;
            if (!price.IsImplied() && (price.GetDateTime() > level.GetDateTime() || level.IsImplied()))
                level.SetDateTime(price.GetDateTime());
        }
        for (const auto& before : shown)
            if (before->GetPrice() == level.GetPrice() && object.GetCategory(session, before.get()) == category)
            {
                made.stamped = before->GetQuantity() != level.GetQuantity();
                break;
            }
        level.SetBrokerCompanyId(0);
        if (policy.partialOwnPriceColouring && hasOwn)
            level.SetCompanyId(company);
        else if (hasOther)
            level.SetCompanyId(0);
        if (policy.ownFirmPricesAsTradable && hasOwn && hasOther && level.IsFirm() &&
            (level.GetControlFlags() & (ZQQ_QTY_NOT_VALID | ZQQ_PRICE_NOT_VALID)) == 0 &&
            (level.GetPermittedActions() & CZQRecord::kPermitTrade) != 0 && !level.IsDeletePending())
        {
            level.SetControlFlag(0x10, false);
            level.SetControlFlag(ZQQ_COUNTERPARTY_OK, true);
        }
        made.cumulative = running;
        levels.push_back(std::move(made));
    }
    return levels;
}
}

// The levels of the object's one walk of each side are the merge walks'
// levels, field by field, with the same cumulative quantities and the same
// levels stamped with the pass time, over random books of prices of a few
// price values, states, companies (the user's own among them), hidden and
// implied prices, fractional and absurd quantities, under every policy. The
// object is not placed, so that the passes are the test's own: a full one
// after each change of policy, then passes that keep the shown levels after
// each package of changes.
TEST_F(AggregatedObjectLive, OneWalkMakesTheLevelsOfTheMergeWalks)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    CAggregatedInterest levels(context.get(), &grid, 1, 1, 0, 5, kLevelFields, kAccount, kPricedInstrument, false);
    const CInterestRefresh keepShown;
    std::mt19937 random(118);
    const auto pick = [&random](int64_t low, int64_t high) {
        return low + static_cast<int64_t>(random() % static_cast<uint32_t>(high - low + 1));
    };
    const uint32_t states[] = {ZQS_FIRM,       ZQS_FIRM,      ZQS_FIRM,
                               ZQS_WITHHELD,   ZQS_INDICATIVE, ZQS_FIRM | ZQS_DELETE_PENDING};
    int32_t nextOrder = 1;
    std::vector<int32_t> live;
    const auto made = [&](int32_t order) {
        // An order keeps its side.
        const int32_t side = order % 4 == 0 ? kAskSide : kBidSide;
        auto record = Price(side, order, pick(97, 101), pick(1, 9),
                            static_cast<int32_t>(pick(0, 3) == 0 ? 6 : pick(1, 2)), states[pick(0, 5)]);
        record->SetDateTime(CSystemTime(2024, 3, 0, 5, 10, static_cast<uint16_t>(pick(0, 59)), 0, 0));
        record->SetControlFlag(ZQQ_COUNTERPARTY_OK, pick(0, 4) != 0);
        record->SetControlFlag(0x80, pick(0, 6) == 0);
        if (pick(0, 7) == 0)
            record->SetState(record->GetState() | ZQS_IMPLIED);
        if (pick(0, 9) == 0)
            record->SetQuantity(CZQRecord::CQuantity(pick(1, 9), 4));
        else if (pick(0, 30) == 0)
            record->SetQuantity(CZQRecord::CQuantity(0x7000000000000000));
        return record;
    };
    const CAggregationPolicy policies[] = {{}, {true, false, false}, {false, true, false}, {false, true, true}};
    int stampedSeen = 0;
    for (const CAggregationPolicy& policy : policies)
    {
        levels.SetPolicy(policy);
        levels.WriteValues(nullptr);
        for (int round = 0; round < 6; ++round)
        {
            std::vector<std::unique_ptr<CZQRecord>> shown;
            for (const auto& level : levels.GetShownLevels(kBidSide))
                shown.push_back(level->Clone());
            // Each order at most once a package: inserts of new orders,
            // updates and deletes of orders held before it.
            CActions actions;
            std::vector<int32_t> untouched = live;
            for (int i = 0; i < 8; ++i)
            {
                const int64_t kind = untouched.empty() ? 0 : pick(0, 3);
                if (kind <= 1)
                {
                    live.push_back(nextOrder);
                    actions.push_back(Insert(made(nextOrder++)));
                    continue;
                }
                const size_t victim = static_cast<size_t>(pick(0, static_cast<int64_t>(untouched.size()) - 1));
                const int32_t order = untouched[victim];
                untouched.erase(untouched.begin() + static_cast<std::ptrdiff_t>(victim));
                if (kind == 2)
                    actions.push_back(Update(made(order)));
                else
                {
                    actions.push_back(Delete(order));
                    live.erase(std::find(live.begin(), live.end(), order));
                }
            }
            ASSERT_NO_FATAL_FAILURE(Push(std::move(actions), levels));
            levels.WriteValues(&keepShown);

            CInstPriceList* list = context->FindInstPriceList(kAccount, kPricedInstrument);
            ASSERT_NE(list, nullptr);
            const auto expected = MergeWalkLevels(levels, *session, *list, kBidSide, shown);
            const auto& got = levels.GetShownLevels(kBidSide);
            ASSERT_EQ(got.size(), expected.size()) << "round " << round;
            // One pass stamps its levels with one time.
            const CSystemTime* stamp = nullptr;
            for (size_t i = 0; i < got.size(); ++i)
            {
                SCOPED_TRACE("round " + std::to_string(round) + " level " + std::to_string(i));
                EXPECT_TRUE(got[i]->EqualsExcept(*expected[i].record, 0));
                EXPECT_EQ(got[i]->GetPresence(), expected[i].record->GetPresence());
                CZQRecord::CQuantity cumulative;
                EXPECT_TRUE(levels.GetCumulativeQuantity(*got[i], cumulative));
                EXPECT_EQ(cumulative, expected[i].cumulative);
                if (!expected[i].stamped)
                    EXPECT_TRUE(got[i]->GetDateTime() == expected[i].record->GetDateTime());
                else if (stamp)
                    EXPECT_TRUE(got[i]->GetDateTime() == *stamp);
                else
                    stamp = &got[i]->GetDateTime();
                stampedSeen += expected[i].stamped ? 1 : 0;
            }
        }
    }
    EXPECT_GT(stampedSeen, 0);
}

namespace
{
struct AggregatedObjectTest : priceobjecttest::OfflinePriceObjects
{
};

const CInstLocator kAggregatedOther(11, 0, 0, 0, 0);
}

TEST_F(AggregatedObjectTest, ThePolicyKeepsWhatItsDetailsDoNotHold)
{
    CPersistableDetails details(L"AggregationPolicy");
    CAggregationPolicy({true, false, true}).Save(details);
    CAggregationPolicy loaded(false, true, false);
    loaded.Load(details);
    EXPECT_TRUE(loaded.excludeOwnPrices);
    EXPECT_FALSE(loaded.ownFirmPricesAsTradable);
    EXPECT_TRUE(loaded.partialOwnPriceColouring);

    CPersistableDetails partial(L"AggregationPolicy");
    partial.SetInt32(CAggregationPolicy::kExcludeOwnPricesKey, 0);
    CAggregationPolicy kept(true, true, true);
    kept.Load(partial);
    EXPECT_TRUE(kept.excludeOwnPrices && kept.ownFirmPricesAsTradable && kept.partialOwnPriceColouring);
    EXPECT_EQ(kept.GetPersistName(), L"AggregationPolicy");
}

TEST_F(AggregatedObjectTest, RecordsOfEveryVersionReadTheirOptionsAndBadOnesFail)
{
    // The current record.
    CAggregatedInterest saved(&context, &grid, 1, 1, 0, 3, kLevelFields, makers.subscribers.registry,
                              FakeSpecifier(7, kAggregatedOther), true, false, true, true);
    EXPECT_EQ(saved.GetItemCount(), 4u);
    EXPECT_EQ(saved.GetFrameColour(), 0x663399u);
    {
        platform::MemoryStream out;
        {
            platform::Archive archive(out, platform::Archive::Mode::store);
            ASSERT_TRUE(saved.Serialize(relocator, nullptr, archive, CAggregatedTagged()));
        }
        CAggregatedInterest read(&context, makers.subscribers.registry);
        ASSERT_TRUE(ReadRecord(out.Bytes(), true, read));
        EXPECT_EQ(read.GetDepthCount(), 4);
        const CAggregationPolicy policy = read.GetPolicy();
        EXPECT_TRUE(policy.ownFirmPricesAsTradable);
        EXPECT_FALSE(policy.partialOwnPriceColouring);
        EXPECT_TRUE(policy.excludeOwnPrices);
        EXPECT_TRUE(read.IsDynamic());
        EXPECT_EQ(read.GetFields().GetEntries(), kLevelFields.GetEntries());
        EXPECT_EQ(static_cast<FakeSubscriber&>(read.GetSubscriber()).resolved, 0)
            << "the current record waits for its sheet";

        // More levels than a sheet has rows make the record bad.
        CAggregatedInterest deep(&context, &grid, 1, 1, 0, 2000, kLevelFields, makers.subscribers.registry,
                                 FakeSpecifier(7, kAggregatedOther), false, false, false, false);
        platform::MemoryStream deepOut;
        {
            platform::Archive archive(deepOut, platform::Archive::Mode::store);
            ASSERT_TRUE(deep.Serialize(relocator, nullptr, archive, CAggregatedTagged()));
        }
        CAggregatedInterest refused(&context, makers.subscribers.registry);
        EXPECT_THROW(ReadRecord(deepOut.Bytes(), true, refused), platform::ArchiveError);
    }

    // The records before instrument sources, by hand: each version appends
    // its options to the base interest, instrument, depth, account and
    // rolling settings (one number for the test objects).
    struct Case
    {
        const char* what;
        bool tagged;
        uint32_t version;
        int32_t depth;
        bool reads;
    };
    const Case cases[] = {
        {"tagged 100", true, 100, 3, true},    {"tagged 101", true, 101, 3, true},
        {"tagged 102", true, 102, 3, true},    {"tagged 103", true, 103, 3, true},
        {"tagged 104", true, 104, 3, true},    {"plain 100", false, 100, 3, true},
        {"plain 102", false, 102, 0, true},    {"plain 103", false, 103, 3, false},
        {"tagged 106", true, 106, 3, false},   {"a depth beyond a sheet", true, 104, 2001, false},
        {"a negative depth", true, 104, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> record = OldRecord(
            c.tagged, CAggregatedInterest::kClassTag, c.version, kAggregatedInterestId, kAggregatedOther,
            [&](platform::Archive& archive) { archive << c.depth; },
            [&](platform::Archive& archive) {
                if (c.version > 100)
                    archive << uint8_t{1} << uint8_t{1}; // own firm as tradable, partial colouring
                if (c.version > 101)
                    archive << uint8_t{1}; // exclude own prices
                if (c.version == 104)
                    archive << uint8_t{1}; // dynamic
            });
        CAggregatedInterest read(&context, makers.subscribers.registry);
        if (!c.reads)
        {
            EXPECT_THROW(ReadRecord(record, c.tagged, read), platform::ArchiveError);
            continue;
        }
        ASSERT_TRUE(ReadRecord(record, c.tagged, read));
        EXPECT_EQ(read.GetDepthCount(), c.depth);
        const CAggregationPolicy policy = read.GetPolicy();
        EXPECT_EQ(policy.ownFirmPricesAsTradable, c.version > 100);
        EXPECT_EQ(policy.partialOwnPriceColouring, c.version > 100);
        EXPECT_EQ(policy.excludeOwnPrices, c.version > 101);
        EXPECT_EQ(read.IsDynamic(), c.version == 104);
        auto& subscriber = static_cast<FakeSubscriber&>(read.GetSubscriber());
        EXPECT_TRUE(subscriber.standard);
        EXPECT_EQ(subscriber.rollSettings, 42u);
        EXPECT_EQ(read.GetInstLocator(), kAggregatedOther);
        EXPECT_EQ(read.GetAccountId(), 7);
    }
}
