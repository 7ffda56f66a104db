#include "tests/prices/PriceTesting.h"

#include "prices/summaries/SessionPriceSummaries.h"
#include "prices/summaries/SummaryInfo.h"
#include "prices/registry/TopOfBookCalculator.h"
#include "prices/registry/ZQRecordReg.h"

#include <gtest/gtest.h>

using namespace pricestest;

namespace pricesummarytest
{
using CQuantity = CZQRecord::CQuantity;
using CPrice = CZQRecord::CPrice;

CPriceSpec Spec(int32_t side, int64_t price, int32_t order, int64_t quantity, uint16_t second = 0)
{
    CPriceSpec spec;
    spec.side = side;
    spec.price = price;
    spec.order = order;
    spec.quantity = quantity;
    spec.second = second;
    return spec;
}

int32_t OrderOf(const CZQRecord* record)
{
    return record ? record->GetPriceLocator().GetOrderId().Get() : 0;
}

// A registry holding the prices of kInstrument.
struct CBook
{
    CFixedAlgorithms algorithms;
    CZQRecordReg registry{algorithms, true};

    CZQRecord* Add(const CPriceSpec& spec)
    {
        auto record = Price(spec);
        return registry.Insert(record);
    }
};
}

using namespace pricesummarytest;

TEST(PriceSummaryTest, SummariesFollowThePriceListOfTheirInstrument)
{
    CBook book;
    book.Add(Spec(kBidSide, 99, 1, 10, 1));
    book.Add(Spec(kBidSide, 100, 2, 5, 2));
    book.Add(Spec(kAskSide, 103, 3, 7, 3));
    CPriceSpec untradable = Spec(kAskSide, 102, 4, 2, 4);
    book.Add(untradable)->SetControlFlag(ZQQ_COUNTERPARTY_OK, false);
    CPriceSpec indicative = Spec(kAskSide, 101, 5, 1, 5);
    indicative.state = ZQS_INDICATIVE;
    book.Add(indicative);

    CSessionPriceSummaries summaries;
    summaries.SetTraderFilter(CUserId(5, 76));
    summaries.AddInstrument(kInstrument, book.registry);
    const CPriceSummary* summary = summaries.GetSummary(kInstrument);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->GetRecordCount(), 5u);
    EXPECT_EQ(OrderOf(summary->GetBestRecord(CPriceSummary::Best, 0)), 2) << "the highest bid";
    EXPECT_EQ(OrderOf(summary->GetBestRecord(CPriceSummary::Best, 1)), 4) << "the lowest firm ask";
    EXPECT_EQ(OrderOf(summary->GetBestRecord(CPriceSummary::BestTradable, 1)), 3);
    EXPECT_EQ(summary->GetBestRecord(CPriceSummary::TradersBest, 1), nullptr) << "user 76 of company 5 owns none";

    CQuantity quantity;
    ASSERT_TRUE(summary->GetTotalQuantity(CPriceSummary::Best, 0, quantity));
    EXPECT_EQ(quantity, CQuantity(15));
    ASSERT_TRUE(summary->GetTotalQuantity(CPriceSummary::Best, CPriceSummaryBase::kBothSides, quantity));
    EXPECT_EQ(quantity, CQuantity(24));
    CPrice value;
    ASSERT_TRUE(summary->GetTotalValue(CPriceSummary::BestTradable, 1, value));
    EXPECT_EQ(value, CPrice(721));
    double figure = 0;
    ASSERT_TRUE(summary->GetValue(1, CPriceSummary::Best, 1, figure));
    EXPECT_DOUBLE_EQ(figure, 99 * 10 + 100 * 5);
    EXPECT_FALSE(summary->GetValue(0, CPriceSummary::Best, 4, figure));
    EXPECT_FALSE(summary->GetTotalQuantity(7, 0, quantity));
    // Filled quietly: nothing has changed yet.
    EXPECT_EQ(SystemTimeToUInt64(summary->GetChangeTime(CPriceSummary::Best, 0)), 0u);

    // A better bid arrives, the best bid is replaced, the best ask leaves.
    auto better = Price(Spec(kBidSide, 101, 6, 1, 20));
    summaries.UpdatePrice(*better);
    EXPECT_EQ(OrderOf(summary->GetBestRecord(CPriceSummary::Best, 0)), 6);
    EXPECT_EQ(summary->GetChangeTime(CPriceSummary::Best, 0).wSecond, 20);
    EXPECT_EQ(SystemTimeToUInt64(summary->GetChangeTime(CPriceSummary::Best, 1)), 0u);
    auto smaller = Price(Spec(kBidSide, 98, 6, 4, 30));
    summaries.ReplacePrice(*better, *smaller);
    EXPECT_EQ(OrderOf(summary->GetBestRecord(CPriceSummary::Best, 0)), 2);
    ASSERT_TRUE(summary->GetTotalQuantity(CPriceSummary::Best, 0, quantity));
    EXPECT_EQ(quantity, CQuantity(19));
    summaries.RemovePrice(*Price(Spec(kAskSide, 0, 4, 0, 40)));
    EXPECT_EQ(OrderOf(summary->GetBestRecord(CPriceSummary::Best, 1)), 3);
    EXPECT_EQ(summary->GetChangeTime(CPriceSummary::Best, 1).wSecond, 40);
    EXPECT_EQ(summary->GetChangeTime(CPriceSummary::Best, CPriceSummaryBase::kBothSides).wSecond, 40);

    // A price of the trader in focus; a change of trader counts the prices
    // again.
    summaries.SetTraderFilter(CUserId(5, 77));
    auto own = Price(Spec(kAskSide, 110, 7, 3, 50));
    own->SetPriceOwnerId(77);
    summaries.UpdatePrice(*own);
    EXPECT_EQ(OrderOf(summary->GetBestRecord(CPriceSummary::TradersBest, 1)), 7);
    summaries.SetTraderFilter(CUserId(5, 78));
    EXPECT_EQ(summary->GetBestRecord(CPriceSummary::TradersBest, 1), nullptr);

    // Disabled while prices load: changes wait for the instruments to be
    // added again.
    summaries.Enable(false);
    summaries.UpdatePrice(*Price(Spec(kAskSide, 90, 8, 1, 55)));
    EXPECT_EQ(OrderOf(summary->GetBestRecord(CPriceSummary::Best, 1)), 3);
    summaries.Enable(true);
    summaries.RemoveInstrument(kInstrument);
    EXPECT_EQ(summaries.GetSummary(kInstrument), nullptr);
    summaries.UpdatePrice(*own); // no summary: nothing happens
}

TEST(PriceSummaryTest, CriteriaOfTheOwnerAndRepeatedRecords)
{
    CPriceSummaryBase summary;
    auto bids = std::make_shared<CPriceMatcher>();
    bids->SetBidAsk(kBidSide);
    auto first = Price(Spec(kBidSide, 50, 1, 2));
    summary.AddRecord(*first);
    EXPECT_EQ(summary.GetBestRecord(0, 0), nullptr) << "no criteria yet";
    summary.AddCriterion(0, 0, bids);
    EXPECT_EQ(OrderOf(summary.GetBestRecord(0, 0)), 1) << "a new criterion counts what is held";
    // The same locator again replaces the price rather than counting it twice.
    summary.AddRecord(*Price(Spec(kBidSide, 51, 1, 3)));
    CZQRecord::CQuantity quantity;
    ASSERT_TRUE(summary.GetTotalQuantity(0, 0, quantity));
    EXPECT_EQ(quantity, CZQRecord::CQuantity(3));
    EXPECT_EQ(summary.GetRecordCount(), 1u);
    EXPECT_FALSE(summary.GetTotalQuantity(0, 1, quantity)) << "no criterion for the ask side";
    summary.RemoveRecord(*Price(Spec(kBidSide, 0, 9, 0)));
    EXPECT_EQ(summary.GetRecordCount(), 1u);
    summary.Clear();
    EXPECT_EQ(summary.GetBestRecord(0, 0), nullptr);
    ASSERT_TRUE(summary.GetTotalQuantity(0, 0, quantity));
    EXPECT_EQ(quantity, CZQRecord::CQuantity(0));
}

TEST(TopOfBookCalculatorTest, BooksLookForTheirBestPriceOnlyAfterAChangeOfTheirSide)
{
    CBook book;
    const CZQRecordReg* registry = nullptr;
    CTopOfBookCalculator calculator([&registry] { return registry; }, kInstrument);
    EXPECT_EQ(calculator.GetBidBook().GetBestRecord(), nullptr) << "no session yet";

    registry = &book.registry;
    book.Add(Spec(kBidSide, 99, 1, 10, 1));
    CPriceSpec deleting = Spec(kBidSide, 101, 2, 10, 2);
    deleting.state = ZQS_FIRM | ZQS_DELETE_PENDING;
    book.Add(deleting);
    book.Add(Spec(kAskSide, 103, 3, 7, 3));
    EXPECT_EQ(OrderOf(calculator.GetBidBook().GetBestRecord()), 1) << "a price pending deletion is passed over";
    EXPECT_EQ(OrderOf(calculator.GetAskBook().GetBestRecord()), 3);

    // A better ask: the ask book keeps its copy until told of the insert.
    CZQRecord* better = book.Add(Spec(kAskSide, 102, 4, 1, 4));
    EXPECT_EQ(OrderOf(calculator.GetAskBook().GetBestRecord()), 3);
    calculator.OnPriceInserted(*better);
    EXPECT_EQ(OrderOf(calculator.GetAskBook().GetBestRecord()), 4);

    // A bid moved to the ask side: both sides look again.
    auto moved = Price(Spec(kAskSide, 100, 1, 10, 5));
    const CZQRecord previous = *book.registry.Find(Locator(1));
    book.registry.Replace(Locator(1), std::move(moved));
    calculator.OnPriceUpdated(previous, *book.registry.Find(Locator(1)));
    EXPECT_EQ(calculator.GetBidBook().GetBestRecord(), nullptr);
    EXPECT_EQ(OrderOf(calculator.GetAskBook().GetBestRecord()), 1);

    const CZQRecord gone = *book.registry.Find(Locator(1));
    book.registry.Remove(Locator(1));
    calculator.OnPriceDeleted(gone);
    EXPECT_EQ(OrderOf(calculator.GetAskBook().GetBestRecord()), 4);

    // The session went: after a recalculation nothing is known.
    registry = nullptr;
    calculator.Recalculate();
    EXPECT_EQ(calculator.GetAskBook().GetBestRecord(), nullptr);
    registry = &book.registry;
    EXPECT_EQ(OrderOf(calculator.GetAskBook().GetBestRecord()), 4);
}

TEST(SummaryInfoTest, ChangesCountOnlyOnceThePricesAreLoaded)
{
    CSummaryInfo info;
    EXPECT_EQ(info.CopyCurrentSummary(), nullptr);
    CDealSummary first(kInstrument);
    CDealSummaryRecord record;
    record.SetField(CDealSummaryRecord::LastPrice, OptionalRational::Rational(100));
    first.GetSide(1).current = record;
    info.Record(first);
    info.Refresh(nullptr, true);
    EXPECT_EQ(SystemTimeToUInt64(info.GetChangeTime(1)), 0u) << "the first summary is no change";

    // A new ask figure while prices load, then a bid figure and a price once
    // they have loaded.
    CDealSummary second(first);
    second.GetSide(2).current = record;
    info.Record(second);
    info.Refresh(&first, false);
    EXPECT_EQ(SystemTimeToUInt64(info.GetChangeTime(2)), 0u);

    CDealSummary third(kInstrument);
    third.GetSide(2).current = record;
    third.SetPrice(CDealSummary::ReferencePrice, OptionalRational::Rational(99), CSystemTime());
    info.Record(third);
    const std::unique_ptr<CDealSummary> previous = std::make_unique<CDealSummary>(second);
    info.Refresh(previous.get(), true);
    EXPECT_EQ(info.GetChangeTime(1), third.GetCreationTime());
    EXPECT_EQ(SystemTimeToUInt64(info.GetChangeTime(2)), 0u) << "the ask side is as it was";
    EXPECT_EQ(info.GetChangeTime(0), third.GetCreationTime());
    ASSERT_NE(info.CopyCurrentSummary(), nullptr);
    EXPECT_TRUE(info.CopyCurrentSummary()->SameFigures(third));
}
