// Typing prices into price entry cells: the price syntax under either
// separator, what a confirmed text commits to the object under the cell,
// large-volume shortcuts, and the keys that commit, stay or drop the edit.

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include "grid/views/DesignModeGridWindow.h"
#include "grid/views/DirectPriceEntryObject.h"
#include "grid/views/GXPriceEditControl.h"
#include "grid/views/TradingGridWindow.h"
#include "grid/workbook/GridSheet.h"
#include "platform/gui/QtText.h"
#include "tests/grid/GridTesting.h"
#include "tests/support/FakeUserLocale.h"
#include "tests/support/gui/GuiTest.h"

namespace price_edit_control_test
{
using gridmodel::ROWCOL;

const testsupport::FakeUserLocale::Symbols kFullStop{L'.', L',', "\3"};
const testsupport::FakeUserLocale::Symbols kComma{L',', L'.', "\3"};

TEST(PriceSyntaxTest, TextsReadAsPricesUnderEachSeparator)
{
    struct Case
    {
        bool commaLocale;
        bool star;
        const wchar_t* text;
        bool valid;
    };
    const Case cases[] = {
        {false, true, L"12.5*", true}, {false, true, L"-.5", true},  {false, true, L"1*2", false},
        {false, false, L"12*", false}, {false, true, L"", true},     {false, true, L"-", true},
        {false, true, L"1.2.3", false}, {false, true, L"--1", false}, {false, true, L"1,25", false},
        {true, true, L"1,25", true},   {true, true, L"1.25", true},  {true, false, L"1,2*", false},
        {false, true, L"x", false},    {false, true, L"12**", false},
    };
    for (const Case& c : cases)
    {
        testsupport::FakeUserLocale locale(c.commaLocale ? kComma : kFullStop, kFullStop);
        CGXPriceEditControl control(CGXPriceEditControl::kNumberId, 0, true, c.star);
        EXPECT_EQ(control.MatchesPriceSyntax(c.text), c.valid) << gui::ToQString(c.text).toStdString();
    }
}

TEST(PriceSyntaxTest, CommittedValueIsCutToFourDecimals)
{
    struct Case
    {
        bool commaLocale;
        const wchar_t* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {false, L"1.23456", 1.2345}, {false, L"12.5*", 12.5}, {false, L"-.5", -0.5}, {true, L"1,25", 1.25},
        {true, L"1.25", 1.25},       {false, L"", {}},        {false, L"-", {}},     {false, L".", {}},
        {true, L",", {}},
    };
    for (const Case& c : cases)
    {
        testsupport::FakeUserLocale locale(c.commaLocale ? kComma : kFullStop, kFullStop);
        CGXPriceEditControl control(CGXPriceEditControl::kNumberId, 0, true, true);
        double value = 0;
        const bool read = control.ReadCommitValue(c.text, value);
        EXPECT_EQ(read, c.value.has_value()) << gui::ToQString(c.text).toStdString();
        if (read && c.value)
            EXPECT_DOUBLE_EQ(value, *c.value);
    }
}

// Under regional settings with a decimal comma and no group symbol
// (Portuguese), a typed comma is the decimal symbol in either cell kind.
TEST(PriceSyntaxTest, ADecimalCommaWithoutAGroupSymbolCommitsAsTyped)
{
    testsupport::PinnedEnvironmentLocale pinned("pt_PT.UTF-8");
    for (const uint32_t id : {CGXPriceEditControl::kNumberId, CGXPriceEditControl::kCurrencyId})
    {
        CGXPriceEditControl control(id, id == CGXPriceEditControl::kNumberId ? 0 : 1, true, true);
        for (const auto& [text, expected] : {std::pair{L"1,5", 1.5}, std::pair{L"101,25*", 101.25}})
        {
            double value = 0;
            EXPECT_TRUE(control.ReadCommitValue(text, value)) << id;
            EXPECT_DOUBLE_EQ(value, expected) << id;
        }
    }
}

// An instrument-details object that records what the cells hand it.
class CEntryObject : public gridtest::TestObject, public IDirectPriceEntryObject
{
public:
    CEntryObject() : gridtest::TestObject(3, 3) {}
    bool allows = true;
    struct CCommit
    {
        ROWCOL row, col;
        double value;
        bool starAllowed, endsWithStar;
    };
    std::vector<CCommit> commits;
    int begun = 0;
    int doubleClicks = 0;

    bool AllowsDirectPriceEntry() const override { return allows; }
    bool CanEditCell(ROWCOL, ROWCOL) const override { return true; }
    void BeginCellEdit(ROWCOL, ROWCOL) override { ++begun; }
    void CommitCellValue(ROWCOL row, ROWCOL col, double value, bool starAllowed, bool endsWithStar,
                         CGXPriceEditControl&) override
    {
        commits.push_back({row, col, value, starAllowed, endsWithStar});
    }
    bool OnPriceCellDoubleClick(ROWCOL, ROWCOL, bool, CGXPriceEditControl&) override
    {
        ++doubleClicks;
        return true;
    }
};

class CPriceSheetView : public gui::CGXGridView, public ITradingGridWindow, public IDesignModeGridWindow
{
public:
    explicit CPriceSheetView(CGridSheet& shown) : sheet(shown)
    {
        SetParam(&sheet.GetParam(), false);
        SetRowCount(6, gridmodel::kUpdateNone);
        SetColCount(4, gridmodel::kUpdateNone);
        sheet.AttachGrid(this);
    }
    ~CPriceSheetView() override { sheet.AttachGrid(nullptr); }
    CGridSheet* GetSheet() const override { return &sheet; }
    ROWCOL GetLastVisibleRow() const override { return 6; }
    ROWCOL GetLastVisibleCol() const override { return 4; }
    bool IsDocumentModified() const override { return false; }
    void SetDocumentModified(bool) override {}
    void PostRecalcSheet(bool) override {}
    bool IsDesignMode() const override { return false; }
    CGridSheet& sheet;
};

struct PriceEntryCellTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    testsupport::FakeUserLocale locale{kFullStop, kFullStop};
    CGridSheet sheet{0};
    CPriceSheetView view{sheet};
    CEntryObject* object = nullptr;
    CGXPriceEditControl* control = nullptr;

    void SetUp() override
    {
        auto placed = std::make_unique<CEntryObject>();
        placed->SetTopLeft(1, 1);
        object = placed.get();
        sheet.AddDispObj(std::move(placed));
        auto edit = std::make_unique<CGXPriceEditControl>(CGXPriceEditControl::kNumberId, 0, true, true);
        control = edit.get();
        view.RegisterControl(std::move(edit));
        gridmodel::CGXStyle style;
        style.SetControl(CGXPriceEditControl::kNumberId).SetValue(std::wstring(L"'101.5"));
        view.SetStyleRange(gridmodel::CGXRange(1, 1, 3, 3), &style);
        view.resize(400, 200);
        view.show();
        view.SetCurrentCell(2, 2);
        view.setFocus();
        testsupport::ProcessEvents();
    }

    QLineEdit* Editor() const { return view.IsCurrentCellEditing() ? view.findChild<QLineEdit*>() : nullptr; }

    // Types into the idle cell (the first character starts the edit), then
    // into the edit window.
    void Type(const QString& keys)
    {
        for (QChar ch : keys)
        {
            QWidget* target = Editor() ? static_cast<QWidget*>(Editor()) : static_cast<QWidget*>(&view);
            QTest::keyClick(target, ch.toLatin1());
        }
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = Editor() ? static_cast<QWidget*>(Editor()) : static_cast<QWidget*>(&view);
        QTest::keyClick(target, key, modifiers);
        testsupport::ProcessEvents();
    }
};

TEST_F(PriceEntryCellTest, ConfirmedTextsCommitAndOthersDoNot)
{
    struct Case
    {
        const char* typed;
        Qt::Key confirm;
        std::optional<double> value;
        bool star;
    };
    const Case cases[] = {
        {"12.5*", Qt::Key_Tab, 12.5, true},    {"1.23456", Qt::Key_Return, 1.2345, false},
        {"5", Qt::Key_Escape, {}, false},      {"-", Qt::Key_Tab, {}, false},
        {"7", Qt::Key_Down, 7.0, false},       {"1x2", Qt::Key_Tab, 12.0, false},
    };
    for (const Case& c : cases)
    {
        object->commits.clear();
        view.SetCurrentCell(2, 2);
        Type(QString::fromLatin1(c.typed));
        ASSERT_NE(Editor(), nullptr) << c.typed;
        Press(c.confirm);
        EXPECT_FALSE(view.IsCurrentCellEditing()) << c.typed;
        if (c.value)
        {
            ASSERT_EQ(object->commits.size(), 1u) << c.typed;
            EXPECT_DOUBLE_EQ(object->commits[0].value, *c.value);
            EXPECT_EQ(object->commits[0].endsWithStar, c.star);
            EXPECT_TRUE(object->commits[0].starAllowed);
            EXPECT_EQ(object->commits[0].row, 2u);
        }
        else
            EXPECT_TRUE(object->commits.empty()) << c.typed;
        // Nothing is stored into the cell.
        EXPECT_EQ(view.GetValueRowCol(2, 2), L"'101.5");
    }
}

TEST_F(PriceEntryCellTest, LargeVolumeKeyAddsZerosAndIsNotTyped)
{
    Type(QStringLiteral("12"));
    Press(Qt::Key_K);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->text(), QStringLiteral("12000"));
    EXPECT_EQ(Editor()->cursorPosition(), 5);
    // A selection collapses to its start on any non-digit key.
    Editor()->setSelection(1, 3);
    Press(Qt::Key_Shift);
    EXPECT_FALSE(Editor()->hasSelectedText());
    EXPECT_EQ(Editor()->cursorPosition(), 1);
    Press(Qt::Key_Tab);
    ASSERT_EQ(object->commits.size(), 1u);
    EXPECT_DOUBLE_EQ(object->commits[0].value, 12000);
}

TEST_F(PriceEntryCellTest, IdleCellRefusesLettersAndObjectsWithoutDirectEntry)
{
    Type(QStringLiteral("x"));
    EXPECT_FALSE(view.IsCurrentCellEditing());
    object->allows = false;
    Type(QStringLiteral("5"));
    EXPECT_FALSE(view.IsCurrentCellEditing());
    EXPECT_EQ(object->begun, 0);
    // Such an object takes the double-click itself.
    EXPECT_TRUE(control->OnDoubleClick(view, 2, 2));
    EXPECT_EQ(object->doubleClicks, 1);
}

TEST_F(PriceEntryCellTest, InPlaceArrowsStayInTheCellTypingArrowsLeaveIt)
{
    Press(Qt::Key_F2);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(control->GetEditMode(), CGXPriceEditControl::inPlaceMode);
    EXPECT_EQ(Editor()->text(), QStringLiteral("101.5"));
    Editor()->setCursorPosition(0);
    Press(Qt::Key_Left);
    EXPECT_TRUE(view.IsCurrentCellEditing());
    Press(Qt::Key_Up);
    EXPECT_TRUE(view.IsCurrentCellEditing());
    // Leaving by Escape commits nothing, even after a change.
    Type(QStringLiteral("9"));
    Press(Qt::Key_Escape);
    EXPECT_TRUE(object->commits.empty());
    EXPECT_FALSE(control->IsModified());

    Type(QStringLiteral("3"));
    Press(Qt::Key_Left);
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(view.GetCurrentCell(row, col));
    EXPECT_EQ(col, 1u);
    ASSERT_EQ(object->commits.size(), 1u);
    EXPECT_DOUBLE_EQ(object->commits[0].value, 3);
}
}
