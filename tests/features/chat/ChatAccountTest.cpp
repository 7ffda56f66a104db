// An account with chat against the scripted trading server and a scripted
// chat server, with the real chat registry and chat sessions: a chat
// server's trouble never ends the account's trading session, and a chat
// connect made by the account's reconnect thread leaves what the login
// brought for the window thread to take as it handles the logon.

#include "tests/app/AccountConnectFixture.h"
#include "tests/features/chat/ChatFixture.h"

#include "features/chat/ChatCollection.h"
#include "features/chat/ChatSession.h"
#include "packages/NetPackageBundle.h"

namespace
{
// The chat's window-thread surroundings, made before the fixture's client
// core asks for the chat registry.
struct ChatSurroundings
{
    testsupport::FakeMonotonicClock chatClock;
    CClientCore::CDelayedActionMgr chatDelayed{chatClock};
    sessiontest::Journal chatJournal;
    chattest::FakeChatEnvironment environment{chatDelayed, chatJournal};
    nsChat::CChatCollection* registry = nullptr;
};

class ChatAccount : protected ChatSurroundings, public accountstest::AccountConnect
{
protected:
    ChatAccount()
        : AccountConnect(ChatUsers(), [this](CClientPackageStorage&) {
              auto made = std::make_unique<nsChat::CChatCollection>(environment, nullptr);
              registry = made.get();
              return made;
          })
    {
        world.type->GetServices().makeChatSession = [this](Zentry::ServerConnection::IServerSessionAccount& chat) {
            return std::make_unique<nsChat::CChatSession>(chat, *core);
        };
        // The chat server has no users and no rooms.
        CorePackageTypes::RegisterPackageKind<CNetPackageBundle>(packages);
        testsupport::ScriptedAnswer users;
        users.replies = {CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CNetPackageBundle())};
        users.completion = testsupport::HandshakeAnswer{};
        chatServer.ScriptAlways(L"GET ALL USERS", users);
    }

    static testsupport::ServerOptions ChatUsers()
    {
        testsupport::ServerOptions options;
        options.users = {{L"ann", L"secret"}};
        return options;
    }

    // The account, connected with chat; its trading session is up.
    QuintrelServers::CKxAccount& ConnectWithChat(int32_t reconnectSeconds = 30)
    {
        QuintrelServers::CKxAccount& account = MakeAccount(L"secret");
        account.SetChatEnabled(true);
        account.GetChatEndpoint().reconnectInterval = reconnectSeconds;
        EXPECT_TRUE(account.Connect(nullptr, 1));
        EXPECT_TRUE(account.IsConnected());
        return account;
    }

    // The account, connected while the chat server drops its first login
    // (a refusal would not be retried): the account's reconnect thread tries
    // the chat again every second.
    QuintrelServers::CKxAccount& ConnectWithTheChatDropped()
    {
        testsupport::LoginAnswer dropped;
        dropped.kind = testsupport::LoginAnswer::Close;
        chatServer.SetLoginAnswer(dropped);
        return ConnectWithChat(1);
    }

    nsChat::CChatSession* ChatSessionOf(QuintrelServers::CKxAccount& account) const
    {
        return dynamic_cast<nsChat::CChatSession*>(account.GetChatSession());
    }

    bool DispatchUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        return testsupport::PumpUntil([this] { core->ProcessArrivedPackages(); }, condition, limit);
    }

    bool ChatHeard(const std::string& entry) const
    {
        return std::find(chatJournal.begin(), chatJournal.end(), entry) != chatJournal.end();
    }
};
}

// The chat server refuses the user list and the subscription: the chat logs
// on all the same, and the trading session stays.
TEST_F(ChatAccount, RefusedUsersAndSubscriptionLeaveTheChatLoggedOn)
{
    testsupport::ScriptedAnswer refused;
    refused.completion = testsupport::HandshakeAnswer{2, false, 0, 0, L"refused"};
    chatServer.Script(L"GET ALL USERS", refused);
    refused.completion = testsupport::HandshakeAnswer{5};
    chatServer.Script(L"START SUBSCRIBING", refused);
    QuintrelServers::CKxAccount& account = ConnectWithChat();
    ASSERT_TRUE(DispatchUntil([&] { return ChatHeard("wait destroyed"); }));
    ASSERT_TRUE(DispatchUntil([&] { return core->GetPackageStore().GetQueuedCount() == 0; }));
    EXPECT_TRUE(account.IsConnected());
    const nsChat::CChatSession* chat = ChatSessionOf(account);
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->IsConnected());
    account.Disconnect();
}

// A password change the chat server demands and the user cancels ends the
// chat connection only: the account and its trading session stay.
TEST_F(ChatAccount, ACancelledChatPasswordChangeLeavesTheTradingSession)
{
    testsupport::LoginAnswer demanding;
    demanding.sessionFlags = Zentry::ServerConnection::CServerSession::LoginPasswordChangeDemanded;
    chatServer.SetLoginAnswer(demanding);
    environment.changePasswordAnswer = false;
    QuintrelServers::CKxAccount& account = ConnectWithChat();
    // The chat is read through the account each time: a disconnect would
    // have destroyed it.
    ASSERT_TRUE(DispatchUntil([&] {
        return ChatHeard("change password") && (!ChatSessionOf(account) || !ChatSessionOf(account)->IsConnected());
    }));
    ASSERT_TRUE(DispatchUntil([&] { return core->GetPackageStore().GetQueuedCount() == 0; }));
    EXPECT_TRUE(account.IsConnected());
    EXPECT_NE(account.GetSession(), nullptr);
    EXPECT_NE(ChatSessionOf(account), nullptr);
    account.Disconnect();
}

// The chat server drops the first login; the account's reconnect thread
// connects the chat while the window thread handles the packages, and the
// password change the login demands is taken by the logon. Run under the
// thread sanitiser, the test also shows that the two threads share nothing
// but the connection manager's state.
TEST_F(ChatAccount, AReconnectWhileTheWindowThreadHandlesTheLogonMissesNothing)
{
    QuintrelServers::CKxAccount& account = ConnectWithTheChatDropped();
    ASSERT_TRUE(account.HasReconnectThread());
    ASSERT_NE(ChatSessionOf(account), nullptr);
    EXPECT_FALSE(ChatSessionOf(account)->IsConnected());

    testsupport::LoginAnswer demanding;
    demanding.sessionFlags = Zentry::ServerConnection::CServerSession::LoginPasswordChangeDemanded;
    chatServer.SetLoginAnswer(demanding);
    environment.changePasswordAnswer = true;
    ASSERT_TRUE(DispatchUntil([&] { return ChatHeard("wait destroyed"); }));
    EXPECT_TRUE(ChatHeard("change password"));
    const nsChat::CChatSession* chat = ChatSessionOf(account);
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->IsConnected());
    EXPECT_FALSE(chat->GetDescription().empty());
    account.Disconnect();
    EXPECT_FALSE(account.HasReconnectThread());
}

// The account connects again while its trading connection waits to
// reconnect and its reconnect thread is in the middle of a chat login: the
// chat session is never connected by both threads at once, and the account
// connects with its chat.
TEST_F(ChatAccount, ConnectingAgainWhileTheReconnectThreadLogsOnTheChat)
{
    QuintrelServers::CKxAccount& account = ConnectWithTheChatDropped();
    ASSERT_TRUE(account.HasReconnectThread());
    const size_t logins = ChatLogins();
    // The thread's next chat login waits for an answer that does not come.
    testsupport::LoginAnswer silent;
    silent.kind = testsupport::LoginAnswer::Silence;
    chatServer.SetLoginAnswer(silent);
    ASSERT_TRUE(chatServer.WaitUntil([&] { return ChatLogins() > logins; }));
    server.DropConnections();
    ASSERT_TRUE(DispatchUntil([&] { return !account.IsConnected(); }));

    // A while later the chat server answers logins again and drops the
    // waiting one.
    std::thread chatRecovers([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        chatServer.SetLoginAnswer(testsupport::LoginAnswer{});
        chatServer.DropConnections();
    });
    world.prompter.asked.clear();
    // The login dialog, should it come, is answered.
    world.ui.loginAnswers = {{L"ann", L"secret"}};
    const bool connected = account.Connect(nullptr, 0);
    chatRecovers.join();
    EXPECT_TRUE(connected);
    EXPECT_TRUE(world.prompter.asked.empty()) << testing::PrintToString(Captions());
    ASSERT_TRUE(DispatchUntil([&] { return ChatSessionOf(account) && ChatSessionOf(account)->IsConnected(); }));
    EXPECT_TRUE(account.IsConnected());
    account.Disconnect();
    EXPECT_FALSE(account.HasReconnectThread());
}
