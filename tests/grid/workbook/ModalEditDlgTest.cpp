#include "grid/workbook/ModalEditDlg.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/shell/BaseSheet.h"
#include "app/shell/ZentryDoc.h"
#include "grid/workbook/SheetManagementHelp.h"
#include "settings/FavouritesList.h"
#include "tests/grid/GridTesting.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
class ModalEditDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    }

    // Types the text into the open dialog's edit and presses OK.
    static void TypeAndPressOk(CModalEditDlg& dialog, const QString& text)
    {
        qobject_cast<QLineEdit*>(dialog.GetDlgItem(CModalEditDlg::kEditId))->setText(text);
        qobject_cast<QPushButton*>(dialog.GetDlgItem(gui::IDOK))->click();
    }

    testsupport::AnsweringPrompter prompter;
};

struct SavedWindow : IPersistableObject
{
    std::wstring GetPersistName() const override { return L"Deals"; }
    void Load(const CPersistableDetails&) override {}
    void Save(CPersistableDetails&) override {}
};
}

TEST_F(ModalEditDlgTest, LaysItselfOutAroundPromptAndEdit)
{
    CModalEditDlg dialog(nullptr, L"Save Window as favourite", L"Favourite Name:", L"Brent", 128);
    QTimer::singleShot(0, [&] {
        QWidget* prompt = dialog.GetDlgItem(CModalEditDlg::kPromptId);
        QWidget* edit = dialog.GetDlgItem(CModalEditDlg::kEditId);
        QWidget* ok = dialog.GetDlgItem(gui::IDOK);
        QWidget* cancel = dialog.GetDlgItem(gui::IDCANCEL);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save Window as favourite"));
        EXPECT_EQ(qobject_cast<QLabel*>(prompt)->text(), QStringLiteral("Favourite Name:"));
        EXPECT_EQ(qobject_cast<QLineEdit*>(edit)->text(), QStringLiteral("Brent"));
        EXPECT_EQ(prompt->geometry().topLeft(), QPoint(10, 10));
        EXPECT_EQ(edit->width(), 128);
        EXPECT_EQ(edit->x(), prompt->geometry().right() + 1 + 10);
        EXPECT_EQ(ok->y(), prompt->y() + prompt->height() + 10);
        EXPECT_EQ(cancel->geometry().right(), edit->geometry().right());
        EXPECT_GT(cancel->x(), ok->x());
        testsupport::GrabToPng(dialog, "modal_edit_dialog");
        static_cast<QDialog&>(dialog).reject();
    });
    EXPECT_EQ(dialog.DoModal(), gui::IDCANCEL);
    EXPECT_EQ(dialog.GetText(), L"Brent");
}

TEST_F(ModalEditDlgTest, ARefusedNameKeepsTheDialogOpenWithTheChecksMessage)
{
    InstallModalEditDialog();
    CFavouritesList list(L"FavouriteWindows.cfg", L"FavouriteWindows");
    SavedWindow window;
    int runs = 0;
    std::function<void()> answer = [&] {
        auto* dialog = dynamic_cast<CModalEditDlg*>(QApplication::activeModalWidget());
        if (!dialog)
        {
            QTimer::singleShot(10, answer);
            return;
        }
        ++runs;
        TypeAndPressOk(*dialog, QStringLiteral("   "));
        EXPECT_TRUE(dialog->isVisible());
        TypeAndPressOk(*dialog, QStringLiteral(" Brent deals "));
    };
    QTimer::singleShot(0, answer);
    const auto saved = list.SaveAsFavourite(nullptr, window, CFavouriteWindow::DealList, false);
    ASSERT_TRUE(saved);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(saved->GetName(), L"Brent deals");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"You must provide a name for the favourite.");
    EXPECT_EQ(prompter.asked[0].caption, L"Invalid Entry");
    EXPECT_EQ(prompter.asked[0].flags, platform::MB_OK | platform::MB_ICONERROR);
    SetModalEditRunner(nullptr);
}

TEST_F(ModalEditDlgTest, RenamingASheetShowsItsNameInAnEditBesideThePrompt)
{
    InstallModalEditDialog();
    gridtest::GridWorkbookServices services;
    CZentryDoc document(services);
    CBaseSheet* sheet = document.AddWebSheet();
    sheet->SetName(L"Sheet 1");
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CModalEditDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QWidget* prompt = dialog->GetDlgItem(CModalEditDlg::kPromptId);
        auto* edit = qobject_cast<QLineEdit*>(dialog->GetDlgItem(CModalEditDlg::kEditId));
        QWidget* ok = dialog->GetDlgItem(gui::IDOK);
        ASSERT_TRUE(prompt && edit && ok);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rename Current Sheet"));
        EXPECT_EQ(edit->text(), QStringLiteral("Sheet 1"));
        // The whole name shows, right of the prompt, and both buttons lie
        // inside the dialog.
        EXPECT_GE(edit->width(), QFontMetrics(edit->font()).horizontalAdvance(QStringLiteral("Sheet 1")));
        EXPECT_GT(edit->x(), prompt->geometry().right());
        EXPECT_TRUE(dialog->rect().contains(edit->geometry()));
        EXPECT_TRUE(dialog->rect().contains(ok->geometry()));
        EXPECT_FALSE(ok->geometry().intersects(dialog->GetDlgItem(gui::IDCANCEL)->geometry()));
        // Wide enough for the window manager to show the whole title.
        QFont bold = dialog->font();
        bold.setBold(true);
        EXPECT_GE(dialog->width(), QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()) +
                                       CModalEditDlg::kTitleButtonsWidth);
        testsupport::GrabToPng(*dialog, "rename_sheet_dialog");
        TypeAndPressOk(*dialog, QStringLiteral(" Rates "));
    });
    EXPECT_TRUE(nsSheetManagementHelp::RenameSheetWithPrompt(nullptr, document, *sheet, nullptr, nullptr));
    EXPECT_EQ(sheet->GetName(), L"Rates");
    SetModalEditRunner(nullptr);
}
