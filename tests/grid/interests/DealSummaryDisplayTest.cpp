// Deal summary fields of one item over a summary of set values: movement
// pictures, the reference price and VWAP guards, the aggregated fields, and
// flashes only for passes that a change started.

#include "tests/grid/PriceWindowFixture.h"
#include "tests/grid/interests/InterestTesting.h"
#include "tests/settings/ScopedToolsOptions.h"

#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestRefresh.h"
#include "grid/interests/InterestSummaryDisplay.h"
#include "grid/interests/PriceSummaryDisplay.h"
#include "platform/gridmodel/GXStyle.h"

#include <map>

namespace
{
using namespace pricewindowtest;

const CInstLocator kTradedInstrument(10, 0, 0, 0, 0);

// Values by kind for summary kind 1; kind 2 has none.
class SetDealSummary : public IDealSummaryValues
{
public:
    bool GetPrice(int32_t summaryKind, int32_t valueKind, double& value, uint8_t& decimals) const override
    {
        return Find(prices, summaryKind, valueKind, value, decimals);
    }
    bool GetQuantity(int32_t summaryKind, int32_t valueKind, double& value, uint8_t& decimals) const override
    {
        return Find(quantities, summaryKind, valueKind, value, decimals);
    }
    bool GetTradeTimeText(int32_t summaryKind, int32_t, std::wstring& text) const override
    {
        text = L"10:15:00";
        return summaryKind == 1;
    }
    bool GetLastTradeSide(int32_t summaryKind, int32_t& side) const override
    {
        side = tradeSide;
        return summaryKind == 1;
    }
    bool GetLastTradeBroker(int32_t, int32_t&) const override { return false; }
    bool IsLastTradeSynthetic(int32_t, int32_t side) const override { return side == 2; }
    CSystemTime GetChangeTime(int32_t summaryKind, int32_t) const override
    {
        return summaryKind == 1 ? changed : CSystemTime();
    }

    std::map<int32_t, std::pair<double, uint8_t>> prices;
    std::map<int32_t, std::pair<double, uint8_t>> quantities;
    int32_t tradeSide = 2;
    CSystemTime changed;

private:
    static bool Find(const std::map<int32_t, std::pair<double, uint8_t>>& values, int32_t summaryKind, int32_t kind,
                     double& value, uint8_t& decimals)
    {
        const auto found = values.find(kind);
        if (summaryKind != 1 || found == values.end())
            return false;
        value = found->second.first;
        decimals = found->second.second;
        return true;
    }
};

class SummaryColoursInterest : public interesttest::FakeInterest
{
public:
    SummaryColoursInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, const CPriceColourSettings& colours)
        : FakeInterest(context, grid, 1, 1, 0, 1), m_colours(colours)
    {
    }
    const CPriceColourSettings& GetPriceColourSettings() const override { return m_colours; }

private:
    const CPriceColourSettings& m_colours;
};

class DealSummaryDisplayTest : public PriceWindowFixture
{
protected:
    DealSummaryDisplayTest() : PriceWindowFixture(true)
    {
        // A summary value changed within the last second is highlighted.
        const PriceColourKey key = CPriceSummaryDisplay::kSummaryColourKey;
        m_colours.GetActiveInfo().Ensure(key);
        m_colours.GetActiveInfo().AddHighlight(key,
                                               CFlashColourProperties(0x0000FF, 0x00FF00, CSystemTimeSpan(0, 0, 0, 1, 0)));
        m_summary->changed = GetServerAndLocalTime(Session()).serverTime;
        SetDealSummarySource([this](COrdoSession&, const CInstLocator& locator) {
            return locator == kTradedInstrument ? m_summary : nullptr;
        });
        EXPECT_TRUE(m_timed.Start());
    }
    ~DealSummaryDisplayTest() override { SetDealSummarySource({}); }

    // Writes the fields (with their list sides) in picture mode and reads the
    // cells of row 1.
    std::wstring WriteAndRead(SummaryColoursInterest& owner, std::initializer_list<std::pair<int32_t, int32_t>> fields,
                              const CInterestRefresh* refresh = nullptr, bool flashes = false)
    {
        for (const auto& [field, side] : fields)
            owner.Fields().AddField(field, side);
        CInterestDealSummaryDisplay display(&m_context, owner, false, CInterestDealSummaryDisplay::PictureIndicators);
        const auto write = [&] { display.WriteFields(Session(), kTradedInstrument, 0, refresh); };
        if (flashes)
            EXPECT_TRUE(m_timed.Settle(write));
        else
            write();
        std::wstring cells;
        for (gridmodel::ROWCOL col = 1; col <= fields.size(); ++col)
            cells += (col > 1 ? L"|" : L"") + m_grid.GetValueRowCol(1, col);
        return cells;
    }

    testsupport::CScopedToolsOptions m_options;
    std::shared_ptr<SetDealSummary> m_summary = std::make_shared<SetDealSummary>();
    interesttest::TimedServices m_timed;
    interesttest::FakeTradingGrid m_grid;
    CInterestContext m_context{nullptr, &m_sessions, nullptr, nullptr, nullptr, &m_timed.manager, nullptr};
};
}

TEST_F(DealSummaryDisplayTest, MovementsReferenceAndVwapFollowTheirRules)
{
    // Market movement 0 after a given trade; the last traded price today 12
    // against a reference of 0; value 30 traded for a quantity of 0; the
    // last trade side; synthetic trades of the ask side; the time.
    m_summary->prices = {{3, {0, 2}}, {13, {12, 2}}, {17, {0, 2}}, {22, {30, 2}}};
    m_summary->quantities = {{6, {0, 0}}};
    SummaryColoursInterest owner(&m_context, &m_grid, m_colours);
    EXPECT_EQ(WriteAndRead(owner, {{1016, 3}, {1067, 3}, {1069, 3}, {1072, 3}, {1077, 3}, {1012, 3}, {1111, 3}, {1006, 3}}),
              L"#BMP(169)|||||Paid|S|10:15:00");

    // With a reference of 10 and 4 traded: the movements and VWAP 7.5.
    m_summary->prices[17] = {10, 2};
    m_summary->quantities[6] = {4, 0};
    m_summary->tradeSide = 1;
    SummaryColoursInterest second(&m_context, &m_grid, m_colours);
    EXPECT_EQ(WriteAndRead(second, {{1067, 3}, {1069, 3}, {1072, 3}, {1077, 3}, {1012, 3}}),
              L"2|20|#BMP(167)|7.5|Given");
    EXPECT_EQ(second.GetPendingCallbackCount(), 0u) << "a pass without a change record starts no flash";
}

TEST_F(DealSummaryDisplayTest, APassOfAChangeFlashesTheChangedValues)
{
    m_summary->prices = {{1, {101.5, 1}}, {17, {99, 0}}};
    CInterestRefresh change;
    SummaryColoursInterest owner(&m_context, &m_grid, m_colours);
    // Last traded price (paid side), its (PS) field without a value, the
    // reference price (never flashes).
    EXPECT_EQ(WriteAndRead(owner, {{1001, 1}, {1032, 1}, {1030, 3}}, &change, true), L"101.5||99");
    EXPECT_EQ(owner.GetPendingCallbackCount(), 1u);

    CInterestRefresh full;
    full.SetFlag(CInterestRefresh::RefreshAll);
    SummaryColoursInterest again(&m_context, &m_grid, m_colours);
    WriteAndRead(again, {{1001, 1}}, &full);
    EXPECT_EQ(again.GetPendingCallbackCount(), 0u) << "a full refresh starts no flash";
}
