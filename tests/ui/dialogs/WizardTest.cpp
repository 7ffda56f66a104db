#include <fstream>
#include <sstream>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/support/gui/GuiTest.h"
#include "ui/dialogs/BaseWizardDialog.h"
#include "ui/dialogs/ScrollableDlg.h"
#include "ui/lists/ToolTipCheckListBox.h"
#include "ui/dialogs/WizardWithTitle.h"

namespace
{
// The program's package with the pages of a test wizard.
const char* kPages = R"(
DIALOG 720 0 0 200 90 "" FONT 8 "MS Shell Dlg" CHILD
  CONTROL 0 STATIC "Welcome. This wizard builds a price sheet." 7 7 186 20
END
DIALOG 721 0 0 200 90 "" FONT 8 "MS Shell Dlg" CHILD
  CONTROL 40 LISTBOX "" 7 7 120 76
END
DIALOG 722 0 0 200 90 "" FONT 8 "MS Shell Dlg" CHILD
  CONTROL 0 STATIC "Ready." 7 7 100 10
END
)";

class CPage : public CBaseWizardPage
{
public:
    CPage(uint32_t id, bool complete, const wchar_t* title) : CBaseWizardPage(id, complete), m_title(title) {}
    std::wstring GetTitle() const override { return m_title; }
    std::wstring GetDescription() const override { return L"Description of " + m_title; }

private:
    std::wstring m_title;
};

class WizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::ifstream file(ZENTRY_CONFIG_PACKAGE);
        std::stringstream text;
        text << file.rdbuf() << kPages;
        ASSERT_TRUE(testsupport::UseResourcePackageText(text.str().c_str()));
    }
    void TearDown() override { platform::SetResourcePackage(nullptr); }

    uint32_t Buttons(const gui::CPropertySheet& sheet) { return sheet.GetWizardButtons(); }

    testsupport::CGuiApplication gui;
    CPage first{720, true, L"Welcome to the Price Sheet Wizard"};
    CPage second{721, false, L"Selection of Instruments"};
    CPage third{722, true, L"Finish"};
};

TEST_F(WizardTest, ButtonsFollowTheCompletenessOfThePages)
{
    CBaseWizardDialog wizard(CBaseWizardDialog::kHideHelp);
    for (CPage* page : {&first, &second, &third})
        wizard.AddPage(page);
    EXPECT_EQ(second.GetWizard(), &wizard);
    ASSERT_TRUE(wizard.Create());
    // The first page, made complete, offers Next without SetComplete.
    EXPECT_EQ(Buttons(wizard), gui::PSWIZB_NEXT);
    EXPECT_FALSE(first.IsComplete());
    EXPECT_TRUE(wizard.GetDlgItem(gui::IDHELP)->isHidden());
    wizard.PressButton(gui::ID_WIZNEXT);
    EXPECT_EQ(wizard.GetActiveIndex(), 1);
    EXPECT_EQ(Buttons(wizard), gui::PSWIZB_BACK);
    EXPECT_FALSE(wizard.GetDlgItem(gui::ID_WIZNEXT)->isEnabled());
    // Next does nothing while it is not offered.
    wizard.PressButton(gui::ID_WIZNEXT);
    EXPECT_EQ(wizard.GetActiveIndex(), 1);
    // The last page while the middle one is not complete.
    wizard.UpdateWizardButtons(2);
    EXPECT_EQ(Buttons(wizard), gui::PSWIZB_BACK | gui::PSWIZB_DISABLEDFINISH);
    EXPECT_FALSE(wizard.GetDlgItem(gui::ID_WIZFINISH)->isEnabled());
    EXPECT_TRUE(wizard.GetDlgItem(gui::ID_WIZNEXT)->isHidden());

    second.SetComplete(true);
    EXPECT_EQ(Buttons(wizard), gui::PSWIZB_BACK | gui::PSWIZB_NEXT);
    wizard.PressButton(gui::ID_WIZNEXT);
    EXPECT_EQ(wizard.GetActiveIndex(), 2);
    EXPECT_EQ(Buttons(wizard), gui::PSWIZB_BACK | gui::PSWIZB_FINISH);
    wizard.PressButton(gui::ID_WIZBACK);
    EXPECT_EQ(wizard.GetActiveIndex(), 1);
    EXPECT_EQ(Buttons(wizard), gui::PSWIZB_BACK | gui::PSWIZB_NEXT);
    wizard.PressButton(gui::ID_WIZBACK);
    EXPECT_EQ(Buttons(wizard), gui::PSWIZB_NEXT);

    CBaseWizardDialog disabledHelp(CBaseWizardDialog::kDisableHelp);
    CPage only(720, false, L"Only");
    disabledHelp.AddPage(&only);
    ASSERT_TRUE(disabledHelp.Create());
    EXPECT_FALSE(disabledHelp.GetDlgItem(gui::IDHELP)->isEnabled());
    EXPECT_EQ(Buttons(disabledHelp), gui::PSWIZB_DISABLEDFINISH);
}

TEST_F(WizardTest, TheTitleBandShowsThePageAndMovesEverythingDown)
{
    CBaseWizardDialog plain(CBaseWizardDialog::kHelpAsIs);
    CPage a(720, true, L"A"), b(721, true, L"B");
    plain.AddPage(&a);
    plain.AddPage(&b);
    ASSERT_TRUE(plain.Create());
    const QPoint pagePlace = a.pos();
    const QPoint nextPlace = plain.GetDlgItem(gui::ID_WIZNEXT)->pos();

    CWizardWithTitle wizard(CBaseWizardDialog::kHelpAsIs);
    for (CPage* page : {&first, &second, &third})
        wizard.AddPage(page);
    ASSERT_TRUE(wizard.Create());
    auto* band = wizard.GetTitleDialog();
    ASSERT_NE(band, nullptr);
    const int h = band->GetHeight();
    EXPECT_GT(h, 0);
    EXPECT_EQ(wizard.height(), plain.height() + h);
    EXPECT_EQ(band->pos(), QPoint(0, 0));
    EXPECT_EQ(first.pos(), pagePlace + QPoint(0, h));
    EXPECT_EQ(wizard.GetDlgItem(gui::ID_WIZNEXT)->pos(), nextPlace + QPoint(0, h));
    auto text = [&](int id) { return static_cast<QLabel*>(band->GetDlgItem(id))->text().toStdWString(); };
    EXPECT_EQ(text(CDefaultTitleDialog::kTitleId), L"Welcome to the Price Sheet Wizard");
    wizard.show();
    EXPECT_FALSE(testsupport::GrabToPng(wizard, "ui_wizard_with_title").empty());
    // The band stands on white, the pages below it on the wizard's colour.
    const QImage whole = wizard.grab().toImage();
    EXPECT_EQ(whole.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_NE(whole.pixelColor(2, h + 5), QColor(Qt::white));

    // Each activation puts the page back and moves it below the band again.
    second.SetComplete(true);
    wizard.PressButton(gui::ID_WIZNEXT);
    EXPECT_EQ(second.pos(), pagePlace + QPoint(0, h));
    EXPECT_EQ(text(CDefaultTitleDialog::kTitleId), L"Selection of Instruments");
    EXPECT_EQ(text(CDefaultTitleDialog::kDescriptionId), L"Description of Selection of Instruments");
    wizard.PressButton(gui::ID_WIZBACK);
    wizard.PressButton(gui::ID_WIZNEXT);
    EXPECT_EQ(second.pos(), pagePlace + QPoint(0, h));
    // The picture keeps its distance from the wizard's right edge.
    QWidget* picture = band->GetDlgItem(CDefaultTitleDialog::kPictureId);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(wizard.width() - picture->geometry().right(),
              band->MapDialogRect(gui::RECT{0, 0, 317 - 285 - 26, 0}).Width() + 1);
}

TEST_F(WizardTest, TheScrollableDialogStepsByATwentiethAndATenth)
{
    QWidget parent;
    parent.resize(300, 400);
    CScrollableDlg scrollable;
    ASSERT_TRUE(scrollable.Create(&parent));
    EXPECT_EQ(scrollable.geometry(), parent.rect());
    EXPECT_EQ(scrollable.GetContentHeight(), 400);
    // Made, the dialog shows its scroll bar even with nothing to scroll.
    EXPECT_TRUE(scrollable.GetScrollBar()->isVisibleTo(&scrollable));
    auto* low = new QLabel(QStringLiteral("Last field"), &scrollable);
    low->setGeometry(10, 980, 100, 20);
    auto* top = new QLabel(QStringLiteral("First field"), &scrollable);
    top->setGeometry(10, 10, 100, 20);
    scrollable.ExtendToInclude(low);
    EXPECT_EQ(scrollable.GetContentHeight(), 1000);
    EXPECT_TRUE(scrollable.GetScrollBar()->isVisibleTo(&scrollable));
    EXPECT_EQ(scrollable.GetLineStep(), 30);
    EXPECT_EQ(scrollable.GetPageStep(), 60);

    scrollable.OnVScroll(CScrollableDlg::SB_LINEUP, 0);
    EXPECT_EQ(scrollable.GetScrollPosition(), 0);
    scrollable.OnVScroll(CScrollableDlg::SB_PAGEDOWN, 0);
    EXPECT_EQ(scrollable.GetScrollPosition(), 60);
    EXPECT_EQ(top->y(), 10 - 60);
    scrollable.OnVScroll(CScrollableDlg::SB_THUMBTRACK, 590);
    EXPECT_EQ(scrollable.GetScrollPosition(), 590);
    scrollable.OnVScroll(CScrollableDlg::SB_LINEDOWN, 0);
    EXPECT_EQ(scrollable.GetScrollPosition(), 600);
    scrollable.OnVScroll(CScrollableDlg::SB_PAGEDOWN, 0);
    EXPECT_EQ(scrollable.GetScrollPosition(), 600);
    EXPECT_EQ(low->y(), 980 - 600);
    EXPECT_EQ(scrollable.GetScrollBar()->x(), scrollable.width() - scrollable.GetScrollBar()->width());
    // The wheel takes one line step per message, whatever its delta.
    scrollable.OnMouseWheel(120 * 3);
    EXPECT_EQ(scrollable.GetScrollPosition(), 570);
    scrollable.OnMouseWheel(-1);
    EXPECT_EQ(scrollable.GetScrollPosition(), 600);
    // The bar itself asks for the same steps.
    scrollable.GetScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(scrollable.GetScrollPosition(), 570);
    EXPECT_EQ(scrollable.GetScrollBar()->value(), 570);
    // A new size keeps the bar where the content is.
    parent.show();
    scrollable.resize(scrollable.width(), scrollable.height() - 1);
    EXPECT_EQ(scrollable.GetScrollBar()->value(), 570);
    for (int y = 40; y < 980; y += 30)
    {
        auto* field = new QLabel(QStringLiteral("Field at %1").arg(y), &scrollable);
        field->setGeometry(10, y - 570, 150, 20);
        field->show();
    }
    scrollable.OnVScroll(CScrollableDlg::SB_THUMBTRACK, 100);
    EXPECT_EQ(top->y(), 10 - 100);
    EXPECT_FALSE(testsupport::GrabToPng(parent, "ui_scrollable_dialog").empty());
}

TEST_F(WizardTest, ToolTipsPerItemAndComboTexts)
{
    QWidget parent;
    parent.resize(200, 120);
    CToolTipCheckListBox list(&parent);
    list.setGeometry(0, 0, 200, 120);
    list.PreSubclassWindow();
    EXPECT_TRUE(list.AreToolTipsEnabled());
    ASSERT_TRUE(list.AddItem(L"Broker", 1, 1, false, L"The broker of the deal"));
    ASSERT_TRUE(list.AddItem(L"Counterparty", 2, 0, true, std::wstring(100, L'x').c_str()));
    ASSERT_TRUE(list.AddItem(L"Silent", 4, 0, false, nullptr));
    EXPECT_FALSE(list.IsEnabled(1));
    parent.show();
    testsupport::ProcessEvents();

    gui::RECT r;
    ASSERT_EQ(list.GetItemRect(1, r), 0);
    CToolTipCheckListBox::TOOLINFO info;
    EXPECT_EQ(list.OnToolHitTest(gui::POINT{r.left + 30, r.top + 2}, info), 1);
    EXPECT_EQ(info.uId, 1);
    EXPECT_EQ(info.rect, r);
    wchar_t buffer[CToolTipCheckListBox::kTextBuffer];
    ASSERT_TRUE(list.OnNeedText(1, buffer));
    EXPECT_EQ(std::wstring(buffer), std::wstring(79, L'x'));
    EXPECT_FALSE(list.OnNeedText(2, buffer));
    // Below the last item there is no tool.
    ASSERT_EQ(list.GetItemRect(2, r), 0);
    EXPECT_EQ(list.OnToolHitTest(gui::POINT{5, r.bottom + 10}, info), -1);

    gui::CComboBox combo;
    EXPECT_EQ(ComboAddString(combo, L"Broker A"), 0);
    EXPECT_EQ(ComboAddString(combo, L"Broker B"), 1);
    std::wstring text = L"kept";
    EXPECT_TRUE(ComboGetSelectedText(combo, text));
    combo.SetCurSel(-1);
    text = L"kept";
    EXPECT_TRUE(ComboGetSelectedText(combo, text));
    EXPECT_EQ(text, L"kept");
    text.clear();
    EXPECT_FALSE(ComboGetSelectedText(combo, text));
    EXPECT_EQ(ComboSelectString(combo, L"broker b"), 1);
    EXPECT_TRUE(ComboGetSelectedText(combo, text));
    EXPECT_EQ(text, L"Broker B");
    EXPECT_EQ(ComboSelectString(combo, L"Nobody"), gui::CB_ERR);
}
}
