// The room manager: opening, rejoining and refreshing rooms, and the timing
// of highlights; the user registry.

#include "tests/features/chat/ChatFixture.h"

#include "features/chat/ChatMessage.h"
#include "features/chat/ChatModule.h"
#include "features/chat/ChatRoomSelectDlg.h"
#include "tests/support/AnsweringPrompter.h"
#include "ui/lists/KXTreeCtrl.h"
#include "tests/support/gui/GuiTest.h"

#include <QApplication>
#include <QTimer>

namespace chattest
{
namespace
{
class RoomManager : public ChatServer
{
protected:
    RoomManager()
    {
        peer.AddRoom(Room(1, L"Desk"));
        peer.AddRoom(Room(2, L"Market", ChatRoomFlags::Default | ChatRoomFlags::OpenOnLogin));
        peer.AddUser(User(11, L"Ann", 100, L"Alpha"), {1, 2});
        peer.AddMessage(Message(50, 1, 11, L"old news"));
    }
    nsChat::CChatRoomDlgMgr& Manager() { return session->GetRoomManager(); }
};

TEST_F(RoomManager, OpeningARoomJoinsLoadsItsUsersAndHistoryAndAHiddenOneIsOnlyShown)
{
    ConnectAndLogOn();
    ASSERT_TRUE(session->OpenRoom(Room(1, L"Desk")));
    FakeRoomWindow* desk = Window(1);
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->loaded, std::vector<int32_t>{50});
    EXPECT_TRUE(desk->GetUserReg().Contains(11));
    const auto joins = Commands();
    const auto count = std::count(joins.begin(), joins.end(), L"JOIN CHATROOM");

    // The always-open room's window was hidden by the user: opening shows it
    // and joins nothing.
    Window(0)->visible = false;
    ASSERT_TRUE(session->OpenRoom(Room(2, L"Market")));
    EXPECT_TRUE(Heard("show 2"));
    const auto after = Commands();
    EXPECT_EQ(std::count(after.begin(), after.end(), L"JOIN CHATROOM"), count);
    // An open window is brought forward.
    ASSERT_TRUE(session->OpenRoom(Room(1, L"Desk")));
    EXPECT_TRUE(Heard("activate 1"));
}

TEST_F(RoomManager, AFailedJoinLeavesNoWindowBehind)
{
    ConnectAndLogOn();
    testsupport::ScriptedAnswer refused;
    refused.completion = testsupport::HandshakeAnswer{2, false, 0, 0, L"no"};
    server.Script(L"JOIN CHATROOM", refused);
    EXPECT_FALSE(session->OpenRoom(Room(1, L"Desk")));
    EXPECT_EQ(Manager().GetWindows().size(), 1u);
    EXPECT_TRUE(Heard("deleted 1"));
}

// A window whose room fails to rejoin leaves the list and hears no more
// messages, but stays on screen: it still goes with its session.
TEST_F(RoomManager, AWindowThatFailedToRejoinLeavesTheListAndGoesWithTheSession)
{
    ConnectAndLogOn();
    ASSERT_TRUE(session->OpenRoom(Room(1, L"Desk")));
    testsupport::ScriptedAnswer refused;
    refused.completion = testsupport::HandshakeAnswer{2, false, 0, 0, L"no"};
    server.Script(L"JOIN CHATROOM", refused);
    Manager().RefreshRooms();
    // The always-open room, rejoined first, was refused.
    ASSERT_EQ(Manager().GetWindows().size(), 1u);
    EXPECT_EQ(Manager().GetWindows().front()->GetRoomId(), 1);
    EXPECT_FALSE(Heard("deleted 2"));
    session.reset();
    EXPECT_TRUE(Heard("destroy 2"));
    EXPECT_TRUE(Heard("deleted 2"));
}

TEST_F(RoomManager, ALogonRefreshDropsUnlistedRoomsAndOpensNewAlwaysOpenOnes)
{
    ConnectAndLogOn();
    ASSERT_TRUE(session->OpenRoom(Room(1, L"Desk")));
    peer.RemoveRoom(1);
    CChatRoomRecord renamed = Room(2, L"Market floor", ChatRoomFlags::Default | ChatRoomFlags::OpenOnLogin);
    peer.AddRoom(renamed);
    peer.AddRoom(Room(3, L"News", ChatRoomFlags::OpenOnLogin));
    Manager().RefreshRooms();
    EXPECT_TRUE(Heard("destroy 1"));
    ASSERT_EQ(Manager().GetWindows().size(), 2u);
    EXPECT_EQ(Window(0)->GetRoomRecord().GetName(), L"Market floor");
    EXPECT_EQ(Window(1)->GetRoomId(), 3);
    EXPECT_TRUE(Window(1)->HasWindow());
}

TEST_F(RoomManager, ARefilledMessageIsRecentUntilSixtySecondsAfterItCame)
{
    ConnectAndLogOn();
    nsChat::CUserReg users;
    struct Case
    {
        int seconds;
        nsChat::ChatMessageHighlight shown;
        size_t callbacks;
    };
    for (const Case& age : {Case{59, nsChat::HighlightRecent, 1}, Case{60, nsChat::HighlightNormal, 0}})
    {
        SCOPED_TRACE(age.seconds);
        CSystemTime received = CSystemTime::Now() - CSystemTimeSpan(0, 0, 0, static_cast<int16_t>(age.seconds), 0);
        nsChat::CChatMessage item(Manager().GetSettings(), users, Message(60 + age.seconds, 2, 11, L"x", received));
        Manager().HighlightByAge(item);
        EXPECT_EQ(item.GetHighlight(), age.shown);
        EXPECT_EQ(delayed.GetPendingCount(), age.callbacks);
        if (age.callbacks)
        {
            EXPECT_EQ(item.GetTextColour(), nsChat::CChatMessage::kRecentText);
            EXPECT_EQ(RunDue(999, 0), 0u);
            EXPECT_EQ(RunDue(1, 1), 1u);
            EXPECT_EQ(Window(0)->advanced, std::vector<int32_t>{60 + age.seconds});
        }
    }
}

TEST_F(RoomManager, ClosingCancelsCallbacksAndDestroysEveryWindow)
{
    ConnectAndLogOn();
    ASSERT_TRUE(session->OpenRoom(Room(1, L"Desk")));
    Manager().Schedule(1, nsChat::CallbackNewToRecent, 2000);
    session.reset();
    EXPECT_TRUE(Heard("destroy 2"));
    EXPECT_TRUE(Heard("destroy 1"));
    EXPECT_EQ(delayed.GetPendingCount(), 0u);
}

// The answer to the next room chooser that shows: the row of the room of
// that name is chosen and confirmed (no name: the chooser is cancelled); the
// rooms the chooser offered are kept.
class RoomChooserAnswer
{
public:
    explicit RoomChooserAnswer(const std::wstring& name)
    {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this, name] {
            auto* chooser = dynamic_cast<nsChat::CChatRoomSelectDlg*>(QApplication::activeModalWidget());
            if (!chooser || !chooser->isVisible())
                return;
            m_poll.stop();
            CKXListCtrl& list = chooser->GetList();
            const int column = list.FindColumn(L"Name");
            for (int row = 0; row < list.GetItemCount(); ++row)
            {
                offered += (offered.empty() ? L"" : L"|") + list.GetItemText(row, column);
                if (list.GetItemText(row, column) == name)
                {
                    list.clearSelection();
                    list.SelectItem(row);
                }
            }
            chooser->SendCommand(name.empty() ? gui::IDCANCEL : gui::IDOK, gui::BN_CLICKED);
        });
        m_poll.start(20);
    }

    std::wstring offered;

private:
    QTimer m_poll;
};

// Join Chat Room: without a chat session that answers the user is told how
// to get one; several rooms are offered in the chooser and the one chosen
// opens, a cancelled chooser opens nothing.
TEST_F(RoomManager, JoinChatRoomOpensTheRoomChosenAndWithoutAChatSessionSaysHowToGetOne)
{
    testsupport::CGuiApplication application;
    testsupport::AnsweringPrompter prompter;
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    MakeCore();
    nsChat::CChatModule::JoinChatRoom(*collection, nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, nsChat::CChatModule::kNotConnectedText);
    EXPECT_NE(prompter.asked[0].flags & platform::MB_ICONERROR, 0u);

    ConnectAndLogOn();
    {
        RoomChooserAnswer cancelled(L"");
        nsChat::CChatModule::JoinChatRoom(*collection, nullptr);
        EXPECT_EQ(cancelled.offered, L"Desk|Market");
        EXPECT_EQ(Manager().GetWindows().size(), 1u);
    }
    RoomChooserAnswer desk(L"Desk");
    nsChat::CChatModule::JoinChatRoom(*collection, nullptr);
    EXPECT_EQ(desk.offered, L"Desk|Market");
    // The always-open room was open already; the chosen one joins it.
    ASSERT_EQ(Manager().GetWindows().size(), 2u);
    ASSERT_NE(Window(1), nullptr);
    EXPECT_EQ(Window(1)->GetRoomId(), 1);
    EXPECT_EQ(prompter.asked.size(), 1u);
}

// The only room of the only chat session opens at once.
class OneRoom : public ChatServer
{
protected:
    OneRoom() { peer.AddRoom(Room(1, L"Desk")); }
};

TEST_F(OneRoom, JoinChatRoomOpensTheOnlyRoomOfTheOnlySessionAtOnce)
{
    testsupport::CGuiApplication application;
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    ConnectAndLogOn();
    RoomChooserAnswer none(L"");
    nsChat::CChatModule::JoinChatRoom(*collection, nullptr);
    EXPECT_EQ(none.offered, L"");
    ASSERT_EQ(session->GetRoomManager().GetWindows().size(), 1u);
    EXPECT_EQ(session->GetRoomManager().GetWindows().front()->GetRoomId(), 1);
}

class UserRegistry : public ::testing::Test
{
protected:
    testsupport::CGuiApplication m_app;
    CKXTreeCtrl m_tree;
    nsChat::CUserReg m_users;

    // The tree's texts, depth-first, indented by level.
    std::vector<std::wstring> Texts()
    {
        std::vector<std::wstring> texts;
        std::function<void(gui::HTREEITEM, int)> walk = [&](gui::HTREEITEM item, int depth) {
            for (; item; item = m_tree.GetNextSiblingItem(item))
            {
                texts.push_back(std::wstring(static_cast<size_t>(depth), L' ') + m_tree.GetItemText(item));
                walk(m_tree.GetChildItem(item), depth + 1);
            }
        };
        walk(m_tree.GetRootItem(), 0);
        return texts;
    }
};

TEST_F(UserRegistry, CompaniesAndUsersKeepTheirOrderAndTheirNodes)
{
    struct Case
    {
        CActiveChatUserRecord user;
        bool added;
    };
    const Case cases[] = {
        {User(1, L"Ann", 200, L"Beta"), true},
        {User(2, L"Bob", 100, L"Alpha"), true},
        {User(3, L"Cy", 200, L"Beta"), true},
        // A known id under the same company is refused.
        {User(1, L"Ann again", 200, L"Beta"), false},
        // Under a company not yet known, the company comes first.
        {User(2, L"Bob elsewhere", 300, L"Gamma"), false},
    };
    m_users.FillTree(m_tree);
    for (const Case& entry : cases)
        EXPECT_EQ(m_users.Add(entry.user, &m_tree), entry.added) << std::string(entry.user.GetUserName().begin(),
                                                                                   entry.user.GetUserName().end());
    EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"All Users", L" Alpha", L"  Bob", L" Beta", L"  Ann", L"  Cy",
                                                  L" Gamma"}));
    EXPECT_EQ(m_users.GetUserName(1), L"Ann");
    EXPECT_EQ(m_users.GetCompanyText(2), L"Alpha");
    EXPECT_EQ(m_users.GetUserKind(99), 0);
    // The last user of a company takes its node with it.
    EXPECT_TRUE(m_users.Remove(User(2, L"Bob", 100, L"Alpha"), &m_tree));
    EXPECT_FALSE(m_users.Remove(User(2, L"Bob", 100, L"Alpha"), &m_tree));
    EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"All Users", L" Beta", L"  Ann", L"  Cy", L" Gamma"}));
    // A company without a name shows its second text.
    CActiveChatUserRecord unnamed = User(9, L"Di", 400, L"");
    unnamed.SetCompanyDisplayName(L"Delta Ltd");
    m_users.Add(unnamed, nullptr);
    EXPECT_EQ(m_users.GetCompanyText(9), L"Delta Ltd");
    m_users.FillTree(m_tree);
    EXPECT_EQ(Texts().size(), 7u);
}
}
}
