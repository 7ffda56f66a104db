#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/gui/ImageList.h"
#include "platform/gui/QtWindow.h"
#include "platform/gui/Resources.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/controls/DibUtilities.h"
#include "ui/dialogs/EditDlg.h"
#include "ui/dialogs/MultiError.h"
#include "ui/OwnableFrameCreatingMultiDocTemplate.h"
#include "ui/dialogs/UpdatePopupMenuUI.h"

namespace notice_dialogs_test
{
class NoticeDialogsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    }
    // Runs the dialog modally; once it shows, check runs and then ends it.
    static int Run(gui::CDialog& dialog, std::function<void()> check)
    {
        QTimer::singleShot(0, [check] { check(); });
        return dialog.DoModal();
    }
    static QString Text(gui::CDialog& dialog, int id)
    {
        return QString::fromStdWString(gui::GetWindowTextOf(dialog.GetDlgItem(id)));
    }
};

TEST_F(NoticeDialogsTest, MultiErrorIntroducesCountsAndAnswersYesOrNo)
{
    const std::vector<std::wstring> two = {L"Order 12 was not found", L"another failure"};
    CMultiError question(L"Delete Orders", L"", L"Delete the remaining orders?", 1, two);
    EXPECT_EQ(Run(question,
                  [&] {
                      EXPECT_EQ(question.windowTitle(), QStringLiteral("Delete Orders"));
                      EXPECT_EQ(Text(question, CMultiError::kIntroductionId), QStringLiteral("2 errors returned: "));
                      EXPECT_EQ(Text(question, CMultiError::kQuestionId),
                                QStringLiteral("Delete the remaining orders?"));
                      EXPECT_FALSE(question.GetDlgItem(CMultiError::kNoId)->isHidden());
                      EXPECT_EQ(question.GetList().GetItemCount(), 2);
                      EXPECT_EQ(question.GetList().GetItemText(0, 0), L"another failure"); // sorted
                      testsupport::GrabToPng(question, "multi_error_question");
                      QTest::keyClick(&question, Qt::Key_Return);
                  }),
              CMultiError::IDYES);
    CMultiError escaped(L"Delete Orders", L"", L"Delete the remaining orders?", 0, two);
    EXPECT_EQ(Run(escaped, [&] { QTest::keyClick(&escaped, Qt::Key_Escape); }), CMultiError::IDNO);
    CMultiError no(L"Delete Orders", L"", L"Delete the remaining orders?", 0, two);
    EXPECT_EQ(Run(no,
                  [&] {
                      EXPECT_EQ(no.GetList().GetItemText(0, 0), L"Order 12 was not found"); // as given
                      static_cast<QPushButton*>(no.GetDlgItem(CMultiError::kNoId))->click();
                  }),
              CMultiError::IDNO);

    const std::vector<std::wstring> one = {L"The server refused the order"};
    CMultiError notice(L"Order Warning", 0, one);
    EXPECT_EQ(Run(notice,
                  [&] {
                      EXPECT_EQ(Text(notice, CMultiError::kIntroductionId), QStringLiteral("One error returned: "));
                      EXPECT_EQ(Text(notice, CMultiError::kYesId), QStringLiteral("OK"));
                      EXPECT_TRUE(notice.GetDlgItem(CMultiError::kNoId)->isHidden());
                      testsupport::GrabToPng(notice, "multi_error_notice");
                      static_cast<QPushButton*>(notice.GetDlgItem(CMultiError::kYesId))->click();
                  }),
              CMultiError::IDYES);

    CMultiError introduced(L"Orders", L"These orders failed:", 0, one);
    EXPECT_EQ(Run(introduced,
                  [&] {
                      EXPECT_EQ(Text(introduced, CMultiError::kIntroductionId),
                                QStringLiteral("These orders failed:"));
                      QTest::keyClick(&introduced, Qt::Key_Escape);
                  }),
              CMultiError::IDNO);
}

TEST_F(NoticeDialogsTest, MultiErrorWidensForALongErrorWithinTheDesktop)
{
    const std::vector<std::wstring> errors = {
        L"short", std::wstring(L"A very long error text that goes on ") + std::wstring(60, L'x') + L" end"};
    CMultiError dialog(L"Errors", 0, errors);
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(Run(dialog,
                  [&] {
                      const gui::CListCtrl& list = dialog.GetList();
                      EXPECT_GT(list.contentsRect().width() + 1, list.ApproximateViewRect().cx - 1);
                      EXPECT_GT(dialog.width(), dialog.minimumWidth());
                      EXPECT_GE(dialog.geometry().left(), desktop.left());
                      EXPECT_LE(dialog.geometry().right(), desktop.right());
                      testsupport::GrabToPng(dialog, "multi_error_wide");
                      QTest::keyClick(&dialog, Qt::Key_Escape);
                  }),
              CMultiError::IDNO);

    // Far too long for the desktop: no wider than the largest window.
    const std::vector<std::wstring> huge = {std::wstring(3000, L'y')};
    CMultiError capped(L"Errors", 0, huge);
    EXPECT_EQ(Run(capped,
                  [&] {
                      EXPECT_LE(capped.width(), platform::GetWindowMetrics().GetMaximumTrackSize().cx);
                      EXPECT_GE(capped.geometry().left(), desktop.left());
                      QTest::keyClick(&capped, Qt::Key_Escape);
                  }),
              CMultiError::IDNO);
}

TEST_F(NoticeDialogsTest, EditDialogAsksForOneLine)
{
    CEditDlg dialog(L"Set Webpage", L"Please enter the URL of the webpage you wish to use.", L"http://a.example/");
    EXPECT_EQ(Run(dialog,
                  [&] {
                      EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Set Webpage"));
                      EXPECT_EQ(Text(dialog, CEditDlg::kPromptId),
                                QStringLiteral("Please enter the URL of the webpage you wish to use."));
                      auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(CEditDlg::kValueId));
                      ASSERT_NE(edit, nullptr);
                      EXPECT_EQ(edit->text(), QStringLiteral("http://a.example/"));
                      edit->setText(QStringLiteral("http://b.example/"));
                      testsupport::GrabToPng(dialog, "edit_dialog");
                      static_cast<QPushButton*>(dialog.GetDlgItem(gui::IDOK))->click();
                  }),
              gui::IDOK);
    EXPECT_EQ(dialog.GetValue(), L"http://b.example/");
}

// A 2 x 2 file of 24 bits: red, green over blue, white (rows bottom-up,
// padded to 8 bytes).
std::vector<uint8_t> SmallBitmapFile(uint32_t pixelOffset = 54)
{
    std::vector<uint8_t> file = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(pixelOffset),
                                 static_cast<uint8_t>(pixelOffset >> 8), 0, 0,
                                 // info header: size 40, width 2, height 2, 1 plane, 24 bits
                                 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 // bottom row: blue, white
                                 255, 0, 0, 255, 255, 255, 0, 0,
                                 // top row: red, green
                                 0, 0, 255, 0, 255, 0, 0, 0};
    return file;
}

TEST_F(NoticeDialogsTest, BitmapFilesBecomeBitmapsAndPictures)
{
    gui::CBitmap bitmap;
    const std::vector<uint8_t> file = SmallBitmapFile();
    ASSERT_TRUE(LoadDibIntoBitmap(nullptr, file, bitmap));
    EXPECT_EQ(bitmap.GetSize().cx, 2);
    EXPECT_EQ(bitmap.GetSize().cy, 2);
    EXPECT_EQ(bitmap.GetImage().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(bitmap.GetImage().pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(bitmap.GetImage().pixel(0, 1), qRgb(0, 0, 255));
    // A bitmap already made is not replaced.
    EXPECT_FALSE(LoadDibIntoBitmap(nullptr, file, bitmap));

    QImage canvas(4, 4, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        EXPECT_TRUE(DrawBitmapAtOrigin(painter, &bitmap));
        EXPECT_FALSE(DrawBitmapAtOrigin(painter, static_cast<const gui::CBitmap*>(nullptr)));
        const gui::CBitmap empty;
        EXPECT_FALSE(DrawBitmapAtOrigin(painter, &empty));
    }
    EXPECT_EQ(canvas.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(2, 2), qRgb(0, 0, 0));

    // Pixels said to start beyond the data: nothing is made.
    gui::CBitmap refused;
    EXPECT_FALSE(CreateBitmapFromDibFile(static_cast<int64_t>(file.size()), SmallBitmapFile(200).data(), refused));
    EXPECT_TRUE(refused.IsNull());
    EXPECT_FALSE(LoadDibIntoBitmap(nullptr, 0, file.data(), refused));
    EXPECT_FALSE(LoadDibIntoBitmap(nullptr, 70, nullptr, refused));

    ASSERT_TRUE(testsupport::UseResourcePackageText("ProductVersion \"1\"\n"
                                                     "DIALOG 900 0 0 60 40 \"Logo\" FONT 8 \"MS Shell Dlg\"\n"
                                                     "  CONTROL 901 STATIC \"\" 5 5 20 20 BITMAP\n"
                                                     "END\n"));
    gui::CDialog dialog(900);
    ASSERT_TRUE(dialog.Create());
    gui::CBitmap logo;
    EXPECT_FALSE(ShowDibInStatic(&dialog, 902, file, logo));
    gui::CBitmap shown;
    EXPECT_TRUE(ShowDibInStatic(&dialog, 901, file, shown));
    EXPECT_EQ(qobject_cast<QLabel*>(dialog.GetDlgItem(901))->pixmap().size(), QSize(2, 2));
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "server_logo").empty());
}

TEST_F(NoticeDialogsTest, PopupMenusAskTheTargetAsTheyShow)
{
    gui::CCmdTarget target;
    target.OnUpdateCommandUI(10, [](gui::CCmdUI& ui) { ui.Enable(false); });
    target.OnUpdateCommandUI(11, [](gui::CCmdUI& ui) {
        ui.SetCheck(1);
        ui.SetText(L"Checked");
    });
    // 12 removes itself and the next item of its command.
    target.OnUpdateCommandUI(12, [](gui::CCmdUI& ui) {
        ui.m_pMenu->removeAction(ui.m_pMenu->actions().at(ui.m_nIndex + 1));
        ui.m_pMenu->removeAction(ui.m_pMenu->actions().at(ui.m_nIndex));
    });
    target.OnUpdateCommandUI(20, [](gui::CCmdUI& ui) { ui.Enable(false); });

    QMenu popup;
    auto add = [](QMenu& menu, uint32_t id, const char* text) {
        QAction* action = menu.addAction(QString::fromLatin1(text));
        gui::SetCommandOf(action, id);
        return action;
    };
    QAction* disabled = add(popup, 10, "Disabled");
    popup.addSeparator();
    QAction* checked = add(popup, 11, "Check");
    add(popup, 12, "Goes");
    add(popup, 12, "Goes too");
    QAction* unhandled = add(popup, 13, "No handler");
    QMenu* submenu = popup.addMenu(QStringLiteral("More"));
    add(*submenu, 20, "First");

    UpdatePopupMenuUI(target, popup);
    EXPECT_FALSE(disabled->isEnabled());
    EXPECT_TRUE(checked->isChecked());
    EXPECT_EQ(checked->text(), QStringLiteral("Checked"));
    EXPECT_TRUE(unhandled->isEnabled()); // never disabled for lack of a handler
    EXPECT_TRUE(submenu->menuAction()->isEnabled());
    QStringList texts;
    for (QAction* action : popup.actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{"Disabled", "", "Checked", "No handler", "More"}));
}

TEST_F(NoticeDialogsTest, DialogPopupsAreUpdatedAsTheyShow)
{
    ASSERT_TRUE(testsupport::UseResourcePackageText("ProductVersion \"1\"\n"
                                                     "DIALOG 900 0 0 60 40 \"Menu\" FONT 8 \"MS Shell Dlg\"\n"
                                                     "END\n"));
    struct Dialog : gui::CDialog, gui::CCmdTarget
    {
        Dialog() : gui::CDialog(900) { OnUpdateCommandUI(31, [](gui::CCmdUI& ui) { ui.Enable(false); }); }
        void OnInitMenuPopup(QMenu* popup) override
        {
            UpdatePopupMenuUI(*this, *popup);
            shown = popup->actions().at(0)->isEnabled() ? 1 : 2;
        }
        int shown = 0;
    } dialog;
    ASSERT_TRUE(dialog.Create());
    platform::Menu menu;
    menu.AppendItem(platform::MenuItem{31, L"Greyed", false, false, nullptr});
    gui::CQtMenuPlatform popups;
    QTimer::singleShot(0, [] { QApplication::activePopupWidget()->hide(); });
    popups.TrackPopupMenu(menu, platform::TPM_RETURNCMD, 0, 0, gui::WindowOf(&dialog), nullptr);
    EXPECT_EQ(dialog.shown, 2);
}

TEST_F(NoticeDialogsTest, OwnedFramesAreWindowsOfTheirOwner)
{
    ASSERT_TRUE(testsupport::UseResourcePackageText("ProductVersion \"1\"\n"
                                                     "MENU 700\n  POPUP \"File\"\n    ITEM 1 \"Close\"\n  END\nEND\n"));
    QWidget owner;
    auto makeDocument = [] { return new gui::CDocument; };
    auto makeFrame = [] { return new gui::CFrameWnd; };
    auto makeView = [](QWidget* parent) { return new gui::CView(parent); };
    COwnableFrameCreatingMultiDocTemplate owned(700, L".zq", makeDocument, makeFrame, makeView, &owner);
    gui::CDocument* document = owned.OpenDocumentFile(L"", false);
    ASSERT_NE(document, nullptr);
    gui::CFrameWnd* frame = document->GetViews().at(0)->GetParentFrame();
    EXPECT_EQ(frame->parentWidget(), &owner);
    EXPECT_TRUE(frame->isWindow());
    EXPECT_EQ(frame->menuBar()->actions().size(), 1);

    COwnableFrameCreatingMultiDocTemplate free(700, L".zq", makeDocument, makeFrame, makeView, nullptr);
    document = free.OpenDocumentFile(L"", false);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetViews().at(0)->GetParentFrame()->parentWidget(), nullptr);

    // No menu of the resource, or no frame kind: no frame and no document.
    COwnableFrameCreatingMultiDocTemplate missing(701, L".zq", makeDocument, makeFrame, makeView, &owner);
    EXPECT_EQ(missing.OpenDocumentFile(L"", false), nullptr);
    COwnableFrameCreatingMultiDocTemplate frameless(700, L".zq", makeDocument, nullptr, makeView, &owner);
    EXPECT_EQ(frameless.CreateFrameObject(), nullptr);
    EXPECT_EQ(frameless.OpenDocumentFile(L"", false), nullptr);
}
}
