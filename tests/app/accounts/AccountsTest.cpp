#include "tests/app/AccountsFixture.h"

#include "app/accounts/ConnectionSettingsValidation.h"
#include "app/accounts/FindAccount.h"
#include "packages/ServerInterestFields.h"
#include "session/ClientPasswordChange.h"
#include "platform/windowing/Menu.h"
#include "tests/support/FakeNameResolver.h"

#include <map>

namespace accountstest
{
namespace
{
// The rows an accounts list holds, by heading.
class RecordingList : public Accounts::IAccountPropertyList
{
public:
    int InsertItem(const std::wstring& text, Accounts::CAccount*, const std::wstring& heading, int width) override
    {
        rows.emplace_back();
        rows.back()[heading] = text;
        widths[heading] = width;
        return static_cast<int>(rows.size()) - 1;
    }
    bool SetItemInColumn(int row, const std::wstring& text, const std::wstring& heading, int width) override
    {
        rows.at(static_cast<size_t>(row))[heading] = text;
        widths.emplace(heading, width);
        return true;
    }
    void* GetTopLevelParent() const override { return nullptr; }

    std::vector<std::map<std::wstring, std::wstring>> rows;
    std::map<std::wstring, int> widths;
};

class OtherType : public Accounts::CAccountType
{
public:
    explicit OtherType(int& destroyed, std::wstring name = L"Other") : m_destroyed(destroyed), m_name(std::move(name))
    {
    }
    ~OtherType() override { ++m_destroyed; }
    std::wstring GetName() const override { return m_name; }
    Accounts::CTypeId GetTypeId() const override { return {1}; }
    std::unique_ptr<Accounts::CAccount> LoadAccount(kx::CBitBucket&, void*) override { return nullptr; }
    std::unique_ptr<Accounts::CAccount> CreateAccount(void*) override { return nullptr; }

private:
    int& m_destroyed;
    std::wstring m_name;
};
}

TEST(AccountTypes, RegistrarReplacesAndChoosesOnlyAmongSeveral)
{
    // Outlives the world, whose registrar counts into it when it goes.
    int destroyed = 0;
    AccountsWorld world;
    EXPECT_EQ(world.type->GetName(), L"Connection");
    // One type: no chooser; the account dialog decides.
    world.ui.editAccount = [](QuintrelServers::CKxAccountEdit& edit) { edit.name = L"Made"; };
    auto made = world.registrar.CreateAccount(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), L"Made");
    EXPECT_EQ(world.ui.journal, (std::vector<std::wstring>{L"account dialog"}));

    world.registrar.Register(std::make_unique<OtherType>(destroyed, L"First"));
    world.registrar.Register(std::make_unique<OtherType>(destroyed, L"Second"));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(world.registrar.GetTypes().size(), 2u);
    EXPECT_EQ(world.registrar.Find({1})->GetName(), L"Second");
    world.registrar.Register(nullptr);
    EXPECT_EQ(world.registrar.GetTypes().size(), 2u);

    // Several types: the chooser first; cancelled, nothing is made.
    world.ui.journal.clear();
    EXPECT_EQ(world.registrar.CreateAccount(nullptr), nullptr);
    EXPECT_EQ(world.ui.journal, (std::vector<std::wstring>{L"type chooser"}));
    world.ui.chosenType = world.type;
    EXPECT_NE(world.registrar.CreateAccount(nullptr), nullptr);
}

TEST(KxAccount, RowMenuAndAutoConnectCommand)
{
    AccountsWorld world;
    auto named = world.MakeAccount(L"Named", L"server.one", L"ann");
    auto empty = world.MakeAccount(L"Empty", L"server.two", L"");
    RecordingList list;
    EXPECT_TRUE(named->FillProperties(list));
    EXPECT_TRUE(empty->FillProperties(list));
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0], (std::map<std::wstring, std::wstring>{{L"Account", L"Named"},
                                                                  {L"Server", L"server.one"},
                                                                  {L"User Name", L"ann"},
                                                                  {L"Status", L"Not Connected"},
                                                                  {L"Auto Connect", L"Yes"}}));
    EXPECT_EQ(list.rows[1][L"User Name"], L"Not Set");
    EXPECT_EQ(list.widths, (std::map<std::wstring, int>{
                               {L"Account", 150}, {L"Server", 120}, {L"User Name", 80}, {L"Status", 100},
                               {L"Auto Connect", 100}}));

    platform::Menu menu;
    menu.AppendItem(platform::MenuItem{1, L"Connect", false, false, nullptr});
    menu.AppendItem(platform::MenuItem{32916, L"Properties", false, false, nullptr});
    named->AddMenuItems(menu);
    ASSERT_EQ(menu.GetItemCount(), 4);
    EXPECT_EQ(menu.GetItem(1).id, 24000u);
    EXPECT_TRUE(menu.GetItem(1).grayed);
    EXPECT_EQ(menu.GetItem(2).id, 307u);
    EXPECT_TRUE(menu.GetItem(2).checked);
    EXPECT_EQ(menu.GetItem(3).id, 32916u);

    named->OnCommand(307, list, 0);
    EXPECT_FALSE(named->GetAutoConnect());
    EXPECT_EQ(list.rows[0][L"Auto Connect"], L"No");
    platform::Menu next;
    named->AddMenuItems(next);
    EXPECT_FALSE(next.GetItem(1).checked);
    // Without a session the change-password command does nothing.
    named->OnCommand(24000, list, 0);
    EXPECT_TRUE(world.ui.journal.empty());
}

TEST(FindAccount, OneAccountSameNameBestMatchAndTies)
{
    testsupport::FakeNameResolver resolver;
    AccountsWorld world;
    world.type->GetServices().resolver = &resolver;
    auto stored = [&](const wchar_t* name, const wchar_t* server, const wchar_t* user) {
        return std::unique_ptr<Accounts::CAccount>(world.MakeAccount(name, server, user));
    };
    // With one account every stored account maps to it.
    Accounts::CAccount& only = world.list.Insert(world.MakeAccount(L"Only", L"a.host", L"ann"));
    auto found = Accounts::FindAccountForStored(world.list, stored(L"X", L"z.host", L"zed"), &world.ui, nullptr);
    EXPECT_EQ(found.account, &only);
    EXPECT_FALSE(found.chosenByUser);

    // The same name wins outright.
    Accounts::CAccount& second = world.list.Insert(world.MakeAccount(L"Second", L"b.host", L"bob"));
    found = Accounts::FindAccountForStored(world.list, stored(L"Second", L"a.host", L"ann"), &world.ui, nullptr);
    EXPECT_EQ(found.account, &second);
    // Otherwise the server, then user and name.
    found = Accounts::FindAccountForStored(world.list, stored(L"Renamed", L"B.HOST", L"bob"), &world.ui, nullptr);
    EXPECT_EQ(found.account, &second);
    found = Accounts::FindAccountForStored(world.list, stored(L"Renamed", L"", L"ann"), &world.ui, nullptr);
    EXPECT_EQ(found.account, &only);
    EXPECT_TRUE(world.ui.journal.empty());

    // Two accounts alike on server, user and name: the user decides.
    world.list.Insert(world.MakeAccount(L"Twin", L"t.host", L"tom"));
    world.list.Insert(world.MakeAccount(L"Twin", L"t.host", L"tom"));
    world.ui.foundAccount = &second;
    world.ui.findAnswer = Accounts::IAccountUserInterface::FindAnswer::Chosen;
    found = Accounts::FindAccountForStored(world.list, stored(L"Twin2", L"t.host", L"tom"), &world.ui, nullptr);
    EXPECT_EQ(world.ui.journal, (std::vector<std::wstring>{L"find dialog"}));
    EXPECT_EQ(found.account, &second);
    EXPECT_TRUE(found.chosenByUser);

    // A new account: the stored one is edited and joins the list.
    world.ui.findAnswer = Accounts::IAccountUserInterface::FindAnswer::NewAccount;
    world.ui.editAccount = [](QuintrelServers::CKxAccountEdit&) {};
    found = Accounts::FindAccountForStored(world.list, stored(L"Twin3", L"t.host", L"tom"), &world.ui, nullptr);
    ASSERT_NE(found.account, nullptr);
    EXPECT_EQ(found.account->GetName(), L"Twin3");
    EXPECT_EQ(world.list.GetCount(), 5u);
}

TEST(FindAccount, EmptyListAsksWhetherToMakeOne)
{
    AccountsWorld world;
    world.prompter.answers = {platform::IDNO};
    auto found = Accounts::FindAccountForStored(world.list, world.MakeAccount(L"Wanted", L"h", L""), &world.ui,
                                                nullptr);
    EXPECT_EQ(found.account, nullptr);
    EXPECT_TRUE(found.chosenByUser);
    ASSERT_EQ(world.prompter.asked.size(), 1u);
    EXPECT_EQ(world.prompter.asked[0].caption, L"Wanted");
    EXPECT_EQ(world.prompter.asked[0].flags & platform::MB_TYPEMASK, platform::MB_YESNO);
    EXPECT_TRUE(world.list.GetAccountMap().empty());
}

TEST(ConnectionSettings, ValidationRunsItsMessagesTogether)
{
    struct Case
    {
        int32_t useProxy;
        int32_t kind;
        const wchar_t* http;
        uint16_t httpPort;
        const wchar_t* socks;
        uint16_t socksPort;
        bool wpad;
        const wchar_t* script;
        const wchar_t* message;
    };
    const Case cases[] = {
        {0, 1, L"", 0, L"", 0, false, L"", L""},
        {1, 1, L"  ", 0, L"", 0, false, L"",
         L"Attempt to use HTTP Proxy with an empty HTTP Proxy Address.Attempt to use HTTP Proxy with an invalid port "
         L"number. The default is 80."},
        {1, 1, L" proxy ", 8080, L"", 0, false, L"", L""},
        {1, 3, L"", 0, L"", 0, false, L"",
         L"Attempt to use SOCKS Proxy with an empty SOCKS Proxy Address.Attempt to use SOCKS Proxy with an invalid "
         L"port number. The default is 1080."},
        {1, 2, L"", 0, L"socks", 1080, false, L"", L""},
        {1, 4, L"", 0, L"", 0, false, L"", L""},
        {1, 5, L"", 0, L"", 0, false, L"", L""},
        {1, 6, L"", 0, L"", 0, true, L"", L""},
        {1, 6, L"", 0, L"", 0, false, L"   ", L"No automatic configuration script URL specified."},
        {1, 9, L"", 0, L"", 0, false, L"", L"Attempt to use an unknown proxy type."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " http '" << c.http << "'");
        testsupport::AnsweringPrompter prompter;
        CConnectionSettings settings(L"Test", nullptr);
        settings.UseProxyServer = c.useProxy;
        settings.ProxyType = c.kind;
        settings.HTTPProxyAddress = c.http;
        settings.HTTPProxyPort = c.httpPort;
        settings.SOCKS4ProxyAddress = c.socks;
        settings.SOCKS4ProxyPort = c.socksPort;
        settings.UseWpad = c.wpad;
        settings.PacScriptUrl = c.script;
        const bool valid = std::wstring(c.message).empty();
        EXPECT_EQ(ValidateSettings(settings, nullptr), valid);
        if (valid)
            EXPECT_TRUE(prompter.asked.empty());
        else
        {
            ASSERT_EQ(prompter.asked.size(), 1u);
            EXPECT_EQ(prompter.asked[0].text, c.message);
            EXPECT_EQ(prompter.asked[0].caption, L"Connection Setting Error");
        }
        // The addresses lose their blanks either way.
        EXPECT_EQ(settings.HTTPProxyAddress.find(L' '), std::wstring::npos);
        EXPECT_EQ(settings.PacScriptUrl, L"");
    }
}

// The upstream accounts of a gateway session.
class FakeUpstreamSession : public Accounts::IUpstreamAccountsSession
{
public:
    int32_t GetUserId() const override { return 7; }
    std::wstring GetDisplayName(int32_t id) const override { return L"name" + std::to_wstring(id); }
    std::vector<const CServerInterestFields*> GetUpstreamAccountRecords() const override { return Pointers(); }
    std::vector<const CServerInterestFields*> GetServerRecords() const override { return Pointers(); }
    bool HasUpstreamAccount(int32_t serverId, int32_t userId) const override
    {
        for (const auto& record : records)
        {
            int32_t id = 0;
            if (record.GetIdKind() == 2 && record.GetFieldId(id) && id == serverId && record.GetUserId() == userId)
                return true;
        }
        return false;
    }
    bool ConnectUpstreamAccount(int32_t id, std::wstring& error) override
    {
        calls.push_back(L"connect " + std::to_wstring(id));
        error = connectError;
        return error.empty();
    }
    bool DisconnectUpstreamAccount(int32_t id, std::wstring& error) override
    {
        calls.push_back(L"disconnect " + std::to_wstring(id));
        error = disconnectError;
        return error.empty();
    }
    std::unique_ptr<CClientPasswordChange> MakePasswordChange(int32_t) override { return nullptr; }
    bool AddUpstreamAccount(int32_t serverId, const std::wstring& user, const std::wstring&, int32_t& type,
                            std::wstring& text) override
    {
        calls.push_back(L"add " + std::to_wstring(serverId) + L" " + user);
        type = addType;
        text = addText;
        if (addType == 3)
            records.emplace_back(serverId, 2, L"", L"Disconnected", 7);
        return addRuns;
    }
    bool HasGone() const override { return false; }

    std::vector<const CServerInterestFields*> Pointers() const
    {
        std::vector<const CServerInterestFields*> pointers;
        for (const auto& record : records)
            pointers.push_back(&record);
        return pointers;
    }

    std::vector<CServerInterestFields> records;
    std::vector<std::wstring> calls;
    std::wstring connectError;
    std::wstring disconnectError;
    bool addRuns = true;
    int32_t addType = 3;
    std::wstring addText;
};

TEST(UpstreamAccounts, StatesRowsAndCommands)
{
    EXPECT_EQ(Accounts::UpstreamStateOf(L"Connected"), 0);
    EXPECT_EQ(Accounts::UpstreamStateOf(L"Disconnected"), 1);
    EXPECT_EQ(Accounts::UpstreamStateOf(L"connected"), 2);

    testsupport::AnsweringPrompter prompter;
    FakeAccountUserInterface ui;
    FakeUpstreamSession session;
    session.records.emplace_back(11, 2, L"", L"Connected", 7);
    session.records.emplace_back(12, 2, L"", L"connected", 7);
    session.records.emplace_back(13, 1, L"", L"Connected", 7);
    Accounts::CVRXAccountsModel model(session, &ui);
    model.SetAccountName(L"Gateway");
    EXPECT_EQ(model.GetTitle(), L"Foreign Servers: Gateway");
    EXPECT_EQ(model.GetPersistenceName(), L"VRXAccountDlg: Gateway");
    model.Refresh();
    model.Refresh();
    ASSERT_EQ(model.GetRows().size(), 2u);
    // Each row goes in at the top.
    EXPECT_EQ(model.GetRows()[0].server, L"name12");
    EXPECT_EQ(model.GetRows()[1].server, L"name11");
    EXPECT_EQ(model.GetRows()[1].rawId, 600011);

    // Nothing selected: the button is off, every command but adding too.
    EXPECT_FALSE(model.GetConnectButton().enabled);
    EXPECT_EQ(model.GetConnectButton().text, L"Connect");
    EXPECT_EQ(model.GetContextPopup(), 0);
    for (uint32_t command : {33062u, 33063u, 33059u, 33060u})
        EXPECT_FALSE(model.IsCommandEnabled(command)) << command;

    // A state other than the two: neither Connect nor Disconnect.
    model.Select(0);
    EXPECT_FALSE(model.GetConnectButton().enabled);
    EXPECT_FALSE(model.IsCommandEnabled(33062));
    EXPECT_FALSE(model.IsCommandEnabled(33063));
    EXPECT_TRUE(model.IsCommandEnabled(33060));

    model.Select(1);
    EXPECT_EQ(model.GetConnectButton().text, L"Disconnect");
    EXPECT_EQ(model.GetContextPopup(), 1);
    model.OnCommand(33062, nullptr);
    session.disconnectError = L"refused";
    model.OnCommand(33059, nullptr);
    EXPECT_EQ(session.calls, (std::vector<std::wstring>{L"disconnect 11", L"disconnect 11"}));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"refused");

    // Events: another user's or another kind's records change nothing.
    EXPECT_FALSE(model.OnServerInterestFields(CServerInterestFields(14, 2, L"", L"Connected", 8)));
    EXPECT_FALSE(model.OnServerInterestFields(CServerInterestFields(14, 0, L"", L"Connected", 7)));
    EXPECT_TRUE(model.OnServerInterestFields(CServerInterestFields(11, 2, L"", L"Disconnected", 7)));
    EXPECT_EQ(model.GetRows().size(), 2u);
    EXPECT_EQ(model.GetRows()[1].status, L"Disconnected");
    EXPECT_TRUE(model.OnServerInterestFields(CServerInterestFields(15, 2, L"", L"Connected", 7)));
    EXPECT_EQ(model.GetRows().size(), 3u);
    EXPECT_EQ(model.GetRows()[2].server, L"name11");
}

TEST(UpstreamAccounts, AddingAnAccount)
{
    testsupport::AnsweringPrompter prompter;
    FakeUpstreamSession session;
    session.records.emplace_back(21, 0, L"", L"Connected");
    session.records.emplace_back(22, 0, L"", L"Connected");
    session.records.emplace_back(23, 0, L"", L"Disconnected");
    session.records.emplace_back(21, 2, L"", L"Connected", 7);

    Accounts::CAddUpstreamAccountModel add(session, 0);
    ASSERT_TRUE(add.Open(nullptr));
    ASSERT_EQ(add.GetServers().size(), 1u);
    EXPECT_EQ(add.GetServers()[0].id, 22);
    EXPECT_EQ(add.GetSelected(), 0);
    EXPECT_EQ(add.OnOk(L"", L"pw", nullptr), Accounts::CAddUpstreamAccountModel::Outcome::Ignored);

    // Refused without a text: the fixed text, and the dialog stays.
    session.addType = 4;
    EXPECT_EQ(add.OnOk(L"me", L"pw", nullptr), Accounts::CAddUpstreamAccountModel::Outcome::StayOpen);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"Unable to add upstream account; no diagnostic information available.");
    // No handshake.
    session.addRuns = false;
    EXPECT_EQ(add.OnOk(L"me", L"pw", nullptr), Accounts::CAddUpstreamAccountModel::Outcome::StayOpen);
    EXPECT_EQ(prompter.asked[1].text, L"The connection is down or the query failed due to a communication problem.");
    // Added: the dialog closes, and a new dialog has nothing left to offer.
    session.addRuns = true;
    session.addType = 3;
    EXPECT_EQ(add.OnOk(L"me", L"pw", nullptr), Accounts::CAddUpstreamAccountModel::Outcome::Close);
    EXPECT_EQ(prompter.asked.size(), 2u);
    Accounts::CAddUpstreamAccountModel again(session, 0);
    EXPECT_FALSE(again.Open(nullptr));
    EXPECT_EQ(prompter.asked.back().text, L"Upstream accounts have been setup for all available servers");
}
}
