#include <gtest/gtest.h>

#include "platform/files/File.h"
#include "settings/CSVFileOptionsReader.h"
#include "settings/ConfigurationFolder.h"
#include "settings/DealConfirmSettings.h"
#include "settings/StoredSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"
#include "tests/support/TempDir.h"

#include <filesystem>

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace
{
std::string Utf16OptionsFile(const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";
    for (char c : ascii)
    {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// Text as the options file stores it: UTF-16LE.
std::string Utf16(const std::string& ascii)
{
    std::string bytes;
    for (const char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

std::string OptionsFile(const std::string& calsDepth)
{
    return Utf16OptionsFile("1,\n\"DataMgrOjectCount\",2,\n\"General\",0,\n\"DetailCount\",1,\n\"CalsDepth\",\"" + calsDepth +
                     "\",\n\"Unclaimed\",0,\n\"DetailCount\",1,\n\"Kept\",\"as it was\",\n");
}

class Recorder : public CToolsOptionsManager::COptionsListener
{
public:
    Recorder(std::vector<std::pair<std::string, int32_t>>& log, std::string name) : m_log(log), m_name(std::move(name))
    {
    }
    void OnOptionsChanged(int32_t kind) override
    {
        m_log.emplace_back(m_name, kind);
        if (onChange)
            onChange();
    }
    std::function<void()> onChange;

private:
    std::vector<std::pair<std::string, int32_t>>& m_log;
    std::string m_name;
};

class FakeDialog : public CToolsOptionsManager::IOptionsDialog
{
public:
    explicit FakeDialog(std::vector<std::string>& log) : m_log(log) {}
    bool ApplyPageIfModified(int32_t kind) override
    {
        m_log.push_back("apply " + std::to_string(kind));
        return modified.erase(kind) > 0;
    }
    void SelectPage(int32_t kind) override { m_log.push_back("select " + std::to_string(kind)); }
    void SetFocus() override { m_log.push_back("focus"); }
    void RunModal(int32_t startKind) override
    {
        m_log.push_back("run " + std::to_string(startKind));
        if (whileOpen)
            whileOpen();
    }
    std::set<int32_t> modified;
    std::function<void()> whileOpen;

private:
    std::vector<std::string>& m_log;
};
}

TEST(ToolsOptionsManager, FileChoice)
{
    struct Case
    {
        const char* what;
        bool configCfg;
        bool configCsv;
        bool programCsv;
        const char* read;
    };
    const Case cases[] = {
        {".cfg wins", true, true, true, "cfg"},
        {".csv of the configuration folder", false, true, true, "config csv"},
        {".csv of the program's folder", false, false, true, "program csv"},
        {"nothing: defaults", false, false, false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::filesystem::create_directories(dir / "config");
        std::filesystem::create_directories(dir / "program");
        if (c.configCfg)
            WriteFileBytes(dir / "config" / "ToolsOptions.cfg", OptionsFile("1"));
        if (c.configCsv)
            WriteFileBytes(dir / "config" / "ToolsOptions.csv", OptionsFile("2"));
        if (c.programCsv)
            WriteFileBytes(dir / "program" / "ToolsOptions.csv", OptionsFile("3"));
        const std::string programCsv = c.programCsv ? ReadFileBytes(dir / "program" / "ToolsOptions.csv") : "";
        {
            CToolsOptionsManager options((dir / "config").wstring(), (dir / "program").wstring());
            const int expected = !c.read ? 10 : std::string(c.read) == "cfg" ? 1 : std::string(c.read) == "config csv" ? 2 : 3;
            EXPECT_EQ(options.GetGeneralSettings().GetCalsDepth(), expected);
            options.GetGeneralSettings().SetCalsDepth(7);
        }
        // Always written as ".cfg" into the configuration folder; the other
        // files are left as they were, and an unclaimed record passes through.
        const std::string written = ReadFileBytes(dir / "config" / "ToolsOptions.cfg");
        auto contains = [&written](const std::string& ascii) {
            return written.find(Utf16OptionsFile(ascii).substr(2)) != std::string::npos;
        };
        EXPECT_TRUE(contains("\"CalsDepth\",\"7\","));
        EXPECT_EQ(contains("\"Kept\",\"as it was\","), c.read != nullptr);
        if (c.programCsv)
        {
            EXPECT_EQ(ReadFileBytes(dir / "program" / "ToolsOptions.csv"), programCsv);
        }
    }
}

TEST(ToolsOptionsManager, TheShippedDefaultsAreTheContainersOwn)
{
    // The defaults that ship with the program (and seed a new configuration
    // folder) give every setting the value the container gives it without a
    // file: written back, the two files are the same.
    TempDir dir;
    for (const char* folder : {"bare", "shipped", "empty"})
        std::filesystem::create_directories(dir / folder);
    const std::wstring shipped = ZENTRY_SOURCE_DIR L"/config/defaults";
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(shipped) / "ToolsOptions.csv"));
    {
        CToolsOptionsManager bare((dir / "bare").wstring(), (dir / "empty").wstring());
        CToolsOptionsManager fromShipped((dir / "shipped").wstring(), shipped);
    }
    const std::string written = ReadFileBytes(dir / "bare" / "ToolsOptions.cfg");
    EXPECT_FALSE(written.empty());
    EXPECT_EQ(ReadFileBytes(dir / "shipped" / "ToolsOptions.cfg"), written);
}

TEST(ToolsOptionsManager, ListenersInOrderAndKindsAscending)
{
    TempDir dir;
    CToolsOptionsManager options(dir.Path().wstring(), dir.Path().wstring());
    std::vector<std::pair<std::string, int32_t>> log;
    Recorder a(log, "a"), b(log, "b"), c(log, "c");
    options.AddListener(4, a);
    options.AddListener(4, b);
    options.AddListener(4, a); // again: now last
    options.AddListener(0, c);
    options.AddListener(9, a);
    options.RemoveListener(4, c); // not registered there: nothing
    options.NotifyListeners(std::set<int32_t>{9, 4, 0});
    EXPECT_EQ(log, (std::vector<std::pair<std::string, int32_t>>{{"c", 0}, {"b", 4}, {"a", 4}, {"a", 9}}));

    // A listener removed while the kind is told is skipped.
    log.clear();
    b.onChange = [&] { options.RemoveListener(4, a); };
    options.NotifyListeners(4);
    EXPECT_EQ(log, (std::vector<std::pair<std::string, int32_t>>{{"b", 4}}));
    b.onChange = nullptr;
    options.RemoveListener(4, b);
    log.clear();
    options.NotifyListeners(4);
    EXPECT_TRUE(log.empty());
}

TEST(ToolsOptionsManager, ApplyingTheDialogStoresAndAnnouncesWhatChanged)
{
    TempDir dir;
    CToolsOptionsManager options(dir.Path().wstring(), dir.Path().wstring());
    std::vector<std::pair<std::string, int32_t>> notified;
    Recorder listener(notified, "l");
    for (int32_t kind : {0, 4, 9})
        options.AddListener(kind, listener);
    std::vector<std::string> log;
    FakeDialog* open = nullptr;
    options.SetDialogFactory([&](void*, bool countdownOnly) {
        log.push_back(countdownOnly ? "make countdown" : "make");
        auto dialog = std::make_unique<FakeDialog>(log);
        open = dialog.get();
        return dialog;
    });
    options.ApplyChanges(); // no dialog: nothing
    EXPECT_TRUE(log.empty());

    bool stored = false;
    bool written = false;
    options.ShowDialog(4, nullptr);
    ASSERT_NE(open, nullptr);
    // The dialog ran and is gone.
    EXPECT_FALSE(options.IsDialogOpen());

    log.clear();
    options.SetDialogFactory([&](void*, bool countdownOnly) {
        log.push_back(countdownOnly ? "make countdown" : "make");
        auto dialog = std::make_unique<FakeDialog>(log);
        dialog->modified = {9, 0};
        dialog->whileOpen = [&] {
            EXPECT_TRUE(options.IsDialogOpen());
            options.GetGeneralSettings().SetCalsDepth(3);
            options.ApplyChanges();
            stored = options.GetDataManager().GetSectionCount() > 0;
            // Applied is written at once, not only at exit.
            written = ReadFileBytes(dir.Path() / "ToolsOptions.cfg").find(Utf16("\"CalsDepth\",\"3\"")) !=
                      std::string::npos;
            // The second Apply finds nothing modified and announces nothing.
            options.ApplyChanges();
            // Asking again while open switches the open dialog.
            options.ShowDialog(8, nullptr);
        };
        return dialog;
    });
    options.ShowDialog(0, nullptr);
    EXPECT_EQ(notified, (std::vector<std::pair<std::string, int32_t>>{{"l", 0}, {"l", 9}}));
    EXPECT_TRUE(stored);
    EXPECT_TRUE(written);
    EXPECT_EQ(log.front(), "make");
    EXPECT_EQ(log[1], "run 0");
    const std::vector<std::string> applied = {"apply 0", "apply 4", "apply 2", "apply 10", "apply 3",
                                              "apply 5", "apply 6", "apply 7", "apply 8",  "apply 9"};
    ASSERT_EQ(log.size(), 2 + 2 * applied.size() + 2);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.begin() + 12), applied);
    EXPECT_EQ(log[log.size() - 2], "select 8");
    EXPECT_EQ(log.back(), "focus");

    log.clear();
    options.ShowDialog(8, nullptr);
    EXPECT_EQ(log.front(), "make countdown");
}

// Made without a folder, the process-wide container and workspace manager
// keep their files in the user's configuration folder, never in the working
// folder of whoever made them.
TEST(ToolsOptionsManager, WithoutAFolderTheFilesGoToTheConfigurationFolderNotTheWorkingFolder)
{
    namespace fs = std::filesystem;
    TempDir work;
    const fs::path before = fs::current_path();
    fs::current_path(work.Path());
    CToolsOptionsManager::ReleaseInstance();
    CWorkspaceManager::Instance();
    CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().SetCalsDepth(4);
    CToolsOptionsManager::ReleaseInstance();
    fs::current_path(before);
    EXPECT_FALSE(fs::exists(work.Path() / "ToolsOptions.cfg"));
    EXPECT_FALSE(fs::exists(work.Path() / "WindowsPos.cfg"));
    const fs::path configuration = platform::ToNativePath(GetConfigurationFolder());
    EXPECT_NE(ReadFileBytes(configuration / "ToolsOptions.cfg").find(Utf16("\"CalsDepth\",\"4\"")),
              std::string::npos);
    EXPECT_TRUE(fs::exists(configuration / "WindowsPos.cfg"));
    fs::remove(configuration / "ToolsOptions.cfg");
    fs::remove(configuration / "WindowsPos.cfg");
}

TEST(ToolsOptionsManager, JoinedSettingsLoadAtOnceAndStoreWithTheOthers)
{
    TempDir dir;
    WriteFileBytes(dir / "ToolsOptions.cfg",
                   Utf16OptionsFile("1,\n\"DataMgrOjectCount\",1,\n\"Chat\",0,\n\"DetailCount\",1,\n\"Sound\",\"on\",\n"));
    class Chat : public IPersistableObject
    {
    public:
        std::wstring GetPersistName() const override { return L"Chat"; }
        void Load(const CPersistableDetails& details) override { details.GetString(L"Sound", sound); }
        void Save(CPersistableDetails& details) override { details.SetString(L"Sound", sound + L"!"); }
        std::wstring sound;
    };
    {
        CToolsOptionsManager options(dir.Path().wstring(), dir.Path().wstring());
        auto chat = std::make_unique<Chat>();
        Chat* joined = chat.get();
        options.JoinSettings(CToolsOptionsManager::ChatSettings, std::move(chat));
        EXPECT_EQ(joined->sound, L"on");
        EXPECT_EQ(options.GetJoinedSettings(CToolsOptionsManager::ChatSettings), joined);
        EXPECT_EQ(options.GetJoinedSettings(CToolsOptionsManager::DealCardSettings),
                  static_cast<IPersistableObject*>(&options.GetDealCardSettings()));
        EXPECT_TRUE(options.Save());
    }
    EXPECT_NE(ReadFileBytes(dir / "ToolsOptions.cfg").find(Utf16OptionsFile("\"Sound\",\"on!\",").substr(2)),
              std::string::npos);
}

TEST(ToolsOptionsManager, ACorruptFileGivesDefaultsAndIsReplacedOnSave)
{
    TempDir dir;
    WriteFileBytes(dir / "ToolsOptions.cfg",
                   Utf16OptionsFile("1,\n\"DataMgrOjectCount\",1,\n\"General\",0,\n\"detailcount\",0,\n"));
    {
        CToolsOptionsManager options(dir.Path().wstring(), dir.Path().wstring());
        EXPECT_EQ(options.GetDataManager().GetInitialLoad(), CPersistableDataManager::kReadFailed);
        EXPECT_EQ(options.GetGeneralSettings().GetCalsDepth(), 10);
    }
    CToolsOptionsManager options(dir.Path().wstring(), dir.Path().wstring());
    EXPECT_EQ(options.GetDataManager().GetInitialLoad(), CPersistableDataManager::kFileRead);
}

// The deal confirmation instrument filter and tree state are byte values in
// a file of text values: both come back from the file the next start reads.
TEST(ToolsOptionsManager, TheDealConfirmationInstrumentFilterComesBackFromTheFile)
{
    TempDir dir;
    const CInstLocator bund(101, 0, 0, 0, 0), bobl(102, 0, 0, 0, 0);
    const CDealConfirmSettings::CInstrumentFilter filter{{1, {{bund, bobl}, {}}}, {2, {{}, {bobl}}}};
    {
        CToolsOptionsManager options(dir.Path().wstring(), dir.Path().wstring());
        options.GetDealConfirmSettings().SetInstrumentFilter(filter);
        options.GetDealConfirmSettings().SetTreeState({0, 1, 0, 0, 2});
        ASSERT_TRUE(options.Save());
    }
    CToolsOptionsManager options(dir.Path().wstring(), dir.Path().wstring());
    EXPECT_EQ(options.GetDealConfirmSettings().GetInstrumentFilter(), filter);
    EXPECT_TRUE(options.GetDealConfirmSettings().IsInstrumentFiltered(1));
    EXPECT_EQ(options.GetDealConfirmSettings().GetTreeState(), (std::vector<uint8_t>{0, 1, 0, 0, 2}));
}
