// The workbook document: new workbooks, opening and saving files, the save
// question, closing frames, the mode flag and the sheet operations.

#include "app/shell/ZentryDoc.h"
#include "tests/app/WorkbookFrames.h"
#include "tests/app/WorkbookTesting.h"
#include "tests/settings/GeneralSwitches.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/AnsweringFileDialog.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

#include "platform/files/XdgFolders.h"
#include "platform/text/Text.h"
#include "settings/PersistableDetails.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace workbooktest;

namespace
{
class ZentryDocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        ASSERT_TRUE(m_document.OnNewDocument());
    }

    std::wstring PathOf(const std::string& name) const { return (m_dir / name).wstring(); }

    // The names of the top-level sheets in order.
    std::vector<std::wstring> Names() const
    {
        std::vector<std::wstring> names;
        for (const auto& sheet : m_document.GetSheets().GetSheets())
            names.push_back(sheet->GetName());
        return names;
    }

    // The process-wide tools options the document reads, in a folder of their own.
    testsupport::CScopedToolsOptions m_options;
    testsupport::FakeWorkbookServices m_services;
    testsupport::AnsweringPrompter m_prompter;
    testsupport::AnsweringFileDialog m_files;
    testsupport::TempDir m_dir;
    CZentryDoc m_document;
};

void SetSingleFrameWorkspace(bool on)
{
    CPersistableDetails details(L"General");
    details.SetString(L"SingleFrameMode", on ? L"true" : L"false");
    details.SetString(L"SaveWorkspaceOnExit", on ? L"true" : L"false");
    testsupport::GeneralSettings().Load(details);
}
}

TEST_F(ZentryDocTest, ANewWorkbookHasOneGridSheetAndItsCreationGroup)
{
    ASSERT_EQ(m_document.GetSheets().GetCount(), 1u);
    EXPECT_EQ(m_document.GetSheets().GetAt(0)->GetSheetType(), CBaseSheet::GridSheet);
    EXPECT_EQ(m_document.GetSheets().GetAt(0)->GetId(), 1u);
    EXPECT_EQ(SheetAt(m_document, 0).flags, 1u);
    std::vector<std::wstring> keys;
    for (const auto& [key, value] : m_document.GetMetaInformation())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"creation.application_build_number", L"creation.application_name",
                                               L"creation.application_version", L"creation.datetime"}));
    EXPECT_FALSE(m_document.IsModified());
    EXPECT_TRUE(m_document.IsFresh());
    // The standard and list-scrolling sources are registered in that order.
    auto& sources = dynamic_cast<testsupport::FakeSources&>(m_document.GetInstrumentSources());
    ASSERT_EQ(sources.sources.size(), 2u);
    EXPECT_EQ(sources.sources[0]->GetSourceId(), 1u);
    EXPECT_EQ(sources.sources[1]->GetSourceId(), 2u);
}

TEST_F(ZentryDocTest, NewSheetsAreNumberedAfterTheCounterAndTheSheetNames)
{
    struct Case
    {
        std::vector<std::wstring> names;
        uint32_t last;
        uint32_t expected;
    };
    for (const Case& c : std::vector<Case>{{{L"Sheet 2", L"Sheet 10"}, 3, 11},
                                           {{L"Sheet 2a", L"Sheet"}, 3, 4},
                                           {{L"Sheet 007", L"sheet 9", L"Sheet -5"}, 0, 8},
                                           {{L"Sheet 99999999999"}, 5, 6},
                                           {{}, 0, 1}})
    {
        CZentryDoc document;
        for (const std::wstring& name : c.names)
            document.GetSheets().Append(std::make_unique<testsupport::FakeSheet>(CBaseSheet::GridSheet, 1, 0))->SetName(name);
        document.GetSheets().SetLastSheetNumber(c.last);
        EXPECT_EQ(document.DefaultSheetName(), L"Sheet " + std::to_wstring(c.last + 1));
        CBaseSheet* added = document.AddWatchListSheet();
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->GetId(), c.expected) << c.last;
        EXPECT_EQ(document.GetSheets().GetLastSheetNumber(), c.expected);
    }
}

TEST_F(ZentryDocTest, SheetsMoveAndGoByPosition)
{
    m_document.GetSheets().GetAt(0)->SetName(L"A");
    m_document.AddWebSheet()->SetName(L"B");
    m_document.AddSplitterSheet()->SetName(L"C");
    EXPECT_TRUE(m_document.GetSheets().Move(0, 2));
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"B", L"C", L"A"}));
    EXPECT_FALSE(m_document.GetSheets().Move(0, 3));
    EXPECT_FALSE(m_document.GetSheets().Move(3, 0));
    EXPECT_TRUE(m_document.GetSheets().Move(2, 0));
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"A", L"B", L"C"}));
    EXPECT_EQ(m_document.GetSheets().IndexOf(m_document.FindTopLevelSheet(L"C")), 2);
    EXPECT_EQ(m_document.FindTopLevelSheet(L"c"), nullptr);
    EXPECT_EQ(m_document.FindSheetById(3), m_document.FindSheetByName(L"C"));
    EXPECT_FALSE(m_document.GetSheets().RemoveAt(3));
    EXPECT_TRUE(m_document.GetSheets().RemoveAt(1));
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"A", L"C"}));
    EXPECT_EQ(m_document.GetSheets().IndexOf(nullptr), -1);
}

TEST_F(ZentryDocTest, OpeningAnEmptyFileMakesANewWorkbook)
{
    testsupport::WriteFileBytes(m_dir / "empty.ru8", "");
    CZentryDoc document;
    ASSERT_TRUE(document.OnOpenDocument(PathOf("empty.ru8")));
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.GetSheets().GetCount(), 1u);
    EXPECT_EQ(document.GetMetaInformation().size(), 4u);
    EXPECT_EQ(document.GetPathName(), PathOf("empty.ru8"));
    EXPECT_EQ(document.GetTitle(), L"empty.ru8");
    EXPECT_TRUE(m_prompter.asked.empty());
}

TEST_F(ZentryDocTest, FilesThatAreNoWorkbooksAreReportedOnce)
{
    testsupport::WriteFileBytes(m_dir / "notes.ru8", "just some text");
    CZentryDoc document;
    EXPECT_FALSE(document.OnOpenDocument(PathOf("notes.ru8")));
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, L"Unexpected file format");
    EXPECT_EQ(m_prompter.asked[0].caption, L"Zentry8");
    EXPECT_EQ(m_prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONWARNING);
    EXPECT_EQ(document.GetPathName(), PathOf("notes.ru8"));

    EXPECT_FALSE(document.OnOpenDocument(PathOf("missing.ru8")));
    ASSERT_EQ(m_prompter.asked.size(), 2u);
    EXPECT_NE(m_prompter.asked[1].text.find(PathOf("missing.ru8")), std::wstring::npos);
}

TEST_F(ZentryDocTest, SavedWorkbooksOpenAgain)
{
    m_document.GetSheets().GetAt(0)->SetName(L"Rates");
    ASSERT_TRUE(m_document.OnSaveDocument(PathOf("book.ru8")));
    CZentryDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(PathOf("book.ru8")));
    EXPECT_FALSE(reopened.IsModified());
    ASSERT_EQ(reopened.GetSheets().GetCount(), 1u);
    EXPECT_EQ(reopened.GetSheets().GetAt(0)->GetName(), L"Rates");
    EXPECT_EQ(reopened.GetMetaInformation().size(), 9u);
}

TEST_F(ZentryDocTest, AWrongExtensionIsReportedAndTheUserAskedAgain)
{
    m_document.SetModifiedFlag(true);
    m_files.answers = {PathOf("book.txt"), PathOf("book.RU8")};
    ASSERT_TRUE(m_document.Save());
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, L"Cannot save the requested file.\nEither an invalid extension has been used "
                                        L"or the filename is too long");
    EXPECT_EQ(m_prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
    ASSERT_EQ(m_files.asked.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(m_dir / "book.RU8"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "book.txt"));
    EXPECT_EQ(m_document.GetPathName(), PathOf("book.RU8"));
    EXPECT_EQ(m_document.GetSavedPath(), PathOf("book.RU8"));
    EXPECT_EQ(SheetAt(m_document, 0).documentPath, PathOf("book.RU8"));
    EXPECT_FALSE(m_document.IsModified());

    // The workspace extension is accepted too; cancelling ends the save.
    m_files.answers = {PathOf("desk.ru8vws")};
    EXPECT_TRUE(m_document.SaveAs());
    EXPECT_TRUE(std::filesystem::exists(m_dir / "desk.ru8vws"));
    m_files.answers = {PathOf("other.doc"), L""};
    EXPECT_FALSE(m_document.SaveAs());
    EXPECT_EQ(m_document.GetPathName(), PathOf("desk.ru8vws"));
}

TEST_F(ZentryDocTest, SaveAsStartsInTheFilesFolderElseInTheDocumentsFolder)
{
    // A new workbook is offered under its title in the user's documents
    // folder, not in the working folder.
    m_files.answers = {PathOf("book.ru8")};
    ASSERT_TRUE(m_document.SaveAs());
    ASSERT_EQ(m_files.asked.size(), 1u);
    EXPECT_EQ(m_files.asked[0].folder, platform::FromUtf8(platform::GetUserDocumentsFolder().string()));
    EXPECT_FALSE(m_files.asked[0].folder.empty());
    EXPECT_EQ(m_files.asked[0].fileName.find(L'/'), std::wstring::npos) << m_files.asked[0].fileName;
    // A saved one starts in its own folder.
    m_files.answers = {L""};
    EXPECT_FALSE(m_document.SaveAs());
    ASSERT_EQ(m_files.asked.size(), 2u);
    EXPECT_EQ(m_files.asked[1].folder, m_dir.Path().wstring());
    EXPECT_EQ(m_files.asked[1].fileName, PathOf("book.ru8"));
}

TEST_F(ZentryDocTest, AFailedSaveKeepsTheFileAndTheMetaInformation)
{
    ASSERT_TRUE(m_document.OnSaveDocument(PathOf("book.ru8")));
    m_document.SetPathName(PathOf("book.ru8"), false);
    const std::string before = testsupport::ReadFileBytes(m_dir / "book.ru8");
    const auto meta = m_document.GetMetaInformation();
    dynamic_cast<testsupport::FakeFilters&>(m_document.GetFilters()).failWrite = true;
    m_document.SetModifiedFlag(true);
    EXPECT_FALSE(m_document.Save());
    EXPECT_TRUE(m_document.IsModified());
    EXPECT_EQ(testsupport::ReadFileBytes(m_dir / "book.ru8"), before);
    EXPECT_EQ(m_document.GetMetaInformation(), meta);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()), {}), 1);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_NE(m_prompter.asked[0].text.find(L"Cannot save the file"), std::wstring::npos);
}

TEST_F(ZentryDocTest, TheSaveQuestionFollowsItsRules)
{
    EXPECT_TRUE(m_document.SaveModified());
    EXPECT_TRUE(m_prompter.asked.empty());

    // A workbook link with the mode flag clear drops its changes unasked.
    m_document.SetModifiedFlag(true);
    m_document.SetTitle(L"ru8://server/Desk/Prices");
    EXPECT_TRUE(m_document.SaveModified());
    EXPECT_TRUE(m_prompter.asked.empty());
    m_document.SetViewModeFlag(true);
    m_prompter.answers = {platform::IDNO};
    EXPECT_TRUE(m_document.SaveModified());
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, L"Save changes to ru8://server/Desk/Prices?");
    EXPECT_EQ(m_prompter.asked[0].flags & platform::MB_TYPEMASK, platform::MB_YESNOCANCEL);
    m_document.SetViewModeFlag(false);

    // Asked by the file's title: Cancel refuses, Yes saves.
    testsupport::WriteFileBytes(m_dir / "book.ru8", "old");
    m_document.SetPathName(PathOf("book.ru8"), false);
    m_prompter.answers = {platform::IDCANCEL, platform::IDYES};
    EXPECT_FALSE(m_document.SaveModified());
    EXPECT_TRUE(m_document.SaveModified());
    EXPECT_EQ(m_prompter.asked.back().text, L"Save changes to book.ru8?");
    EXPECT_NE(testsupport::ReadFileBytes(m_dir / "book.ru8"), "old");
    EXPECT_FALSE(m_document.IsModified());

    // In one frame that saves its workspace on exit a workbook with a file
    // is saved without asking.
    SetSingleFrameWorkspace(true);
    testsupport::WriteFileBytes(m_dir / "book.ru8", "old");
    m_document.SetModifiedFlag(true);
    const size_t asked = m_prompter.asked.size();
    EXPECT_TRUE(m_document.SaveModified());
    EXPECT_EQ(m_prompter.asked.size(), asked);
    EXPECT_NE(testsupport::ReadFileBytes(m_dir / "book.ru8"), "old");
    SetSingleFrameWorkspace(false);

    // A workbook whose file is gone asks for a name.
    std::filesystem::remove(m_dir / "book.ru8");
    m_document.SetModifiedFlag(true);
    m_prompter.answers = {platform::IDYES};
    m_files.answers = {PathOf("again.ru8")};
    EXPECT_TRUE(m_document.SaveModified());
    EXPECT_TRUE(std::filesystem::exists(m_dir / "again.ru8"));
}

TEST_F(ZentryDocTest, FramesCloseByTheirKind)
{
    FakeWorkbookFrame frame;
    frame.Show(m_document);
    FakeDetachedFrame detached;
    detached.owner = &frame;
    m_document.SetModifiedFlag(true);
    m_prompter.answers = {platform::IDCANCEL};
    EXPECT_TRUE(m_document.CanCloseFrame(&detached));
    EXPECT_TRUE(m_prompter.asked.empty());
    EXPECT_FALSE(m_document.CanCloseFrame(&frame));
    EXPECT_EQ(m_prompter.asked.size(), 1u);
    frame.refusesClose = true;
    EXPECT_FALSE(m_document.CanCloseFrame(&frame));
    EXPECT_EQ(m_prompter.asked.size(), 1u);
    // The frame's close asks the document.
    frame.refusesClose = false;
    m_prompter.answers = {platform::IDCANCEL};
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(m_prompter.asked.size(), 2u);
    EXPECT_EQ(m_prompter.asked[1].owner, static_cast<QWidget*>(&frame));
}

TEST_F(ZentryDocTest, TheModeFlagReachesTheFrameAndTheSources)
{
    auto& sources = dynamic_cast<testsupport::FakeSources&>(m_document.GetInstrumentSources());
    m_document.SetViewModeFlag(true);
    EXPECT_EQ(sources.stopped, 1);
    EXPECT_EQ(m_document.GetWorkbookFrame(), nullptr);

    FakeWorkbookFrame owner;
    CZentryDoc shownDetached;
    FakeDetachedFrame detached;
    detached.owner = &owner;
    detached.Show(shownDetached);
    EXPECT_EQ(shownDetached.GetWorkbookFrame(), &owner);

    FakeWorkbookFrame frame;
    frame.Show(m_document);
    EXPECT_EQ(m_document.GetWorkbookFrame(), &frame);
    m_document.SetViewModeFlag(false);
    EXPECT_FALSE(m_document.GetViewModeFlag());
    EXPECT_EQ(frame.modes, std::vector<bool>{false});
    EXPECT_EQ(sources.started, 1);
}

TEST_F(ZentryDocTest, MacroEditsMarkTheWorkbookModified)
{
    dynamic_cast<testsupport::FakeMacros&>(m_document.GetMacros()).markModified();
    EXPECT_TRUE(m_document.IsModified());
}

TEST(MetaRollback, UndoesFromTheNewestChangeUnlessCommitted)
{
    CZentryDoc::CMetaMap map;
    CDataField one;
    one.SetUInt32(1);
    CDataField two;
    two.SetUInt32(2);
    map[L"a"] = one;
    {
        CZentryDoc::CMetaRollback rollback(map);
        rollback.Set(L"a", two);
        rollback.Set(L"b", one);
        rollback.Clear();
        rollback.Set(L"a", one);
        EXPECT_EQ(map.size(), 1u);
    }
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at(L"a"), one);
    {
        CZentryDoc::CMetaRollback rollback(map);
        rollback.Set(L"b", two);
        rollback.Commit();
    }
    EXPECT_EQ(map.size(), 2u);
}
