#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/system/DebugOutput.h"
#include "platform/text/Text.h"
#include "platform/windowing/Prompter.h"
#include "settings/CSVFileOptionsReader.h"
#include "settings/FileReader.h"
#include "settings/PersistableDataManager.h"
#include "settings/PersistableObject.h"
#include "settings/PersistableWindow.h"
#include "settings/PersistableWindowManager.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeWindowAccess.h"
#include "tests/support/FakeWorkspaceServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorkCost.h"

using testsupport::FakeWorkspaceServices;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace
{
class TestObject : public IPersistableObject
{
public:
    explicit TestObject(std::wstring name, std::wstring initial = L"") : value(std::move(initial)), m_name(std::move(name))
    {
    }
    std::wstring GetPersistName() const override { return m_name; }
    void Load(const CPersistableDetails& details) override
    {
        details.GetString(L"v", value);
        loads.push_back(IsLoading());
    }
    void Save(CPersistableDetails& details) override { details.SetString(L"v", value); }

    std::wstring value;
    std::vector<bool> loads;

private:
    std::wstring m_name;
};

class CManagedTestWindow : public IPersistableWindow
{
public:
    explicit CManagedTestWindow(std::wstring name) : m_name(std::move(name)) {}
    std::wstring GetPersistName() const override { return m_name; }
    platform::IWindowAccess* GetPersistedWindow() const override { return &access; }
    mutable testsupport::FakeWindowAccess access;

private:
    std::wstring m_name;
};

std::unique_ptr<CFileReader> Reader(const TempDir& dir, const std::wstring& name = L"Data")
{
    return std::make_unique<CFileReader>(dir.Path().wstring(), name, L".cfg");
}

// Writes a file of the given sections through a manager of mode 3.
void WriteSections(const TempDir& dir, const std::wstring& name,
                   const std::vector<std::function<std::unique_ptr<CPersistableDetails>()>>& sections)
{
    CPersistableDataManager writer(Reader(dir, name), CPersistableDataManager::kNeither);
    for (const auto& make : sections)
        writer.AddSection(make());
    ASSERT_TRUE(writer.Save());
}

std::unique_ptr<CPersistableDetails> Section(const std::wstring& name, const std::wstring& value)
{
    auto section = std::make_unique<CPersistableDetails>(name);
    section->SetString(L"v", value);
    return section;
}

std::unique_ptr<CPersistableDetails> Entry(const std::wstring& name, int reopen, const wchar_t* url)
{
    auto entry = std::make_unique<CPersistableDetails>(name);
    if (reopen >= 0)
        entry->SetBool(L"ReopenWindow", reopen == 1);
    if (url)
        entry->SetString(L"WorkbookUrl", url);
    return entry;
}
}

TEST(PersistableDataManager, SectionsOfOneNameFeedObjectsLastFirst)
{
    TempDir dir;
    WriteSections(dir, L"Data", {[] { return Section(L"A", L"first"); }, [] { return Section(L"B", L"b"); },
                                 [] { return Section(L"A", L"second"); }});
    CPersistableDataManager manager(Reader(dir), CPersistableDataManager::kLoadOnly);
    ASSERT_EQ(manager.GetSectionCount(), 3u);
    TestObject a(L"A");
    manager.LoadObject(a);
    EXPECT_EQ(a.value, L"second");
    manager.LoadObject(a);
    EXPECT_EQ(a.value, L"first");
    a.value = L"kept";
    manager.LoadObject(a);
    EXPECT_EQ(a.value, L"kept");
    // Outside a whole load the plain Load is used.
    EXPECT_EQ(a.loads, (std::vector<bool>{false, false}));
    EXPECT_EQ(manager.GetSectionCount(), 1u);
}

TEST(PersistableDataManager, SavingTwiceKeepsBothSectionsUnlessRemoved)
{
    TempDir dir;
    {
        CPersistableDataManager manager(Reader(dir), CPersistableDataManager::kSaveOnly);
        // Mode 2 does not touch the file until it is destroyed.
        EXPECT_FALSE(std::filesystem::exists(dir / "Data.cfg"));
        TestObject object(L"Obj", L"one");
        manager.SaveObject(object);
        object.value = L"two";
        manager.SaveObject(object);
        EXPECT_EQ(manager.GetSectionCount(), 2u);
        EXPECT_FALSE(std::filesystem::exists(dir / "Data.cfg"));
    }
    CPersistableDataManager loaded(Reader(dir), CPersistableDataManager::kLoadAndSave);
    EXPECT_EQ(loaded.GetSectionCount(), 2u);
    TestObject object(L"Obj", L"three");
    loaded.RemoveSections(object);
    loaded.SaveObject(object);
    EXPECT_EQ(loaded.GetSectionCount(), 1u);
}

TEST(PersistableDataManager, ModeOneNeverWritesAndAMissingFileIsNoFailure)
{
    TempDir dir;
    {
        CPersistableDataManager manager(Reader(dir), CPersistableDataManager::kLoadOnly);
        TestObject object(L"Obj", L"x");
        manager.SaveObject(object);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "Data.cfg"));
}

TEST(PersistableDataManager, AReadFailureAtConstructionLeavesTheManagerEmptyAndIdle)
{
    TempDir dir;
    WriteSections(dir, L"Data", {[] { return Section(L"A", L"a"); }, [] { return Section(L"B", L"b"); }});
    std::string bytes = ReadFileBytes(dir / "Data.cfg");
    bytes.resize(bytes.size() - 3);
    WriteFileBytes(dir / "Data.cfg", bytes);

    testsupport::AnsweringPrompter prompter;
    CPersistableDataManager manager(Reader(dir), CPersistableDataManager::kLoadOnly);
    EXPECT_EQ(manager.GetSectionCount(), 0u);
    EXPECT_EQ(manager.GetOperation(), CPersistableDataManager::kIdle);
    EXPECT_EQ(manager.GetInitialLoad(), CPersistableDataManager::kReadFailed);
    ASSERT_EQ(prompter.asked.size(), 1u);
    // The load-only manager names the file and leaves it where it is.
    EXPECT_EQ(prompter.asked[0].text, L"The settings file \"" + (dir / "Data.cfg").wstring() +
                                          L"\" could not be read:\nReached end of file while reading an object.");
    EXPECT_EQ(ReadFileBytes(dir / "Data.cfg"), bytes);
    EXPECT_EQ(prompter.asked[0].caption, L"Zentry8");
    EXPECT_EQ(prompter.asked[0].flags, platform::MB_OK | platform::MB_ICONWARNING | platform::MB_TOPMOST);
    EXPECT_EQ(prompter.asked[0].owner, nullptr);

    // TryLoad keeps what it read before the failure and answers false.
    EXPECT_FALSE(manager.TryLoad());
    EXPECT_EQ(manager.GetSectionCount(), 1u);
    TestObject a(L"A");
    manager.LoadObject(a);
    EXPECT_EQ(a.value, L"a");
    EXPECT_EQ(a.loads, (std::vector<bool>{false}));
}

namespace
{
// The files of the folder whose names begin with the prefix.
std::vector<std::filesystem::path> FilesStartingWith(const TempDir& dir, const std::string& prefix)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path());
    return found;
}
}

TEST(PersistableDataManager, AFileThatCannotBeReadIsKeptAsideBeforeAnythingIsWrittenInItsPlace)
{
    // How the manager meets the damaged file, and whether its warning can
    // already say where the file was kept.
    struct Case
    {
        const char* name;
        int mode;
        bool tryLoad;
        bool saveByHand;
        bool keptAtOnce;
    };
    const Case cases[] = {
        {"saved when it goes", CPersistableDataManager::kLoadAndSave, false, false, true},
        {"load-only, saved by hand", CPersistableDataManager::kLoadOnly, false, true, false},
        {"save-only, tried", CPersistableDataManager::kSaveOnly, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string damaged = "\x02\x00\x00\x00\x05\x00\x00\x00cut";
        WriteFileBytes(dir / "Data.cfg", damaged);
        testsupport::AnsweringPrompter prompter;
        std::wstring kept;
        {
            CPersistableDataManager manager(Reader(dir), c.mode);
            if (c.tryLoad)
                EXPECT_FALSE(manager.TryLoad());
            TestObject object(L"Obj", L"new");
            manager.SaveObject(object);
            if (c.saveByHand)
                EXPECT_TRUE(manager.Save());
            kept = manager.GetKeptUnreadableFile();
        }
        const auto keptFiles = FilesStartingWith(dir, "Data.cfg.unreadable-");
        ASSERT_EQ(keptFiles.size(), 1u);
        EXPECT_EQ(keptFiles[0].wstring(), kept);
        EXPECT_EQ(ReadFileBytes(keptFiles[0]), damaged);
        // "Data.cfg.unreadable-YYYYMMDD-HHMMSS"
        EXPECT_EQ(keptFiles[0].filename().string().size(), std::string("Data.cfg.unreadable-").size() + 15);
        // The new file was written in its place and reads.
        CPersistableDataManager reread(Reader(dir), CPersistableDataManager::kLoadOnly);
        TestObject object(L"Obj");
        reread.LoadObject(object);
        EXPECT_EQ(object.value, L"new");
        if (c.tryLoad)
            EXPECT_TRUE(prompter.asked.empty());
        else
        {
            ASSERT_EQ(prompter.asked.size(), 1u);
            const bool saysKept = prompter.asked[0].text.find(L"The unreadable file was kept as \"" + kept +
                                                              L"\".") != std::wstring::npos;
            EXPECT_EQ(saysKept, c.keptAtOnce) << platform::ToUtf8(prompter.asked[0].text);
        }
    }
}

TEST(PersistableDataManager, AFailedSaveAtDestructionIsLoggedWithPathAndCause)
{
    TempDir dir;
    std::vector<std::wstring> lines;
    auto previous = platform::SetDebugOutputSink([&lines](const std::wstring& line) { lines.push_back(line); });
    const std::wstring folder = (dir / "gone").wstring();
    {
        CPersistableDataManager manager(std::make_unique<CFileReader>(folder, L"Data", L".cfg"),
                                        CPersistableDataManager::kSaveOnly);
    }
    platform::SetDebugOutputSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              L"Could not save the settings file \"" + folder + L"/Data.cfg\": No such file or directory");
}

// Both writers (the binary settings files and the text form of the tools
// options) go through the sections and each record's values in one walk: a
// file of many sections, or one section of many values, is written in time in
// proportion to its size.
TEST(PersistableDataManager, WritingManySectionsOrValuesCostsInProportionToTheirNumber)
{
    TempDir dir;
    const std::wstring csv = (dir.Path() / "ToolsOptions.cfg").wstring();
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<CReader>()>>> writers = {
        {"binary", [&dir] { return Reader(dir); }},
        {"text", [&csv] { return std::make_unique<CCSVFileOptionsReader>(csv); }},
    };
    const auto sections = [](size_t count) {
        std::vector<std::unique_ptr<CPersistableDetails>> made;
        for (size_t index = 0; index < count; ++index)
            made.push_back(Section(L"S" + std::to_wstring(index), L"x"));
        return made;
    };
    const auto values = [](size_t count) {
        std::vector<std::unique_ptr<CPersistableDetails>> made;
        made.push_back(std::make_unique<CPersistableDetails>(L"One"));
        for (size_t index = 0; index < count; ++index)
            made.back()->SetString(L"V" + std::to_wstring(index), L"x");
        return made;
    };
    for (const auto& [name, makeReader] : writers)
        for (const auto& make : {std::function(sections), std::function(values)})
        {
            const auto writing = [&reader = makeReader, &make](size_t count) {
                auto manager = std::make_shared<CPersistableDataManager>(reader(), CPersistableDataManager::kNeither);
                for (auto& section : make(count))
                    manager->AddSection(std::move(section));
                return [manager] { ASSERT_TRUE(manager->Save()); };
            };
            constexpr size_t kSmall = 4000;
            const double ratio = testsupport::CostRatio(writing(kSmall), writing(4 * kSmall));
            EXPECT_LT(ratio, 8.0) << name << ": four times the records cost " << ratio << " times as much";
        }
}

TEST(PersistableDataManager, PathOperations)
{
    TempDir dir;
    CPersistableDataManager manager(Reader(dir), CPersistableDataManager::kNeither);
    const CPersistableDataManager::Path path{L"WindowsPos", L"Frame"};
    EXPECT_EQ(manager.FindSectionByPath(path, true), nullptr);
    EXPECT_EQ(manager.GetSectionCount(), 0u);

    TestObject object(L"Deals", L"saved");
    manager.SaveObjectAtPath(path, object);
    ASSERT_EQ(manager.GetSectionCount(), 1u);
    CPersistableDetails* frame = manager.FindSectionByPath(path, true);
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->FindChild(L"Deals"), nullptr);
    EXPECT_EQ(manager.FindAtPath(path, L"Deals"), frame->FindChild(L"Deals"));
    EXPECT_EQ(manager.FindAtPath({L"Other"}, L"Deals"), nullptr);

    // Replace swaps the child for a copy of the record.
    CPersistableDetails replacement(L"Deals");
    replacement.SetString(L"v", L"replaced");
    EXPECT_TRUE(manager.ReplaceAtPath(path, replacement));
    EXPECT_EQ(frame->GetChildCount(), 1u);

    TestObject loaded(L"Deals");
    manager.LoadObjectAtPath(path, loaded);
    EXPECT_EQ(loaded.value, L"replaced");
    EXPECT_EQ(frame->FindChild(L"Deals"), nullptr);
    manager.LoadObjectAtPath({L"Missing"}, loaded);

    manager.SaveObjectAtPath(path, object);
    manager.RemoveObjectAtPath(path, object);
    EXPECT_EQ(frame->FindChild(L"Deals"), nullptr);
    manager.SaveObjectAtPath(path, object);
    manager.RemoveAtPath(path, L"Deals");
    EXPECT_EQ(frame->FindChild(L"Deals"), nullptr);
}

TEST(PersistableDataManager, RenameSectionKeepsChildrenOnlyAndTakesTheNewReader)
{
    TempDir dir;
    CPersistableDataManager manager(Reader(dir, L"Old"), CPersistableDataManager::kNeither);
    auto section = std::make_unique<CPersistableDetails>(L"/books/a.zq8");
    section->SetString(L"value", L"dropped");
    section->AddChild(std::make_unique<CPersistableDetails>(L"z"))->SetInt32(L"n", 1);
    section->AddChild(std::make_unique<CPersistableDetails>(L"a"));
    manager.AddSection(std::move(section));

    manager.RenameSection(Reader(dir, L"New"), L"/books/a.zq8", L"/books/b.zq8");
    EXPECT_EQ(manager.GetReader().GetPath(), (dir / "New.cfg").wstring());
    ASSERT_EQ(manager.GetSectionCount(), 1u);
    const CPersistableDetails& renamed = *manager.GetSection(0);
    EXPECT_EQ(renamed.GetName(), L"/books/b.zq8");
    EXPECT_EQ(renamed.GetValueCount(), 0u);
    ASSERT_EQ(renamed.GetChildCount(), 2u);
    EXPECT_EQ(renamed.GetChildAt(0)->GetName(), L"z");
    EXPECT_EQ(renamed.GetChildAt(0)->GetValueCount(), 1u);
    manager.RenameSection(Reader(dir, L"Again"), L"absent", L"x");
    EXPECT_EQ(manager.GetSection(0)->GetName(), L"/books/b.zq8");
}

TEST(PersistableWindowManager, CollectsOnlyWhatIsMarkedForReopening)
{
    FakeWorkspaceServices services;
    TempDir dir;
    WriteSections(dir, L"Ws", {[] {
                      auto section = std::make_unique<CPersistableDetails>(L"");
                      section->AddChild(Entry(L"X", 1, nullptr));
                      section->AddChild(Entry(L"Y", 1, L""));
                      auto* z = section->AddChild(Entry(L"Z", 0, L"/books/z.zq8"));
                      // Children are walked whatever their parent's mark.
                      z->AddChild(Entry(L"Inner", 1, nullptr));
                      section->AddChild(Entry(L"Book", 1, L"/books/b.zq8"));
                      return section;
                  }});
    CPersistableWindowManager manager(Reader(dir, L"Ws"), CPersistableDataManager::kNeither);
    EXPECT_TRUE(manager.Load());
    EXPECT_EQ(manager.GetWindowNames(), (std::vector<std::wstring>{L"X", L"Inner"}));
    EXPECT_EQ(manager.GetWorkbookPaths(), (std::vector<std::wstring>{L"/books/b.zq8"}));
    EXPECT_EQ(services.openedWorkbooks, (std::vector<std::wstring>{L"/books/b.zq8"}));
    EXPECT_EQ(services.reopenedWindows, (std::vector<std::wstring>{L"X", L"Inner"}));

    // A second load starts its lists afresh.
    EXPECT_TRUE(manager.Load());
    EXPECT_EQ(manager.GetWindowNames().size(), 2u);
}

TEST(PersistableWindowManager, ReopeningRules)
{
    TempDir dir;
    WriteSections(dir, L"Two", {[] {
                      auto section = std::make_unique<CPersistableDetails>(L"");
                      section->AddChild(Entry(L"W", 1, nullptr));
                      section->AddChild(Entry(L"B1", 1, L"/b/1.zq8"));
                      section->AddChild(Entry(L"B2", 1, L"/b/2.zq8"));
                      return section;
                  }});
    struct Case
    {
        const char* what;
        bool singleFrame;
        bool openSucceeds;
        bool result;
        size_t opened;
        size_t windows;
    };
    const Case cases[] = {
        {"two workbooks in single-frame mode", true, true, false, 0, 0},
        {"two workbooks with several frames", false, true, true, 2, 1},
        {"no workbook opens", false, false, false, 2, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeWorkspaceServices services;
        services.singleFrameMode = c.singleFrame;
        services.openSucceeds = c.openSucceeds;
        CPersistableWindowManager manager(Reader(dir, L"Two"), CPersistableDataManager::kNeither);
        EXPECT_EQ(manager.Load(), c.result);
        EXPECT_EQ(services.openedWorkbooks.size(), c.opened);
        EXPECT_EQ(services.reopenedWindows.size(), c.windows);
    }
}

TEST(PersistableWindowManager, AWholeLoadFindsTheEntryMarkedForReopening)
{
    FakeWorkspaceServices services;
    TempDir dir;
    WriteSections(dir, L"Ws", {[] {
                      auto section = std::make_unique<CPersistableDetails>(L"");
                      auto first = Entry(L"Deals", 0, nullptr);
                      first->SetString(L"v", L"closed");
                      section->AddChild(std::move(first));
                      auto second = Entry(L"Deals", 1, nullptr);
                      second->SetString(L"v", L"open");
                      section->AddChild(std::move(second));
                      return section;
                  }});
    CPersistableWindowManager manager(Reader(dir, L"Ws"), CPersistableDataManager::kNeither);
    ASSERT_TRUE(manager.Load());
    CPersistableDetails* root = manager.FindSectionByPath({L""}, true);
    ASSERT_NE(root, nullptr);
    // Outside a load the base rule applies: the last child of the name.
    TestObject deals(L"Deals");
    manager.LoadObjectAtPath({L""}, deals);
    EXPECT_EQ(deals.value, L"open");
    EXPECT_EQ(root->GetChildCount(), 1u);
}

TEST(PersistableWindowManager, AWorkbookMovedWithItsWorkspaceIsFoundBesideIt)
{
    FakeWorkspaceServices services;
    services.hasWorkspace = true;
    TempDir dir;
    std::filesystem::create_directories(dir / "moved");
    WriteFileBytes(dir / "moved" / "book.zq8", "workbook");
    const std::wstring oldPath = L"/old/place/book.zq8";
    const std::wstring newPath = (dir / "moved" / "book.zq8").wstring();

    auto workspace = [&](const std::wstring& url) {
        return [url] {
            auto section = std::make_unique<CPersistableDetails>(url);
            section->SetString(L"dropped", L"x");
            section->AddChild(Entry(url, 1, url.c_str()))->AddChild(Entry(L"Grid", 1, nullptr));
            section->AddChild(Entry(L"Other", 1, nullptr));
            return section;
        };
    };
    WriteSections(dir, L"moved/Ws", {workspace(oldPath)});
    {
        CPersistableWindowManager manager(std::make_unique<CFileReader>((dir / "moved").wstring(), L"Ws", L".cfg"),
                                          CPersistableDataManager::kNeither);
        EXPECT_TRUE(manager.Load());
        ASSERT_EQ(manager.GetSectionCount(), 1u);
        const CPersistableDetails& section = *manager.GetSection(0);
        EXPECT_EQ(section.GetName(), newPath);
        EXPECT_EQ(section.GetValueCount(), 0u);
        ASSERT_EQ(section.GetChildCount(), 1u);
        EXPECT_EQ(section.GetChildAt(0)->GetName(), newPath);
        std::wstring url;
        section.GetChildAt(0)->GetString(L"WorkbookUrl", url);
        EXPECT_EQ(url, newPath);
        EXPECT_NE(section.GetChildAt(0)->FindChild(L"Grid"), nullptr);
        EXPECT_EQ(services.openedWorkbooks, (std::vector<std::wstring>{newPath}));
    }

    // Not moved: without a workspace open, for a link of the program's own
    // scheme, or when no file lies beside the workspace.
    struct Case
    {
        const char* what;
        std::wstring url;
        bool hasWorkspace;
        bool singleFrame;
    };
    const Case cases[] = {
        {"no workspace open", oldPath, false, true},
        {"several frames", oldPath, true, false},
        {"own scheme link", L"zq8://server/dir/book.zq8", true, true},
        {"nothing beside the workspace", L"/old/place/other.zq8", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        services.hasWorkspace = c.hasWorkspace;
        services.singleFrameMode = c.singleFrame;
        WriteSections(dir, L"moved/Ws", {workspace(c.url)});
        CPersistableWindowManager manager(std::make_unique<CFileReader>((dir / "moved").wstring(), L"Ws", L".cfg"),
                                          CPersistableDataManager::kNeither);
        manager.Load();
        ASSERT_EQ(manager.GetSectionCount(), 1u);
        EXPECT_EQ(manager.GetSection(0)->GetName(), c.url);
        EXPECT_EQ(manager.GetSection(0)->GetChildCount(), 2u);
    }
}

TEST(PersistableWorkspaceManager, WindowsNotMarkedForReopeningAreAskedToClose)
{
    FakeWorkspaceServices services;
    TempDir dir;
    WriteSections(dir, L"Ws", {[] {
                                   auto section = std::make_unique<CPersistableDetails>(L"");
                                   section->AddChild(Entry(L"Open", 1, nullptr));
                                   return section;
                               },
                               [] { return Entry(L"Shut", 0, nullptr); }, [] { return Entry(L"Kept", 1, nullptr); }});
    CPersistableWorkspaceManager manager(Reader(dir, L"Ws"), L"Ws.ru8vws");
    EXPECT_EQ(manager.GetMode(), CPersistableDataManager::kNeither);
    EXPECT_EQ(manager.GetWorkspaceName(), L"Ws.ru8vws");

    // The windows restore themselves while the load runs.
    CManagedTestWindow open(L"Open");
    CManagedTestWindow shut(L"Shut");
    CManagedTestWindow kept(L"Kept");
    services.onReopen = [&](const std::wstring&) {
        manager.LoadObjectAtPath({L""}, open);
        manager.LoadObject(shut);
        manager.LoadObject(kept);
    };
    ASSERT_TRUE(manager.Load());
    // Only children of sections are collected.
    EXPECT_EQ(services.reopenedWindows, (std::vector<std::wstring>{L"Open"}));
    EXPECT_EQ(open.access.closeRequests, 0);
    EXPECT_EQ(shut.access.closeRequests, 1);
    EXPECT_EQ(kept.access.closeRequests, 0);

    // Outside a load nothing is closed.
    manager.FindSectionByPath({L"Shut"}, false)->SetBool(L"ReopenWindow", false);
    manager.LoadObject(shut);
    EXPECT_EQ(shut.access.closeRequests, 1);
}
