#include "ui/hover/HoverKeypad.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Edit.h"
#include "platform/windowing/Keyboard.h"
#include "tests/support/ScopedUserSymbols.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/ui/HoverTestSupport.h"
#include "ui/edits/DoubleEditWnd.h"
#include "ui/hover/HoverSubclassMgr.h"
#include "ui/hover/KeypadImageStore.h"
#include "ui/hover/PDTSSpinButtonCtrl.h"
#include "ui/edits/TreasuryEditWnd.h"

namespace
{
// The key strokes a field receives, as "down"/"up", the Qt key and whether
// they came as keys of the numeric keypad or with Shift.
class CStrokeLog : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        std::string stroke = event->type() == QEvent::KeyPress ? "down " : "up ";
        stroke += key->key() == Qt::Key_Shift ? "Shift" : QKeySequence(key->key()).toString().toStdString();
        if (key->modifiers() & Qt::KeypadModifier)
            stroke += " keypad";
        if (key->key() != Qt::Key_Shift && (key->modifiers() & Qt::ShiftModifier))
            stroke += " shifted";
        strokes.push_back(stroke);
        return false;
    }
    std::vector<std::string> strokes;
};

// A number field reading ':' as its decimal character (one that needs Shift).
class CColonEdit : public CDoubleEdit
{
public:
    wchar_t GetDecimalSeparator() const override { return L':'; }
};
class CColonEditWnd : public CDoubleEditWnd
{
public:
    explicit CColonEditWnd(QWidget* parent) : CDoubleEditWnd(parent) {}
    CNumEdit& GetNumEdit() override { return m_colon; }

private:
    CColonEdit m_colon;
};

CNumEditWnd* MakeDecimalField(QWidget& parent, double value, double maximum)
{
    auto* field = new CDoubleEditWnd(value, 0, 4, 0, maximum, &parent);
    field->GetNumEdit().SetValue(value);
    return field;
}

class HoverKeypadTest : public ::testing::Test
{
protected:
    HoverKeypadTest()
    {
        window.resize(420, 240);
        price = MakeDecimalField(window, 1, 100);
        price->setGeometry(210, 10, 100, 22);
        quantity = MakeDecimalField(window, 5, 1000);
        quantity->setGeometry(210, 40, 100, 22);
        EXPECT_TRUE(keypad.Create(5, 5, &window));
        keypad.AttachEdit(price, true);
        keypad.AttachEdit(quantity, false);
        keypad.m_minimum = 0;
        keypad.m_maximum = 100;
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    ~HoverKeypadTest() override { CHoverSubclassMgr::DeleteInstance(); }

    void Focus(QWidget* field)
    {
        field->setFocus();
        testsupport::ProcessEvents();
        ASSERT_EQ(QApplication::focusWidget(), field);
    }
    // A click on the key of that index.
    void Press(int index) { hovertest::Click(*keypad.GetKey(index), QPoint(5, 5)); }
    static std::wstring Text(QWidget* field) { return static_cast<CNumEditWnd*>(field)->GetText(); }
    static double Value(QWidget* field) { return static_cast<CNumEditWnd*>(field)->GetNumEdit().GetValue(); }

    testsupport::ScopedUserSymbols symbols{{L'.', L',', "\3"}, {L'.', L',', "\3"}, false};
    hovertest::CKitFixture kit;
    QWidget window;
    CNumEditWnd* price;
    CNumEditWnd* quantity;
    CHoverKeypad keypad;
};

TEST_F(HoverKeypadTest, KeysAreLaidOutWithTheirIdsAndFaces)
{
    Focus(quantity);
    struct Case
    {
        int index;
        unsigned id;
        QRect rect;
        const wchar_t* label;
        QSize face;
    } cases[] = {
        {0, 15, {0, 0, 40, 20}, L"+0.5", {40, 20}},      {1, 20, {0, 20, 40, 20}, L"-0.5", {40, 20}},
        {9, 24, {160, 20, 40, 20}, L"-0.025", {40, 20}}, {17, 7, {70, 45, 40, 40}, L"7", {40, 40}},
        {10, 0, {70, 180, 85, 40}, L"0", {85, 40}},       {20, 10, {160, 180, 40, 40}, L".", {40, 40}},
        {21, 11, {25, 135, 40, 40}, L"+/-", {40, 40}},    {22, 12, {0, 90, 65, 40}, L"CE", {65, 40}},
        {23, 13, {0, 45, 65, 40}, L"AC", {65, 40}},
    };
    EXPECT_EQ(keypad.geometry(), QRect(5, 5, 200, 220));
    for (const Case& c : cases)
    {
        const CKeypadHoverButton& key = *keypad.GetKey(c.index);
        EXPECT_EQ(key.GetControlId(), c.id) << c.index;
        EXPECT_EQ(key.geometry(), c.rect) << c.index;
        EXPECT_EQ(key.GetWindowText(), c.label) << c.index;
        ASSERT_NE(key.GetImageList(), nullptr);
        EXPECT_EQ(key.GetImageList()->GetImageCount(), 2) << "at rest and pressed";
        EXPECT_EQ(QSize(key.GetImageList()->GetImageSize().cx, key.GetImageList()->GetImageSize().cy), c.face);
        EXPECT_TRUE(key.GetFlags() & CHoverButton::kPressOnDown);
        EXPECT_EQ(key.isEnabled(), c.index >= 10) << "step keys only for a field that allows steps";
    }
    EXPECT_EQ((*KeypadImageStore())->filled, true);
}

TEST_F(HoverKeypadTest, DigitsAndBackspaceReachTheFocusedFieldAsKeyStrokes)
{
    CStrokeLog log;
    price->installEventFilter(&log);
    Focus(price);
    price->SetText(L"");
    Press(17);
    EXPECT_EQ(log.strokes, (std::vector<std::string>{"down 7 keypad", "up 7 keypad"}));
    Press(20);
    Press(15);
    EXPECT_EQ(Text(price), L"7.5");
    EXPECT_EQ(QApplication::focusWidget(), price) << "the keypad takes no focus";
    Press(22);
    EXPECT_EQ(Text(price), L"7.");
    EXPECT_EQ(log.strokes.back(), "up Backspace");
    Press(23);
    EXPECT_EQ(Text(price), L"");

    // Without an attached field in focus the keys go to the target.
    QWidget* outside = new gui::CEdit(&window);
    outside->setGeometry(210, 100, 80, 22);
    outside->show();
    Focus(outside);
    Press(13);
    EXPECT_EQ(Text(quantity), L"5") << "no target yet: nothing happens";
    keypad.SetTarget(quantity);
    Press(18);
    EXPECT_EQ(QApplication::focusWidget(), quantity);
    EXPECT_EQ(Text(quantity), L"58");
}

TEST_F(HoverKeypadTest, TheDecimalKeyFollowsTheFocusedFieldsSeparator)
{
    CStrokeLog log;
    {
        testsupport::ScopedUserSymbols comma{{L',', L'.', "\3"}, {L',', L'.', "\3"}, false};
        auto* field = MakeDecimalField(window, 0, 100);
        field->show();
        keypad.AttachEdit(field, true);
        field->installEventFilter(&log);
        Focus(field);
        EXPECT_EQ(keypad.GetKey(20)->GetWindowText(), L",");
        EXPECT_EQ(keypad.GetStepText(0), L"+0,5");
        field->SetText(L"3");
        field->setCursorPosition(1);
        Press(20);
        EXPECT_EQ(log.strokes, (std::vector<std::string>{"down ,", "up ,"})) << "',' needs no Shift";
        EXPECT_EQ(Text(field), L"3,");
        delete field;
    }

    // A decimal character typed with Shift is wrapped in Shift's press and release.
    log.strokes.clear();
    auto* colon = new CColonEditWnd(&window);
    colon->show();
    keypad.AttachEdit(colon, false);
    colon->installEventFilter(&log);
    Focus(colon);
    Press(20);
    EXPECT_EQ(log.strokes, (std::vector<std::string>{"down Shift", "down : shifted", "up : shifted", "up Shift"}));
}

TEST_F(HoverKeypadTest, StepKeysFollowTheFieldsAllowanceAndMoveByTicks)
{
    Focus(quantity);
    EXPECT_FALSE(keypad.GetKey(0)->isEnabled());
    Focus(price);
    EXPECT_TRUE(keypad.GetKey(0)->isEnabled());

    // Without bands, "+0.5" is 50 ticks of 0.01 and "-0.1" 10 ticks, kept in range.
    Press(0);
    EXPECT_DOUBLE_EQ(Value(price), 1.5);
    Press(5);
    EXPECT_DOUBLE_EQ(Value(price), 1.4);
    keypad.m_maximum = 1.6;
    Press(0);
    EXPECT_DOUBLE_EQ(Value(price), 1.6);

    // A label that does not read as an amount steps nothing.
    keypad.SetStepText(0, 0, L"+abc");
    Press(0);
    EXPECT_DOUBLE_EQ(Value(price), 1.6);

    // With bands the labels are tick counts.
    keypad.m_maximum = 100;
    using CPrice = CPriceStepping::CPrice;
    keypad.m_stepping.SetBands({{CPrice(10, 1), CPrice(1, 100)}});
    keypad.m_stepping.SetDefaultStep(CPrice(1, 10));
    keypad.SetStepText(0, 0, L"+5x");
    Press(0);
    EXPECT_DOUBLE_EQ(Value(price), 1.65);
}

TEST_F(HoverKeypadTest, StepsOnATreasuryFieldReadTheTreasurySeparator)
{
    auto* bond = new CTreasuryEditWnd(-200, 200, &window);
    bond->GetNumEdit().SetValue(99);
    bond->show();
    keypad.AttachEdit(bond, true);
    keypad.m_maximum = 200;
    keypad.m_stepping = CPriceStepping(1.0 / 32);
    Focus(bond);
    const wchar_t separator = bond->GetNumEdit().GetDecimalSeparator();
    EXPECT_EQ(keypad.GetDecimalCharacter(), separator);
    EXPECT_EQ(keypad.GetStepText(0), std::wstring(L"+0") + separator + L"5");
    Press(0);
    EXPECT_DOUBLE_EQ(Value(bond), 99.5) << "16 ticks of a 32nd";
    Press(1);
    EXPECT_DOUBLE_EQ(Value(bond), 99);
    Press(21);
    EXPECT_DOUBLE_EQ(Value(bond), -99) << "+/- acts on the number edit";

    // Back on a decimal field the labels read '.' again, their signs kept.
    Focus(price);
    EXPECT_EQ(keypad.GetStepText(1), L"-0.5");
    EXPECT_EQ(keypad.GetStepText(8), L"+0.025");
    EXPECT_EQ(keypad.GetKey(20)->GetWindowText(), L".");
}

TEST_F(HoverKeypadTest, KeysTypedOnTheKeyboardShowPressed)
{
    Focus(price);
    QTest::keyPress(price, Qt::Key_5);
    EXPECT_TRUE(keypad.GetKey(15)->GetPressedLook());
    QTest::keyRelease(price, Qt::Key_5);
    EXPECT_FALSE(keypad.GetKey(15)->GetPressedLook());
    QTest::keyPress(price, Qt::Key_Backspace);
    EXPECT_TRUE(keypad.GetKey(22)->GetPressedLook());
    QTest::keyPress(price, Qt::Key_8);
    QTest::keyPress(price, Qt::Key_Period);
    EXPECT_TRUE(keypad.GetKey(20)->GetPressedLook());
    EXPECT_TRUE(keypad.GetKey(18)->GetPressedLook());
    QTest::keyPress(price, Qt::Key_A);
    for (int index = 10; index <= 22; ++index)
        EXPECT_FALSE(keypad.GetKey(index)->GetPressedLook()) << index;
    EXPECT_FALSE(testsupport::GrabToPng(window, "hover_keypad").empty());
}

TEST_F(HoverKeypadTest, WideStepLabelsGetNarrowerFonts)
{
    const QFont stepFont = keypad.GetKey(2)->font();
    keypad.SetStepText(1, 0, L"+10000000x");
    keypad.FitStepKeyFonts();
    EXPECT_LT(keypad.GetKey(2)->font().pixelSize(), stepFont.pixelSize());
    EXPECT_TRUE(keypad.GetKey(2)->ToolTipsEnabled());
    EXPECT_EQ(keypad.GetKey(3)->font(), stepFont) << "a label that fits keeps the step font";
    const QFont narrowed = keypad.GetKey(2)->font();
    keypad.SetStepText(1, 0, L"+1x");
    EXPECT_EQ(keypad.GetKey(2)->font(), narrowed) << "until the fonts are fitted again";
    keypad.FitStepKeyFonts();
    EXPECT_EQ(keypad.GetKey(2)->font(), stepFont);
}

TEST_F(HoverKeypadTest, TheSpinButtonStepsItsBuddyOneTickWithinTheRange)
{
    CPriceStepping stepping(0.25);
    CPDTSSpinButtonCtrl spin(&price->GetNumEdit(), nullptr, 0, 100, &window);
    spin.setGeometry(312, 10, 16, 22);
    spin.SetStepping(stepping, 0, 2);
    int lower = -1, upper = -1;
    spin.GetRange32(lower, upper);
    EXPECT_EQ(upper, 0x7FFFFFFF);
    std::vector<int> deltas;
    QObject::connect(&spin, &gui::CSpinButtonCtrl::DeltaPos, [&](int, int delta) { deltas.push_back(delta); });
    const int position = spin.GetPos();
    spin.Step(1);
    EXPECT_DOUBLE_EQ(Value(price), 1.25);
    spin.Step(-1);
    spin.Step(-1);
    EXPECT_DOUBLE_EQ(Value(price), 0.75);
    EXPECT_EQ(deltas, (std::vector<int>{1, -1, -1})) << "the parent hears every click";
    EXPECT_EQ(spin.GetPos(), position);
    EXPECT_EQ(Text(price), L"0.75") << "the buddy shows the price, not the position";

    price->GetNumEdit().SetValue(2);
    spin.Step(1);
    EXPECT_DOUBLE_EQ(Value(price), 2) << "at the maximum";
}
}
