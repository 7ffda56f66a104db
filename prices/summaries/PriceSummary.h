#pragma once
// Summaries of live prices. A summary is told of prices as they are added,
// replaced and removed, and answers per criterion - a (kind, side) pair with
// a price matcher - the best price that meets it, the total quantity and the
// total value (price times quantity) of the prices that meet it, and when
// those last changed. Sides are 0 bid and 1 ask; totals also for both sides
// together (side 2). The best price is the one the price lists put first:
// the lowest stored price (a bid's price is stored with its sign reversed),
// then the earliest, then by price locator.
//
// CPriceSummaryBase takes its criteria from its owner; CPriceSummary is the
// session's summary of one instrument with the kinds 0 (best), 1 (best
// tradable) and 2 (the best of the trader in focus). Window thread only.

#include "actions/PriceMatcher.h"
#include "foundation/SystemTime.h"
#include "prices/registry/PriceLocatorHash.h"
#include "records/PriceLocator.h"
#include "records/UserId.h"
#include "records/ZQRecord.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class CPriceSummaryBase
{
public:
    using CPrice = CZQRecord::CPrice;
    using CQuantity = CZQRecord::CQuantity;
    using CRecordPtr = std::shared_ptr<const CZQRecord>;

    static constexpr int kBothSides = 2;

    CPriceSummaryBase() = default;
    CPriceSummaryBase(const CPriceSummaryBase&) = delete;
    CPriceSummaryBase& operator=(const CPriceSummaryBase&) = delete;
    virtual ~CPriceSummaryBase() = default;

    // Prices the matcher accepts count for the pair from now on (prices held
    // already are counted again). A pair given twice keeps the later matcher.
    void AddCriterion(int kind, int side, std::shared_ptr<const CPriceMatcher> matcher);

    // A price joins the summary (replacing the one held under its locator).
    // Quiet changes (a refresh of everything) leave the change times alone.
    void AddRecord(const CZQRecord& record, bool quiet = false);
    // The price held under the record's locator leaves the summary.
    void RemoveRecord(const CZQRecord& record, bool quiet = false);
    // The previous price leaves and the new one joins.
    void ReplaceRecord(const CZQRecord& previous, const CZQRecord& record, bool quiet = false);
    // Forgets every price; the criteria stay.
    void Clear();

    // The best price of the pair, or null.
    const CZQRecord* GetBestRecord(int kind, int side) const;
    // Totals of the pair (side 2: both sides of the kind). False when no
    // criterion of the kind and side exists or the sum does not fit.
    bool GetTotalQuantity(int kind, int side, CQuantity& total) const;
    bool GetTotalValue(int kind, int side, CPrice& total) const;
    // When the pair's prices last changed (side 2: the later of the two);
    // an empty time when never.
    CSystemTime GetChangeTime(int kind, int side) const;
    // The value for a summary row: statistic side 0 quantities, 1 values;
    // statistic 1 the bid side, 2 the ask side, 3 both. False when absent.
    bool GetValue(int statisticSide, int kind, int statistic, double& value) const;

    size_t GetRecordCount() const noexcept { return m_records.size(); }

protected:
    // Counts every held price again for the criteria.
    void Recount();
    void SetMatcher(int kind, int side, std::shared_ptr<const CPriceMatcher> matcher);

private:
    // The ordering of the price lists: stored price, time, locator.
    struct CBestFirst
    {
        bool operator()(const CZQRecord* a, const CZQRecord* b) const;
    };
    struct CCriterion
    {
        int kind = 0;
        int side = 0;
        std::shared_ptr<const CPriceMatcher> matcher;
        std::set<const CZQRecord*, CBestFirst> records;
        CSystemTime changed;
    };

    CCriterion* Find(int kind, int side);
    const CCriterion* Find(int kind, int side) const;
    void Count(const CZQRecord& record, const CSystemTime& changeTime, bool quiet);
    void Uncount(const CZQRecord& record, const CSystemTime& changeTime, bool quiet);
    template <typename T, typename F> bool Sum(int kind, int side, T& total, F value) const;

    std::unordered_map<CPriceLocator, CRecordPtr, CPriceLocatorHash> m_records;
    std::vector<CCriterion> m_criteria;
};

class CPriceSummary : public CPriceSummaryBase
{
public:
    enum EKind
    {
        Best = 0,
        BestTradable = 1,
        TradersBest = 2,
    };

    // Firm prices of both sides, not deleted and not implied; tradable ones
    // for kind 1, and for kind 2 those of the trader (none when the trader
    // is CUserId::Null).
    explicit CPriceSummary(const CUserId& trader = CUserId::Null);

    // The trader whose prices kind 2 counts; every held price is counted
    // again.
    void SetTrader(const CUserId& trader);
    const CUserId& GetTrader() const noexcept { return m_trader; }

    // The matcher of the market's kinds (0 best, 1 best tradable) for a
    // side (0 bid, 1 ask): firm prices, not deleted and not implied, and
    // tradable ones for kind 1.
    static std::shared_ptr<const CPriceMatcher> MakeMarketMatcher(int kind, int side);

private:
    std::shared_ptr<const CPriceMatcher> MakeMatcher(int kind, int side) const;

    CUserId m_trader;
};
