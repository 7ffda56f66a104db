// The chat session registry and router, the logon and the chat requests,
// against the scripted chat peer.

#include "tests/features/chat/ChatFixture.h"

#include "packages/TSCommand.h"
#include "session/ComsProgressPackage.h"

namespace chattest
{
namespace
{
using CorePackageTypes::AdoptPackage;

class ChatSessions : public ChatServer
{
protected:
    void AddPeople()
    {
        peer.AddRoom(Room(1, L"Desk"));
        peer.AddUser(User(11, L"Ann", 100, L"Alpha"), {1});
        peer.AddUser(User(12, L"Bob", 200, L"Beta"), {1});
    }
};

TEST_F(ChatSessions, ALogonSubscribesLoadsTheUsersReportsReadyAndRefreshesTheRooms)
{
    AddPeople();
    peer.AddRoom(Room(2, L"Market", ChatRoomFlags::Default | ChatRoomFlags::OpenOnLogin));
    ConnectAndLogOn();
    EXPECT_EQ(session->GetRoomManager().GetUserReg().GetUserCount(), 2u);
    std::vector<std::wstring> commands = Commands();
    std::erase(commands, L"SET SOFT KEEPALIVE");
    const std::vector<std::wstring> expected = {L"START SUBSCRIBING", L"GET ALL USERS", L"GET ALL CHATROOMS",
                                                L"JOIN CHATROOM", L"GET CHATROOM USERS"};
    ASSERT_GE(commands.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), commands.begin()));
    // The always-open room got a window without the user asking.
    ASSERT_NE(Window(0), nullptr);
    EXPECT_EQ(Window(0)->GetRoomId(), 2);
    EXPECT_TRUE(Window(0)->HasWindow());
    EXPECT_FALSE(Heard("account disconnect"));
    // The ready progress came back through the registry and did nothing.
    EXPECT_TRUE(DispatchUntil([this] { return core->GetPackageStore().GetQueuedCount() == 0; }));
}

// Neither a refused user list nor a refused subscription fails the logon:
// the session reports ready and refreshes its rooms.
TEST_F(ChatSessions, ALogonSucceedsWhenTheUsersOrTheSubscriptionAreRefused)
{
    struct Case
    {
        const wchar_t* command;
        testsupport::HandshakeAnswer answer;
    };
    // The subscription's answer 5: the server runs no subscription (2).
    for (const Case& refused : {Case{L"GET ALL USERS", testsupport::HandshakeAnswer{2, false, 0, 0, L"refused"}},
                                Case{L"START SUBSCRIBING", testsupport::HandshakeAnswer{5}}})
    {
        SCOPED_TRACE(std::string(refused.command, refused.command + wcslen(refused.command)));
        journal.clear();
        const auto roomRequests = [this] {
            const auto commands = Commands();
            return std::count(commands.begin(), commands.end(), L"GET ALL CHATROOMS");
        };
        const auto before = roomRequests();
        testsupport::ScriptedAnswer answer;
        answer.completion = refused.answer;
        server.Script(refused.command, answer);
        ConnectAndLogOn();
        ASSERT_TRUE(DispatchUntil([&] { return roomRequests() == before + 1; }));
        EXPECT_TRUE(session->IsConnected());
        EXPECT_FALSE(Heard("account disconnect"));
        session.reset();
        core.reset();
    }
}

// A demanded password change that the user cancels fails the logon: the
// chat connection ends, and the account (with its trading session) stays.
TEST_F(ChatSessions, AnExpiredPasswordWhoseChangeIsCancelledEndsOnlyTheChatConnection)
{
    testsupport::LoginAnswer answer;
    answer.sessionFlags = Zentry::ServerConnection::CServerSession::LoginPasswordChangeDemanded;
    server.SetLoginAnswer(answer);
    ConnectAndLogOn();
    EXPECT_TRUE(Heard("change password"));
    EXPECT_TRUE(DispatchUntil([this] { return !session->IsConnected(); }));
    EXPECT_TRUE(server.WaitUntil([this] { return server.GetLoggedInConnections() == 0; }));
    EXPECT_FALSE(Heard("account disconnect"));
    const auto commands = Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), L"GET ALL USERS"), 0);
}

TEST_F(ChatSessions, TheRouterTakesOnlyItsSessionsPackagesAndIgnoresRooms)
{
    AddPeople();
    ConnectAndLogOn();
    // An unknown owner is not consumed, a room is consumed without effect.
    auto stray = AdoptPackage(new CChatRoomRecord(Room(5, L"Stray")));
    stray->SetOwnerWord(0x40000063);
    EXPECT_FALSE(collection->OnPackage(*stray));
    auto room = AdoptPackage(new CChatRoomRecord(Room(5, L"Pushed")));
    room->SetOwnerWord(kChatId);
    EXPECT_TRUE(collection->OnPackage(*room));
    EXPECT_TRUE(session->GetRoomManager().GetWindows().empty());
    // A user leaving a room that has no window changes nothing.
    auto left = AdoptPackage(new CActiveChatUserRecord(User(11, L"Ann", 100, L"Alpha", 2, 5, 1)));
    left->SetOwnerWord(kChatId);
    EXPECT_TRUE(collection->OnPackage(*left));
    EXPECT_TRUE(session->GetRoomManager().GetUserReg().Contains(11));
    // A user entering joins the session's registry.
    auto entered = AdoptPackage(new CActiveChatUserRecord(User(13, L"Cy", 100, L"Alpha", 2, 4, 1)));
    entered->SetOwnerWord(kChatId);
    EXPECT_TRUE(collection->OnPackage(*entered));
    EXPECT_TRUE(session->GetRoomManager().GetUserReg().Contains(13));
    // Packages pushed by the server take the dispatcher's chat route.
    server.Push(AdoptPackage(new CChatRoomRecord(Room(6, L"Pushed"))));
    EXPECT_TRUE(DispatchUntil([this] { return core->GetPackageStore().GetQueuedCount() == 0; }));
}

TEST_F(ChatSessions, AMessageNoWindowTakesIsHighlightedLaterWithoutSound)
{
    AddPeople();
    ConnectAndLogOn();
    auto message = AdoptPackage(new CChat2Record(Message(77, 1, 11, L"hello")));
    message->SetOwnerWord(kChatId);
    EXPECT_TRUE(collection->OnPackage(*message));
    EXPECT_EQ(environment.sounds, 0);
    EXPECT_EQ(delayed.GetPendingCount(), 1u);
    EXPECT_EQ(RunDue(1999, 0), 0u);
    EXPECT_EQ(RunDue(1, 1), 1u);
    // The first step schedules the second.
    EXPECT_EQ(delayed.GetPendingCount(), 1u);
}

TEST_F(ChatSessions, MessagesToOlderServersArePostedAndToNewerOnesWaitForTheHandshake)
{
    size_t sent = 0;
    for (uint32_t version : {0x08050003u, 0x08050004u})
    {
        SCOPED_TRACE(version);
        SetServerVersion(version);
        ConnectAndLogOn();
        testsupport::ScriptedAnswer slow;
        slow.delay = std::chrono::milliseconds(300);
        server.ScriptPackage(CChat2Record::Key(), slow);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_TRUE(session->SendChatMessage(std::make_unique<CChat2Record>(1, L"hi")));
        const auto took = std::chrono::steady_clock::now() - started;
        if (version < 0x08050004u)
            EXPECT_LT(took, std::chrono::milliseconds(250));
        else
            EXPECT_GE(took, std::chrono::milliseconds(300));
        ++sent;
        EXPECT_TRUE(server.WaitUntil([this, sent] {
            size_t count = 0;
            for (const auto& received : server.GetReceived())
                count += dynamic_cast<const CChat2Record*>(received.package.get()) != nullptr;
            return count == sent;
        }));
        session.reset();
        core.reset();
    }
}

TEST_F(ChatSessions, AllRoomsComeFromEverySessionThatStillHasItsConnector)
{
    AddPeople();
    ConnectAndLogOn();
    sessiontest::FakeAccount other{9, journal};
    // A second session whose connector was never added: its query throws.
    nsChat::CChatSession lost(other, *core);
    nsChat::CChatCollection::RoomMap rooms;
    EXPECT_TRUE(collection->GetAllChatRooms(rooms));
    ASSERT_EQ(rooms.size(), 1u);
    ASSERT_TRUE(rooms.count(kChatId));
    ASSERT_EQ(rooms[kChatId]->size(), 1u);
    EXPECT_EQ(rooms[kChatId]->front().GetName(), L"Desk");
}

TEST_F(ChatSessions, TheRegistryRefusesBadAndTakenIds)
{
    MakeCore();
    sessiontest::FakeAccount first{3, journal};
    nsChat::CChatSession one(first, *core);
    EXPECT_EQ(collection->Find(3 | 0x40000000), &one);
    EXPECT_THROW(nsChat::CChatSession(first, *core), nsChat::CChatCollection::XSessionExists);
    EXPECT_FALSE(collection->OpenRoom(12345, Room(1, L"None")));
    auto progress = AdoptPackage(new CComsProgressPackage(12345, 4));
    EXPECT_FALSE(collection->OnClientPackage(*progress));
}
}
}
