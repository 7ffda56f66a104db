#include "ui/hover/HoverBar.h"

#include <QPointer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/ReBar.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/ui/HoverTestSupport.h"
#include "ui/hover/HoverButton.h"
#include "ui/hover/HoverColourTearOffButton.h"
#include "ui/hover/HoverCombo.h"
#include "ui/hover/HoverFontCombo.h"
#include "ui/hover/HoverTearOffButton.h"

namespace
{
class CSignalLog : public sigslot::has_slots<>
{
public:
    void OnEntered() { events.push_back("entered"); }
    void OnLeft() { events.push_back("left"); }
    void OnPressed() { events.push_back("pressed"); }
    void OnReleased() { events.push_back("released"); }
    void OnClick(unsigned id) { events.push_back("click " + std::to_string(id)); }
    void OnCommand(unsigned id) { events.push_back("command " + std::to_string(id)); }

    void Watch(CHoverButton& button)
    {
        button.PointerEntered.attach(this, &CSignalLog::OnEntered);
        button.PointerLeft.attach(this, &CSignalLog::OnLeft);
        button.Pressed.attach(this, &CSignalLog::OnPressed);
        button.Released.attach(this, &CSignalLog::OnReleased);
        button.Click.attach(this, &CSignalLog::OnClick);
    }

    std::vector<std::string> events;
};

class HoverBarTest : public ::testing::Test
{
protected:
    HoverBarTest()
    {
        window.resize(400, 60);
        hovertest::FillIcons(icons, 22);
    }
    bool MakeBar(int height)
    {
        return bar.Create(gui::RECT{0, 0, 300, height}, &window, 1000);
    }

    hovertest::CKitFixture kit;
    QWidget window;
    gui::CImageList icons;
    CHoverBar bar;
    CSignalLog log;
};

TEST_F(HoverBarTest, ItemsArePlacedEdgeToEdgeInTheOrderAdded)
{
    ASSERT_TRUE(MakeBar(22));
    bar.RecalcLayout();
    EXPECT_EQ(bar.width(), 0) << "a bar without items";
    EXPECT_EQ(bar.height(), 22);

    CHoverCombo* first = bar.AddCombo(L"", 30, 100, 100, 1);
    CHoverCombo* second = bar.AddCombo(L"", 40, 100, 100, 2);
    CHoverCombo* third = bar.AddCombo(L"", 25, 100, 100, 3);
    ASSERT_TRUE(first && second && third);
    bar.RecalcLayout();
    EXPECT_EQ(first->geometry(), QRect(0, 0, 30, 22));
    EXPECT_EQ(second->geometry(), QRect(30, 0, 40, 22));
    EXPECT_EQ(third->geometry(), QRect(70, 0, 25, 22));
    EXPECT_EQ(bar.geometry(), QRect(0, 0, 95, 22));

    // A separator takes 2 pixels before, 2 of line and 2 after.
    ASSERT_TRUE(bar.AddSeparator());
    ASSERT_NE(bar.AddIconButton(L"", &icons, 3, 7, 0), nullptr);
    bar.RecalcLayout();
    QWidget* separator = (*std::next(bar.GetItems().begin(), 3))->GetItemWnd();
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->geometry(), QRect(97, 0, 2, 22));
    EXPECT_EQ(bar.GetItems().back()->GetItemWnd()->geometry(), QRect(101, 0, 22, 22));
    EXPECT_EQ(bar.width(), 123);
}

TEST_F(HoverBarTest, InARebarBandTheBarKeepsTheWidthOfItsItems)
{
    // A workbook frame's formatting bar sits in a band of the frame's rebar
    // beside its toolbars: the band's layout must leave it as wide as its
    // items, or the bar shows nothing at all.
    window.resize(600, 60);
    gui::CReBar rebar(&window);
    rebar.setGeometry(0, 0, 600, 40);
    auto* tools = new QToolBar;
    tools->addAction(QStringLiteral("New"));
    auto* styleBar = new CHoverBar;
    ASSERT_TRUE(styleBar->Create(gui::RECT{0, 0, 5, 23}, &rebar, 1000));
    ASSERT_NE(styleBar->AddCombo(L"", 30, 100, 100, 1), nullptr);
    ASSERT_NE(styleBar->AddCombo(L"", 40, 100, 100, 2), nullptr);
    ASSERT_NE(styleBar->AddIconButton(L"Bold", &icons, 3, 7, 0), nullptr);
    styleBar->RecalcLayout();
    const int laidOut = styleBar->width();
    ASSERT_GT(laidOut, 70);
    for (QWidget* child : {static_cast<QWidget*>(tools), static_cast<QWidget*>(styleBar)})
    {
        gui::REBARBANDINFOW band;
        band.fMask = gui::RBBIM_STYLE | gui::RBBIM_CHILDSIZE;
        band.fStyle = 0xA0;
        band.cxMinChild = static_cast<uint32_t>(child->width());
        band.cyMinChild = static_cast<uint32_t>(child->sizeHint().height());
        ASSERT_TRUE(rebar.InsertBand(-1, band, child));
    }
    window.show();
    ASSERT_NE(rebar.layout(), nullptr);
    rebar.layout()->activate();
    EXPECT_EQ(styleBar->width(), laidOut);
    EXPECT_GT(styleBar->x(), tools->geometry().right());
    // An item added later widens it with the next layout.
    ASSERT_NE(styleBar->AddIconButton(L"Italic", &icons, 4, 8, 0), nullptr);
    styleBar->RecalcLayout();
    const int widened = styleBar->width();
    EXPECT_GT(widened, laidOut);
    rebar.layout()->activate();
    EXPECT_EQ(styleBar->width(), widened);
    // A rebar narrower than its bands squeezes the toolbar, never the bar.
    rebar.setGeometry(0, 0, 90, 40);
    rebar.layout()->activate();
    EXPECT_EQ(styleBar->width(), widened);
}

TEST_F(HoverBarTest, FactoriesSizeTheirItemsAndOnlyIconButtonsFeedTheCommand)
{
    ASSERT_TRUE(MakeBar(24));
    bar.Command.attach(&log, &CSignalLog::OnCommand);
    CIconHoverButton* icon = bar.AddIconButton(L"Bold", &icons, 2, 32832, 0);
    CHoverIconTearOffButton* borders = bar.AddIconTearOffButton(L"Borders", &icons, 10, 32950, 0);
    CHoverColourTearOffButton* colour =
        bar.AddColourTearOffButton(L"", L"Text colour", gui::RGB(0, 0, 255), &icons, 4, 32970, 0);
    CHoverCombo* combo = bar.AddCombo(L"", 60, 100, 100, 32980);
    CHoverCombo* tipped = bar.AddCombo(L"Size", 40, 100, 100, 32981);
    ASSERT_TRUE(icon && borders && colour && combo && tipped);
    EXPECT_EQ(icon->GetItemWidth(), 24);
    EXPECT_EQ(borders->GetItemWidth(), 34);
    EXPECT_EQ(colour->GetItemWidth(), 34);
    EXPECT_EQ(colour->GetColour(), gui::RGB(0, 0, 255));
    EXPECT_FALSE(combo->ToolTipsEnabled());
    EXPECT_TRUE(tipped->ToolTipsEnabled());
    EXPECT_TRUE(icon->ToolTipsEnabled());
    bar.RecalcLayout();

    hovertest::Press(*icon, QPoint(5, 5));
    EXPECT_EQ(log.events, std::vector<std::string>{"command 32832"}) << "the command goes on the way down";
    hovertest::Release(*icon, QPoint(5, 5));
    hovertest::Click(*colour->GetMainButton(), QPoint(5, 5));
    hovertest::Click(*combo, QPoint(5, 5));
    EXPECT_EQ(log.events.size(), 1u);
    // The main button of the borders tear-off issues its command.
    hovertest::Click(*borders->GetMainButton(), QPoint(5, 5));
    EXPECT_EQ(log.events.back(), "command 32950");
}

TEST_F(HoverBarTest, ToolTipsShowAHoverButtonsTextCutTo79Characters)
{
    ASSERT_TRUE(MakeBar(24));
    const std::wstring longText(100, L'x');
    CIconHoverButton* icon = bar.AddIconButton(longText, &icons, 2, 1, 0);
    CHoverCombo* combo = bar.AddCombo(L"Face", 60, 100, 100, 2);
    ASSERT_TRUE(icon && combo);
    EXPECT_EQ(bar.GetToolTipText(icon), std::wstring(79, L'x'));
    EXPECT_EQ(icon->GetToolTipShown().size(), 79u);
    EXPECT_EQ(bar.GetToolTipText(combo), L"");
    EXPECT_EQ(bar.GetToolTipText(nullptr), L"");
}

TEST_F(HoverBarTest, DeletingTheBarDeletesItsItemsAndAnUncreatedBarTakesNone)
{
    auto owned = std::make_unique<CHoverBar>();
    EXPECT_EQ(owned->AddIconButton(L"", &icons, 0, 1, 0), nullptr);
    EXPECT_FALSE(owned->AddSeparator());
    EXPECT_EQ(owned->AddCombo(L"", 30, 100, 100, 2), nullptr);
    EXPECT_TRUE(owned->GetItems().empty());

    ASSERT_TRUE(owned->Create(gui::RECT{0, 0, 200, 22}, &window, 5));
    QPointer<QWidget> button = owned->AddIconButton(L"", &icons, 0, 1, 0);
    QPointer<QWidget> combo = owned->AddCombo(L"", 30, 100, 100, 2);
    ASSERT_TRUE(button && combo);
    owned.reset();
    EXPECT_TRUE(button.isNull());
    EXPECT_TRUE(combo.isNull());
}

TEST_F(HoverBarTest, APlainClickFiresClickOnTheWayDownThenPressedAndReleased)
{
    ASSERT_TRUE(MakeBar(24));
    CIconHoverButton* icon = bar.AddIconButton(L"", &icons, 2, 41, 0);
    ASSERT_NE(icon, nullptr);
    bar.RecalcLayout();
    log.Watch(*icon);
    hovertest::Move(*icon, QPoint(3, 3));
    hovertest::Move(*icon, QPoint(8, 8));
    hovertest::Press(*icon, QPoint(8, 8));
    EXPECT_EQ(log.events, (std::vector<std::string>{"entered", "click 41"}));
    EXPECT_TRUE(icon->IsPushed());
    hovertest::Release(*icon, QPoint(8, 8));
    hovertest::Leave(*icon);
    EXPECT_EQ(log.events, (std::vector<std::string>{"entered", "click 41", "pressed", "released", "left"}));
    EXPECT_FALSE(icon->IsPushed());

    // Released off the button: no click reported back.
    log.events.clear();
    hovertest::Press(*icon, QPoint(8, 8));
    hovertest::Mouse(*icon, QEvent::MouseMove, QPoint(40, 40));
    EXPECT_FALSE(icon->IsPushed());
    hovertest::Release(*icon, QPoint(40, 40));
    EXPECT_EQ(log.events, (std::vector<std::string>{"click 41", "released"}));
}

TEST_F(HoverBarTest, APressOnDownButtonFiresOnTheWayDownAndUnpushesWhenLeft)
{
    CDropDownHoverButton arrow;
    ASSERT_TRUE(arrow.Create(gui::RECT{0, 0, 10, 20}, &window, 9));
    arrow.AddFlags(CHoverButton::kPressOnDown);
    log.Watch(arrow);
    hovertest::Move(arrow, QPoint(5, 5));
    hovertest::Press(arrow, QPoint(5, 5));
    EXPECT_EQ(log.events, (std::vector<std::string>{"entered", "pressed", "click 9"}));
    EXPECT_TRUE(arrow.IsPushed());
    hovertest::Leave(arrow);
    EXPECT_FALSE(arrow.IsPushed());
    hovertest::Release(arrow, QPoint(-5, -5));
    EXPECT_EQ(log.events.back(), "released");
}

TEST_F(HoverBarTest, IconsStayCentredWhenTheContentMovesWithThePress)
{
    struct Case
    {
        int size;
        QPoint released;
        QPoint pressed;
    } cases[] = {{24, {4, 4}, {4, 4}}, {25, {4, 4}, {5, 5}}};
    for (const Case& c : cases)
    {
        CIconHoverButton button;
        ASSERT_TRUE(button.Create(gui::RECT{0, 0, c.size, c.size}, &window, 1));
        QImage canvas(c.size, c.size, QImage::Format_RGB32);
        QPainter painter(&canvas);
        const gui::RECT client{0, 0, c.size, c.size};
        const gui::RECT up = button.DrawBackground(painter, client, false);
        const gui::RECT down = button.DrawBackground(painter, client, true);
        painter.end();
        const gui::POINT upOrigin = CHoverButton::GetIconOrigin(up);
        const gui::POINT downOrigin = CHoverButton::GetIconOrigin(down);
        EXPECT_EQ(QPoint(upOrigin.x, upOrigin.y), c.released) << c.size;
        EXPECT_EQ(QPoint(downOrigin.x, downOrigin.y), c.pressed) << c.size;
    }
}

TEST_F(HoverBarTest, LooksAreCachedPerToolTipText)
{
    CIconHoverButton first, second;
    for (CIconHoverButton* button : {&first, &second})
    {
        ASSERT_TRUE(button->Create(gui::RECT{0, 0, 24, 24}, &window, 1));
        button->SetImageList(&icons);
        button->SetImageIndex(5);
        button->setEnabled(false);
    }
    first.SetToolTipText(L"Left");
    second.SetToolTipText(L"Right");
    first.grab();
    EXPECT_EQ(CHoverDIBCache::Instance().GetSize(), 1);
    first.grab();
    EXPECT_EQ(CHoverDIBCache::Instance().GetSize(), 1) << "painted again from the cache";
    second.grab();
    EXPECT_EQ(CHoverDIBCache::Instance().GetSize(), 2);
}

TEST_F(HoverBarTest, AStyleBarScreenshot)
{
    window.resize(420, 40);
    ASSERT_TRUE(MakeBar(24));
    CHoverFontCombo* face = bar.AddFontCombo(L"Font", 120, 300, 300, 1);
    CHoverCombo* size = bar.AddCombo(L"Size", 40, 60, 200, 2);
    ASSERT_TRUE(face && size);
    face->SetText(L"Liberation Sans");
    size->SetText(L"10");
    bar.AddSeparator();
    bar.AddIconButton(L"Bold", &icons, 1, 3, 0);
    bar.AddIconButton(L"Italic", &icons, 2, 4, CHoverButton::kLineArtIcon);
    CIconHoverButton* off = bar.AddIconButton(L"Underline", &icons, 3, 5, 0);
    off->setEnabled(false);
    bar.AddSeparator();
    bar.AddIconTearOffButton(L"Borders", &icons, 10, 6, CHoverButton::kLineArtIcon);
    bar.AddColourTearOffButton(L"Text", L"Text Colour", gui::RGB(200, 0, 0), &icons, 4, 7, 0);
    bar.AddColourTearOffButton(L"Back", L"Background", gui::RGB(0, 160, 0), &icons, 6, 8, 0);
    bar.RecalcLayout();
    CHoverButton* hot = dynamic_cast<CHoverButton*>(*std::next(bar.GetItems().begin(), 4));
    ASSERT_NE(hot, nullptr);
    hovertest::Move(*hot, QPoint(4, 4));
    EXPECT_FALSE(testsupport::GrabToPng(window, "hover_style_bar").empty());
}
}
