#include "tests/prices/PriceTesting.h"

#include "packages/OrderTrackingRecord.h"
#include "packages/TSCommand.h"
#include "platform/text/OleDateTime.h"
#include "prices/ticker/TickerCache.h"
#include "session/ComsProgressPackage.h"
#include "tests/support/RecordingStaticDataQuerier.h"

#include <gtest/gtest.h>

using namespace pricestest;

namespace tickercachetest
{
using OrderTrackingTypes::COrderStateRecord;
using OrderTrackingTypes::COrderTrackingPackage;
using OrderTrackingTypes::COrderTrackingRecord;

COrderTrackingRecord Tracked(int32_t order, int32_t code, uint16_t second)
{
    CPriceSpec spec;
    spec.order = order;
    spec.second = second;
    spec.engine = 4;
    return COrderTrackingRecord(COrderStateRecord(*Price(spec), code), CSystemTime());
}

CorePackageTypes::CPackagePtr History(std::initializer_list<COrderTrackingRecord> records)
{
    auto package = CorePackageTypes::AdoptPackage(new COrderTrackingPackage());
    for (const COrderTrackingRecord& record : records)
        package->GetRecords().push_back(record);
    return package;
}

struct CRecordingListener : CTickerCache::IListener
{
    void OnTickerOrderState(CSessionLocator session, const CTickerCache::COrderStatePtr& state) override
    {
        heard.emplace_back(session.Get(), state->GetRecord().GetPriceLocator().GetOrderId().Get());
    }
    std::vector<std::pair<int32_t, int32_t>> heard;
};
}

using namespace tickercachetest;

TEST(TickerCacheTest, TodaysHistoryLoadsFromTheSessionsQuerier)
{
    CTickerCache cache;
    CRecordingListener listener;
    cache.AddListener(listener);
    cache.AddListener(listener);
    const CSessionLocator session(3);

    // Nothing held: every argument 0.
    const CorePackageTypes::CTSCommand first = cache.MakeHistoryRequest(session);
    EXPECT_EQ(first.Command, L"GET TODAYS HISTORY");
    EXPECT_EQ(first.IntegerArgs[0], 0);
    EXPECT_EQ(first.IntegerArgs[1], 0);
    EXPECT_EQ(first.DoubleArgs[0], 0.0);

    testsupport::CRecordingStaticDataQuerier querier;
    querier.Answer(History({Tracked(10, OrderTrackingTypes::OrderInserted, 5),
                            Tracked(11, OrderTrackingTypes::OrderPartiallyDealt, 9),
                            Tracked(12, OrderTrackingTypes::OrderDealt, 20)}));
    std::wstring failure;
    ASSERT_TRUE(cache.LoadHistory(session, querier, failure)) << failure;
    ASSERT_EQ(querier.queries.size(), 1u);
    EXPECT_EQ(querier.queries[0].command, L"GET TODAYS HISTORY");
    EXPECT_EQ(querier.queries[0].resultKind, CorePackageTypes::PackageKey(3, 62));
    EXPECT_EQ(querier.queries[0].results, IStaticDataQuerier::EResults::One);
    ASSERT_EQ(cache.GetHistory(session).size(), 3u);
    EXPECT_EQ(cache.GetHistory(session)[1]->GetStateCode(), OrderTrackingTypes::OrderPartiallyDealt);
    EXPECT_EQ(listener.heard, (std::vector<std::pair<int32_t, int32_t>>{{3, 10}, {3, 11}, {3, 12}}));
    EXPECT_TRUE(cache.GetHistory(CSessionLocator(4)).empty());

    // The next request starts from the latest open order (order 11; 12 is
    // dealt), and what is held already is not added again.
    const CorePackageTypes::CTSCommand next = cache.MakeHistoryRequest(session);
    EXPECT_EQ(next.IntegerArgs[0], 4);
    EXPECT_EQ(next.IntegerArgs[1], 11);
    EXPECT_DOUBLE_EQ(next.DoubleArgs[0], platform::OleDateTime(CSystemTime(2024, 3, 0, 5, 10, 0, 9, 0)).GetDate());
    querier.Answer(History({Tracked(11, OrderTrackingTypes::OrderPartiallyDealt, 9),
                            Tracked(13, OrderTrackingTypes::OrderUpdated, 30)}));
    ASSERT_TRUE(cache.LoadHistory(session, querier, failure));
    EXPECT_EQ(cache.GetHistory(session).size(), 4u);
    EXPECT_EQ(listener.heard.back(), std::make_pair(3, 13));

    // A failed query changes nothing and says why.
    querier.Fail(L"Client timeout during query.");
    EXPECT_FALSE(cache.LoadHistory(session, querier, failure));
    EXPECT_EQ(failure, L"Client timeout during query.");
    querier.Answer(CorePackageTypes::AdoptPackage(new CorePackageTypes::CTSCommand(L"NOT HISTORY")));
    EXPECT_FALSE(cache.LoadHistory(session, querier, failure));
    EXPECT_EQ(cache.GetHistory(session).size(), 4u);

    // The session's removal takes its history.
    EXPECT_FALSE(cache.OnConnectionProgress(CComsProgressPackage(3, CComsProgressPackage::SessionStarted)));
    EXPECT_TRUE(cache.OnConnectionProgress(CComsProgressPackage(3, CComsProgressPackage::SessionRemoved)));
    EXPECT_TRUE(cache.GetHistory(session).empty());
    cache.RemoveListener(listener);
    cache.AddOrderState(session, Tracked(14, OrderTrackingTypes::OrderInserted, 1));
    EXPECT_EQ(listener.heard.size(), 4u);
}
