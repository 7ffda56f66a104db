// The instrument group object on a grid: its lines in both orientations
// with the totals line, the texts of its instrument fields, the instrument's
// stored attribute values (with the details object's), attribute cells of
// another price format, what a change of a shown or an unshown instrument
// repaints, type-ahead, copies and the choice of filters.

#include "tests/grid/interests/GroupObjectTesting.h"
#include "tests/grid/interests/PriceObjectTesting.h"

#include "actions/PriceInsAction.h"
#include "grid/interests/InstDetailsInterest.h"
#include "grid/interests/InterestRefresh.h"
#include "grid/views/GXPriceColourAttribute.h"
#include "platform/gui/WindowMessages.h"
#include "ui/InterestFieldList.h"
#include "platform/gridmodel/GXStyle.h"
#include "session/OrdoSession.h"
#include "tests/session/InstAttributesTesting.h"

using Zentry::ServerConnection::COrdoSession;
using gridmodel::CGXStyle;
using gridmodel::CGXRange;

namespace
{
using namespace grouptest;

// A totals line that counts the instruments it was given and writes the
// count into the first field of its item.
class CountingTotals : public IGroupTotalsRow
{
public:
    explicit CountingTotals(std::vector<CInstLocator>& shown) : m_shown(shown) {}
    void OnRedrawHint(const CInterestRefresh*) override {}
    void AddInstrument(COrdoSession&, const CInstLocator& locator) override { m_shown.push_back(locator); }
    void RemoveInstrument(COrdoSession&, const CInstLocator& locator) override { std::erase(m_shown, locator); }
    void Paint(CBaseInterest& owner, uint32_t item) override
    {
        CGXStyle style;
        style.SetValue(L"T" + std::to_wstring(m_shown.size()));
        owner.ApplyFieldStyle(item, 0, style, gridmodel::modifyOverride);
    }

private:
    std::vector<CInstLocator>& m_shown;
};

class InstrumentGroupInterestTest : public GroupObjectFixture
{
protected:
    InstrumentGroupInterestTest()
    {
        SetGroupTotalsRowMaker([this](CZQRecordReg&, CClientTradingDB&, const ZqFilter*, int32_t) {
            m_totalsShown.clear();
            return std::make_unique<CountingTotals>(m_totalsShown);
        });
    }
    ~InstrumentGroupInterestTest() override { SetGroupTotalsRowMaker(nullptr); }

    // The cell of an item and a field position of an object at (1, 1).
    static std::wstring ItemCell(interesttest::FakeTradingGrid& grid, bool fieldsAlongRows, uint32_t item,
                                 uint32_t position)
    {
        return fieldsAlongRows ? grid.GetValueRowCol(1 + position, 1 + item)
                               : grid.GetValueRowCol(1 + item, 1 + position);
    }

    std::vector<CInstLocator> m_totalsShown;
};

std::shared_ptr<const CoreActionTypes::CBaseAction> InsertOf(const CZQRecord& record)
{
    return std::make_shared<CPriceInsAction>(record.Clone(), 1);
}
}

TEST_F(InstrumentGroupInterestTest, LinesShowTheGroupsInstrumentsAndPricesInBothOrientations)
{
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 250, 1);
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kAskSide, 260, 2);
    AddPrice(CInstLocator(11, 0, 0, 0, 0), kBidSide, 99, 3);
    for (const bool alongRows : {false, true})
        for (const bool totals : {false, true})
        {
            SCOPED_TRACE(std::string(alongRows ? "fields along rows" : "fields along columns") +
                         (totals ? ", totals line" : ""));
            interesttest::FakeTradingGrid grid;
            CInstrumentGroupInterest& object = Place(NamePriceFields(), 3, totals, alongRows, 1, &grid);
            object.Update();
            EXPECT_EQ(object.GetItemCount(), totals ? 4u : 3u);
            const std::vector<std::vector<std::wstring>> lines = {
                {L"A10", L"250", L"260", L""},
                {L"Bravo", L"99", L"", L"10"},
                {L"", L"", L"", L""},
            };
            for (uint32_t item = 0; item < lines.size(); ++item)
                for (uint32_t position = 0; position < 3; ++position)
                    EXPECT_EQ(ItemCell(grid, alongRows, item, position), lines[item][position]) << item << "/" << position;
            EXPECT_EQ(ItemCell(grid, alongRows, 0, 3), L"10");
            EXPECT_EQ(ItemCell(grid, alongRows, 3, 0), totals ? L"T2" : L"");
            // The scrolling range leaves the totals line out.
            gridmodel::CGXRange range;
            object.GetRange(range);
            EXPECT_EQ(alongRows ? range.right - range.left : range.bottom - range.top, 2u);
            m_objects.clear();
        }
    // No instrument lines: the totals line is the only item.
    CInstrumentGroupInterest& empty = Place(NamePriceFields(), 0, true);
    EXPECT_EQ(empty.GetItemCount(), 1u);
}

TEST_F(InstrumentGroupInterestTest, InstrumentTextsNamePeriodsAndMissingInstruments)
{
    struct Case
    {
        CInstLocator locator;
        int32_t field;
        bool found;
        const wchar_t* text;
    };
    const Case cases[] = {
        {CInstLocator(13, 0x105, kMonths, 6, 0), 19, true, L"Jun"},
        {CInstLocator(13, 0x20D, kMonths, 6, 7), 19, true, L"Jun x Jul"},
        {CInstLocator(13, 0x40D, kMonths, 6, 7), 19, true, L"Jun - Jul"},
        {CInstLocator(13, 0x60D, kMonths, 6, 7), 19, false, L"Error: Incorrect or unknown instrument data"},
        {CInstLocator(99, 0x105, kMonths, 6, 0), 19, false, L"Error: Instrument Missing on this server."},
        {CInstLocator(10, 0, 0, 0, 0), 19, true, L""},
        {CInstLocator(11, 0, 0, 0, 0), 1, true, L"Bravo"},
        {CInstLocator(11, 0, 0, 0, 0), 20, true, L"B11"},
        {CInstLocator(13, 0x20D, kMonths, 6, 7), 18, true, L"Jul"},
        {CInstLocator(99, 0, 0, 0, 0), 1, false, L"Error: Instrument Missing on this server."},
        {CInstLocator(99, 0, 0, 0, 0), 20, false, L"Error: Instrument Missing on this server."},
        // Trading sessions of a series the database does not hold: no name.
        {CInstLocator(11, 0, 0, 0, 0), 34, true, L""},
    };
    for (const Case& c : cases)
    {
        std::wstring text = L"before";
        EXPECT_EQ(CInstrumentGroupInterest::GetInstrumentFieldText(Session(), c.locator, c.field, text), c.found)
            << c.locator.ToString() << " field " << c.field;
        EXPECT_EQ(text, c.text) << c.locator.ToString() << " field " << c.field;
    }
}

// The current session name of a series the database lacks is empty, and
// the rest of the line is painted.
TEST_F(InstrumentGroupInterestTest, ASessionNameOfAnUnknownSeriesLeavesTheLinePainted)
{
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 250, 1);
    AddPrice(CInstLocator(11, 0, 0, 0, 0), kBidSide, 99, 2);
    CBidAskFieldsList fields;
    fields.AddField(34, CBidAskFieldsList::SideEither);
    fields.AddField(1, CBidAskFieldsList::SideEither);
    CInstrumentGroupInterest& object = Place(fields, 2);
    object.Update();
    EXPECT_EQ(Cell(1, 1), L"");
    EXPECT_EQ(Cell(1, 2), L"A10");
    EXPECT_EQ(Cell(2, 2), L"Bravo");
}

// Instrument attribute fields show the value the server stored for the
// instrument: in the group object (5000 + i of the group's format) and in
// the details object (5000 + n of the primary format).
TEST_F(InstrumentGroupInterestTest, InstrumentAttributeFieldsShowTheInstrumentsStoredValues)
{
    const CInstLocator instrument(10, 0, 0, 0, 0);
    SetGroup({10});
    const CDataTypeDefContainer& primary =
        Database().GetInstrumentProperties().GetOwnTree().GetPriceFormats(instrument).GetPrimaryFormat();
    PrcFmt::CAttribValueList values;
    primary.MakeAllDefaultList(values);
    values.GetWritableValue(0, PrcFmt::SideCommon).SetString(L"abc");
    values.GetWritableValue(1, PrcFmt::SideCommon).SetInt32(42);
    ASSERT_TRUE(Session().ApplyInstrumentAttributes(*sessiontest::AttributeValuesFor(10, values)));
    AddPrice(instrument, kBidSide, 250, 1);

    CBidAskFieldsList fields;
    fields.AddField(5000, CBidAskFieldsList::SideEither);
    fields.AddField(5001, CBidAskFieldsList::SideEither);
    Place(fields, 1).Update();
    EXPECT_EQ(Cell(1, 1), L"abc");
    EXPECT_EQ(Cell(1, 2), L"42");

    priceobjecttest::ScopedPriceObjectMakers makers;
    CServerDetailsInterestFieldList detailFields;
    detailFields.AddField(5000, 0);
    detailFields.AddField(5001, 0);
    CInstDetailsInterest details(&m_context, &m_grid, 3, 1, detailFields, false, kConnector, instrument, true);
    details.OnPlaced();
    details.Update();
    EXPECT_EQ(Cell(3, 1), L"abc");
    EXPECT_EQ(Cell(3, 2), L"42");
}

TEST_F(InstrumentGroupInterestTest, AttributeCellsOfAnotherPriceFormatShowNotAvailable)
{
    auto record = pricestest::Price(CPriceSpec{.side = kBidSide, .price = 250, .order = 1, .company = 6,
                                               .instrument = CInstLocator(10, 0, 0, 0, 0)});
    pricewindowtest::SetAttributeValues(*record, Database());
    Registry().Insert(record);
    CBidAskFieldsList fields;
    fields.AddField(4000, CBidAskFieldsList::SideBid);
    for (const int32_t format : {3, 9})
    {
        SetGroup({10}, format);
        CInstrumentGroupInterest& object = Place(fields, 1);
        object.Update();
        EXPECT_EQ(Cell(1, 1), format == 3 ? L"abc" : L"<n/a>") << format;
        CGXStyle style;
        m_grid.GetStyleRowCol(1, 1, style);
        EXPECT_EQ(style.GetIncludeReadOnly() && style.GetReadOnly(), format != 3) << format;
        m_objects.clear();
    }
}

TEST_F(InstrumentGroupInterestTest, AChangeRepaintsOnlyTheLineOfAShownInstrument)
{
    SetGroup({10, 11});
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 250, 1);
    AddPrice(CInstLocator(11, 0, 0, 0, 0), kBidSide, 99, 2);
    CInstrumentGroupInterest& object = Place(NamePriceFields(), 3);
    object.Update();
    m_grid.repainted.clear();

    // A price of an instrument the object does not show.
    const CZQRecord* unshown = AddPrice(CInstLocator(12, 0, 0, 0, 0), kBidSide, 70, 3);
    CInterestRefresh other;
    other.AddChange(InsertOf(*unshown));
    ASSERT_TRUE(object.IsAffectedBy(&other));
    object.Redraw(&other);
    EXPECT_TRUE(m_grid.repainted.empty());
    EXPECT_EQ(Cell(1, 2), L"250");
    EXPECT_EQ(Cell(2, 2), L"99");

    // A better bid of the second line's instrument.
    const CZQRecord* better = AddPrice(CInstLocator(11, 0, 0, 0, 0), kBidSide, 100, 4);
    CInterestRefresh shown;
    shown.AddChange(InsertOf(*better));
    object.Redraw(&shown);
    EXPECT_EQ(Cell(2, 2), L"100");
    EXPECT_TRUE(m_grid.WasRepainted(2, 2));
    EXPECT_FALSE(m_grid.WasRepainted(1, 2));
    // The written price cell carries the price's colours.
    CGXStyle style;
    m_grid.GetStyleRowCol(2, 2, style);
    EXPECT_NE(style.GetUserAttribute(CGXPriceColourAttribute::kUserAttributeId), nullptr);

    // The cells' instruments and prices, and their tips.
    CInstLocator locator;
    EXPECT_TRUE(object.GetLocatorAtCell(1, 3, locator));
    EXPECT_EQ(locator, CInstLocator(11, 0, 0, 0, 0));
    EXPECT_FALSE(object.GetLocatorAtCell(2, 0, locator)); // a line without an instrument
    const CZQRecord* price = nullptr;
    ASSERT_TRUE(object.ResolveCell(1, 1, 1, 3, locator, price));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->GetPriceLocator().GetOrderId().Get(), 4);
    ASSERT_TRUE(object.ResolveCell(1, 0, 3, 1, locator, price));
    EXPECT_EQ(price, nullptr);
    std::wstring tip;
    EXPECT_TRUE(object.GetCellTipText(1, 1, tip));
    EXPECT_EQ(tip.rfind(L"B11 (Bid)\nPrice: 100", 0), 0u) << std::string(tip.begin(), tip.end());
    uint32_t line = 9;
    EXPECT_TRUE(object.FindVisibleLine(CInstLocator(11, 0, 0, 0, 0), line));
    EXPECT_EQ(line, 1u);

    // Flags the object does not show ask for nothing.
    CInterestRefresh status;
    status.SetFlag(CInterestRefresh::StatusChanged);
    EXPECT_FALSE(object.IsAffectedBy(&status));
    CInterestRefresh newDay;
    newDay.SetFlag(CInterestRefresh::NewDay);
    EXPECT_FALSE(object.IsAffectedBy(&newDay));
}

TEST_F(InstrumentGroupInterestTest, APriceActionRepaintsOnlyTheLinesWhoseCopiesChangedUnlessAFieldReadsMore)
{
    const CInstLocator a10(10, 0, 0, 0, 0);
    SetGroup({10});
    AddPrice(a10, kBidSide, 100, 1);
    AddPrice(a10, kBidSide, 99, 2);
    AddPrice(a10, kBidSide, 98, 3);
    struct Case
    {
        const char* what;
        std::vector<int32_t> extra;
        bool narrow;
    };
    // The spacer and the scroll bar's field show nothing of a line's own;
    // the validity text reads the clock.
    const Case cases[] = {
        {"names and prices", {}, true},
        {"with the scroll bar's field", {static_cast<int32_t>(CInstrumentGroupInterest::kScrollBarField)}, true},
        {"with a spacer", {0}, true},
        {"with the validity", {23}, false},
    };
    int32_t order = 10;
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.what);
        CBidAskFieldsList fields = NamePriceFields();
        for (const int32_t id : each.extra)
            fields.AddField(id, CBidAskFieldsList::SideEither);
        interesttest::FakeTradingGrid grid;
        CInstrumentGroupInterest& object = Place(fields, 3, false, false, 3, &grid);
        object.Update();
        ASSERT_EQ(grid.GetValueRowCol(3, 2), L"98");
        grid.repainted.clear();
        // A bid below the depth leaves every line's copies as they were.
        const CZQRecord* below = AddPrice(a10, kBidSide, 90, order++);
        CInterestRefresh refresh;
        refresh.AddChange(InsertOf(*below));
        object.Redraw(&refresh);
        for (ROWCOL row = 1; row <= 3; ++row)
            EXPECT_EQ(grid.WasRepainted(row, 2), !each.narrow) << row;
        // A better bid moves every line.
        grid.repainted.clear();
        const CZQRecord* better = AddPrice(a10, kBidSide, 101, order++);
        CInterestRefresh moved;
        moved.AddChange(InsertOf(*better));
        object.Redraw(&moved);
        for (ROWCOL row = 1; row <= 3; ++row)
            EXPECT_TRUE(grid.WasRepainted(row, 2)) << row;
        EXPECT_EQ(grid.GetValueRowCol(1, 2), L"101");
        EXPECT_EQ(grid.GetValueRowCol(3, 2), L"99");
        ASSERT_TRUE(Registry().Remove(better->GetPriceLocator()));
        m_objects.clear();
    }
}

TEST_F(InstrumentGroupInterestTest, TypedCharactersFindTheFirstLineWhoseTextBeginsWithThem)
{
    SetGroup({10, 11, 12});
    for (int32_t id : {10, 11, 12})
        AddPrice(CInstLocator(static_cast<uint32_t>(id), 0, 0, 0, 0), kBidSide, 100 + id, id);
    CInstrumentGroupInterest& object = Place(NamePriceFields(), 3);
    object.Update();
    struct Step
    {
        ROWCOL startColumn;
        wchar_t key;
        ROWCOL row; // where the current cell is after the key
    };
    // Typed keys are upper-cased; the search is case-sensitive, so "CH"
    // finds no line; a price column is not searched.
    const Step steps[] = {{1, L'c', 3}, {1, L'h', 1}, {2, L'b', 1}};
    for (const Step& step : steps)
    {
        m_grid.SetCurrentCell(1, step.startColumn, gridmodel::kUpdateNone);
        object.OnKeyDown(nullptr, gui::WM_CHAR, step.key, 1, 0);
        ROWCOL row = 0;
        ROWCOL col = 0;
        ASSERT_TRUE(m_grid.GetCurrentCell(row, col));
        EXPECT_EQ(row, step.row) << static_cast<char>(step.key);
        EXPECT_EQ(col, step.startColumn) << static_cast<char>(step.key);
    }
}

TEST_F(InstrumentGroupInterestTest, CopiesAreUnnumberedListNewcomersAndGetTheScrollBarField)
{
    CInstrumentGroupInterest& object = Place(NamePriceFields(), 3, false, false);
    auto copy = object.Clone();
    const auto& copied = dynamic_cast<const CInstrumentGroupInterest&>(*copy);
    EXPECT_EQ(copied.GetObjectNumber(), -1);
    EXPECT_TRUE(copied.GetIncludeFlag());
    int32_t field = 0;
    int32_t side = 0;
    ASSERT_TRUE(copied.GetFieldSpecifics().GetAt(3, field, side));
    EXPECT_EQ(field, 29);
    EXPECT_TRUE(copied.GetGroupFilter().IsEqual(object.GetGroupFilter()));
    EXPECT_NE(&copied.GetGroupFilter(), &object.GetGroupFilter());

    // Only the totals line: no scroll bar.
    CInstrumentGroupInterest& totalsOnly = Place(NamePriceFields(), 0, true);
    auto second = totalsOnly.Clone();
    EXPECT_FALSE(dynamic_cast<const CInstrumentGroupInterest&>(*second).GetFieldSpecifics().Contains(29));
}

TEST_F(InstrumentGroupInterestTest, AFilterEqualToTheDefaultOneIsTheDefaultOne)
{
    CInstrumentGroupInterest& object = Place(NamePriceFields(), 3);
    auto same = std::make_unique<CGroupFilter>(object.GetDefaultGroupFilter());
    object.SetGroupFilter(std::move(same));
    EXPECT_TRUE(object.UsesDefaultFilter());
    auto own = std::make_unique<CGroupFilter>();
    own->Build(Database(), kGroupId, {CInstLocator(11, 0, 0, 0, 0)});
    object.SetGroupFilter(std::move(own));
    EXPECT_FALSE(object.UsesDefaultFilter());
    std::vector<CInstLocator> shown;
    object.CollectGroupInstruments(Session(), shown);
    EXPECT_EQ(shown, std::vector<CInstLocator>{CInstLocator(11, 0, 0, 0, 0)});
}

TEST_F(InstrumentGroupInterestTest, NamesDescriptionsAndCaptions)
{
    CInstrumentGroupInterest& object = Place(NamePriceFields(), 3);
    std::wstring name;
    object.GetName(name);
    EXPECT_EQ(name, L"Metals");
    std::wstring description;
    ASSERT_TRUE(object.GetCellDescription(0, 1, description));
    EXPECT_EQ(description, L"Instrument Group Object\nAccount: Ann\nGroup: Metals\nField: Price Value (Bid)");

    CInterestFieldList captions;
    object.AddFieldCaptions(captions);
    std::vector<int32_t> ids;
    captions.GetIds(ids);
    ASSERT_GE(ids.size(), 32u);
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.begin() + 4), (std::vector<int32_t>{0, 10, 20, 1}));
    std::wstring caption;
    ASSERT_TRUE(captions.Find(0, caption));
    EXPECT_EQ(caption, L"<Spacer>");
    CInterestFieldList attributes;
    EXPECT_TRUE(object.AddAttributeFieldCaptions(attributes));
    EXPECT_TRUE(attributes.ContainsEntry(39, L"All Attributes"));
    EXPECT_TRUE(attributes.ContainsEntry(4000, L"Ref"));

    // Without its session.
    m_sessions.RemoveSession(Session());
    object.GetName(name);
    EXPECT_EQ(name, L"Invalid Instrument Group");
    ASSERT_TRUE(object.GetCellDescription(0, 0, description));
    EXPECT_EQ(description, L"Instrument Group Object\nAccount: Unknown\nGroup: Unknown\nField: Instrument Name (Side)");
    m_sessions.AddSession(Session());
}
