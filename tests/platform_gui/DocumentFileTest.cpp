// The framework document's file steps: reading and writing through its
// archive, a save that fails keeping the old file, asking for a name when
// the file may not be written, the save question; and the file chooser over
// the desktop's file dialog.

#include "platform/framework/Archive.h"
#include "platform/gui/DocTemplate.h"
#include "platform/gui/Document.h"
#include "platform/gui/FileDialogPrompter.h"
#include "tests/support/AnsweringFileDialog.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace
{
// A document of one line of text.
class TextDocument : public gui::CDocument
{
public:
    void Serialize(platform::Archive& archive) override
    {
        if (failWrite && archive.IsStoring())
            throw platform::ArchiveError(platform::ArchiveError::Cause::generic);
        if (archive.IsStoring())
            archive.WriteWideString(text);
        else
            text = archive.ReadAnyString();
    }
    std::wstring text;
    bool failWrite = false;
};

class DocumentFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }
    std::wstring PathOf(const std::string& name) const { return (m_dir / name).wstring(); }

    testsupport::AnsweringPrompter m_prompter;
    testsupport::AnsweringFileDialog m_files;
    testsupport::TempDir m_dir;
};
}

TEST_F(DocumentFile, SavesBesideTheFileAndReadsItBack)
{
    std::vector<std::wstring> recent;
    gui::SetRecentFileListAdder([&](const std::wstring& path) { recent.push_back(path); });
    TextDocument document;
    document.text = L"rates";
    document.SetModifiedFlag(true);
    m_files.answers = {PathOf("rates.txt")};
    ASSERT_TRUE(document.DoFileSave());
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.GetPathName(), PathOf("rates.txt"));
    EXPECT_EQ(document.GetTitle(), L"rates.txt");
    EXPECT_EQ(recent, std::vector<std::wstring>{PathOf("rates.txt")});

    TextDocument reread;
    ASSERT_TRUE(reread.OnOpenDocument(PathOf("rates.txt")));
    EXPECT_EQ(reread.text, L"rates");
    EXPECT_FALSE(reread.IsModified());

    // A save that fails keeps the file as it was and leaves nothing beside.
    const std::string before = testsupport::ReadFileBytes(m_dir / "rates.txt");
    document.text = L"changed";
    document.failWrite = true;
    EXPECT_FALSE(document.DoFileSave());
    EXPECT_EQ(testsupport::ReadFileBytes(m_dir / "rates.txt"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()), {}), 1);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text.find(L"Cannot save the file " + PathOf("rates.txt")), 0u);

    // A file that may not be written asks for another name first.
    document.failWrite = false;
    chmod((m_dir / "rates.txt").c_str(), 0444);
    m_files.answers = {L""};
    if (access((m_dir / "rates.txt").c_str(), W_OK) != 0)
    {
        EXPECT_FALSE(document.DoFileSave());
        EXPECT_EQ(m_files.asked.size(), 2u);
    }
    gui::SetRecentFileListAdder(nullptr);
}

TEST_F(DocumentFile, TheSaveQuestionAndUnreadableFiles)
{
    TextDocument document;
    document.SetTitle(L"Prices");
    document.SetModifiedFlag(true);
    m_prompter.answers = {platform::IDNO, platform::IDCANCEL};
    EXPECT_TRUE(document.SaveModified());
    EXPECT_FALSE(document.SaveModified());
    EXPECT_EQ(m_prompter.asked[0].text, L"Save changes to Prices?");
    EXPECT_EQ(m_prompter.asked[0].flags, platform::MB_YESNOCANCEL | platform::MB_ICONWARNING);

    testsupport::WriteFileBytes(m_dir / "short.txt", "\xFF");
    EXPECT_FALSE(document.OnOpenDocument(PathOf("short.txt")));
    EXPECT_FALSE(document.OnOpenDocument(PathOf("missing.txt")));
    ASSERT_EQ(m_prompter.asked.size(), 4u);
    EXPECT_EQ(m_prompter.asked[3].text.find(L"Cannot open the file " + PathOf("missing.txt")), 0u);
}

TEST(FileDialogPrompter, ShowsTheDesktopsFileDialogForTheRequest)
{
    testsupport::EnsureGuiApplication();
    gui::CFileDialogPrompter prompter;
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir / "Rates.ru8", "");
    platform::FileDialogRequest request;
    request.fileName = (dir / "Prices").wstring();
    request.filterName = L"Workbooks (*.ru8)";
    request.extension = L".ru8";
    request.title = L"Save As";
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("ru8"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save As"));
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Workbooks (*.ru8)")});
        EXPECT_FALSE(testsupport::GrabToPng(*dialog, "file_dialog_save").empty());
        checked = true;
        dialog->reject();
    });
    EXPECT_FALSE(prompter.PromptFileName(request));
    EXPECT_TRUE(checked);
}
