#include "ui/hover/HoverCombo.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/ui/HoverTestSupport.h"
#include "ui/hover/HoverButton.h"
#include "ui/hover/HoverComboListBox.h"
#include "ui/hover/HoverComboPopupWnd.h"
#include "ui/hover/HoverDropDown.h"
#include "ui/hover/HoverEdit.h"
#include "ui/hover/HoverFontCombo.h"

namespace
{
class CChoiceLog : public sigslot::has_slots<>
{
public:
    void OnSelection(const std::wstring& text) { selections.push_back(text); }
    void OnChosen(const std::wstring& text) { chosen.push_back(text); }
    void OnClosed() { ++closed; }

    std::vector<std::wstring> selections;
    std::vector<std::wstring> chosen;
    int closed = 0;
};

void SendKey(QWidget& widget, Qt::Key key, QEvent::Type type = QEvent::KeyPress)
{
    QKeyEvent event(type, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

class HoverComboTest : public ::testing::Test
{
protected:
    HoverComboTest() : limits(1000, 700), clock(50000) { window.setGeometry(100, 100, 400, 200); }

    bool Make(CHoverCombo& combo, uint32_t style, int width = 120)
    {
        combo.SetStyle(style);
        combo.SetClock(clock);
        return combo.Create(gui::RECT{10, 10, 10 + width, 32}, &window, 77);
    }

    hovertest::CKitFixture kit;
    hovertest::ScopedScreenLimits limits;
    testsupport::FakeMonotonicClock clock;
    QWidget window;
    CChoiceLog log;
};

TEST_F(HoverComboTest, TheListIsAsHighAsWholeItemsAndStaysOnTheScreen)
{
    EXPECT_EQ(ComboDropDownHeight(200, 3, 16), 50);
    EXPECT_EQ(ComboDropDownHeight(200, 20, 16), 194);
    EXPECT_EQ(ComboDropDownHeight(200, 0, 16), 200);

    const platform::Size screen{800, 600};
    const gui::RECT anchor{700, 100, 780, 120};
    EXPECT_EQ(PlaceComboDropDown(anchor, 150, 50, 90, true, screen), (gui::RECT{650, 120, 800, 170}));
    EXPECT_EQ(PlaceComboDropDown(anchor, 50, 50, 90, false, screen), (gui::RECT{698, 120, 788, 170}))
        << "as wide as the combo, two pixels to the left";
    const gui::RECT low{100, 570, 180, 590};
    EXPECT_EQ(PlaceComboDropDown(low, 100, 50, 80, true, screen), (gui::RECT{100, 520, 200, 570}));

    CHoverCombo combo;
    ASSERT_TRUE(Make(combo, 0));
    combo.GetList()->SetItemHeight(16);
    for (int i = 0; i < 20; ++i)
        combo.AddString(L"Item " + std::to_wstring(i));
    combo.DropDown();
    ASSERT_TRUE(combo.IsListShown());
    EXPECT_EQ(combo.GetPopup()->height(), 194);
    EXPECT_TRUE(combo.GetButton()->GetPressedLook());
    combo.DropDown();
    EXPECT_FALSE(combo.IsListShown());
}

TEST_F(HoverComboTest, APressSoonAfterTheListClosedDoesNotReopenIt)
{
    CHoverCombo combo;
    ASSERT_TRUE(Make(combo, 0));
    combo.AddString(L"One");
    combo.DropDown();
    ASSERT_TRUE(combo.IsListShown());
    combo.GetList()->Closed();
    EXPECT_FALSE(combo.IsListShown());
    EXPECT_FALSE(combo.GetButton()->GetPressedLook());

    clock.Advance(60);
    combo.DropDown();
    EXPECT_FALSE(combo.IsListShown());
    clock.Advance(60);
    combo.DropDown();
    EXPECT_FALSE(combo.IsListShown()) << "the ignored press renewed the closing time";
    clock.Advance(100);
    combo.DropDown();
    EXPECT_TRUE(combo.IsListShown());
    combo.GetList()->Closed();
}

TEST_F(HoverComboTest, TheCheckBoxTogglesBetweenItsTwoItems)
{
    CHoverCombo combo;
    ASSERT_TRUE(Make(combo, CHoverCombo::kCheckBox | CHoverCombo::kFlat, 100));
    EXPECT_TRUE(combo.GetStyle() & CHoverCombo::kDropList);
    EXPECT_FALSE(combo.GetEdit()->isVisible());
    combo.AddString(L"No");
    combo.AddString(L"Yes");
    combo.SetCurSel(0);
    EXPECT_FALSE(combo.IsTicked());

    hovertest::Press(combo, QPoint(5, 5));
    EXPECT_EQ(combo.GetText(), L"Yes");
    EXPECT_TRUE(combo.IsTicked());
    EXPECT_FALSE(combo.IsListShown()) << "the toggle closed the list the press opened";
    hovertest::Press(combo, QPoint(5, 5));
    EXPECT_EQ(combo.GetText(), L"No");
    EXPECT_FALSE(combo.IsTicked());
    clock.Advance(500);
    hovertest::Press(combo, QPoint(60, 5));
    EXPECT_EQ(combo.GetText(), L"No") << "right of the box: no toggle";
    combo.GetList()->Closed();

    SendKey(combo, Qt::Key_Space);
    EXPECT_EQ(combo.GetText(), L"Yes");
    SendKey(combo, Qt::Key_Home);
    EXPECT_EQ(combo.GetText(), L"No");
    SendKey(combo, Qt::Key_Down);
    EXPECT_EQ(combo.GetText(), L"Yes");
    SendKey(combo, Qt::Key_Down);
    EXPECT_EQ(combo.GetText(), L"Yes") << "the last item stays";
}

TEST_F(HoverComboTest, ColourItemsReadAsANameAndASwatch)
{
    struct Case
    {
        const wchar_t* text;
        gui::COLORREF colour;
        const wchar_t* name;
    } cases[] = {
        {L"Red\t#FF0000", gui::RGB(255, 0, 0), L"Red"},
        {L"Blue\t#0000FF", gui::RGB(0, 0, 255), L"Blue"},
        {L"Teal\t  #008080 ", gui::RGB(0, 128, 128), L"Teal"},
        {L"Grey\t#c0c0c0zz", gui::RGB(192, 192, 192), L"Grey"},
        {L"Green\t00FF00", gui::RGB(255, 0, 0), L"Green"},
        {L"Plain", gui::RGB(255, 0, 0), L"Plain"},
        {L"Empty\t#", gui::RGB(255, 0, 0), L"Empty"},
        {L"#00FF00", gui::RGB(0, 255, 0), L"#00FF00"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ParseColourItemColour(c.text), c.colour) << std::wstring(c.text).size();
        EXPECT_EQ(ParseColourItemName(c.text), c.name);
    }

    CHoverCombo combo;
    ASSERT_TRUE(Make(combo, CHoverCombo::kColourItems | CHoverCombo::kOwnerDrawnList | CHoverCombo::kFlat));
    EXPECT_EQ(combo.GetList()->GetMode(), CHoverComboListBox::kColourItems);
    combo.AddString(L"Red\t#FF0000");
    const int itemHeight = combo.GetList()->GetItemHeight();
    const int nameWidth = QFontMetrics(combo.GetList()->font()).horizontalAdvance("Red");
    EXPECT_EQ(combo.GetListWidth(), itemHeight + itemHeight / 2 + nameWidth + 6);
    combo.SetStyle(CHoverCombo::kFixedListWidth);
    combo.SetListWidth(123);
    EXPECT_EQ(combo.GetListWidth(), 123);
    EXPECT_EQ(combo.GetList()->GetMode(), CHoverComboListBox::kPlainItems);
}

TEST_F(HoverComboTest, EveryTextSettingIsReported)
{
    CHoverCombo combo;
    ASSERT_TRUE(Make(combo, 0));
    combo.SelectionChanged.attach(&log, &CChoiceLog::OnSelection);
    combo.AddString(L"Arial");
    EXPECT_TRUE(log.selections.empty());
    combo.SetText(L"Arial");
    combo.SetText(L"Arial");
    EXPECT_EQ(log.selections, (std::vector<std::wstring>{L"Arial", L"Arial"}));
    EXPECT_EQ(combo.SetCurSel(0), 0);
    EXPECT_EQ(log.selections.size(), 3u);

    combo.SetStyle(CHoverCombo::kAlwaysFramed);
    EXPECT_TRUE(combo.GetButton()->GetFlags() & CHoverButton::kAlwaysRaised);
    combo.SetStyle(0);
    EXPECT_FALSE(combo.GetButton()->GetFlags() & CHoverButton::kAlwaysRaised);
}

TEST_F(HoverComboTest, TheListChoosesOncePerClickAndClosesOnEscape)
{
    CHoverCombo combo;
    ASSERT_TRUE(Make(combo, 0));
    combo.SelectionChanged.attach(&log, &CChoiceLog::OnSelection);
    CHoverComboListBox& list = *combo.GetList();
    list.ItemChosen.attach(&log, &CChoiceLog::OnChosen);
    list.Closed.attach(&log, &CChoiceLog::OnClosed);
    for (const wchar_t* text : {L"8", L"10", L"12"})
        combo.AddString(text);
    combo.DropDown();
    ASSERT_TRUE(combo.IsListShown());

    SendKey(list, Qt::Key_Return);
    EXPECT_TRUE(log.chosen.empty()) << "Enter without a selection chooses nothing";
    gui::RECT second{};
    ASSERT_TRUE(list.GetItemRect(1, second));
    const QPoint over(second.left + 3, second.top + 2);
    hovertest::Move(*list.viewport(), over);
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_TRUE(log.chosen.empty()) << "moving only selects";

    hovertest::Click(*list.viewport(), over);
    EXPECT_EQ(log.chosen, std::vector<std::wstring>{L"10"});
    EXPECT_EQ(log.selections, std::vector<std::wstring>{L"10"});
    EXPECT_EQ(combo.GetText(), L"10");
    EXPECT_FALSE(combo.IsListShown());

    clock.Advance(1000);
    combo.DropDown();
    const int closedBefore = log.closed;
    SendKey(list, Qt::Key_Escape);
    EXPECT_GT(log.closed, closedBefore);
    EXPECT_EQ(log.chosen.size(), 1u);
    EXPECT_FALSE(combo.IsListShown());
}

TEST_F(HoverComboTest, TabInTheEditGoesToTheCombo)
{
    CHoverCombo combo;
    ASSERT_TRUE(Make(combo, 0));
    class CTabCatcher : public QObject
    {
    public:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab)
                ++tabs;
            return false;
        }
        int tabs = 0;
    } catcher;
    combo.installEventFilter(&catcher);
    combo.GetEdit()->SetText(L"abc");
    SendKey(*combo.GetEdit(), Qt::Key_Tab);
    testsupport::ProcessEvents();
    EXPECT_EQ(catcher.tabs, 1);
    EXPECT_EQ(combo.GetEdit()->GetText(), L"abc");
}

TEST_F(HoverComboTest, TheFontListHoldsEveryFamilyOnceInOrder)
{
    window.resize(400, 500);
    CHoverFontCombo fonts;
    ASSERT_TRUE(Make(fonts, 0, 150));
    CHoverComboListBox& list = *fonts.GetList();
    EXPECT_EQ(fonts.GetListWidth(), 350);
    EXPECT_EQ(list.GetItemHeight(), 40);
    const QStringList families = QFontDatabase::families();
    std::set<std::wstring> unique;
    for (const QString& family : families)
        unique.insert(family.toLower().toStdWString());
    ASSERT_EQ(list.GetCount(), static_cast<int>(unique.size()));
    for (int i = 1; i < list.GetCount(); ++i)
        EXPECT_LT(QString::fromStdWString(list.GetText(i - 1)).compare(QString::fromStdWString(list.GetText(i)),
                                                                       Qt::CaseInsensitive),
                  0);
    // Families whose names begin alike are each listed.
    if (families.contains("Liberation Sans") && families.contains("Liberation Sans Narrow"))
    {
        EXPECT_GE(list.FindStringExact(-1, L"Liberation Sans"), 0);
        EXPECT_GE(list.FindStringExact(-1, L"Liberation Sans Narrow"), 0);
    }
    fonts.DropDown();
    list.SetCurSel(std::min(2, list.GetCount() - 1));
    EXPECT_FALSE(testsupport::GrabToPng(*fonts.GetPopup(), "hover_font_list").empty());
    const int cached = CHoverDIBCache::Instance().GetSize();
    EXPECT_GT(cached, 0);
    fonts.GetPopup()->grab();
    EXPECT_EQ(CHoverDIBCache::Instance().GetSize(), cached) << "previews come from the cache";
    list.Closed();
}

TEST_F(HoverComboTest, CombosScreenshot)
{
    window.resize(300, 150);
    CHoverCombo plain, check, colours;
    ASSERT_TRUE(Make(plain, 0));
    plain.SetText(L"10");
    ASSERT_TRUE(check.Create(gui::RECT{10, 40, 130, 62}, &window, 2));
    check.SetStyle(CHoverCombo::kCheckBox | CHoverCombo::kFlat);
    check.AddString(L"Off");
    check.AddString(L"Show grid");
    check.SetCurSel(1);
    colours.SetStyle(CHoverCombo::kColourItems | CHoverCombo::kOwnerDrawnList | CHoverCombo::kFlat);
    colours.SetClock(clock);
    ASSERT_TRUE(colours.Create(gui::RECT{10, 70, 130, 90}, &window, 3));
    for (const wchar_t* item : {L"Red\t#FF0000", L"Blue\t#0000FF", L"Gold\t#FFD700", L"Broken\t123"})
        colours.AddString(item);
    colours.SetCurSel(1);
    plain.OnEditEnter();
    EXPECT_FALSE(testsupport::GrabToPng(window, "hover_combos").empty());
    colours.DropDown();
    colours.GetList()->SetCurSel(2);
    EXPECT_FALSE(testsupport::GrabToPng(*colours.GetPopup(), "hover_colour_list").empty());
    colours.GetList()->Closed();
}
}
