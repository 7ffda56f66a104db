#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "foundation/SystemInfoReport.h"
#include "platform/files/VersionInfo.h"
#include "platform/gui/Resources.h"
#include "platform/gui/ShellOpen.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/FakeShellOpener.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/dialogs/KXAboutBox.h"
#include "ui/dialogs/KXSystemInfoDlg.h"
#include "ui/controls/StaticLink.h"
#include "ui/controls/TransparentStatic.h"
#include "ui/dialogs/TextDocumentDlg.h"

namespace info_dialogs_test
{
// The about box and the system information dialog read only these from a
// package; a package without the brand string keeps the plain background.
constexpr const char* kUnbrandedPackage = R"(
ProductVersion "1"
DIALOG 10501 0 0 290 136 "" FONT 8 "MS Shell Dlg"
  CONTROL 11502 STATIC "" 82 14 200 10 NOWRAP
  CONTROL 11501 STATIC "" 82 28 200 10 NOWRAP
  CONTROL 11504 STATIC "" 82 42 200 10 NOWRAP
  CONTROL 11506 STATIC "" 82 58 200 10 NOWRAP
  CONTROL 11507 STATIC "" 82 70 200 10 NOWRAP
  CONTROL 11508 STATIC "" 82 82 200 10 NOWRAP
  CONTROL 11509 STATIC "Licence" 82 98 110 10
  CONTROL 10509 BUTTON "&System Info..." 172 116 60 14
  CONTROL 1 BUTTON "OK" 236 116 46 14 DEFPUSHBUTTON
END
)";

class InfoDialogsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        // The test program has no version block of its own until it is given one.
        m_program = platform::GetModuleFileName(platform::GetProgramModule());
        platform::RegisterFileVersionInfo(m_program, platform::VersionInfo{});
    }
    void TearDown() override { platform::RegisterFileVersionInfo(m_program, platform::VersionInfo{}); }

    void GiveVersionBlock()
    {
        platform::VersionInfo info;
        info.translations = {0x080904b0};
        info.stringBlocks[L"080904b0"] = {{L"ProductName", L"Zentry8"},
                                          {L"FileDescription", L"Zentry8 trading client"},
                                          {L"FileVersion", L"8.4.1.17"},
                                          {L"LegalCopyright", L"Copyright (C) the Zentry8 developers"}};
        platform::RegisterFileVersionInfo(m_program, info);
    }
    static int Run(gui::CDialog& dialog, std::function<void()> check)
    {
        QTimer::singleShot(0, [check] { check(); });
        return dialog.DoModal();
    }
    static QString Text(gui::CDialog& dialog, int id)
    {
        return QString::fromStdWString(gui::GetWindowTextOf(dialog.GetDlgItem(id)));
    }
    static QImage Render(QWidget& widget)
    {
        testsupport::ProcessEvents();
        return widget.grab().toImage();
    }

    std::wstring m_program;
};

TEST_F(InfoDialogsTest, SystemInformationListsTheComputerThenTheReportInOrder)
{
    CKXSystemInfoDlg dialog;
    EXPECT_EQ(Run(dialog,
                  [&] {
                      CKXListCtrl& list = dialog.GetList();
                      ASSERT_EQ(list.GetColumnCount(), 2);
                      EXPECT_EQ(GetCopiedHeadingLine(list), L"Item\tValue\r\n");
                      ASSERT_EQ(list.GetItemCount(), 14);
                      EXPECT_EQ(list.GetItemText(0, 0), L"Computer Name");
                      std::wstring computer;
                      if (GetLocalComputerName(computer))
                          EXPECT_EQ(list.GetItemText(0, 1), computer);
                      EXPECT_EQ(list.GetItemText(1, 0), L"OS Version");
                      EXPECT_EQ(list.GetItemText(3, 0), L"Number of Processors");
                      std::wstring processors;
                      GetSystemInfoItem(2, processors);
                      EXPECT_EQ(list.GetItemText(3, 1), processors);
                      EXPECT_FALSE(processors.empty());
                      EXPECT_EQ(list.GetItemText(13, 0), L"Internet Explorer Version");
                      EXPECT_EQ(list.GetItemText(13, 1), L"Unknown");
                      testsupport::GrabToPng(dialog, "system_information");

                      // Enlarged: the list takes the room both ways, the button keeps its size below it.
                      QWidget* close = dialog.GetDlgItem(gui::IDCANCEL);
                      const QSize button = close->size();
                      const QSize before = list.size();
                      dialog.resize(dialog.width() + 150, dialog.height() + 100);
                      testsupport::ProcessEvents();
                      EXPECT_EQ(list.width(), before.width() + 150);
                      EXPECT_EQ(list.height(), before.height() + 100);
                      EXPECT_EQ(close->size(), button);
                      EXPECT_GE(close->y(), list.geometry().bottom());
                      EXPECT_LE(close->geometry().bottom(), dialog.height());
                      QTest::keyClick(&dialog, Qt::Key_Escape);
                  }),
              gui::IDCANCEL);
}

TEST_F(InfoDialogsTest, AboutBoxShowsTheVersionBlockAndTheBrand)
{
    GiveVersionBlock();
    CKXAboutBox box(L"/opt/zentry8/");
    ASSERT_TRUE(box.IsBranded());
    EXPECT_TRUE(box.SetInfoText(11507, L"Licensed to the desk"));
    EXPECT_TRUE(box.SetInfoText(11507, L"Licensed to the trading desk")); // replaces the first
    EXPECT_FALSE(box.SetInfoText(11505, L"not an extra line"));
    EXPECT_FALSE(box.SetIcon(4242)); // no such icon: the old one stays
    EXPECT_TRUE(box.SetIcon(CKXSystemInfoDlg::kIconId));
    EXPECT_EQ(Run(box,
                  [&] {
                      EXPECT_EQ(box.windowTitle(), QStringLiteral("About Zentry8"));
                      EXPECT_EQ(Text(box, CKXAboutBox::kDescriptionId), QStringLiteral("Zentry8 trading client"));
                      EXPECT_EQ(Text(box, CKXAboutBox::kVersionId), QStringLiteral("Version 8.4.1.17"));
                      EXPECT_EQ(Text(box, CKXAboutBox::kLegalId),
                                QStringLiteral("Copyright (C) the Zentry8 developers"));
                      EXPECT_EQ(Text(box, 11507), QStringLiteral("Licensed to the trading desk"));
                      EXPECT_EQ(Text(box, 11506), QString());
                      EXPECT_FALSE(box.GetLink().isHidden());
                      EXPECT_EQ(box.GetLink().GetTarget(), L"/opt/zentry8/ReadMe.txt");
                      EXPECT_FALSE(box.windowIcon().isNull());

                      const QImage image = Render(box);
                      EXPECT_EQ(image.pixelColor(50, image.height() / 2), QColor(33, 66, 140)); // left band
                      EXPECT_EQ(image.pixelColor(image.width() - 3, 2), QColor(255, 99, 0));   // top band
                      EXPECT_EQ(image.pixelColor(image.width() - 3, 8), QColor(Qt::white));
                      // The texts draw no background of their own over the white.
                      QWidget* legal = box.GetDlgItem(CKXAboutBox::kLegalId);
                      EXPECT_EQ(image.pixelColor(legal->geometry().right() - 1, legal->geometry().top() + 1),
                                QColor(Qt::white));
                      testsupport::GrabToPng(box, "about_box");
                      QTest::keyClick(&box, Qt::Key_Escape);
                  }),
              gui::IDCANCEL);
}

TEST_F(InfoDialogsTest, AboutBoxWithoutBrandOrDocumentOrVersionBlock)
{
    ASSERT_TRUE(testsupport::UseResourcePackageText(kUnbrandedPackage));
    CKXAboutBox box;
    EXPECT_FALSE(box.IsBranded());
    EXPECT_EQ(box.GetTitle(), L"About ");
    EXPECT_EQ(box.GetVersionText(), L"Version ");
    EXPECT_EQ(box.GetDescription(), L"");
    EXPECT_EQ(Run(box,
                  [&] {
                      EXPECT_TRUE(box.GetLink().isHidden());
                      const QImage image = Render(box);
                      EXPECT_EQ(image.pixelColor(50, image.height() / 2), box.palette().color(QPalette::Window));
                      testsupport::GrabToPng(box, "about_box_plain");
                      static_cast<QPushButton*>(box.GetDlgItem(gui::IDOK))->click();
                  }),
              gui::IDOK);
}

TEST_F(InfoDialogsTest, AboutBoxButtonRunsTheSystemInformation)
{
    CKXAboutBox box;
    bool shown = false;
    EXPECT_EQ(Run(box,
                  [&] {
                      QTimer::singleShot(0, [&] {
                          auto* information = dynamic_cast<CKXSystemInfoDlg*>(QApplication::activeModalWidget());
                          shown = information != nullptr;
                          if (information)
                              information->EndDialog(gui::IDCANCEL);
                      });
                      static_cast<QPushButton*>(box.GetDlgItem(CKXAboutBox::kSystemInfoId))->click();
                      box.EndDialog(gui::IDOK);
                  }),
              gui::IDOK);
    EXPECT_TRUE(shown);
}

TEST_F(InfoDialogsTest, LinkOpensOnSpaceOrClickAndReportsAMissingDocument)
{
    CKXAboutBox box(L"/nonexistent-folder/");
    testsupport::AnsweringPrompter prompter;
    EXPECT_EQ(Run(box,
                  [&] {
                      CStaticLink& link = box.GetLink();
                      EXPECT_EQ(link.GetColour(), CStaticLink::kUnvisited);
                      EXPECT_TRUE(link.font().underline());
                      EXPECT_EQ(link.palette().color(QPalette::WindowText), CStaticLink::kUnvisited);
                      {
                          // The desktop's opener finds no such file.
                          link.setFocus();
                          QTest::keyClick(&link, Qt::Key_Space);
                          ASSERT_EQ(prompter.asked.size(), 1u);
                          EXPECT_EQ(prompter.asked[0].text,
                                    L"Third party Licence Agreement not found!\nPlease contact your system "
                                    L"administrator.");
                          EXPECT_EQ(prompter.asked[0].flags, platform::MB_TOPMOST | platform::MB_ICONERROR);
                          EXPECT_EQ(link.GetColour(), CStaticLink::kUnvisited);
                      }
                      testsupport::FakeShellOpener opener;
                      QTest::keyClick(&link, Qt::Key_Space);
                      QTest::mouseClick(&link, Qt::LeftButton);
                      EXPECT_EQ(opener.opened,
                                (std::vector<std::wstring>{L"/nonexistent-folder/ReadMe.txt",
                                                           L"/nonexistent-folder/ReadMe.txt"}));
                      EXPECT_EQ(link.GetColour(), CStaticLink::kVisited);
                      EXPECT_EQ(link.palette().color(QPalette::WindowText), CStaticLink::kVisited);
                      EXPECT_EQ(prompter.asked.size(), 1u);
                      // A failing open later leaves the visited colour.
                      opener.result = gui::SE_ERR_NOASSOC;
                      EXPECT_FALSE(link.Open());
                      EXPECT_EQ(link.GetColour(), CStaticLink::kVisited);
                      box.EndDialog(gui::IDOK);
                  }),
              gui::IDOK);
}

TEST_F(InfoDialogsTest, TheLicenceDocumentShowsInTheProgramWhenTheDesktopCannotOpenIt)
{
    testsupport::TempDir folder;
    testsupport::WriteFileBytes(folder / "ReadMe.txt",
                                "Zentry8: third party licence agreements\n\nzlib (Debian package zlib1g)\n");
    CKXAboutBox box(folder.Path().wstring() + L"/");
    testsupport::AnsweringPrompter prompter;
    testsupport::FakeShellOpener opener(gui::SE_ERR_NOASSOC);
    std::wstring shown;
    EXPECT_EQ(Run(box,
                  [&] {
                      QTimer::singleShot(0, [&] {
                          auto* viewer = dynamic_cast<CTextDocumentDlg*>(QApplication::activeModalWidget());
                          ASSERT_NE(viewer, nullptr);
                          shown = viewer->GetText();
                          testsupport::GrabToPng(*viewer, "licence_document");
                          viewer->EndDialog(gui::IDCANCEL);
                      });
                      QTest::mouseClick(&box.GetLink(), Qt::LeftButton);
                      EXPECT_EQ(box.GetLink().GetColour(), CStaticLink::kVisited);
                      box.EndDialog(gui::IDOK);
                  }),
              gui::IDOK);
    EXPECT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(shown, L"Zentry8: third party licence agreements\n\nzlib (Debian package zlib1g)\n");
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(InfoDialogsTest, LinkColoursOnlyPlainTextStaticsAndFramesItsText)
{
    QWidget parent;
    parent.resize(300, 100);
    CStaticLink plain(L"https://example.invalid/", L"", &parent);
    plain.setText(QStringLiteral("Licence"));
    plain.setGeometry(10, 20, 200, 20);
    CStaticLink prefixless(L"https://example.invalid/", L"", &parent);
    gui::SetStaticStyle(&prefixless, gui::SS_NOPREFIX);
    prefixless.setText(QStringLiteral("Licence"));
    prefixless.setGeometry(10, 50, 200, 20);
    parent.show();
    testsupport::ProcessEvents();
    EXPECT_TRUE(plain.font().underline());
    EXPECT_FALSE(prefixless.font().underline());
    EXPECT_NE(prefixless.palette().color(QPalette::WindowText), CStaticLink::kUnvisited);

    // Around the text of a left-aligned static, one pixel larger, in the parent's coordinates.
    const QRect frame = plain.GetFocusFrameRect();
    EXPECT_EQ(frame.topLeft(), QPoint(9, 19));
    EXPECT_NEAR(frame.width(), plain.fontMetrics().horizontalAdvance(QStringLiteral("Licence")) + 2, 1);
    EXPECT_EQ(frame.height(), plain.fontMetrics().height() + 2);
    gui::SetStaticStyle(&plain, gui::SS_CENTER);
    EXPECT_EQ(plain.GetFocusFrameRect(), QRect(9, 19, 202, 22));
}

TEST(TransparentStatic, StylesGiveTheDrawingFlags)
{
    const struct
    {
        uint32_t style;
        unsigned flags;
    } cases[] = {
        {gui::SS_LEFT, DT_WORDBREAK},
        {gui::SS_CENTER, DT_CENTER | DT_WORDBREAK},
        {gui::SS_RIGHT | gui::SS_NOPREFIX, DT_RIGHT | DT_NOPREFIX | DT_WORDBREAK},
        {gui::SS_LEFTNOWORDWRAP, 0},
        {gui::SS_CENTERIMAGE, DT_VCENTER | DT_SINGLELINE},
        {gui::SS_ENDELLIPSIS, DT_WORD_ELLIPSIS | DT_END_ELLIPSIS},
        {gui::SS_PATHELLIPSIS, DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS},
        {gui::SS_WORDELLIPSIS, DT_WORD_ELLIPSIS | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextFlagsOfStaticStyle(c.style), c.flags) << std::hex << c.style;
}

TEST_F(InfoDialogsTest, TransparentStaticDrawsCentredTextOverItsParent)
{
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette red = parent.palette();
    red.setColor(QPalette::Window, Qt::red);
    parent.setPalette(red);
    parent.resize(220, 40);
    CTransparentStatic label(&parent);
    label.setGeometry(10, 10, 200, 20);
    label.setText(QStringLiteral("Centred"));
    gui::SetStaticStyle(&label, gui::SS_CENTER);
    parent.show();
    const QImage image = Render(parent);
    // The parent's red shows through where there is no text; the ink sits in the middle.
    EXPECT_EQ(image.pixelColor(12, 12), QColor(Qt::red));
    int left = image.width(), right = -1;
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 210; ++x)
            if (image.pixelColor(x, y) != QColor(Qt::red))
            {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, left);
    EXPECT_NEAR((left + right) / 2.0, 110.0, 3.0);
}

TEST(ShellOpen, AMissingLocalFileIsNotFound)
{
    EXPECT_EQ(gui::ShellOpen(L"/nonexistent-folder/ReadMe.txt"), gui::SE_ERR_FNF);
    EXPECT_EQ(gui::ShellOpen(L""), gui::SE_ERR_FNF);
}
}
