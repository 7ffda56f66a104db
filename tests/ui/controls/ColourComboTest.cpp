#include "ui/controls/ColourCombo.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include "foundation/ColourPalette.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
const char* kPackage = R"(ProductVersion "t"
DIALOG 710 0 0 160 60 "Colours" FONT 8 "MS Shell Dlg"
  CONTROL 0 STATIC "Bid:" 7 9 30 8
  CONTROL 30 COMBOBOX "" 40 7 80 100
  CONTROL 31 BUTTON "..." 124 7 20 14
  CONTROL 0 STATIC "Ask:" 7 29 30 8
  CONTROL 32 COMBOBOX "" 40 27 80 100
  CONTROL 33 BUTTON "..." 124 27 20 14
END
)";

class CColourDialog : public gui::CDialog
{
public:
    CColourDialog() : gui::CDialog(710) {}
    bool OnCommand(int id, int code) override
    {
        commands.emplace_back(id, code);
        return gui::CDialog::OnCommand(id, code);
    }
    std::vector<std::pair<int, int>> commands;
};

class ColourComboTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackageText(kPackage));
        ASSERT_TRUE(dialog.Create());
        ASSERT_TRUE(plain.Initialise(dialog));
        ASSERT_TRUE(withText.Initialise(dialog, 0x0000FE));
    }
    void TearDown() override { platform::SetResourcePackage(nullptr); }

    // Answers the next colour dialog with a colour (and sets a custom colour).
    void AnswerDialog(gui::COLORREF colour, QColor* initialSeen = nullptr, QColor* customSeen = nullptr)
    {
        QTimer::singleShot(0, [=] {
            auto* dialog = dynamic_cast<CZentryColourDialogue*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (initialSeen)
                *initialSeen = dialog->currentColor();
            if (customSeen)
                *customSeen = QColorDialog::customColor(6);
            QColorDialog::setCustomColor(6, QColor(1, 2, 3));
            dialog->setCurrentColor(QColor(gui::GetRValue(colour), gui::GetGValue(colour), gui::GetBValue(colour)));
            dialog->accept();
        });
    }

    testsupport::CGuiApplication gui;
    CColourDialog dialog;
    CColourCombo plain{30, 31};
    CColourCombo withText{32, 33, L"Default"};
};

TEST_F(ColourComboTest, ColoursNotListedAreAppended)
{
    const int standard = static_cast<int>(GetColourPaletteEnd() - GetColourPaletteBegin());
    ASSERT_EQ(standard, 40);
    EXPECT_EQ(plain.GetCount(), 40);
    EXPECT_EQ(plain.GetCurSel(), 0);
    EXPECT_EQ(GetComboSelectedData(plain), static_cast<intptr_t>(GetColourPaletteBegin()[0]));
    EXPECT_EQ(plain.FindColour(0x123456), -1);
    plain.SelectColour(0x123456);
    EXPECT_EQ(plain.GetCount(), 41);
    EXPECT_EQ(plain.GetCurSel(), 40);
    // A listed colour is found, not added again.
    plain.SelectColour(0x123456);
    EXPECT_EQ(plain.GetCount(), 41);
    EXPECT_TRUE(plain.HasColour());

    // With a text entry the appended colour is item 42.
    EXPECT_EQ(withText.GetCount(), 42);
    EXPECT_EQ(withText.GetCurSel(), 41);
    EXPECT_EQ(GetComboSelectedData(withText), 0x0000FE);
    withText.SetCurSel(0);
    EXPECT_FALSE(withText.HasColour());
    EXPECT_EQ(GetComboSelectedData(withText), withText.TextEntryData());
    withText.SetCurSel(-1);
    EXPECT_EQ(GetComboSelectedData(withText), gui::CB_ERR);
    withText.SetCurSel(0);
    dialog.show();
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "ui_colour_combos").empty());
}

TEST_F(ColourComboTest, TheButtonPicksAColourAndTellsTheDialog)
{
    EXPECT_EQ(plain.GetButton().GetCombo(), &plain);
    EXPECT_EQ(dialog.GetDlgItem(31), &plain.GetButton());
    plain.SelectColour(GetColourPaletteBegin()[13]);
    QColor initial, custom;
    AnswerDialog(0x00FF00, &initial, &custom);
    plain.GetButton().click();
    EXPECT_EQ(initial, QColor(0, 0, 0xFF));
    EXPECT_EQ(custom, QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(GetComboSelectedData(plain), 0x00FF00);
    EXPECT_EQ(dialog.commands, (std::vector<std::pair<int, int>>{{30, gui::CBN_SELCHANGE}}));

    // The same colour again is still told; the custom colour set in the
    // first dialog is in the second.
    AnswerDialog(0x00FF00, nullptr, &custom);
    plain.GetButton().click();
    EXPECT_EQ(dialog.commands.size(), 2u);
    EXPECT_EQ(custom, QColor(1, 2, 3));
    // Cancel leaves the combo alone.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    plain.GetButton().click();
    EXPECT_EQ(dialog.commands.size(), 2u);

    // The text entry opens the dialog on black.
    withText.SetCurSel(0);
    AnswerDialog(0x0000FE, &initial);
    withText.GetButton().click();
    EXPECT_EQ(initial, QColor(0, 0, 0));
    EXPECT_EQ(withText.GetCurSel(), 41);
}

TEST_F(ColourComboTest, TheColourDialogStartsWithTheProgramsCustomColours)
{
    CZentryColourDialogue colours(0x336699, nullptr);
    EXPECT_EQ(colours.currentColor(), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(CZentryColourDialogue::GetCustomColour(0), 0xC0DCC0u);
    EXPECT_EQ(CZentryColourDialogue::GetCustomColour(5), 0x3232FFu);
    EXPECT_EQ(CZentryColourDialogue::GetCustomColour(15), 0xFFFFFFu);
    colours.show();
    EXPECT_FALSE(testsupport::GrabToPng(colours, "ui_colour_dialog").empty());
}
}
