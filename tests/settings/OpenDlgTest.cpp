#include "settings/OpenDlg.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "platform/gui/DocTemplate.h"
#include "platform/gui/QtText.h"
#include "tests/support/AnsweringFileDialog.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
class OpenDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        // The workbook template's strings are resource 128.
        documents.AddDocTemplate(std::make_unique<gui::CDocTemplate>(128u, nullptr, nullptr, nullptr));
        testsupport::WriteFileBytes(dir / "desk.ru8", "x");
    }

    std::wstring File(const char* name) const { return (dir / name).wstring(); }

    testsupport::TempDir dir;
    gui::CDocManager documents;
    testsupport::AnsweringFileDialog files;
};

TEST_F(OpenDlgTest, FileTypesMakeTheFilter)
{
    const struct
    {
        uint32_t types;
        const wchar_t* filter;
        const wchar_t* extension;
    } cases[] = {
        {0, L"Zentry8 Workbooks (*.ru8)|*.ru8|Zentry8 Workspace Files|*.ru8vws|All Files (*.*)|*.*||", L".ru8"},
        {kBrowseDocumentFiles, L"Zentry8 Workbooks (*.ru8)|*.ru8|", L".ru8"},
        {kBrowseWorkspaceFiles | kBrowseAllFiles, L"Zentry8 Workspace Files|*.ru8vws|All Files (*.*)|*.*||", L".ru8vws"},
        {kBrowseAllFiles, L"All Files (*.*)|*.*||", L""},
    };
    for (const auto& c : cases)
    {
        std::wstring extension = L"unset";
        EXPECT_EQ(BrowseFilter(&documents, c.types, extension), c.filter) << c.types;
        EXPECT_EQ(extension, c.extension) << c.types;
    }
    // Without a document manager its type is left out.
    std::wstring extension;
    EXPECT_EQ(BrowseFilter(nullptr, kBrowseDocumentFiles, extension), L"");
}

TEST_F(OpenDlgTest, BrowsingStartsFromAnExistingPathOnly)
{
    const struct
    {
        std::wstring given;
        std::wstring fileName;
        std::wstring folder;
    } cases[] = {
        {File("desk.ru8"), File("desk.ru8"), L""},
        {gui::FromQString(QUrl::fromLocalFile(QString::fromStdWString(File("desk.ru8"))).toString()), File("desk.ru8"),
         L""},
        {File("gone.ru8"), L"", L""},
        {L"file:///no/such/desk.ru8", L"", L""},
        {dir.Path().wstring(), L"", dir.Path().wstring()},
    };
    for (const auto& c : cases)
    {
        files.asked.clear();
        files.answers = {L""}; // cancelled
        std::wstring path = c.given;
        EXPECT_FALSE(BrowseForFile(path, &documents, nullptr, 0));
        EXPECT_EQ(path, c.given); // unchanged
        ASSERT_EQ(files.asked.size(), 1u);
        EXPECT_FALSE(files.asked[0].save);
        EXPECT_EQ(files.asked[0].fileName, c.fileName);
        EXPECT_EQ(files.asked[0].folder, c.folder);
    }
    files.answers = {File("chosen.ru8")};
    std::wstring path;
    EXPECT_TRUE(BrowseForFile(path, &documents, nullptr, kBrowseDocumentFiles));
    EXPECT_EQ(path, File("chosen.ru8"));
    EXPECT_EQ(files.asked.back().extension, L".ru8");
}

TEST_F(OpenDlgTest, OkFollowsTheTextAndBrowsingFillsIt)
{
    const std::vector<std::wstring> recent{L"/tmp/one.ru8", L"", L"/tmp/two.ru8"};
    COpenDlg dialog(&recent, &documents);
    QTimer::singleShot(0, [&] {
        auto* ok = qobject_cast<QPushButton*>(dialog.GetDlgItem(gui::IDOK));
        CFilePathComboBox& combo = dialog.GetPathCombo();
        EXPECT_EQ(combo.GetCount(), 2);
        EXPECT_EQ(combo.currentText(), QString());
        EXPECT_FALSE(ok->isEnabled());
        // The down-arrow key opens the list instead of stepping through it.
        QTest::keyClick(&combo, Qt::Key_Down);
        EXPECT_TRUE(combo.view()->isVisible());
        EXPECT_EQ(combo.currentText(), QString());
        combo.hidePopup();
        QTest::keyClicks(combo.GetEditCtrl(), "d");
        EXPECT_TRUE(ok->isEnabled());
        QTest::keyClick(combo.GetEditCtrl(), Qt::Key_Backspace);
        EXPECT_FALSE(ok->isEnabled());

        files.answers = {File("desk.ru8")};
        qobject_cast<QPushButton*>(dialog.GetDlgItem(COpenDlg::kBrowseButton))->click();
        EXPECT_EQ(combo.currentText(), QString::fromStdWString(File("desk.ru8")));
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_EQ(files.asked.back().filter, L"Zentry8 Workbooks (*.ru8)|*.ru8|");
        testsupport::GrabToPng(dialog, "settings_open_dialog");
        ok->click();
    });
    EXPECT_EQ(dialog.DoModal(), gui::IDOK);
    EXPECT_EQ(dialog.GetPath(), File("desk.ru8"));
}
}
