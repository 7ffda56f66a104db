// The document manager: what it opens and how, reloading, account
// notifications, auto-connect, the shell's open command and the shell and
// desktop registration.

#include "app/shell/ZentryDocManager.h"
#include "app/shell/ZentryDoc.h"
#include "app/shell/ZentryDocTemplate.h"
#include "app/shell/ZentryFrameContext.h"
#include "platform/system/ChildProcess.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "settings/WorkbookAccountMapMngr.h"
#include "tests/app/WorkbookFrames.h"
#include "tests/app/WorkbookTesting.h"
#include "tests/support/AccountStandIn.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeRegistry.h"
#include "tests/support/FakeWorkspaceServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace workbooktest;

namespace
{
struct OpenCall
{
    std::wstring text;
    Accounts::CAccount* account;
    bool replace;
    IWorkbookFrame* frame;
    bool newFrame;
    bool operator==(const OpenCall&) const = default;
};

class FakeDocTemplate : public IZentryDocTemplate
{
public:
    FakeDocTemplate() : IZentryDocTemplate(kWorkbookDocStringsId, nullptr, nullptr, nullptr) {}
    using gui::CDocTemplate::AddDocument;

    CZentryDoc* OpenWorkbook(const std::wstring& text, bool visible, Accounts::CAccount* account, bool replace,
                             IWorkbookFrame* frame, bool newFrame) override
    {
        EXPECT_TRUE(visible);
        opened.push_back({text, account, replace, frame, newFrame});
        return result;
    }
    bool NotifyWorkbookUpdated(const std::wstring& link, IWorkbookFrame& frame) override
    {
        notices.emplace_back(link, &frame);
        return noticeShown;
    }
    gui::CDocument* OpenDocumentFile(const std::wstring& path, bool makeVisible) override
    {
        newDocuments.emplace_back(path, makeVisible);
        return nullptr;
    }

    std::vector<OpenCall> opened;
    std::vector<std::pair<std::wstring, IWorkbookFrame*>> notices;
    std::vector<std::pair<std::wstring, bool>> newDocuments;
    CZentryDoc* result = nullptr;
    bool noticeShown = false;
};

class FakeFrameContext : public CZentryFrameContext
{
public:
    bool SuppressesPlacementRestore() const override { return false; }
    bool GetWatchListViewFlag() const override { return false; }
    bool IsDesignModeAllowed() const override { return false; }
    CZentryFrameMenuManagerFactory* GetFrameMenuManagerFactory() override { return nullptr; }
    CZentryStatusBar::CFactory* GetStatusBarFactory() override { return nullptr; }
    CZentryToolbarsManager::CFactory* GetToolbarsManagerFactory() override { return nullptr; }
    CMenuMgrFactory* GetWindowsMenuManagerFactory() override { return nullptr; }
    CKBShortcutMapper* GetShortcutMapper() override { return nullptr; }
};

class FakeMarshaller : public IMwiMarshaller
{
public:
    std::vector<gui::CFrameWnd*> GetApplicationFrames() const override { return frames; }
    std::vector<gui::CFrameWnd*> frames;
};

class FakeKxAccount : public testsupport::AccountStandIn<QuintrelServers::IKxAccount>
{
public:
    FakeKxAccount(int32_t accountKey, std::wstring server) : server(std::move(server)) { key = accountKey; }
    std::wstring GetName() const override { return L"account " + std::to_wstring(key); }
    bool Connect(void* parent, bool autoConnect) override
    {
        connects.emplace_back(parent, autoConnect);
        return true;
    }
    bool GetAutoConnect() const override { return autoConnect; }
    bool GetStartupWorkbook(std::wstring& text) const override
    {
        text = startupWorkbook;
        return openStartupWorkbook;
    }
    std::wstring GetServerName() const override { return server; }

    std::wstring server;
    bool autoConnect = true;
    bool openStartupWorkbook = true;
    std::wstring startupWorkbook;
    std::vector<std::pair<void*, bool>> connects;
};

// An account of another type.
class FakeOtherAccount : public testsupport::AccountStandIn<Accounts::CAccount>
{
public:
    explicit FakeOtherAccount(int32_t accountKey) { key = accountKey; }
    Accounts::CTypeId GetTypeId() const override { return {1}; }
    std::wstring GetName() const override { return L"other"; }
    bool Connect(void*, bool) override
    {
        ++connects;
        return true;
    }
    int connects = 0;
};

class FakeAccountList : public Accounts::IAccountList
{
public:
    void SetNotificationSink(Accounts::CNotificationSink* newSink) override { sink = newSink; }
    std::vector<Accounts::CAccount*> GetAccounts() const override { return accounts; }
    Accounts::CNotificationSink* sink = nullptr;
    std::vector<Accounts::CAccount*> accounts;
};

class ZentryDocManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        m_services.makeTemplate = [this](const std::wstring& name, CZentryFrameContext& context,
                                         Accounts::IAccountList& accounts, CClientCore* core, int32_t flags,
                                         IMwiMarshaller& marshaller) {
            EXPECT_EQ(name, L"");
            EXPECT_EQ(&context, &m_context);
            EXPECT_EQ(&accounts, &m_accounts);
            EXPECT_EQ(core, nullptr);
            EXPECT_EQ(flags, 0);
            EXPECT_EQ(&marshaller, &m_marshaller);
            auto made = std::make_unique<FakeDocTemplate>();
            m_template = made.get();
            return made;
        };
        m_manager = std::make_unique<CZentryDocManager>(m_marshaller, m_accounts, nullptr, &m_context, m_map);
    }

    // A workbook frame of the manager's template that shows the document.
    FakeWorkbookFrame& Frame(CZentryDoc& document)
    {
        auto frame = std::make_unique<FakeWorkbookFrame>();
        frame->docTemplate = m_template;
        frame->Show(document);
        m_marshaller.frames.push_back(frame.get());
        m_frames.push_back(std::move(frame));
        return *m_frames.back();
    }

    testsupport::FakeWorkbookServices m_services;
    testsupport::AnsweringPrompter m_prompter;
    testsupport::FakeWorkspaceServices m_workspace;
    FakeFrameContext m_context;
    FakeMarshaller m_marshaller;
    FakeAccountList m_accounts;
    CWorkbookAccountMapMngr m_map;
    FakeDocTemplate* m_template = nullptr;
    std::vector<std::unique_ptr<CZentryDoc>> m_documents;
    std::vector<std::unique_ptr<FakeWorkbookFrame>> m_frames;
    std::unique_ptr<CZentryDocManager> m_manager;

    CZentryDoc& Document(const std::wstring& title, const std::wstring& path, int32_t linkAccount)
    {
        m_documents.push_back(std::make_unique<CZentryDoc>());
        CZentryDoc& document = *m_documents.back();
        if (!path.empty())
            document.SetPathName(path, false);
        if (!title.empty())
            document.SetTitle(title);
        document.SetLinkAccountId(linkAccount);
        return document;
    }

    void TearDown() override
    {
        m_frames.clear();
        m_manager.reset();
    }
};
}

TEST_F(ZentryDocManagerTest, MakesTheWorkbookTemplateAndHearsTheAccounts)
{
    ASSERT_NE(m_template, nullptr);
    EXPECT_EQ(m_manager->GetDefaultTemplate(), m_template);
    ASSERT_EQ(m_manager->GetTemplates().size(), 1u);
    EXPECT_EQ(m_accounts.sink, m_manager.get());
    EXPECT_EQ(CZentryDocManager::GetCurrent(), m_manager.get());
    EXPECT_EQ(m_manager->GetFilterExtension(), L".ru8");
    EXPECT_EQ(m_manager->GetFileTypeId(), L"RU8");
    EXPECT_EQ(m_manager->GetFileTypeName(), L"Zentry8 Workbook");
    EXPECT_EQ(m_template->GetExtension(), L".ru8");
    EXPECT_TRUE(IsWorkbookLink(L"ru8://server/book"));
    EXPECT_TRUE(IsWorkbookLink(L"RU8:PAGE=3"));
    EXPECT_FALSE(IsWorkbookLink(L"RU8"));
    EXPECT_FALSE(IsWorkbookLink(L"/books/RU8:x"));

    m_manager->OpenDocumentFile(L"");
    m_manager->OnFileNew();
    EXPECT_EQ(m_template->newDocuments, (std::vector<std::pair<std::wstring, bool>>{{L"", true}, {L"", true}}));

    m_manager.reset();
    EXPECT_EQ(m_accounts.sink, nullptr);
    EXPECT_EQ(CZentryDocManager::GetCurrent(), nullptr);

    // Without a frame context there is no template; the strings come from
    // the resource package.
    CZentryDocManager bare(m_marshaller, m_accounts, nullptr, nullptr, m_map);
    EXPECT_EQ(bare.GetDefaultTemplate(), nullptr);
    EXPECT_EQ(bare.GetFilterExtension(), L".ru8");
    EXPECT_EQ(bare.OpenDocumentFile(L"/books/a.ru8"), nullptr);
    EXPECT_EQ(bare.OpenDocumentFile(L""), nullptr);
    EXPECT_EQ(m_accounts.sink, &bare);
}

TEST_F(ZentryDocManagerTest, TextsOpenThroughTheTemplateAndWorkspaceLinksLoadTheirWorkspace)
{
    m_manager->OpenDocumentFile(L"RU8://server/Desk/Prices");
    m_manager->OpenWorkbookInNewFrame(L"/books/a.ru8");
    m_manager->OpenWorkbook(L"RU8://server/desk.ru8vws", nullptr, false, nullptr, false);
    m_manager->OpenWorkbook(L"bad:desk.ru8vws", nullptr, false, nullptr, false);
    EXPECT_EQ(m_template->opened, (std::vector<OpenCall>{{L"RU8://server/Desk/Prices", nullptr, false, nullptr, false},
                                                         {L"/books/a.ru8", nullptr, true, nullptr, true},
                                                         {L"RU8://server/desk.ru8vws", nullptr, false, nullptr, false},
                                                         {L"bad:desk.ru8vws", nullptr, false, nullptr, false}}));
    EXPECT_EQ(m_map.GetCurrentWorkbook(), L"bad:desk.ru8vws");
    EXPECT_TRUE(m_workspace.loadedWorkspaces.empty());

    // A local workspace: its workspace loads and the template's first
    // document is the answer.
    EXPECT_EQ(m_manager->OpenWorkbook(L"file:///home/desk/rates.ru8vws", nullptr, false, nullptr, false), nullptr);
    auto document = std::make_unique<CZentryDoc>();
    CZentryDoc* first = document.get();
    m_template->AddDocument(std::move(document));
    EXPECT_EQ(m_manager->OpenDocumentFile(L"/home/desk/rates.ru8vws"), first);
    EXPECT_EQ(m_workspace.loadedWorkspaces,
              (std::vector<std::pair<std::wstring, std::wstring>>{{L"/home/desk", L"rates.ru8vws"},
                                                                  {L"/home/desk", L"rates.ru8vws"}}));
    // A path without a folder opens nothing.
    EXPECT_EQ(m_manager->OpenWorkbook(L"rates.ru8vws", nullptr, false, nullptr, false), nullptr);
    EXPECT_EQ(m_manager->OpenWorkbook(L"/rates.ru8vws", nullptr, false, nullptr, false), nullptr);
    EXPECT_EQ(m_workspace.loadedWorkspaces.size(), 2u);
    EXPECT_EQ(m_template->opened.size(), 4u);

    // A frame's own template serves its opens; a frame of another template
    // opens nothing.
    FakeWorkbookFrame& frame = Frame(Document(L"", L"/books/a.ru8", -1));
    m_manager->OpenWorkbook(L"/books/b.ru8", nullptr, true, &frame, false);
    EXPECT_EQ(m_template->opened.back(), (OpenCall{L"/books/b.ru8", nullptr, true, &frame, false}));
    gui::CDocTemplate other(L".x", nullptr, nullptr, nullptr);
    frame.docTemplate = &other;
    EXPECT_EQ(m_manager->OpenWorkbook(L"/books/c.ru8", nullptr, true, &frame, false), nullptr);
    EXPECT_EQ(m_template->opened.size(), 5u);
}

TEST_F(ZentryDocManagerTest, ReloadReopensEachWorkbookInItsFrame)
{
    FakeKxAccount account7(7, L"trade.example.com");
    FakeKxAccount account8(8, L"other.example.com");
    FakeOtherAccount other7(7);
    m_accounts.accounts = {&account7, &other7, &account8};
    FakeWorkbookFrame& linked = Frame(Document(L"RU8://trade/Desk/Prices", L"", 7));
    FakeWorkbookFrame& file = Frame(Document(L"", L"/books/rates.ru8", -1));
    Frame(Document(L"RU8://trade/Desk/Other", L"", -1));
    Frame(Document(L"Untitled1", L"", -1));

    m_manager->ReloadWorkbooks();
    EXPECT_EQ(m_template->opened,
              (std::vector<OpenCall>{{L"RU8://trade/Desk/Prices", &account7, true, &linked, false},
                                     {L"/books/rates.ru8", nullptr, true, &file, false}}));
    EXPECT_TRUE(m_prompter.asked.empty());

    // A frame with a dialog over it stops the reload before anything opens.
    m_template->opened.clear();
    file.setEnabled(false);
    m_manager->ReloadWorkbooks();
    EXPECT_TRUE(m_template->opened.empty());
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text,
              L"One or more workbooks have a dialog open. Close all dialogs and reload again.");
    EXPECT_EQ(m_prompter.asked[0].caption, L"Zentry8");
    EXPECT_EQ(m_prompter.asked[0].flags, platform::MB_OK | platform::MB_ICONWARNING | platform::MB_TASKMODAL);
    EXPECT_EQ(m_prompter.asked[0].owner, nullptr);
}

TEST_F(ZentryDocManagerTest, AConnectOpensTheAccountsStartupWorkbook)
{
    FakeKxAccount account(3, L"trade.example.com");
    FakeOtherAccount other(4);
    ASSERT_NE(m_accounts.sink, nullptr);
    m_accounts.sink->OnAccountConnectionChanged(account, 0);
    m_accounts.sink->OnAccountConnectionChanged(other, 1);
    account.openStartupWorkbook = false;
    m_accounts.sink->OnAccountConnectionChanged(account, 1);
    EXPECT_TRUE(m_template->opened.empty());

    account.openStartupWorkbook = true;
    m_accounts.sink->OnAccountConnectionChanged(account, 1);
    account.startupWorkbook = L"/books/start.ru8";
    m_accounts.sink->OnAccountConnectionChanged(account, 1);
    EXPECT_EQ(m_template->opened,
              (std::vector<OpenCall>{{L"RU8://trade.example.com", &account, false, nullptr, false},
                                     {L"/books/start.ru8", &account, false, nullptr, false}}));
}

TEST_F(ZentryDocManagerTest, UpdatedWorkbooksAreNoticedOnceInTheirFrames)
{
    FakeKxAccount account(7, L"trade.example.com");
    Frame(Document(L"RU8://trade/Desk/Other", L"", -1));
    FakeWorkbookFrame& first = Frame(Document(L"RU8://trade/Desk/Prices", L"", 7));
    FakeWorkbookFrame& second = Frame(Document(L"RU8://trade/Desk/Rates", L"", 7));
    Frame(Document(L"RU8://trade/Desk/Eight", L"", 8));

    m_accounts.sink->OnServerWorkbooksUpdated(account);
    using Notices = std::vector<std::pair<std::wstring, IWorkbookFrame*>>;
    EXPECT_EQ(m_template->notices,
              (Notices{{L"RU8://trade/Desk/Prices", &first}, {L"RU8://trade/Desk/Rates", &second}}));
    m_template->notices.clear();
    m_template->noticeShown = true;
    m_accounts.sink->OnServerWorkbooksUpdated(account);
    EXPECT_EQ(m_template->notices, (Notices{{L"RU8://trade/Desk/Prices", &first}}));
}

TEST_F(ZentryDocManagerTest, AutoConnectAndFrameWalks)
{
    FakeKxAccount first(1, L"a");
    FakeKxAccount manual(2, L"b");
    manual.autoConnect = false;
    FakeOtherAccount other(3);
    FakeKxAccount last(4, L"c");
    m_accounts.accounts = {&first, &manual, &other, &last};
    int parent = 0;
    m_manager->AutoConnectAccounts(&parent);
    EXPECT_EQ(first.connects, (std::vector<std::pair<void*, bool>>{{&parent, true}}));
    EXPECT_TRUE(manual.connects.empty());
    EXPECT_EQ(other.connects, 0);
    EXPECT_EQ(last.connects.size(), 1u);

    for (int i = 0; i < 3; ++i)
        Frame(Document(L"", L"", -1));
    for (const auto& [answers, result, calls] : std::vector<std::tuple<std::vector<int>, bool, int>>{
             {{0, 0, 0}, true, 3}, {{0, 1, 0}, false, 3}, {{0, 2, 0}, false, 2}})
    {
        int called = 0;
        const bool walked = m_manager->ForEachWorkbookFrame([&called, &answers = answers](IWorkbookFrame&) { return answers[called++]; });
        EXPECT_EQ(walked, result);
        EXPECT_EQ(called, calls);
    }
}

TEST_F(ZentryDocManagerTest, TheShellsOpenCommandOpensItsTarget)
{
    EXPECT_TRUE(m_manager->OnDDECommand(L"[open(\"/books/my \"rates\".ru8\")]"));
    EXPECT_TRUE(m_manager->OnDDECommand(L"[OPEN(\"RU8://trade/Desk\")]"));
    EXPECT_FALSE(m_manager->OnDDECommand(L"[print(\"/books/a.ru8\")]"));
    EXPECT_FALSE(m_manager->OnDDECommand(L"[open(\"\")]"));
    EXPECT_FALSE(m_manager->OnDDECommand(L"[open(\"/books/a.ru8\")"));
    EXPECT_EQ(m_template->opened,
              (std::vector<OpenCall>{{L"/books/my \"rates\".ru8", nullptr, false, nullptr, false},
                                     {L"RU8://trade/Desk", nullptr, false, nullptr, false}}));
}

namespace
{
std::wstring ReadString(platform::RegistryKey root, const std::wstring& subKey, const std::wstring& name)
{
    platform::IRegistry& registry = platform::GetRegistry();
    platform::RegistryKey key = 0;
    if (registry.OpenKey(root, subKey, platform::kKeyRead, key) != platform::kRegistryOk)
        return L"<no key>";
    uint32_t kind = 0;
    std::vector<uint8_t> data;
    const int32_t status = registry.QueryValue(key, name, kind, data);
    registry.CloseKey(key);
    if (status != platform::kRegistryOk || kind != platform::kRegSz)
        return L"<no value>";
    std::wstring text = platform::FromUtf16LE(data.data(), data.size() / 2);
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

size_t CountValues(platform::RegistryKey root, const std::wstring& subKey)
{
    platform::IRegistry& registry = platform::GetRegistry();
    platform::RegistryKey key = 0;
    if (registry.OpenKey(root, subKey, platform::kKeyRead, key) != platform::kRegistryOk)
        return 0;
    size_t count = 0;
    std::wstring name;
    uint32_t kind = 0;
    std::vector<uint8_t> data;
    while (registry.EnumValue(key, static_cast<uint32_t>(count), name, kind, data) == platform::kRegistryOk)
        ++count;
    registry.CloseKey(key);
    return count;
}

// A registry whose machine-wide classes may not be written.
class UserOnlyRegistry : public testsupport::FakeRegistry
{
public:
    int32_t CreateKey(platform::RegistryKey parent, const std::wstring& subKey, uint32_t access,
                      platform::RegistryKey& key) override
    {
        if (parent == platform::kHkeyClassesRoot)
            return platform::kRegistryAccessDenied;
        return FakeRegistry::CreateKey(parent, subKey, access, key);
    }
};

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}

TEST_F(ZentryDocManagerTest, RegistrationWritesTheFileTypesAndTheLinkScheme)
{
    testsupport::TempDir data;
    setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    const std::wstring module = L"\"" + platform::FromUtf8(platform::ExecutablePath()) + L"\"";
    const std::wstring application = L"test_app";
    using platform::kHkeyClassesRoot;
    {
        testsupport::FakeRegistry registry;
        m_manager->RegisterShellFileTypes(false);
        EXPECT_EQ(ReadString(kHkeyClassesRoot, L"RU8", L""), L"Zentry8 Workbook");
        EXPECT_EQ(ReadString(kHkeyClassesRoot, L"RU8", L"URL Protocol"), L"");
        EXPECT_EQ(ReadString(kHkeyClassesRoot, L"RU8\\shell\\open\\command", L""), module + L" /dde");
        EXPECT_EQ(ReadString(kHkeyClassesRoot, L"RU8\\shell\\open\\ddeexec", L""), L"[open(\"%1\")]");
        EXPECT_EQ(ReadString(kHkeyClassesRoot, L"RU8\\shell\\open\\ddeexec\\application", L""), application);
        EXPECT_EQ(ReadString(kHkeyClassesRoot, L".ru8", L""), L"RU8");
        EXPECT_EQ(ReadString(kHkeyClassesRoot, L".ru8vws", L""), L"RU8");
        EXPECT_EQ(ReadString(kHkeyClassesRoot, L"RU8\\DefaultIcon", L""), L"<no key>");
        EXPECT_EQ(ReadString(kHkeyClassesRoot, L"RU8\\shell\\print\\command", L""), L"<no key>");
        EXPECT_EQ(ReadString(kHkeyClassesRoot, L".ru8\\ShellNew", L"NullFile"), L"<no key>");
        EXPECT_EQ(registry.setValueCalls, 7);
    }
    {
        testsupport::FakeRegistry registry;
        m_manager->RegisterShellFileTypes(true);
        EXPECT_EQ(ReadString(kHkeyClassesRoot, L"RU8\\DefaultIcon", L""), module + L",0");
        EXPECT_EQ(ReadString(kHkeyClassesRoot, L"RU8\\shell\\print\\command", L""), module + L" /p \"%1\"");
        EXPECT_EQ(ReadString(kHkeyClassesRoot, L"RU8\\shell\\print\\ddeexec\\application", L""), application);
        EXPECT_EQ(ReadString(kHkeyClassesRoot, L"RU8\\shell\\printto\\command", L""),
                  module + L" /pt \"%1\" \"%2\" \"%3\" \"%4\"");
        EXPECT_EQ(ReadString(kHkeyClassesRoot, L"RU8\\shell\\printto\\ddeexec\\application", L""), application);
        EXPECT_EQ(ReadString(kHkeyClassesRoot, L".ru8\\ShellNew", L"NullFile"), L"");
        EXPECT_EQ(ReadString(kHkeyClassesRoot, L".ru8vws\\ShellNew", L"NullFile"), L"");
        EXPECT_EQ(registry.setValueCalls, 14);
    }
    {
        // The user's own classes take what the machine's refuse.
        UserOnlyRegistry registry;
        m_manager->RegisterShellFileTypes(false);
        EXPECT_EQ(CountValues(kHkeyClassesRoot, L"RU8"), 0u);
        EXPECT_EQ(ReadString(platform::kHkeyCurrentUser, L"Software\\Classes\\RU8\\shell\\open\\command", L""),
                  module + L" /dde");
        EXPECT_EQ(ReadString(platform::kHkeyCurrentUser, L"Software\\Classes\\.ru8vws", L""), L"RU8");
    }

    // The desktop opens both file types and the scheme's links with the
    // program, which hands them to the running one.
    const std::string entry = ReadText(data / "applications" / "test_app.desktop");
    EXPECT_NE(entry.find("Exec=\"" + platform::ExecutablePath() + "\" \"/dde\" %u\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/x-ru8;application/x-ru8vws;x-scheme-handler/ru8;\n"),
              std::string::npos)
        << entry;
    const std::string mime = ReadText(data / "mime" / "packages" / "test_app.xml");
    EXPECT_NE(mime.find("<mime-type type=\"application/x-ru8\">\n    <comment>Zentry8 Workbook</comment>\n"
                        "    <glob pattern=\"*.ru8\"/>"),
              std::string::npos)
        << mime;
    EXPECT_NE(mime.find("<glob pattern=\"*.ru8vws\"/>"), std::string::npos);
    // The desktop's caches name them, when its tools are installed.
    if (std::filesystem::exists("/usr/bin/update-mime-database"))
    {
        const std::string globs = ReadText(data / "mime" / "globs2");
        EXPECT_NE(globs.find("application/x-ru8:*.ru8\n"), std::string::npos) << globs;
        EXPECT_NE(globs.find("application/x-ru8vws:*.ru8vws\n"), std::string::npos) << globs;
    }
    if (std::filesystem::exists("/usr/bin/update-desktop-database"))
    {
        const std::string cache = ReadText(data / "applications" / "mimeinfo.cache");
        EXPECT_NE(cache.find("x-scheme-handler/ru8=test_app.desktop;"), std::string::npos) << cache;
    }
}
