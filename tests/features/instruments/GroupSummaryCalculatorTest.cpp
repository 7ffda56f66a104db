// The totals line of instrument group objects: prices counted in the
// all-prices and the filtered summaries, deal totals over the instruments'
// deal summaries, decimals and field classification, and the line as a group
// object paints it.

#include "features/instruments/GroupSummaryCalculator.h"

#include "actions/DealSummary.h"
#include "actions/DealSummaryAction.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "grid/interests/InterestRefresh.h"
#include "session/InstrumentSummary.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "settings/ToolsOptionsManager.h"
// The group objects' fixture names the session types unqualified.
using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::ISessionTradingDB;
#include "tests/grid/interests/GroupObjectTesting.h"
#include "tests/prices/PriceTesting.h"
#include "tests/support/SessionCollectionWiring.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

namespace groupsummarytest
{
using SummaryRational = OptionalRational::Rational;

const CInstLocator kFirst(10, 0, 0, 0, 0);
const CInstLocator kSecond(11, 0, 0, 0, 0);
const CInstLocator kUnlisted(12, 0, 0, 0, 0);

std::unique_ptr<CZQRecord> Price(const CInstLocator& instrument, int32_t side, int32_t order, int64_t quantity,
                                 int64_t price = 100)
{
    return pricestest::Price(
        {.side = side, .price = price, .order = order, .quantity = quantity, .instrument = instrument});
}

// A deal summary whose current statistics give the total quantity on each
// side (none when not given).
std::shared_ptr<CDealSummary> Deals(const CInstLocator& instrument, std::optional<SummaryRational> bid,
                                    std::optional<SummaryRational> ask = std::nullopt)
{
    auto summary = std::make_shared<CDealSummary>(instrument);
    if (bid)
        summary->GetSide(1).current.SetField(CDealSummaryRecord::TotalQuantity, *bid);
    if (ask)
        summary->GetSide(2).current.SetField(CDealSummaryRecord::TotalQuantity, *ask);
    return summary;
}

class StoredSummary : public Zentry::ServerConnection::IInstrumentSummary
{
public:
    explicit StoredSummary(std::shared_ptr<CDealSummary> summary) : m_summary(std::move(summary)) {}
    void Record(const CDealSummary& summary) override { *m_summary = summary; }
    std::unique_ptr<CDealSummary> CopyCurrentSummary() const override
    {
        return std::make_unique<CDealSummary>(*m_summary);
    }
    void Refresh(const CDealSummary*, bool) override {}

private:
    std::shared_ptr<CDealSummary> m_summary;
};

// A session whose deal summaries the test gives per instrument.
class SummarySession : public sessiontest::FakeSession
{
public:
    using FakeSession::FakeSession;
    Zentry::ServerConnection::IInstrumentSummary* FindInstrumentSummary(const CInstLocator& instrument) override
    {
        const auto found = summaries.find(instrument);
        return found == summaries.end() ? nullptr : &found->second;
    }
    std::map<CInstLocator, StoredSummary> summaries;
};

// The price filter refuses the quantities it is told.
class QuantityFilteredCalculator : public CGroupSummaryCalculator
{
public:
    using CGroupSummaryCalculator::CGroupSummaryCalculator;
    std::set<int64_t> refused;

protected:
    bool PassesFilter(const CZQRecord& record) const override
    {
        return !refused.count(static_cast<int64_t>(record.GetQuantity().ToDouble()));
    }
};

class GroupSummaryCalculatorTest : public testing::Test, protected testsupport::SessionCollectionWiring<>
{
protected:
    std::optional<double> Quantity(bool filtered, int kind = 0, int statistic = 3) const
    {
        double value = 0;
        uint8_t decimals = 0;
        if (!m_calculator.GetPriceValue(0, kind, statistic, filtered, value, decimals))
            return std::nullopt;
        return value;
    }
    std::optional<double> DealQuantity(int totals) const
    {
        double value = 0;
        uint8_t decimals = 0;
        if (!m_calculator.GetDealValue(0, totals, CDealSummaryRecord::TotalQuantity, value, decimals))
            return std::nullopt;
        return value;
    }
    const CZQRecord* Insert(std::unique_ptr<CZQRecord> record)
    {
        return m_registry.Insert(record);
    }

    SummarySession m_session{7, m_sessions, m_delayed, m_journal};
    pricestest::CFixedAlgorithms m_algorithms;
    CZQRecordReg m_registry{m_algorithms, true};
    CClientTradingDB m_database;
    QuantityFilteredCalculator m_calculator{m_registry, m_database, nullptr};
};

TEST_F(GroupSummaryCalculatorTest, PricesCountInTheSummariesTheFilterAllows)
{
    m_calculator.refused = {7};
    Insert(Price(kFirst, kBidSide, 1, 5));
    const CZQRecord* refused = Insert(Price(kFirst, kBidSide, 2, 7));
    Insert(Price(kSecond, kAskSide, 3, 3));
    Insert(Price(kUnlisted, kBidSide, 4, 50));
    m_calculator.AddInstrument(m_session, kFirst);
    m_calculator.AddInstrument(m_session, kFirst);
    m_calculator.AddInstrument(m_session, kSecond);
    EXPECT_EQ(m_calculator.GetInstruments(), (std::vector<CInstLocator>{kFirst, kSecond}));
    EXPECT_EQ(Quantity(false, 0, 1), 12.0);
    EXPECT_EQ(Quantity(true, 0, 1), 5.0) << "the refused price counts in the all-prices summary only";
    EXPECT_EQ(Quantity(false, 0, 3), 15.0);
    EXPECT_EQ(Quantity(false, 1, 3), 15.0) << "all prices are tradable";
    EXPECT_EQ(Quantity(true, 1, 3), std::nullopt) << "the filtered summary has no tradable kind";

    // The refused price grows to a quantity the filter lets through: the
    // filtered summary gains it.
    CInterestRefresh batch;
    batch.AddChange(std::make_shared<CPriceUpdAction>(refused->Clone(), Price(kFirst, kBidSide, 2, 8), 1));
    // Prices of instruments not listed change nothing.
    batch.AddChange(std::make_shared<CPriceInsAction>(Price(kUnlisted, kBidSide, 5, 40), 1));
    m_calculator.OnEvents(batch);
    EXPECT_EQ(Quantity(false, 0, 1), 13.0);
    EXPECT_EQ(Quantity(true, 0, 1), 13.0);

    // Refused again, then deleted: out of both.
    CInterestRefresh again;
    again.AddChange(std::make_shared<CPriceUpdAction>(Price(kFirst, kBidSide, 2, 8), Price(kFirst, kBidSide, 2, 7), 1));
    m_calculator.OnEvents(again);
    EXPECT_EQ(Quantity(false, 0, 1), 12.0);
    EXPECT_EQ(Quantity(true, 0, 1), 5.0);
    auto deletion = std::make_shared<CPriceDelAction>();
    deletion->SetDeletedRecord(std::shared_ptr<CZQRecord>(Price(kFirst, kBidSide, 2, 7)));
    CInterestRefresh removal;
    removal.AddChange(deletion);
    m_calculator.OnEvents(removal);
    EXPECT_EQ(Quantity(false, 0, 1), 5.0);
    EXPECT_EQ(Quantity(true, 0, 1), 5.0);

    // Removing takes the instrument's prices out; an unlisted one does
    // nothing.
    m_calculator.RemoveInstrument(kUnlisted);
    m_calculator.RemoveInstrument(kSecond);
    EXPECT_EQ(Quantity(false, 0, 2), 0.0);
    EXPECT_EQ(m_calculator.GetInstruments(), std::vector<CInstLocator>{kFirst});
    m_calculator.ResetSummaries();
    EXPECT_EQ(Quantity(false, 0, 1), 0.0);
}

TEST_F(GroupSummaryCalculatorTest, DealTotalsFollowSummariesAndANewDayStartsThemAgain)
{
    m_session.summaries.emplace(kFirst, StoredSummary(Deals(kFirst, SummaryRational(5, 1), SummaryRational(2, 1))));
    m_session.summaries.emplace(kSecond, StoredSummary(Deals(kSecond, SummaryRational(3, 1))));
    m_calculator.AddInstrument(m_session, kFirst);
    m_calculator.AddInstrument(m_session, kSecond);
    EXPECT_EQ(DealQuantity(0), 8.0);
    EXPECT_EQ(DealQuantity(1), 2.0);
    double value = 0;
    uint8_t decimals = 0;
    EXPECT_FALSE(m_calculator.GetDealValue(0, 2, CDealSummaryRecord::TotalQuantity, value, decimals));

    const auto summaryEvent = [](const std::shared_ptr<CDealSummary>& summary) {
        auto action = std::make_shared<CDealSummaryAction>();
        action->SetSummary(*summary);
        return action;
    };
    // A changed summary replaces the instrument's old figures.
    CInterestRefresh changed;
    changed.AddChange(summaryEvent(Deals(kFirst, SummaryRational(6, 1))));
    changed.AddChange(summaryEvent(Deals(kUnlisted, SummaryRational(100, 1))));
    m_calculator.OnEvents(changed);
    EXPECT_EQ(DealQuantity(0), 9.0);
    EXPECT_EQ(DealQuantity(1), std::nullopt);

    // A new day zeroes the totals before the batch's own summaries count; a
    // refresh of everything does not.
    CInterestRefresh everything;
    everything.SetFlag(CInterestRefresh::RefreshAll);
    everything.SetFlag(CInterestRefresh::NewDay);
    m_calculator.OnEvents(everything);
    EXPECT_EQ(DealQuantity(0), 9.0);
    CInterestRefresh newDay;
    newDay.SetFlag(CInterestRefresh::NewDay);
    newDay.AddChange(summaryEvent(Deals(kFirst, SummaryRational(4, 1))));
    m_calculator.OnEvents(newDay);
    EXPECT_EQ(DealQuantity(0), 4.0);
    CInterestRefresh later;
    later.AddChange(summaryEvent(Deals(kSecond, SummaryRational(1, 1))));
    m_calculator.OnEvents(later);
    EXPECT_EQ(DealQuantity(0), 5.0) << "the second instrument's released summary is not taken away again";

    m_calculator.RemoveInstrument(kFirst);
    EXPECT_EQ(DealQuantity(0), 1.0);
}

TEST_F(GroupSummaryCalculatorTest, DecimalsComeFromThePairOfTheValuesSide)
{
    // Side 1 from 1 to 3 decimals, side 0 from 0 to 4.
    m_calculator.SetDisplayDecimals({1, 3, 0, 4});
    struct Case
    {
        SummaryRational quantity;
        int kind;
        uint8_t decimals;
    };
    const Case cases[] = {
        {SummaryRational(5, 4), 0, 2},  // 1.25 in 0 to 4
        {SummaryRational(1, 1), 0, 0},  // a whole number: the minimum
        {SummaryRational(1, 1), 1, 1},  // side 1's minimum
        {SummaryRational(1, 3), 0, 4},  // never above the maximum
        {SummaryRational(1, 3), 1, 3},  //
        {SummaryRational(5, 4), 2, 0},  // further values: none
    };
    for (const Case& c : cases)
    {
        CDealSummary summary(kFirst);
        summary.GetSide(1).current.SetField(CDealSummaryRecord::TotalQuantity, c.quantity);
        summary.GetSide(1).previous.SetField(CDealSummaryRecord::TotalQuantity, c.quantity);
        summary.GetSide(1).values[CDealSummaryRecord::TotalQuantity] = c.quantity;
        m_session.summaries.insert_or_assign(kFirst, StoredSummary(std::make_shared<CDealSummary>(summary)));
        m_calculator.AddInstrument(m_session, kFirst);
        double value = 0;
        uint8_t decimals = 99;
        ASSERT_TRUE(m_calculator.GetDealValue(c.kind, 0, CDealSummaryRecord::TotalQuantity, value, decimals));
        EXPECT_EQ(decimals, c.decimals) << value << " kind " << c.kind;
        m_calculator.RemoveInstrument(kFirst);
    }
}

// The calculator as the group objects' totals line.
class GroupTotalsLineTest : public grouptest::GroupObjectFixture
{
protected:
    GroupTotalsLineTest() { SetGroupTotalsRowMaker(&CGroupSummaryCalculator::Make); }
    ~GroupTotalsLineTest() override { SetGroupTotalsRowMaker(nullptr); }
};

TEST_F(GroupTotalsLineTest, TheLineSumsTheShownInstrumentsAndFollowsNewPrices)
{
    AddPrice(kFirst, kBidSide, 250, 1);
    AddPrice(kSecond, kBidSide, 99, 2);
    AddPrice(kSecond, kAskSide, 101, 3);
    CBidAskFieldsList fields;
    fields.AddField(1, CBidAskFieldsList::SideEither);
    fields.AddField(2008, CBidAskFieldsList::SideBid);
    fields.AddField(2040, CBidAskFieldsList::SideEither);
    CInstrumentGroupInterest& object = Place(fields, 2, true);
    object.Update();
    // Lines at rows 1 and 2, the totals line at row 3.
    EXPECT_EQ(Cell(3, 1), L"");
    EXPECT_EQ(Cell(3, 2), L"20");
    EXPECT_EQ(Cell(3, 3), L"30");

    const CZQRecord* added = AddPrice(kFirst, kBidSide, 240, 4);
    CInterestRefresh refresh;
    refresh.AddChange(std::make_shared<CPriceInsAction>(added->Clone(), 1));
    object.Redraw(&refresh);
    EXPECT_EQ(Cell(3, 2), L"30");
    EXPECT_EQ(Cell(3, 3), L"40");
}

// The line's cells are filled as a summary row's: numbers right-justified
// when the general setting asks for it, every filled cell's font telling
// whether the session is connected (also where there is no figure), and a
// field that takes its selector from its setting left alone without one.
TEST_F(GroupTotalsLineTest, TheLineIsFilledAsASummaryRowIs)
{
    AddPrice(kFirst, kBidSide, 250, 1);
    CBidAskFieldsList fields;
    fields.AddField(2008, CBidAskFieldsList::SideBid);
    fields.AddField(1013, CBidAskFieldsList::SideEither);
    fields.AddField(4, CBidAskFieldsList::SideBid);
    fields.AddField(4, 0);
    CInstrumentGroupInterest& object = Place(fields, 2, true);
    const auto style = [this](gridmodel::ROWCOL col) {
        gridmodel::CGXStyle shown;
        m_grid.GetStyleRowCol(3, col, shown);
        return shown;
    };
    const bool struck = !m_session->IsConnected();
    for (const bool right : {false, true})
    {
        SCOPED_TRACE(right);
        CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().SetRightJustifyNumbers(right);
        m_grid.SetValueRange(gridmodel::CGXRange(3, 4), L"kept");
        object.Update();
        EXPECT_EQ(Cell(3, 1), L"10");
        EXPECT_EQ(style(1).GetIncludeHorizontalAlignment() &&
                      style(1).GetHorizontalAlignment() == gridmodel::GXHorizontalAlignment::right,
                  right);
        EXPECT_EQ(style(1).GetFont().GetStrikeOut(), struck);
        // No deal figures: emptied, with the session's font all the same.
        EXPECT_EQ(Cell(3, 2), L"");
        EXPECT_EQ(style(2).GetFont().GetStrikeOut(), struck);
        // Field 4 takes its selector from its setting: filled with one, left
        // alone without.
        EXPECT_EQ(Cell(3, 3), L"10");
        EXPECT_EQ(Cell(3, 4), L"kept");
    }
    CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().SetRightJustifyNumbers(false);
}
}
