#include "ui/hover/HoverTearOffButton.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/gui/GuiTest.h"
#include "tests/ui/HoverTestSupport.h"
#include "ui/hover/HoverColourTearOffButton.h"
#include "ui/hover/HoverDropDown.h"
#include "ui/hover/HoverTearOffWnd.h"

namespace
{
class CTearOffLog : public sigslot::has_slots<>
{
public:
    void OnPlain() { events.push_back("plain"); }
    void OnClick(unsigned id) { events.push_back("click " + std::to_string(id)); }
    void OnColour(gui::COLORREF colour) { events.push_back("colour " + std::to_string(colour)); }

    std::vector<std::string> events;
};

class HoverTearOffTest : public ::testing::Test
{
protected:
    HoverTearOffTest()
    {
        window.resize(300, 60);
        window.move(100, 100);
        hovertest::FillIcons(icons, 22);
    }
    // A 34 × 24 button, its palette dropped down.
    void Open(CHoverTearOffButton& button)
    {
        ASSERT_TRUE(button.Create(gui::RECT{0, 0, 34, 24}, &window, 32950));
        button.SetImageList(&icons);
        button.SetImageIndex(10);
        window.show();
        button.DropDown();
        ASSERT_NE(button.GetTearOffWindow(), nullptr);
        ASSERT_TRUE(button.IsOpen());
        ASSERT_TRUE(button.GetTearOffWindow()->IsAttached());
        ASSERT_TRUE(button.GetArrowButton()->GetPressedLook());
    }
    static void TearOff(CHoverTearOffButton& button)
    {
        CHoverTearOffWnd& palette = *button.GetTearOffWindow();
        hovertest::Press(palette, QPoint(20, 2));
        hovertest::Mouse(palette, QEvent::MouseMove, QPoint(60, 30));
        hovertest::Release(palette, QPoint(60, 30));
    }

    hovertest::CKitFixture kit;
    QWidget window;
    gui::CImageList icons;
    CTearOffLog log;
};

TEST_F(HoverTearOffTest, PalettesOpenUnderTheButtonAndStayOnTheScreen)
{
    const platform::Size screen{800, 600};
    gui::RECT nearRight{700, 100, 880, 220};
    FitDropDownToScreen(nearRight, 76, screen);
    EXPECT_EQ(nearRight, (gui::RECT{620, 100, 800, 220})) << "moved left by the excess";
    gui::RECT nearBottom{100, 560, 280, 680};
    FitDropDownToScreen(nearBottom, 536, screen);
    EXPECT_EQ(nearBottom, (gui::RECT{100, 416, 280, 536})) << "opens above the button";

    CHoverIconTearOffButton button;
    Open(button);
    const QPoint under = button.mapToGlobal(QPoint(0, 24));
    EXPECT_EQ(button.GetTearOffWindow()->pos(), under);
}

TEST_F(HoverTearOffTest, AnIconChosenBecomesTheButtonsCommand)
{
    CHoverIconTearOffButton button;
    button.PlainClick.attach(&log, &CTearOffLog::OnPlain);
    button.Click.attach(&log, &CTearOffLog::OnClick);
    Open(button);
    auto* palette = dynamic_cast<CHoverIconTearOffWnd*>(button.GetTearOffWindow());
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->GetTitle(), L"Borders");
    CIconHoverButton* sixteen = palette->GetIcon(6);
    ASSERT_EQ(sixteen->GetImageIndex(), 16);

    hovertest::Click(*sixteen, QPoint(5, 5));
    EXPECT_EQ(log.events, (std::vector<std::string>{"plain", "click 32964"}));
    EXPECT_EQ(button.GetMainButton()->GetImageIndex(), 16);
    EXPECT_FALSE(palette->IsWindow()) << "an attached palette closes on a choice";
    EXPECT_FALSE(button.GetArrowButton()->GetPressedLook());

    log.events.clear();
    hovertest::Click(*button.GetMainButton(), QPoint(5, 5));
    EXPECT_EQ(log.events, (std::vector<std::string>{"plain", "click 32964"}));

    // An index outside the palette keeps the command.
    button.OnIconChosen(3);
    EXPECT_EQ(button.GetCommandId(), 32964u);
}

TEST_F(HoverTearOffTest, AnAttachedPaletteClosesAfterAChoiceAFloatingOneStays)
{
    CHoverColourTearOffButton button;
    button.SetTitle(L"Text Colour");
    button.SetColour(gui::RGB(0, 128, 0));
    button.ColourSignal.attach(&log, &CTearOffLog::OnColour);
    Open(button);
    auto* palette = dynamic_cast<CHoverColourTearOffWnd*>(button.GetTearOffWindow());
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->GetSwatches().size(), 40u);
    EXPECT_EQ(palette->GetColour(), gui::RGB(0, 128, 0));
    EXPECT_EQ(palette->GetClient()->size(), QSize(182, 138));

    const gui::COLORREF red = gui::RGB(255, 0, 0);
    const gui::COLORREF blue = gui::RGB(0, 0, 255);
    ASSERT_EQ(palette->GetSwatches()[16]->GetColour(), red);
    ASSERT_EQ(palette->GetSwatches()[13]->GetColour(), blue);
    hovertest::Click(*palette->GetSwatches()[16], QPoint(5, 5));
    EXPECT_EQ(log.events, std::vector<std::string>{"colour " + std::to_string(red)});
    EXPECT_EQ(button.GetColour(), red);
    EXPECT_FALSE(palette->IsWindow());
    EXPECT_FALSE(button.IsOpen());

    // Torn off, the palette takes its title and keeps open while colours are picked.
    log.events.clear();
    button.DropDown();
    palette = dynamic_cast<CHoverColourTearOffWnd*>(button.GetTearOffWindow());
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->GetColour(), red);
    TearOff(button);
    EXPECT_FALSE(palette->IsAttached());
    EXPECT_EQ(palette->windowTitle().toStdWString(), L"Text Colour");
    EXPECT_TRUE(palette->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(button.GetArrowButton()->GetPressedLook()) << "tearing off un-presses the arrow";
    hovertest::Click(*palette->GetSwatches()[13], QPoint(5, 5));
    EXPECT_EQ(log.events, std::vector<std::string>{"colour " + std::to_string(blue)});
    EXPECT_TRUE(palette->IsWindow());
    EXPECT_EQ(palette->GetColour(), blue) << "the palette learns every colour the button applies";
    EXPECT_FALSE(testsupport::GrabToPng(*palette, "hover_colour_palette").empty());

    // The colour bar applies the current colour again without opening anything.
    log.events.clear();
    hovertest::Click(*button.GetMainButton(), QPoint(5, 5));
    EXPECT_EQ(log.events, std::vector<std::string>{"colour " + std::to_string(blue)});
    EXPECT_EQ(button.GetTearOffWindow(), palette);

    // Disabling the button destroys the floating palette.
    QPointer<CHoverTearOffWnd> gone(palette);
    button.setEnabled(false);
    EXPECT_EQ(button.GetTearOffWindow(), nullptr);
    EXPECT_FALSE(button.GetMainButton()->isEnabled());
    EXPECT_FALSE(button.GetArrowButton()->isEnabled());
    testsupport::ProcessEvents();
    EXPECT_TRUE(gone.isNull());
}

TEST_F(HoverTearOffTest, TheArrowClosesAnAttachedPaletteAndReplacesAFloatingOne)
{
    CHoverIconTearOffButton button;
    Open(button);
    CHoverTearOffWnd* first = button.GetTearOffWindow();
    first->DestroyWindow();
    EXPECT_FALSE(button.IsOpen()) << "a palette that lost the focus";
    button.DropDown();
    ASSERT_TRUE(button.IsOpen());
    CHoverTearOffWnd* second = button.GetTearOffWindow();
    EXPECT_NE(second, first);
    TearOff(button);
    EXPECT_FALSE(button.IsOpen());
    button.DropDown();
    EXPECT_NE(button.GetTearOffWindow(), second);
    EXPECT_FALSE(second->IsWindow()) << "a new drop-down destroys the floating palette";
    EXPECT_TRUE(button.IsOpen());
    EXPECT_FALSE(testsupport::GrabToPng(*button.GetTearOffWindow(), "hover_borders_palette").empty());
}

TEST_F(HoverTearOffTest, AButtonWithoutAColourBarHasNoColour)
{
    class CBare : public CHoverColourTearOffButton
    {
    public:
        CBare() { m_main.reset(); }
    };
    CBare bare;
    EXPECT_EQ(bare.GetColour(), CHoverColourTearOffButton::kNoColour);
}
}
