// Price summary fields of one item: the either-side field's choice of side,
// a side taken from the field list, totals, and the cells of fields without
// a summary or a price.

#include "tests/grid/PriceWindowFixture.h"
#include "tests/grid/interests/InterestTesting.h"
#include "tests/settings/ScopedToolsOptions.h"

#include "grid/interests/InterestContext.h"
#include "grid/interests/PriceSummaryDisplay.h"
#include "grid/views/GXPriceColourAttribute.h"
#include "foundation/LocaleNumberBase.h"
#include "platform/gridmodel/GXStyle.h"
#include "prices/summaries/PriceSummary.h"

using gridmodel::CGXStyle;

namespace
{
using namespace pricewindowtest;
using pricestest::CPriceSpec;
using pricestest::Price;

const CInstLocator kSummaryInstrument(10, 0, 0, 0, 0);

// A session whose instrument 10 has the test's price summary.
class SummarySession : public COrdoSession
{
public:
    using COrdoSession::COrdoSession;
    const CPriceSummary* GetPriceSummary(const CInstLocator& instrument) const override
    {
        return instrument == kSummaryInstrument ? summary : nullptr;
    }
    const CPriceSummary* summary = nullptr;
};

class PriceSummaryDisplayTest : public PriceWindowFixture
{
protected:
    PriceSummaryDisplayTest() : PriceWindowFixture(true)
    {
        m_session.reset();
        auto session = std::make_unique<SummarySession>(
            m_account, m_sessions, m_delayed, COrdoSession::CServices{m_factory, m_settings, m_userInterface});
        m_summarySession = session.get();
        m_session = std::move(session);
        m_summarySession->summary = &m_summary;
    }

    static std::unique_ptr<CZQRecord> SummaryPrice(int32_t side, int64_t price, int32_t order, int64_t quantity)
    {
        auto record = Price(CPriceSpec{.side = side, .price = price, .order = order, .quantity = quantity,
                                       .company = 6, .instrument = kSummaryInstrument});
        record->SetPermittedActions(CZQRecord::kPermitTrade);
        return record;
    }

    // One item of the given fields (with their sides) at row 1, column 1 on.
    std::wstring WriteAndRead(std::initializer_list<std::pair<int32_t, int32_t>> fields, bool sidesFromList,
                              const CInstLocator& locator = kSummaryInstrument)
    {
        interesttest::FakeInterest owner(&m_context, &m_grid, 1, 1, 0, 1);
        for (const auto& [field, side] : fields)
            owner.Fields().AddField(field, side);
        CPriceSummaryDisplay(&m_context, owner, sidesFromList).WriteFields(Session(), locator, 0);
        std::wstring cells;
        for (gridmodel::ROWCOL col = 1; col <= fields.size(); ++col)
            cells += (col > 1 ? L"|" : L"") + m_grid.GetValueRowCol(1, col);
        return cells;
    }

    testsupport::CScopedToolsOptions m_options;
    SummarySession* m_summarySession = nullptr;
    CPriceSummary m_summary;
    interesttest::FakeTradingGrid m_grid;
    CInterestContext m_context{nullptr, &m_sessions, nullptr, nullptr, nullptr, nullptr, nullptr};
};
}

TEST_F(PriceSummaryDisplayTest, TheEitherSideShowsTheBidElseTheAskAndTheListCanChooseTheSide)
{
    // Quantities of prices show one to two decimals.
    const std::wstring seven = L"7" + std::wstring(1, GetUserNumberLocale().GetDecimalSeparator()) + L"0";
    m_summary.AddRecord(*SummaryPrice(kAskSide, 260, 2, 7));
    // Best price either side, best price bid, best quantity ask, total
    // quantity of the bid id.
    EXPECT_EQ(WriteAndRead({{2032, 3}, {2000, 3}, {2003, 3}, {2008, 3}}, false), L"260||" + seven + L"|0");
    m_summary.AddRecord(*SummaryPrice(kBidSide, 250, 1, 12));
    EXPECT_EQ(WriteAndRead({{2032, 3}, {2000, 3}, {2003, 3}, {2008, 3}}, false), L"250|250|" + seven + L"|12");
    // The list's sides: the bid total's id stored with side 2 shows the ask
    // total, the bid price's id with side 3 the bid (either).
    EXPECT_EQ(WriteAndRead({{2008, 2}, {2000, 2}, {2040, 3}}, true), L"7|260|19");

    // Fields of a price that has gone lose value, font and colours; the rest
    // of the cell's stored style (its control, read-only flag and the user's
    // alignment) stays.
    CGXStyle shown;
    m_grid.GetStyleRowCol(1, 1, shown);
    EXPECT_NE(shown.GetUserAttribute(CGXPriceColourAttribute::kUserAttributeId), nullptr);
    CGXStyle kept;
    kept.SetControl(31094).SetReadOnly(true).SetHorizontalAlignment(gridmodel::GXHorizontalAlignment::centre);
    m_grid.GetData().StoreStyleRowCol(1, 2, &kept, gridmodel::modifyOverride, 0);
    m_summary.Clear();
    WriteAndRead({{2008, 2}, {2000, 2}}, true);
    CGXStyle gone;
    m_grid.GetStyleRowCol(1, 2, gone);
    EXPECT_EQ(gone.GetUserAttribute(CGXPriceColourAttribute::kUserAttributeId), nullptr);
    EXPECT_FALSE(gone.GetIncludeValue());
    EXPECT_FALSE(gone.GetIncludeFont());
    EXPECT_EQ(gone.GetControl(), 31094u);
    EXPECT_TRUE(gone.GetIncludeReadOnly() && gone.GetReadOnly());
    EXPECT_TRUE(gone.GetIncludeHorizontalAlignment());
    EXPECT_EQ(gone.GetHorizontalAlignment(), gridmodel::GXHorizontalAlignment::centre);

    // Without a summary the item is blanked.
    EXPECT_EQ(WriteAndRead({{2032, 3}}, false, CInstLocator(11, 0, 0, 0, 0)), L"");
}
