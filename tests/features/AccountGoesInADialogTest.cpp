// An account disconnects while a dialog of its session is open, or a box of
// one: the password change a login demands (at the start and at a
// reconnect), the add-upstream-account dialog and an instrument group
// object's settings with their oversubscription warning; and a chat room's boxes and
// the chat logon's box while the chat session goes. The user then answers as
// a user would; the checks are the session-goes table's.

#include "tests/features/SessionGoesInABox.h"
#include "tests/features/chat/ChatFixture.h"

#include "app/accounts/AddUpstreamAccountDlg.h"
#include "app/accounts/VRXAccounts.h"
#include "features/instruments/GroupSettingsTree.h"
#include "grid/interests/InstrumentGroupInterest.h"
#include "grid/objects/GroupInterestSettingsDlg.h"
#include "grid/objects/GroupSettingsTreePane.h"
#include "packages/InstPermissionRecord.h"
#include "packages/ServerInterestFields.h"
#include "platform/gui/QtText.h"
#include "tests/grid/interests/InterestTesting.h"
#include "tests/support/HeldTimersLoop.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/tradingserver/scenario/ScenarioAnswers.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/PermissionsMgr.h"

#include <QMenu>
#include <QTest>

namespace sessiongoestest
{
namespace
{
// The password dialog: the old password (when asked for) and the new one
// twice, then OK; or Cancel. A dialog still open after OK is cancelled, as
// the user would; whether it was is noted.
void AnswerPasswordDialog(CChangePasswordDlg& dialog, bool ok, bool& stayedOpen)
{
    if (ok)
    {
        for (const int field :
             {CChangePasswordDlg::kOldPasswordId, CChangePasswordDlg::kNewPasswordId, CChangePasswordDlg::kConfirmationId})
            if (QWidget* edit = dialog.GetDlgItem(field); edit && edit->isEnabled())
                gui::SetWindowTextOf(edit, field == CChangePasswordDlg::kOldPasswordId ? L"secret" : L"fresh one");
        dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    }
    stayedOpen = ok && dialog.isVisible();
    if (dialog.isVisible())
        dialog.EndDialog(gui::IDCANCEL);
}

// The server demands a new password when the account logs in again after
// its connection dropped: the session resumes through the password dialog,
// in whose loop the account goes. The resume ends; OK says the account went
// and changes nothing, and the dialog ends with it.
void ResumePasswordDialog(SessionGoesInABox& test, bool ok)
{
    test.accounts[0].reconnectSeconds = 0;
    ASSERT_NO_FATAL_FAILURE(test.Start(0));
    testsupport::LoginAnswer demanding;
    demanding.sessionFlags = CServerSession::LoginPasswordChangeDemanded;
    test.servers[0].SetLoginAnswer(demanding);
    int dialogs = 0;
    bool stayedOpen = false;
    test.userInterface.step = [&test, &dialogs, &stayedOpen, ok](CChangePasswordDlg& dialog) {
        ++dialogs;
        test.GoInBox(0);
        AnswerPasswordDialog(dialog, ok, stayedOpen);
    };
    test.servers[0].DropConnections();
    ASSERT_TRUE(test.DispatchUntil([&dialogs] { return dialogs > 0; }));
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(stayedOpen) << "the dialog stayed open for an account that went";
    EXPECT_EQ(test.accounts[0].password, L"");
    if (ok)
        EXPECT_TRUE(test.Told(kGone));
}

void ResumePasswordDialogOk(SessionGoesInABox& test) { ResumePasswordDialog(test, true); }
void ResumePasswordDialogCancel(SessionGoesInABox& test) { ResumePasswordDialog(test, false); }

// The same at the first login: the start fails saying the account went.
void StartPasswordDialog(SessionGoesInABox& test, bool ok)
{
    testsupport::LoginAnswer demanding;
    demanding.sessionFlags = CServerSession::LoginPasswordChangeDemanded;
    test.servers[0].SetLoginAnswer(demanding);
    ASSERT_NO_FATAL_FAILURE(test.Connect(0));
    bool stayedOpen = false;
    test.userInterface.step = [&test, &stayedOpen, ok](CChangePasswordDlg& dialog) {
        test.GoInBox(0);
        AnswerPasswordDialog(dialog, ok, stayedOpen);
    };
    COrdoSession& session = test.Session(0);
    sessiontest::RecordingProgress progress;
    std::wstring failure;
    try
    {
        session.Start(progress);
    }
    catch (const std::exception& e)
    {
        failure = GetExceptionMessage(e);
    }
    EXPECT_EQ(failure, kGone);
    EXPECT_FALSE(stayedOpen) << "the dialog stayed open for an account that went";
    EXPECT_EQ(test.accounts[0].password, L"");
}

void StartPasswordDialogOk(SessionGoesInABox& test) { StartPasswordDialog(test, true); }
void StartPasswordDialogCancel(SessionGoesInABox& test) { StartPasswordDialog(test, false); }

// The gateway serves a connected server, London (100). The add dialog over
// the account's session sends the new upstream account, the gateway refuses
// it, and the account goes while the refusal is shown; the user says OK.
// The dialog ends: it would list the servers of a session that went and
// offer another try on it.
void UpstreamAccountAddRefused(SessionGoesInABox& test)
{
    ASSERT_NO_FATAL_FAILURE(test.Start(0));
    test.servers[0].Push(CorePackageTypes::AdoptPackage(
        new CServerInterestFields(100, CServerInterestFields::kKindPlain, L"", L"Connected")));
    ASSERT_TRUE(test.DispatchUntil(
        [&test] { return !test.Session(0).GetTradingDB().GetServerInterestFields().empty(); }));
    testsupport::ScriptedAnswer refused;
    refused.completion = testsupport::HandshakeAnswer{2, false, 0, 0, L"No such user on London"};
    test.servers[0].ScriptPackage(CorePackageTypes::PackageKey(3, 101), refused);

    Accounts::CSessionUpstreamAccounts upstream(test.Session(0));
    Accounts::CAddUpstreamAccountModel model(upstream);
    CAddUpstreamAccountDlg dialog(nullptr, model);
    test.prompter.whileAsked = [&test] { test.GoInBox(0); };
    bool stayedOpen = false;
    QTimer::singleShot(0, &dialog, [&dialog, &stayedOpen] {
        gui::SetWindowTextOf(dialog.GetDlgItem(CAddUpstreamAccountDlg::kUserNameEdit), L"ann.london");
        dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
        stayedOpen = dialog.isVisible();
        if (stayedOpen)
            dialog.EndDialog(gui::IDCANCEL);
    });
    dialog.DoModal();
    ASSERT_EQ(test.prompter.asked.size(), 1u) << test.Boxes();
    EXPECT_EQ(test.prompter.asked[0].text, L"No such user on London");
    EXPECT_FALSE(stayedOpen) << "the dialog stayed open for an account that went";
}

// An instrument group object on a grid over the account's group 7 (Bund
// and Bobl), showing the Bund alone; the settings dialog runs with the
// instrument tree it needs.
class CGroupObjectOnAGrid
{
public:
    static constexpr int32_t kGroup = 7;

    explicit CGroupObjectOnAGrid(SessionGoesInABox& test)
        : m_context(nullptr, &test.core->GetSessionCollection(), nullptr, nullptr, nullptr, &test.delayed, nullptr)
    {
        CInstrumentGroupInterest::SetDialogLoop(&m_loop);
        // Each settings dialog makes its tree: the step works it once its
        // loop runs.
        m_previous = SetGroupSettingsTreePaneMaker(
            [this](Zentry::ServerConnection::COrdoCollection& sessions, IGroupSettingsTreePane::CheckStateMap& checked) {
                ++dialogs;
                QTimer::singleShot(0, &m_guard, [this] {
                    if (auto* dialog = SessionGoesInABox::ModalDialog<CGroupInterestSettingsDlg>())
                        m_step(*dialog);
                });
                return CGroupSettingsTree::Make(sessions, checked);
            });
        CBidAskFieldsList fields;
        fields.AddField(1, CBidAskFieldsList::SideEither);
        fields.AddField(3, CBidAskFieldsList::SideBid);
        fields.AddField(3, CBidAskFieldsList::SideAsk);
        object = std::make_unique<CInstrumentGroupInterest>(&m_context, &m_grid, 1, 1, SessionGoesInABox::kAccounts[0],
                                                            fields, nullptr, testsupport::ScenarioGroupGuid(kGroup),
                                                            kGroup, 3, 1, 0, false, true, false, true, 0);
        object->SetInstrumentsFromList({kBund});
    }
    ~CGroupObjectOnAGrid()
    {
        object.reset();
        SetGroupSettingsTreePaneMaker(std::move(m_previous));
        CInstrumentGroupInterest::SetDialogLoop(nullptr);
    }

    // The object's Settings command; step works each settings dialog shown.
    void Settings(std::function<void(CGroupInterestSettingsDlg&)> step)
    {
        m_step = std::move(step);
        CCellMessage message;
        message.commandId = CInstrumentGroupInterest::kSettingsCommand;
        object->HandleCellMessage(message, 1, 2, &m_grid);
    }

    std::unique_ptr<CInstrumentGroupInterest> object;
    int dialogs = 0;

private:
    std::function<void(CGroupInterestSettingsDlg&)> m_step;
    interesttest::FakeTradingGrid m_grid;
    testsupport::HeldTimersLoop m_loop;
    CInterestContext m_context;
    GroupSettingsTreePaneMaker m_previous;
    QObject m_guard;
};

// The group's settings dialog is up when the account goes; the user then
// asks for three price levels and says OK. The dialog has ended with its
// session, and the object keeps its settings.
void GroupSettingsDialog(SessionGoesInABox& test)
{
    ASSERT_NO_FATAL_FAILURE(test.Start(0, "group 7 Futures 5 6\n"));
    CGroupObjectOnAGrid group(test);
    bool stayedOpen = false;
    group.Settings([&test, &stayedOpen](CGroupInterestSettingsDlg& dialog) {
        test.GoInBox(0);
        stayedOpen = dialog.isVisible();
        if (!stayedOpen)
            return;
        gui::SetWindowTextOf(dialog.GetDlgItem(CGroupInterestSettingsDlg::kDepthEdit), L"3");
        dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    });
    EXPECT_EQ(group.dialogs, 1);
    EXPECT_FALSE(stayedOpen) << "the dialog stayed open for an account that went";
    EXPECT_EQ(group.object->GetMarketDepth(), 1);
}

// The display's instruments are all taken but one (nine others and the
// Bund): "Revert To Default" (OK) brings the Bobl back and OK raises the
// oversubscription, which the warning says; the account goes meanwhile and
// the user says OK. The dialog does not open again over the session that
// went, and the object keeps its settings.
void GroupSettingsOversubscriptionWarning(SessionGoesInABox& test)
{
    ASSERT_NO_FATAL_FAILURE(test.Start(0, "group 7 Futures 5 6\n"));
    // The scripted server grants no instrument permissions: the user may
    // view every instrument, as a group object's subscriptions need.
    CPermissionsMgr& permissions = test.Session(0).GetTradingDB().GetPermissions();
    permissions.AddPendingRecord(CInstPermissionRecord(CInstLocator(CInstLocator::kWildcard, 0, 0, 0, 0), 0, 0, 0x1));
    ASSERT_TRUE(permissions.BuildInstrumentTree());
    CTestSubscriptions full(SessionGoesInABox::kAccounts[0],
                            {CInstLocator(100, 0, 0, 0, 0), CInstLocator(101, 0, 0, 0, 0), CInstLocator(102, 0, 0, 0, 0),
                             CInstLocator(103, 0, 0, 0, 0), CInstLocator(104, 0, 0, 0, 0), CInstLocator(105, 0, 0, 0, 0),
                             CInstLocator(106, 0, 0, 0, 0), CInstLocator(107, 0, 0, 0, 0), CInstLocator(108, 0, 0, 0, 0)});
    SetClientInstLocSubscriptions(&full);
    {
        CGroupObjectOnAGrid group(test);
        EXPECT_EQ(full.GetOversubscription(), 0u);
        group.Settings([&test](CGroupInterestSettingsDlg& dialog) {
            gui::SetWindowTextOf(dialog.GetDlgItem(CGroupInterestSettingsDlg::kDepthEdit), L"3");
            test.prompter.answers = {platform::IDOK};
            dialog.SendCommand(CGroupInterestSettingsDlg::kRevert, gui::BN_CLICKED);
            test.prompter.whileAsked = [&test] { test.GoInBox(0); };
            dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
            if (dialog.isVisible())
                dialog.EndDialog(gui::IDCANCEL);
        });
        ASSERT_EQ(test.prompter.asked.size(), 2u) << test.Boxes();
        EXPECT_EQ(test.prompter.asked[1].caption, L"Oversubscription Warning");
        EXPECT_EQ(group.dialogs, 1);
        EXPECT_EQ(group.object->GetMarketDepth(), 1);
    }
    SetClientInstLocSubscriptions(&test.subscriptions);
}

const CFlow kDialogFlows[] = {
    {"ResumePasswordDialogOk", ResumePasswordDialogOk},
    {"ResumePasswordDialogCancel", ResumePasswordDialogCancel},
    {"StartPasswordDialogOk", StartPasswordDialogOk},
    {"StartPasswordDialogCancel", StartPasswordDialogCancel},
    {"UpstreamAccountAddRefused", UpstreamAccountAddRefused},
    {"GroupSettingsDialog", GroupSettingsDialog},
    {"GroupSettingsOversubscriptionWarning", GroupSettingsOversubscriptionWarning},
};
}

INSTANTIATE_TEST_SUITE_P(DialogFlows, SessionGoesInABox, ::testing::ValuesIn(kDialogFlows),
                         [](const ::testing::TestParamInfo<CFlow>& flow) { return std::string(flow.param.name); });

// A chat session on the scripted chat peer, in a room window whose room
// holds Ann (11) and Bob (12) with a message of each and one of Carl (13),
// who is not logged on. The chat session goes as its account's
// disconnection takes it: retired into the core's holding list.
class ChatSessionGoesInABox;

struct CChatFlow
{
    const char* name;
    std::function<void(ChatSessionGoesInABox&)> run;
};

inline void PrintTo(const CChatFlow& flow, std::ostream* out) { *out << flow.name; }

class ChatSessionGoesInABox : public chattest::ChatServer, public ::testing::WithParamInterface<CChatFlow>
{
public:
    using ChatServer::ConnectAndLogOn;
    using ChatServer::core;
    using ChatServer::Heard;
    using ChatServer::peer;
    using ChatServer::server;
    using ChatServer::session;

    ChatSessionGoesInABox()
    {
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        environment.realWindows = true;
        SetServerVersion(0x08050004);
        peer.AddRoom(chattest::Room(1, L"Desk"));
        peer.AddUser(chattest::User(11, L"Ann", 100, L"Alpha"), {1});
        peer.AddUser(chattest::User(12, L"Bob", 200, L"Beta"), {1});
        peer.AddMessage(chattest::Message(50, 1, 11, L"Morning all"));
        peer.AddMessage(chattest::Message(51, 1, 12, L"Rates at 10"));
        peer.AddMessage(chattest::Message(52, 1, 13, L"Anyone?"));
    }
    ~ChatSessionGoesInABox() override
    {
        session.reset();
        testsupport::ProcessEvents();
        platform::SetResourcePackage(nullptr);
    }

    nsChat::CChatRoomDlg& OpenRoom()
    {
        ConnectAndLogOn();
        EXPECT_TRUE(session->OpenRoom(chattest::Room(1, L"Desk")));
        return dynamic_cast<nsChat::CChatRoomDlg&>(*session->GetRoomManager().GetWindows().back());
    }

    // Inside a box's loop: the chat session goes.
    void GoInBox()
    {
        EXPECT_GT(platform::NestedLoopDepth(), 0) << "the session is to go inside a nested loop";
        ASSERT_NE(session, nullptr);
        nsChat::CChatSession* going = session.get();
        core->GetRetiredSessions().Retire(std::move(session));
        EXPECT_TRUE(going->IsRetired());
        m_mark = server.GetReceived().size();
        m_gone = true;
    }

    bool Told(const std::wstring& text) const
    {
        for (const auto& asked : prompter.asked)
            if (asked.text.find(text) != std::wstring::npos)
                return true;
        return false;
    }
    size_t Sent() const { return peer.GetSentMessages().size(); }

    testsupport::CGuiApplication application;
    testsupport::AnsweringPrompter prompter;
    size_t m_mark = 0;
    bool m_gone = false;
};

TEST_P(ChatSessionGoesInABox, NothingIsSentNothingFreedIsTouchedAndTheWindowSaysWhatHappened)
{
    ASSERT_NO_FATAL_FAILURE(GetParam().run(*this));
    EXPECT_TRUE(m_gone) << "the flow never reached the box it disconnects in";
    EXPECT_EQ(server.GetReceived().size(), m_mark) << "sent after the chat session went";
    EXPECT_EQ(platform::NestedLoopDepth(), 0);
    EXPECT_TRUE(core->GetRetiredSessions().FreeIfIdle());
    EXPECT_TRUE(core->GetRetiredSessions().IsEmpty());
    // The room window, closed with its session, goes now.
    testsupport::ProcessEvents();
}

namespace
{
// Reply to every message with text typed: Carl cannot be replied to and a
// warning says so; the chat session goes meanwhile and the user says OK.
// The reply is not sent, and the window says the account went.
void ChatRoomReplyWarning(ChatSessionGoesInABox& test)
{
    nsChat::CChatRoomDlg& window = test.OpenRoom();
    gui::CListCtrl& list = window.GetList();
    ASSERT_EQ(list.GetItemCount(), 3);
    for (int row = 0; row < list.GetItemCount(); ++row)
        list.SetItemState(row, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
    testsupport::TypeInto(*window.GetEntry(), QStringLiteral("on my way"));
    const size_t sent = test.Sent();
    test.prompter.whileAsked = [&test] { test.GoInBox(); };
    window.Reply();
    ASSERT_FALSE(test.prompter.asked.empty());
    EXPECT_EQ(test.prompter.asked[0].caption, L"Warning");
    EXPECT_EQ(test.Sent(), sent);
    EXPECT_TRUE(test.Told(kGone));
}

// The peer refuses a message and "could not be sent" says so; the chat
// session goes meanwhile and the user says OK. The text is back in the
// entry, and nothing more goes out.
void ChatRoomCouldNotBeSent(ChatSessionGoesInABox& test)
{
    nsChat::CChatRoomDlg& window = test.OpenRoom();
    testsupport::ScriptedAnswer refused;
    refused.completion = testsupport::HandshakeAnswer{2, false, 0, 0, L"muted"};
    test.server.ScriptPackage(CChat2Record::Key(), refused);
    window.GetTree().SetCheck(window.GetUserReg().GetTreeItem(12), true);
    window.ApplyRoomRights();
    testsupport::TypeInto(*window.GetEntry(), QStringLiteral("are you there"));
    test.prompter.whileAsked = [&test] { test.GoInBox(); };
    window.Send();
    ASSERT_EQ(test.prompter.asked.size(), 1u);
    EXPECT_NE(test.prompter.asked[0].text.find(L"could not be sent"), std::wstring::npos);
    EXPECT_EQ(window.GetEntry()->currentText(), QStringLiteral("are you there"));
}

// Reply from the message list's context menu to Bob's message, with text
// typed: the chat session goes while the menu is up and the user then
// chooses Reply. The reply is not sent, and the window says the account
// went.
void ChatRoomMenuReply(ChatSessionGoesInABox& test)
{
    nsChat::CChatRoomDlg& window = test.OpenRoom();
    gui::CListCtrl& list = window.GetList();
    ASSERT_EQ(list.GetItemCount(), 3);
    int bobs = -1;
    for (int row = 0; row < list.GetItemCount(); ++row)
        for (int column = 0; column < 8; ++column)
            if (list.GetItemText(row, column) == L"Rates at 10")
                bobs = row;
    ASSERT_GE(bobs, 0);
    list.SetItemState(bobs, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
    testsupport::TypeInto(*window.GetEntry(), QStringLiteral("on my way"));
    const size_t sent = test.Sent();
    bool chosen = false;
    QTimer::singleShot(0, [&test, &chosen] {
        test.GoInBox();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Reply") && action->isEnabled())
            {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                chosen = true;
                return;
            }
        menu->close();
    });
    emit list.customContextMenuRequested(QPoint(2, 2));
    EXPECT_TRUE(chosen) << "the menu offered no Reply";
    EXPECT_EQ(test.Sent(), sent);
    EXPECT_TRUE(test.Told(kGone));
}

// The chat server demands a new password at the logon: the box that says
// so is up when the chat session goes. No password dialog follows and
// nothing is asked of the server.
void ChatLogonPasswordExpired(ChatSessionGoesInABox& test)
{
    testsupport::LoginAnswer demanding;
    demanding.version.word = 0x08050004;
    demanding.sessionFlags = Zentry::ServerConnection::CServerSession::LoginPasswordChangeDemanded;
    test.server.SetLoginAnswer(demanding);
    test.prompter.whileAsked = [&test] { test.GoInBox(); };
    ASSERT_NO_FATAL_FAILURE(test.ConnectAndLogOn());
    ASSERT_EQ(test.prompter.asked.size(), 1u);
    EXPECT_NE(test.prompter.asked[0].text.find(L"must be changed"), std::wstring::npos);
    EXPECT_FALSE(test.Heard("change password"));
}

const CChatFlow kChatFlows[] = {
    {"ChatRoomReplyWarning", ChatRoomReplyWarning},
    {"ChatRoomCouldNotBeSent", ChatRoomCouldNotBeSent},
    {"ChatRoomMenuReply", ChatRoomMenuReply},
    {"ChatLogonPasswordExpired", ChatLogonPasswordExpired},
};
}

INSTANTIATE_TEST_SUITE_P(Flows, ChatSessionGoesInABox, ::testing::ValuesIn(kChatFlows),
                         [](const ::testing::TestParamInfo<CChatFlow>& flow) { return std::string(flow.param.name); });
}
