// Formula data computed by libixion: what a cell shows after its formulas
// were computed, the error values for what cannot be computed, the bounds on
// nesting and dependency chains, and references rewritten by inserted and
// removed rows and columns.
#include "platform/gridmodel/GXFormulaSheet.h"
#include "platform/gridmodel/GXGridCore.h"

#include <gtest/gtest.h>

#include <string>

namespace gx_formula_test
{
using namespace gridmodel;

// A formula grid of the given size.
class GXFormulaGrid : public ::testing::Test
{
protected:
    void MakeGrid(ROWCOL rows, ROWCOL cols)
    {
        auto sheet = std::make_unique<CGXFormulaSheet>();
        sheet->StoreRowCount(rows);
        sheet->StoreColCount(cols);
        m_grid.GetParam()->SetData(std::move(sheet));
    }
    void Set(ROWCOL row, ROWCOL col, const std::wstring& value) { ASSERT_TRUE(m_grid.SetValueRange(CGXRange(row, col), value)); }
    std::wstring Shown(ROWCOL row, ROWCOL col) { return m_grid.GetValueRowCol(row, col); }
    CGXFormulaSheet& Sheet() { return static_cast<CGXFormulaSheet&>(m_grid.GetData()); }

    CGXGridCore m_grid;
};

TEST_F(GXFormulaGrid, ShowsComputedValuesAndErrorValues)
{
    MakeGrid(20, 5);
    Set(1, 1, L"1.5");
    Set(2, 1, L"2");
    Set(3, 1, L"text");
    Set(4, 1, L"0");
    struct Case
    {
        const wchar_t* formula;
        const wchar_t* shown;
        GXValueType type;
    };
    const Case cases[] = {
        {L"=SUM(A1:A2)", L"3.5", GXValueType::numeric},
        {L"=A1*2+A2/4", L"3.5", GXValueType::numeric},
        {L"=A2/A4", L"#DIV/0!", GXValueType::error},
        {L"=A1<A2", L"1", GXValueType::numeric},
        {L"=IF(A1>A2,\"big\",\"small\")", L"small", GXValueType::string},
        {L"=A3", L"text", GXValueType::string},
        {L"=MAX(A1,A2)", L"2", GXValueType::numeric},
        {L"=MIN(A1,A2,A4)", L"0", GXValueType::numeric},
        {L"=AVERAGE(A1:A2)", L"1.75", GXValueType::numeric},
        // An incomplete formula gets libixion's error value for it.
        {L"=SUM(", L"#NUM!", GXValueType::error},
        // Formulas libixion cannot read, or functions it does not compute.
        {L"=ABS(-1)", L"#NAME?", GXValueType::error},
        {L"=Other!A1", L"#NAME?", GXValueType::error},
        {L"=NOSUCHNAME+1", L"#NAME?", GXValueType::error},
        // A function called wrongly throws inside the library.
        {L"=IF(1)", L"#VALUE!", GXValueType::error},
        {L"=A1+#REF!", L"#REF!", GXValueType::error},
    };
    ROWCOL row = 1;
    for (const auto& c : cases)
        Set(row++, 3, c.formula);
    row = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.formula);
        const CGXStyle style = m_grid.LookupStyleRowCol(row++, 3);
        EXPECT_EQ(style.GetValue(), c.shown);
        EXPECT_EQ(style.GetValueType(), c.type);
    }
    // The formula view shows the formulas themselves.
    m_grid.GetParam()->SetViewMode(2);
    EXPECT_EQ(Shown(1, 3), L"=SUM(A1:A2)");
}

// MAX and MIN over ranges: numbers alone count, a range without numbers adds
// nothing (0 when nothing is left), and an error value in a range is passed on.
TEST_F(GXFormulaGrid, MaxAndMinReadTheNumbersOfRanges)
{
    MakeGrid(30, 10);
    // A1:B2 empty; C1:D2 numbers and text; E2 an error; F1:F2 formula results.
    Set(1, 3, L"3");
    Set(2, 3, L"-7");
    Set(1, 4, L"text");
    Set(1, 5, L"-2");
    Set(2, 5, L"=1/0");
    Set(1, 6, L"=C1*2");
    Set(2, 6, L"=\"99\"");
    struct Case
    {
        const wchar_t* formula;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"=MAX(A1:B2)", L"0"},
        {L"=MIN(A1:B2)", L"0"},
        {L"=MAX(C1:D2)", L"3"},
        {L"=MIN(C1:D2)", L"-7"},
        {L"=MAX(A1:B2,-5)", L"-5"},
        {L"=MIN(A1:B2,C1:D2,E1)", L"-7"},
        {L"=MAX(F1:F2)", L"6"},
        {L"=MAX(C1:D2)*10+MIN(1,MAX(A1:B2))", L"30"},
        {L"=MAX(C1:C2,E1:E1)", L"3"},
        {L"=MIN(E1:E2)", L"#DIV/0!"},
        {L"=MAX(C1:F2)", L"#DIV/0!"},
        {L"=IF(MAX(A1:B2)>0,1,2)", L"2"},
    };
    ROWCOL row = 1;
    for (const auto& c : cases)
        Set(row++, 8, c.formula);
    row = 1;
    for (const auto& c : cases)
        EXPECT_EQ(Shown(row++, 8), c.shown) << c.formula;

    // Each recalculation reads the ranges again.
    Set(1, 1, L"12");
    EXPECT_EQ(Shown(1, 8), L"12");
    EXPECT_EQ(Shown(2, 8), L"12");
    EXPECT_EQ(Shown(12, 8), L"1");
    Set(1, 1, L"");
    EXPECT_EQ(Shown(1, 8), L"0");

    // A range read whole counts against the recalculation's work.
    MakeGrid(30, 10);
    Sheet().SetMaxRecalcWork(50);
    Set(1, 1, L"1");
    Set(20, 1, L"=MAX(A1:J10)");
    Set(20, 2, L"=MAX(A1:B2)");
    EXPECT_EQ(Shown(20, 1), L"#N/A");
    EXPECT_EQ(Shown(20, 2), L"1");
}

// MAX and MIN read a range as SUM does: each cell counted once against the
// recalculation's work, and the texts in it passed over without being read
// (long text results beside the numbers do not make the formula too long).
TEST_F(GXFormulaGrid, MaxAndMinCountARangeOnceAndReadNoTextInIt)
{
    MakeGrid(30, 10);
    Sheet().SetMaxRecalcWork(60);
    for (ROWCOL row = 1; row <= 20; ++row)
        Set(row, 1, std::to_wstring(row));
    Set(25, 1, L"=MAX(A1:A20)");
    Set(25, 2, L"=SUM(A1:A20)");
    EXPECT_EQ(Shown(25, 1), L"20");
    EXPECT_EQ(Shown(25, 2), L"210");

    MakeGrid(30, 10);
    Set(1, 4, std::wstring(8191, L'x'));
    for (ROWCOL row = 1; row <= 9; ++row)
        Set(row, 2, L"=$D$1&$D$1");
    Set(10, 2, L"5");
    Set(12, 2, L"=MAX(B1:B10)");
    Set(13, 2, L"=MIN(B1:B10,7)");
    EXPECT_EQ(Shown(1, 2).size(), 2 * 8191u);
    EXPECT_EQ(Shown(12, 2), L"5");
    EXPECT_EQ(Shown(13, 2), L"5");
}

TEST_F(GXFormulaGrid, ValuesFollowChangedCellsOnTheNextRead)
{
    MakeGrid(5, 5);
    Set(1, 1, L"2");
    Set(1, 2, L"=A1*10");
    EXPECT_EQ(Shown(1, 2), L"20");
    Set(1, 1, L"3");
    EXPECT_EQ(Shown(1, 2), L"30");

    // Computed on request only: a change shows after Recalc.
    Sheet().SetRecalcMode(CGXFormulaSheet::recalcOnRequest);
    Set(1, 1, L"4");
    EXPECT_EQ(Shown(1, 2), L"30");
    m_grid.Recalc();
    EXPECT_EQ(Shown(1, 2), L"40");
}

TEST_F(GXFormulaGrid, CyclesAndTheirReadersShowAnErrorInsteadOfHanging)
{
    MakeGrid(5, 5);
    Set(1, 1, L"=B1+1");
    Set(1, 2, L"=A1+1");
    Set(1, 3, L"=A1*2");
    Set(2, 1, L"=A2");
    Set(3, 1, L"7");
    Set(3, 2, L"=A3+1");
    EXPECT_EQ(Shown(1, 1), L"#REF!");
    EXPECT_EQ(Shown(1, 2), L"#REF!");
    EXPECT_EQ(Shown(1, 3), L"#REF!");
    EXPECT_EQ(Shown(2, 1), L"#REF!");
    EXPECT_EQ(Shown(3, 2), L"8");
}

TEST_F(GXFormulaGrid, AChainDeeperThanTheBoundShowsNotAvailable)
{
    MakeGrid(30, 2);
    Sheet().SetMaxChainDepth(10);
    Set(1, 1, L"1");
    for (ROWCOL row = 2; row <= 12; ++row)
        Set(row, 1, L"=A" + std::to_wstring(row - 1) + L"+1");
    // Rows 2 to 11 are ten formulas deep at most; row 12 is the eleventh.
    EXPECT_EQ(Shown(11, 1), L"11");
    EXPECT_EQ(Shown(12, 1), L"#N/A");
    Set(13, 1, L"=A12");
    EXPECT_EQ(Shown(13, 1), L"#N/A");
    // A formula beside the chain reaching the bound is computed.
    Set(1, 2, L"=A10");
    EXPECT_EQ(Shown(1, 2), L"10");
}

TEST_F(GXFormulaGrid, LongAndDeeplyNestedFormulasAreBounded)
{
    MakeGrid(5, 2);
    Set(1, 1, L"1");
    const size_t nesting = CGXFormulaSheet::kMaxNesting;
    const std::wstring nested = L"=" + std::wstring(nesting, L'(') + L"A1" + std::wstring(nesting, L')');
    const std::wstring tooNested = L"=" + std::wstring(nesting + 1, L'(') + L"A1" + std::wstring(nesting + 1, L')');
    Set(2, 1, nested);
    Set(3, 1, tooNested);
    EXPECT_EQ(Shown(2, 1), L"1");
    EXPECT_EQ(Shown(3, 1), L"#NAME?");

    // The longest formula accepted: a long product and a long run of signs
    // (both recurse inside the library).
    std::wstring product = L"=A1";
    while (product.size() + 3 <= CGXFormulaSheet::kMaxFormulaLength + 1)
        product += L"*A1";
    Set(4, 1, product);
    EXPECT_EQ(Shown(4, 1), L"1");
    Set(5, 1, L"=" + std::wstring(CGXFormulaSheet::kMaxFormulaLength - 2, L'-') + L"A1");
    EXPECT_EQ(m_grid.LookupStyleRowCol(5, 1).GetValueType(), GXValueType::error);
    Set(5, 2, product + L"*A1");
    EXPECT_EQ(Shown(5, 2), L"#NAME?");
}

// Formulas are computed on the cells in use, whatever the grid's size: ranges
// and references beyond them read empty cells without visiting them.
TEST_F(GXFormulaGrid, TheCellsInUseAreComputedWhateverTheGridsSize)
{
    MakeGrid(CGXData::kMaxRowCount, CGXData::kMaxColCount);
    Set(1, 1, L"1.5");
    Set(2, 1, L"2");
    Set(3000, 26, L"4");
    Set(3, 1, L"text");
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"=SUM(A1:Z16384)", L"7.5"},
        {L"=SUM(A:A)", L"3.5"},
        {L"=COUNTA(A1:Z16384)", L"4"},
        {L"=SUM(AB1:AMJ16384)", L"0"},
        {L"=AMJ16384+1", L"1"},
        {L"=A15000&\"x\"", L"x"},
        {L"=A16385", L"#REF!"},
        {L"=AMK1", L"#REF!"},
    };
    ROWCOL row = 1;
    for (const auto& c : cases)
        Set(row++, 27, c.first);
    row = 1;
    for (const auto& c : cases)
        EXPECT_EQ(Shown(row++, 27), c.second) << c.first;
    // A value typed beyond the cells in use is read by the formulas; the sum
    // beside the cells now spans 16 million cells in use, and is refused.
    Set(16384, 1024, L"10");
    EXPECT_EQ(Shown(5, 27), L"11");
    EXPECT_EQ(Shown(4, 27), L"#N/A");
    EXPECT_EQ(Shown(1, 27), L"7.5");
}

// One recalculation does a bounded amount of work: a range too large is
// refused before any of its cells is read (its formula alone shows "#N/A"),
// and once the bound is spent the formulas left show "#N/A"; the next
// recalculation starts afresh.
TEST_F(GXFormulaGrid, ARecalculationDoesABoundedAmountOfWork)
{
    MakeGrid(CGXData::kMaxRowCount, CGXData::kMaxColCount);
    Set(CGXData::kMaxRowCount, CGXData::kMaxColCount, L"1");
    Set(1, 1, L"=SUM(B1:AMJ16384)");
    Set(2, 1, L"=AMJ16384*2");
    EXPECT_EQ(Shown(1, 1), L"#N/A");
    EXPECT_EQ(Shown(2, 1), L"2");

    MakeGrid(100, 5);
    Sheet().SetMaxRecalcWork(1000);
    for (ROWCOL row = 1; row <= 100; ++row)
        Set(row, 1, L"1");
    // Each sum reads a range of 100 cells.
    for (ROWCOL row = 1; row <= 12; ++row)
        Set(row, 2, L"=SUM(A1:A100)");
    size_t computed = 0, refused = 0;
    for (ROWCOL row = 1; row <= 12; ++row)
    {
        const std::wstring shown = Shown(row, 2);
        computed += shown == L"100";
        refused += shown == L"#N/A";
    }
    EXPECT_GT(computed, 0u);
    EXPECT_LT(computed, 10u);
    EXPECT_EQ(computed + refused, 12u);
    Sheet().SetMaxRecalcWork(CGXFormulaSheet::kMaxRecalcWork);
    for (ROWCOL row = 1; row <= 12; ++row)
        EXPECT_EQ(Shown(row, 2), L"100") << row;
}

// Joined texts are bounded: a result longer than the bound, or a formula that
// reads too much text on the way, shows "#VALUE!" and never grows further.
TEST_F(GXFormulaGrid, JoinedTextsAreBounded)
{
    MakeGrid(10, 2);
    Set(1, 1, std::wstring(8000, L'x'));
    const auto join = [](const std::wstring& cell, size_t count) {
        std::wstring formula = L"=" + cell;
        for (size_t i = 1; i < count; ++i)
            formula += L"&" + cell;
        return formula;
    };
    Set(2, 1, join(L"A1", 4));
    Set(3, 1, join(L"A1", 5));
    Set(4, 1, join(L"A1", 2730));
    Set(5, 1, L"=A4&A4");
    Set(6, 1, L"=LEN(A2)");
    Set(7, 1, L"=CONCATENATE(A2,A2)");
    Set(8, 1, join(L"A2", 2730));
    EXPECT_EQ(Shown(2, 1).size(), 32000u);
    EXPECT_EQ(Shown(3, 1), L"#VALUE!");
    EXPECT_EQ(Shown(4, 1), L"#VALUE!");
    EXPECT_EQ(m_grid.LookupStyleRowCol(5, 1).GetValueType(), GXValueType::error);
    EXPECT_EQ(Shown(6, 1), L"32000");
    EXPECT_EQ(Shown(7, 1), L"#VALUE!");
    EXPECT_EQ(Shown(8, 1), L"#VALUE!");
}

// The text of a whole recalculation is bounded too: many cells each joining
// a long text within the bound of one formula stop growing the sheet once
// the recalculation's texts are spent (the rest show "#VALUE!"); the next
// recalculation starts afresh.
TEST_F(GXFormulaGrid, TheTextsOfOneRecalculationAreBounded)
{
    const ROWCOL rows = 400;
    MakeGrid(rows, 2);
    Sheet().SetRecalcMode(CGXFormulaSheet::recalcOnRequest);
    const std::wstring text(8191, L'x');
    Set(1, 1, text);
    for (ROWCOL row = 1; row <= rows; ++row)
        Set(row, 2, L"=$A$1&$A$1&$A$1&$A$1");
    const auto count = [&] {
        m_grid.Recalc();
        size_t joined = 0, refused = 0;
        for (ROWCOL row = 1; row <= rows; ++row)
        {
            const std::wstring shown = Shown(row, 2);
            joined += shown.size() == 4 * text.size();
            refused += shown == L"#VALUE!";
        }
        EXPECT_EQ(joined + refused, rows);
        EXPECT_GT(joined, 0u);
        EXPECT_GT(refused, 0u);
        EXPECT_LE(joined * 4 * text.size(), CGXFormulaSheet::kMaxRecalcText);
        return joined;
    };
    const size_t first = count();
    Set(1, 1, text.substr(1) + L"y");
    EXPECT_EQ(count(), first);
    // Formulas without text are not held back.
    Set(rows, 1, L"=2*3");
    m_grid.Recalc();
    EXPECT_EQ(Shown(rows, 1), L"6");
}

TEST_F(GXFormulaGrid, ReferencesFollowInsertedAndRemovedRowsAndColumns)
{
    MakeGrid(10, 5);
    Set(2, 1, L"5");
    Set(3, 1, L"6");
    Set(4, 1, L"7");
    Set(1, 3, L"=SUM(A2:A4) + $A$3*2");
    Set(1, 4, L"=A3");
    Set(1, 5, L"=A2");
    EXPECT_EQ(Shown(1, 3), L"30");

    ASSERT_TRUE(m_grid.InsertRows(3, 2));
    // Blanks and letter case stay as written; only references change.
    EXPECT_EQ(m_grid.GetValueRowCol(1, 3), L"30");
    m_grid.GetParam()->SetViewMode(2);
    EXPECT_EQ(Shown(1, 3), L"=SUM(A2:A6) + $A$5*2");
    EXPECT_EQ(Shown(1, 4), L"=A5");

    // Removing the row a reference points to leaves "#REF!" in its place.
    ASSERT_TRUE(m_grid.RemoveRows(5, 5));
    EXPECT_EQ(Shown(1, 4), L"=#REF!");
    EXPECT_EQ(Shown(1, 3), L"=SUM(A2:A5) + #REF!*2");
    EXPECT_EQ(Shown(1, 5), L"=A2");
    m_grid.GetParam()->SetViewMode(1);
    EXPECT_EQ(Shown(1, 4), L"#REF!");
    EXPECT_EQ(Shown(1, 3), L"#REF!");
    EXPECT_EQ(Shown(1, 5), L"5");

    ASSERT_TRUE(m_grid.RemoveCols(1, 1));
    m_grid.GetParam()->SetViewMode(2);
    EXPECT_EQ(Shown(1, 4), L"=#REF!");
    EXPECT_EQ(Shown(1, 2), L"=SUM(#REF!) + #REF!*2");
}

TEST_F(GXFormulaGrid, CopiedFormulasMoveTheirRelativeReferences)
{
    MakeGrid(10, 5);
    Set(1, 1, L"1");
    Set(2, 1, L"2");
    Set(1, 2, L"=A1+$A$1");
    ASSERT_TRUE(m_grid.CopyCells(CGXRange(1, 2), 2, 2));
    EXPECT_EQ(Shown(2, 2), L"3");
    m_grid.GetParam()->SetViewMode(2);
    EXPECT_EQ(Shown(2, 2), L"=A2+$A$1");
}
}
