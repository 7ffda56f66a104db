// The room window against the scripted chat peer: sending, the entry's
// history, arriving messages, pruning, closing, saved state; and the small
// dialogs. Every window is grabbed to a PNG.

#include "tests/features/chat/ChatFixture.h"

#include "features/chat/ChatModule.h"
#include "features/chat/ChatOptionPropertyPage.h"
#include "features/chat/ChatRoomPropertiesDlg.h"
#include "features/chat/ChatRoomSelectDlg.h"
#include "features/chat/MsgDetailDlg.h"
#include "features/chat/SingleAttributeFilterGUI.h"
#include "foundation/BitBucket.h"
#include "settings/PersistableDetails.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeWorkspaceServices.h"
#include "tests/support/WorkCost.h"
#include "tests/support/gui/FakeShellOpener.h"
#include "tests/support/gui/GuiTest.h"

#include "platform/gui/PropertySheet.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTextBrowser>
#include <QTest>

namespace chattest
{
namespace
{
class RoomWindow : public ChatServer
{
protected:
    RoomWindow()
    {
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        environment.realWindows = true;
        peer.AddRoom(Room(1, L"Desk"));
        peer.AddUser(User(11, L"Ann", 100, L"Alpha"), {1});
        peer.AddUser(User(12, L"Bob", 200, L"Beta"), {1});
        peer.AddMessage(Message(50, 1, 11, L"Morning all"));
        peer.AddMessage(Message(51, 1, 12, L"Rates at 10\r\nsee the sheet"));
    }
    ~RoomWindow() override
    {
        session.reset();
        testsupport::ProcessEvents();
    }

    nsChat::CChatRoomDlg& Open(const CChatRoomRecord& room = Room(1, L"Desk"))
    {
        ConnectAndLogOn();
        EXPECT_TRUE(session->OpenRoom(room));
        auto* window = dynamic_cast<nsChat::CChatRoomDlg*>(session->GetRoomManager().GetWindows().back());
        EXPECT_NE(window, nullptr);
        return *window;
    }

    static void Type(nsChat::CChatRoomDlg& window, const std::wstring& text)
    {
        testsupport::TypeInto(*window.GetEntry(), QString::fromStdWString(text));
    }

    static void CheckUser(nsChat::CChatRoomDlg& window, int32_t userId)
    {
        window.GetTree().SetCheck(window.GetUserReg().GetTreeItem(userId), true);
        window.ApplyRoomRights();
        Type(window, L"");
    }

    size_t SentCount() const
    {
        size_t count = 0;
        for (const auto& received : server.GetReceived())
            count += dynamic_cast<const CChat2Record*>(received.package.get()) != nullptr;
        return count;
    }

    testsupport::CGuiApplication application;
    testsupport::AnsweringPrompter prompter;
};

TEST_F(RoomWindow, ShowsItsHistoryAndUsersAndSendsToTheCheckedUsers)
{
    SetServerVersion(0x08050004);
    nsChat::CChatRoomDlg& window = Open();
    EXPECT_EQ(window.GetMessageCount(), 2u);
    EXPECT_EQ(window.GetList().GetItemCount(), 2);
    EXPECT_TRUE(window.GetUserReg().Contains(12));
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(window, "chat_room_window").empty());
    // Every column shows its heading and its texts whole.
    auto& list = window.GetList();
    for (int column = 0; column < list.GetColumnCount(); ++column)
    {
        const QString heading = list.Model()->headerData(column, Qt::Horizontal).toString();
        int needed = list.header()->fontMetrics().horizontalAdvance(heading);
        for (int row = 0; row < list.GetItemCount(); ++row)
            needed = std::max(needed, list.fontMetrics().horizontalAdvance(
                                          QString::fromStdWString(list.GetItemText(row, column))));
        EXPECT_GE(list.GetColumnWidth(column), needed) << heading.toStdString();
    }

    // Text alone is not enough while no user is checked.
    Type(window, L"hello");
    EXPECT_FALSE(window.IsSendEnabled());
    CheckUser(window, 12);
    Type(window, L"hello");
    EXPECT_TRUE(window.IsSendEnabled());
    window.Send();
    const auto sent = peer.GetSentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetText(), L"hello");
    EXPECT_EQ(sent[0].GetRecipients(), std::set<int32_t>{12});
    EXPECT_EQ(window.GetEntry()->currentText(), QString());
}

// A user ticks recipients with the mouse after typing: Send comes on without
// the text being edited again, whether the user or the user's company was
// ticked.
TEST_F(RoomWindow, TickingRecipientsWithTheMouseAfterTypingEnablesSend)
{
    nsChat::CChatRoomDlg& window = Open();
    window.show();
    testsupport::ProcessEvents();
    CKXTreeCtrl& tree = window.GetTree();
    const gui::HTREEITEM user = window.GetUserReg().GetTreeItem(12);
    ASSERT_NE(user, nullptr);
    const gui::HTREEITEM company = tree.GetParentItem(user);
    ASSERT_NE(company, nullptr);
    // The middle of an item's check box, as the tree tells it.
    const auto checkBoxOf = [&tree](gui::HTREEITEM item) {
        tree.EnsureVisible(item);
        const QRect row = tree.visualItemRect(item);
        for (int x = row.left(); x < row.right(); ++x)
        {
            uint32_t hit = 0;
            if (tree.HitTest(gui::POINT{x, row.center().y()}, &hit) == item && (hit & gui::TVHT_ONITEMSTATEICON))
                return QPoint(x + 3, row.center().y());
        }
        return QPoint(-1, -1);
    };
    for (const auto& [what, item] : {std::pair{"the user", user}, std::pair{"the company", company}})
    {
        for (const gui::HTREEITEM each : {company, user})
            tree.SetCheck(each, false);
        window.ApplyRoomRights();
        Type(window, L"");
        Type(window, L"hello");
        testsupport::ProcessEvents();
        EXPECT_FALSE(window.IsSendEnabled()) << what;
        const QPoint box = checkBoxOf(item);
        ASSERT_GE(box.x(), 0) << what;
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, box);
        testsupport::ProcessEvents();
        EXPECT_TRUE(tree.GetCheck(user)) << what;
        EXPECT_TRUE(window.IsSendEnabled()) << what;
    }
}

TEST_F(RoomWindow, TheEntryKeepsTwentyDistinctTextsNewestFirst)
{
    nsChat::CChatRoomDlg& window = Open(Room(1, L"Desk", ChatRoomFlags::Default | 0x100));
    // A room with flag 0x100 needs no recipients.
    for (int i = 1; i <= 21; ++i)
    {
        Type(window, L"text " + std::to_wstring(i));
        EXPECT_TRUE(window.IsSendEnabled());
        window.Send();
    }
    QComboBox* entry = window.GetEntry();
    ASSERT_EQ(entry->count(), 20);
    EXPECT_EQ(entry->itemText(0), QStringLiteral("text 21"));
    EXPECT_EQ(entry->findText(QStringLiteral("text 1"), Qt::MatchFixedString), -1);
    // A text already there (in any case) is not added again.
    Type(window, L"TEXT 21");
    window.Send();
    EXPECT_EQ(entry->findText(QStringLiteral("text 21"), Qt::MatchFixedString), 0);
    EXPECT_EQ(entry->findText(QStringLiteral("TEXT 21"), Qt::MatchFixedString | Qt::MatchCaseSensitive), -1);
    EXPECT_TRUE(server.WaitUntil([this] { return SentCount() == 22; }));
    for (const CChat2Record& message : peer.GetSentMessages())
        EXPECT_TRUE(message.GetRecipients().empty());
}

// Reply checks the senders of the selected rows and sends the typed text to
// them at once; a sender not in the room is named in a warning first. The
// session may go while that box is open (an account's disconnect handled in
// its loop): the reply then reaches no server, the window touches nothing
// that went, and the session is freed once the box has gone.
class RoomWindowReply : public RoomWindow, public ::testing::WithParamInterface<bool>
{
};

TEST_P(RoomWindowReply, ChecksTheSendersAndSendsOnlyWhileTheSessionLives)
{
    const bool goes = GetParam();
    SetServerVersion(0x08050004);
    QPointer<nsChat::CChatRoomDlg> window(&Open());
    auto message = CorePackageTypes::AdoptPackage(new CChat2Record(Message(60, 1, 13, L"who am I")));
    message->SetOwnerWord(kChatId);
    collection->OnPackage(*message);
    ASSERT_EQ(window->GetList().GetItemCount(), 3);
    window->GetList().selectAll();
    Type(*window, L"thanks");
    if (goes)
        prompter.whileAsked = [this] {
            core->GetRetiredSessions().Retire(
                std::unique_ptr<Zentry::ServerConnection::CServerSession>(session.release()));
        };
    window->Reply();
    ASSERT_FALSE(prompter.asked.empty());
    EXPECT_EQ(prompter.asked[0].caption, L"Warning");
    EXPECT_EQ(prompter.asked[0].text,
              L"Some users cannot be replied to because they are not known or they are not currently logged in.");
    if (!goes)
    {
        EXPECT_EQ(prompter.asked.size(), 1u);
        EXPECT_TRUE(server.WaitUntil([this] { return SentCount() == 1; }));
        const auto sent = peer.GetSentMessages();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].GetText(), L"thanks");
        EXPECT_EQ(sent[0].GetRecipients(), (std::set<int32_t>{11, 12}));
        return;
    }
    EXPECT_TRUE(core->GetRetiredSessions().FreeIfIdle());
    testsupport::ProcessEvents();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(SentCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(SessionStaysOrGoes, RoomWindowReply, ::testing::Bool());

TEST_F(RoomWindow, ASendThePeerRefusesIsShownAndTheTextComesBack)
{
    SetServerVersion(0x08050004);
    nsChat::CChatRoomDlg& window = Open(Room(1, L"Desk", ChatRoomFlags::Default | 0x100));
    testsupport::ScriptedAnswer refused;
    refused.completion = testsupport::HandshakeAnswer{2, false, 0, 0, L"muted"};
    server.ScriptPackage(CChat2Record::Key(), refused);
    Type(window, L"are you there");
    window.Send();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_NE(prompter.asked[0].text.find(L"\"Desk\""), std::wstring::npos);
    EXPECT_EQ(window.GetEntry()->currentText(), QStringLiteral("are you there"));
}

TEST_F(RoomWindow, ArrivingMessagesAreShownOnceAndTheOldestArePruned)
{
    nsChat::CChatRoomDlg& window = Open();
    auto push = [this](int32_t id, const CSystemTime& time) {
        auto message = CorePackageTypes::AdoptPackage(new CChat2Record(Message(id, 1, 11, L"m", time)));
        message->SetOwnerWord(kChatId);
        collection->OnPackage(*message);
    };
    push(100, CSystemTime::Now());
    push(100, CSystemTime::Now());
    EXPECT_EQ(window.GetMessageCount(), 3u);
    EXPECT_EQ(window.GetList().GetItemCount(), 3);
    EXPECT_EQ(environment.sounds, 2);
    // The 151st kept message pushes the oldest out.
    for (int32_t id = 101; id < 249; ++id)
        push(id, CSystemTime::Now());
    EXPECT_EQ(window.GetMessageCount(), 150u);
    push(249, CSystemTime::Now());
    EXPECT_EQ(window.GetMessageCount(), 150u);
    EXPECT_EQ(window.GetList().FindItemByData(0), -1);
    EXPECT_EQ(window.GetList().GetItemCount(), 150);
}

// Another user's text is cut where the client reads it, and the room window
// holds it once in the item's record (the plain body is that text).
TEST_F(RoomWindow, ALongArrivingTextIsCutWhereItIsReadAndCostsNoMoreBeyondTheBound)
{
    nsChat::CChatRoomDlg& window = Open();
    const size_t most = CChat2Record::kMostReadCharacters;
    int32_t lastId = 300;
    const auto push = [&](size_t length) {
        auto message = CorePackageTypes::AdoptPackage(new CChat2Record(Message(++lastId, 1, 11, std::wstring(length, L'x'))));
        server.Push(message);
        return lastId;
    };
    const auto shown = [&window](int32_t id) -> const nsChat::CChatMessage* {
        CKXListCtrl& list = window.GetList();
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (const auto* item = reinterpret_cast<const nsChat::CChatMessage*>(list.GetItemData(row));
                item && item->GetMessageId() == id)
                return item;
        return nullptr;
    };
    struct Case
    {
        const char* what;
        size_t length;
    };
    const Case cases[] = {{"as long as is kept", most}, {"one character more", most + 1}, {"two million", 2000000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int32_t id = push(c.length);
        ASSERT_TRUE(DispatchUntil([&] { return shown(id) != nullptr; }));
        const nsChat::CChatMessage& item = *shown(id);
        EXPECT_EQ(item.GetRecord().GetText(), std::wstring(std::min(c.length, most), L'x'));
        EXPECT_EQ(&item.GetBodyText(), &item.GetRecord().GetText());
    }

    // What the window thread does for arriving texts and a refill stays the
    // same however far past the bound they go.
    const auto costOf = [&](size_t length) {
        std::vector<int32_t> ids;
        return testsupport::ThreadSecondsOf(
            [&] {
                EXPECT_TRUE(DispatchUntil([&] { return shown(ids.back()) != nullptr; }));
                EXPECT_GT(window.RefillList(), 0);
            },
            2,
            [&] {
                ids.clear();
                for (int i = 0; i < 10; ++i)
                    ids.push_back(push(length));
            });
    };
    const double nearer = costOf(2 * most);
    const double farther = costOf(20 * most);
    EXPECT_LT(testsupport::CostRatio(nearer, farther), 4.0) << nearer << " s, " << farther << " s";
}

// The filter editor offers the values of the messages held only: a flood of
// distinct messages leaves it with the window's 150, in the order they came.
TEST_F(RoomWindow, TheFilterEditorKnowsTheValuesOfTheMessagesHeldOnly)
{
    nsChat::CChatRoomDlg& window = Open();
    auto* editor = dynamic_cast<nsChat::CSingleAttributeFilterGUI*>(&window.GetFilterEditor());
    ASSERT_NE(editor, nullptr);
    editor->OnAttributeText(L"Message");
    for (int32_t id = 100; id < 500; ++id)
    {
        auto message = CorePackageTypes::AdoptPackage(
            new CChat2Record(Message(id, 1, 11, L"flood " + std::to_wstring(id), CSystemTime::Now())));
        message->SetOwnerWord(kChatId);
        collection->OnPackage(*message);
    }
    ASSERT_EQ(window.GetMessageCount(), 150u);
    const std::vector<std::wstring>* known = editor->GetKnownValues(L"Message");
    ASSERT_NE(known, nullptr);
    ASSERT_EQ(known->size(), 150u);
    EXPECT_EQ(known->front(), L"flood 350");
    EXPECT_EQ(known->back(), L"flood 499");
    auto* valueList = qobject_cast<QComboBox*>(editor->GetDlgItem(nsChat::CSingleAttributeFilterGUI::kValueId));
    ASSERT_NE(valueList, nullptr);
    EXPECT_EQ(valueList->count(), 150);
    EXPECT_EQ(valueList->itemText(0), QStringLiteral("flood 350"));
    EXPECT_EQ(editor->GetKnownValues(L"From")->size(), 1u) << "one sender";
}

// A stranger's XML messages may each name hundreds of attributes of their own.
// What the window thread does for each arrival, and for the oldest message it
// prunes, grows with the names of that message, not with those of every
// message held: with names only that message carries, and with names shared
// with the next message, so that the pruned names lie between names kept;
// with the list showing none of them (the filter editor's work alone) and
// every one (its rows and columns too).
TEST_F(RoomWindow, AStrangersManyAttributeNamesCostInProportionToTheNames)
{
    peer.AddUser(User(13, L"Xen", 300, L"Xeno", 5), {1});
    nsChat::CChatRoomDlg& window = Open();
    auto* editor = dynamic_cast<nsChat::CSingleAttributeFilterGUI*>(&window.GetFilterEditor());
    ASSERT_NE(editor, nullptr);
    auto* names = qobject_cast<QComboBox*>(editor->GetDlgItem(nsChat::CSingleAttributeFilterGUI::kAttributeId));
    ASSERT_NE(names, nullptr);
    struct Case
    {
        const char* what;
        const wchar_t* filterAttribute;
        bool shared;
    };
    int32_t lastId = 1000;
    const auto push = [&](const Case& c, int count) {
        const int32_t id = ++lastId;
        std::wstring text = L"<MESSAGE>";
        for (int i = 0; i < count; ++i)
        {
            const bool own = !c.shared || i % 2 == 0;
            text += L"<ATTRIBUTE Name=\"" + std::wstring(own ? L"o" : L"p") + std::to_wstring(own ? id : id / 2) +
                    L"." + std::to_wstring(i) + L"\" Value=\"v\"/>";
        }
        text += L"<BODY>b</BODY></MESSAGE>";
        auto message = CorePackageTypes::AdoptPackage(new CChat2Record(Message(id, 1, 13, text)));
        message->SetOwnerWord(kChatId);
        collection->OnPackage(*message);
    };
    const Case cases[] = {
        {"own names, nothing shown", L"Nowhere", false},
        {"names shared with the next message, nothing shown", L"Nowhere", true},
        {"own names, every message shown", L"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        editor->OnAttributeText(c.filterAttribute);
        window.RefillList();
        const auto arrivalsOf = [&](int count) {
            for (int i = 0; i < 150; ++i)
                push(c, count);
            const double start = testsupport::ThreadProcessorSeconds();
            for (int i = 0; i < 20; ++i)
                push(c, count);
            return testsupport::ThreadProcessorSeconds() - start;
        };
        EXPECT_LT(testsupport::CostRatioOfSizes(arrivalsOf, 50, 200), 8.0);
        ASSERT_EQ(window.GetMessageCount(), 150u);
        // The names offered are those of the messages held, in the order seen.
        // A pair's names stay where the first of the pair, pruned, put them.
        std::vector<std::wstring> held;
        const auto hold = [&held](const wchar_t* kind, int32_t number, int i) {
            held.push_back(kind + std::to_wstring(number) + L"." + std::to_wstring(i));
        };
        const int32_t oldest = lastId - 149;
        if (c.shared && oldest % 2 != 0)
            for (int i = 1; i < 200; i += 2)
                hold(L"p", oldest / 2, i);
        for (int32_t id = oldest; id <= lastId; ++id)
            for (int i = 0; i < 200; ++i)
                if (!c.shared || i % 2 == 0)
                    hold(L"o", id, i);
                else if (id % 2 == 0)
                    hold(L"p", id / 2, i);
        std::vector<std::wstring> offered;
        for (int row = 0; row < names->count(); ++row)
            offered.push_back(names->itemText(row).toStdWString());
        EXPECT_EQ(editor->GetKnownNames(), held);
        EXPECT_EQ(offered, held);
    }
}

// Each row of the message list has a cell in every column, and a column once
// made stays until the list is filled again: a stranger's messages naming
// ever new attributes must not make every later row cost more.
TEST_F(RoomWindow, AStrangersFloodOfAttributeNamesLeavesLaterRowsNoDearer)
{
    peer.AddUser(User(13, L"Xen", 300, L"Xeno", 5), {1});
    nsChat::CChatRoomDlg& window = Open();
    CKXListCtrl& list = window.GetList();
    int32_t lastId = 1000;
    const auto push = [&](int32_t sender, const std::wstring& text) {
        auto message = CorePackageTypes::AdoptPackage(new CChat2Record(Message(++lastId, 1, sender, text)));
        message->SetOwnerWord(kChatId);
        collection->OnPackage(*message);
    };
    const auto strangers = [&] {
        std::wstring text = L"<MESSAGE>";
        for (int i = 0; i < 10; ++i)
            text += L"<ATTRIBUTE Name=\"n" + std::to_wstring(lastId + 1) + L"." + std::to_wstring(i) +
                    L"\" Value=\"v\"/>";
        push(13, text + L"<BODY>b</BODY></MESSAGE>");
    };
    const auto plainRowsAfter = [&](int flood) {
        for (int i = 0; i < 150; ++i)
            push(11, L"plain");
        window.RefillList();
        for (int i = 0; i < flood; ++i)
            strangers();
        const double start = testsupport::ThreadProcessorSeconds();
        for (int i = 0; i < 20; ++i)
            push(11, L"plain");
        return testsupport::ThreadProcessorSeconds() - start;
    };
    EXPECT_LT(testsupport::CostRatioOfSizes(plainRowsAfter, 30, 120), 2.0);
    EXPECT_EQ(list.GetItemCount(), 150);
    for (const wchar_t* plain : {L"From", L"Company", L"Message", L"Received"})
        EXPECT_GE(list.FindColumn(plain), 0) << plain;
    EXPECT_EQ(list.GetColumnCount(), nsChat::CChatMessage::kMostColumns);
    // A refill gives the columns to the names most messages held carry.
    window.RefillList();
    EXPECT_EQ(list.GetColumnCount(), nsChat::CChatMessage::kMostColumns);
    for (const wchar_t* plain : {L"From", L"Company", L"Message", L"Received"})
        EXPECT_GE(list.FindColumn(plain), 0) << plain;
}

// The user sorted the list on a column; a stranger's messages then name more
// attributes, each carried by more messages, than the list takes columns: a
// refill keeps the column the rows are sorted on, so that the order shown
// stays visible and another click reverses it.
TEST_F(RoomWindow, ARefillKeepsTheColumnTheListIsSortedOn)
{
    peer.AddUser(User(13, L"Xen", 300, L"Xeno", 5), {1});
    nsChat::CChatRoomDlg& window = Open();
    CKXListCtrl& list = window.GetList();
    const int message = list.FindColumn(L"Message");
    ASSERT_GE(message, 0);
    Q_EMIT list.header()->sectionClicked(message);
    for (int32_t id = 100; id < 105; ++id)
    {
        std::wstring text = L"<MESSAGE>";
        for (int i = 0; i < nsChat::CChatMessage::kMostColumns + 6; ++i)
            text += L"<ATTRIBUTE Name=\"n" + std::to_wstring(i) + L"\" Value=\"" + std::to_wstring(id) + L"\"/>";
        auto pushed = CorePackageTypes::AdoptPackage(new CChat2Record(Message(id, 1, 13, text + L"<BODY>b</BODY></MESSAGE>")));
        pushed->SetOwnerWord(kChatId);
        collection->OnPackage(*pushed);
    }
    window.RefillList();
    EXPECT_EQ(list.GetColumnCount(), nsChat::CChatMessage::kMostColumns);
    const int sorted = list.FindColumn(L"Message");
    ASSERT_GE(sorted, 0);
    // The plain messages have a text in that column, the stranger's none: a
    // click on the column brings the other kind to the top.
    const std::wstring top = list.GetItemText(0, sorted);
    Q_EMIT list.header()->sectionClicked(sorted);
    EXPECT_NE(list.GetItemText(0, sorted), top);
}

// The list sorted on a column shows no message the filter passes; a
// stranger's message that the filter passes arrives naming more attributes
// than the list takes columns, the sort attribute last: the first row keeps
// the column the list is sorted on, as a refill would.
TEST_F(RoomWindow, AFirstRowOfManyNamesKeepsTheColumnTheListIsSortedOn)
{
    peer.AddUser(User(13, L"Xen", 300, L"Xeno", 5), {1});
    nsChat::CChatRoomDlg& window = Open();
    CKXListCtrl& list = window.GetList();
    Q_EMIT list.header()->sectionClicked(list.FindColumn(L"Message"));
    window.GetFilter().SetAttribute(L"n0");
    window.GetFilter().SetMatchKind(nsChat::MatchContains);
    ASSERT_EQ(window.RefillList(), 0);
    std::wstring text = L"<MESSAGE>";
    for (int i = 0; i < nsChat::CChatMessage::kMostColumns + 6; ++i)
        text += L"<ATTRIBUTE Name=\"n" + std::to_wstring(i) + L"\" Value=\"v\"/>";
    text += L"<ATTRIBUTE Name=\"Message\" Value=\"m\"/><BODY>b</BODY></MESSAGE>";
    auto pushed = CorePackageTypes::AdoptPackage(new CChat2Record(Message(100, 1, 13, text)));
    pushed->SetOwnerWord(kChatId);
    collection->OnPackage(*pushed);
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetColumnCount(), nsChat::CChatMessage::kMostColumns);
    const int sorted = list.FindColumn(L"Message");
    ASSERT_GE(sorted, 0);
    EXPECT_EQ(list.GetItemText(0, sorted), L"m");
}

// The editor's attribute and value lists hold what the messages carry: a name
// or value typed and confirmed with Enter filters, and joins neither list.
TEST_F(RoomWindow, TextTypedIntoTheFilterEditorFiltersAndJoinsNoList)
{
    nsChat::CChatRoomDlg& window = Open();
    auto& editor = window.GetFilterEditor();
    for (const int id : {nsChat::CSingleAttributeFilterGUI::kAttributeId, nsChat::CSingleAttributeFilterGUI::kValueId})
    {
        auto* combo = qobject_cast<QComboBox*>(editor.GetDlgItem(id));
        ASSERT_NE(combo, nullptr);
        const int count = combo->count();
        testsupport::TypeInto(*combo, id == nsChat::CSingleAttributeFilterGUI::kAttributeId ? QStringLiteral("Desk")
                                                                                             : QStringLiteral("north"));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(combo->count(), count) << id;
    }
    EXPECT_EQ(window.GetFilter().GetAttribute(), L"Desk");
    EXPECT_EQ(window.GetFilter().GetValue(), L"north");
}

// A history answer longer than the window keeps costs in proportion to its
// messages: the window keeps the newest the pruning of arrivals keeps, and
// the next arrival has only the oldest of them to prune.
TEST_F(RoomWindow, AHistoryLongerThanTheWindowKeepsCostsInProportionToItsMessages)
{
    nsChat::CChatRoomDlg& window = Open();
    // Newest first: the oldest rows are the last.
    window.SortByColumn(L"Received");
    window.SortByColumn(L"Received");
    int32_t lastId = 1000;
    const auto loadAndArrive = [&](int length) {
        std::list<CChat2Record> history;
        for (int i = 0; i < length; ++i)
            history.push_back(Message(++lastId, 1, 11, L"said " + std::to_wstring(lastId)));
        auto arrival = CorePackageTypes::AdoptPackage(new CChat2Record(Message(++lastId, 1, 12, L"new")));
        arrival->SetOwnerWord(kChatId);
        const double start = testsupport::ThreadProcessorSeconds();
        EXPECT_TRUE(window.LoadHistory(history));
        collection->OnPackage(*arrival);
        return testsupport::ThreadProcessorSeconds() - start;
    };
    EXPECT_LT(testsupport::CostRatioOfSizes(loadAndArrive, 2000, 8000), 5.0);
    EXPECT_EQ(window.GetMessageCount(), 150u);
    EXPECT_EQ(window.GetList().GetItemCount(), 150);
    // The newest of the history stay, with the arrival.
    auto* editor = dynamic_cast<nsChat::CSingleAttributeFilterGUI*>(&window.GetFilterEditor());
    ASSERT_NE(editor, nullptr);
    const std::vector<std::wstring>* said = editor->GetKnownValues(L"Message");
    ASSERT_NE(said, nullptr);
    ASSERT_EQ(said->size(), 150u);
    EXPECT_EQ(said->front(), L"said " + std::to_wstring(lastId - 149));
    EXPECT_EQ(said->back(), L"new");
}

// A history loaded again (the room joined again after a logon) replaces all
// the window holds: what that costs grows with the messages and their
// names, a stranger's many names too, not with their square.
TEST_F(RoomWindow, AHistoryLoadedAgainCostsInProportionToTheMessagesItReplaces)
{
    peer.AddUser(User(13, L"Xen", 300, L"Xeno", 5), {1});
    nsChat::CChatRoomDlg& window = Open();
    auto* editor = dynamic_cast<nsChat::CSingleAttributeFilterGUI*>(&window.GetFilterEditor());
    ASSERT_NE(editor, nullptr);
    int32_t lastId = 1000;
    const auto history = [&](int count) {
        std::list<CChat2Record> messages;
        for (int m = 0; m < count; ++m)
        {
            const int32_t id = ++lastId;
            std::wstring text = L"<MESSAGE>";
            for (int i = 0; i < 100; ++i)
            {
                const bool own = i % 2 == 0;
                text += L"<ATTRIBUTE Name=\"" + std::wstring(own ? L"o" : L"p") + std::to_wstring(own ? id : id / 2) +
                        L"." + std::to_wstring(i) + L"\" Value=\"v\"/>";
            }
            messages.push_back(Message(id, 1, 13, text + L"<BODY>b</BODY></MESSAGE>"));
        }
        return messages;
    };
    const auto loadAgain = [&](int count) {
        window.LoadHistory(history(count));
        const std::list<CChat2Record> next = history(count);
        const double start = testsupport::ThreadProcessorSeconds();
        window.LoadHistory(next);
        return testsupport::ThreadProcessorSeconds() - start;
    };
    EXPECT_LT(testsupport::CostRatioOfSizes(loadAgain, 18, 144), 8.0);
    // The editor offers the names of the messages the window now holds, in
    // the order they came.
    EXPECT_EQ(window.GetMessageCount(), 144u);
    auto* names = qobject_cast<QComboBox*>(editor->GetDlgItem(nsChat::CSingleAttributeFilterGUI::kAttributeId));
    ASSERT_NE(names, nullptr);
    const std::vector<std::wstring>& known = editor->GetKnownNames();
    ASSERT_EQ(names->count(), static_cast<int>(known.size()));
    EXPECT_EQ(known.front(), L"o" + std::to_wstring(lastId - 143) + L".0");
    EXPECT_EQ(names->itemText(names->count() - 1).toStdWString(), known.back());
}

TEST_F(RoomWindow, AKeptMessageOlderThanTheHistoryGoesWithTheNextArrival)
{
    nsChat::CChatRoomDlg& window = Open();
    auto message = CorePackageTypes::AdoptPackage(
        new CChat2Record(Message(300, 1, 11, L"stale", CSystemTime::Now() - CSystemTimeSpan(1, 13, 0, 0, 0))));
    message->SetOwnerWord(kChatId);
    collection->OnPackage(*message);
    EXPECT_EQ(window.GetMessageCount(), 2u);
}

TEST_F(RoomWindow, ClosingTheOnlyWindowOfAnAlwaysOpenRoomHidesItUntilTheNextMessage)
{
    testsupport::FakeWorkspaceServices workspace;
    workspace.RecordReopenFlags();
    peer.AddRoom(Room(2, L"Market", ChatRoomFlags::Default | ChatRoomFlags::OpenOnLogin));
    ConnectAndLogOn();
    auto* window = dynamic_cast<nsChat::CChatRoomDlg*>(session->GetRoomManager().GetWindows().front());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible());
    window->OnClose();
    EXPECT_FALSE(window->IsWindowVisible());
    EXPECT_EQ(session->GetRoomManager().GetWindows().size(), 1u);
    auto message = CorePackageTypes::AdoptPackage(new CChat2Record(Message(400, 2, 11, L"news")));
    message->SetOwnerWord(kChatId);
    collection->OnPackage(*message);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_TRUE(workspace.reopenFlags.empty());
    // A room that is not always open is left and its window goes: its entry
    // keeps its place but does not bring it back with the workspace.
    ASSERT_TRUE(session->OpenRoom(Room(1, L"Desk")));
    auto* desk = dynamic_cast<nsChat::CChatRoomDlg*>(session->GetRoomManager().GetWindows().back());
    ASSERT_NE(desk, nullptr);
    ASSERT_TRUE(desk->IsWindowVisible());
    desk->OnClose();
    EXPECT_EQ(workspace.reopenFlags, std::vector<bool>{false});
    EXPECT_EQ(session->GetRoomManager().GetWindows().size(), 1u);
    const auto commands = Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), L"LEAVE CHATROOM"), 1);
}

// In single-frame mode the always-open room that opens at logon belongs to
// the main window, not to the connect dialog that is active meanwhile: it
// outlives that dialog. A room window that goes with the window it belongs
// to keeps its place and leaves the manager's list, so the session's end
// finds nothing gone in it.
TEST_F(RoomWindow, AnAlwaysOpenRoomBelongsToTheMainWindowAndLeavesTheListWhenItGoesWithIt)
{
    testsupport::FakeWorkspaceServices workspace;
    auto main = std::make_unique<QWidget>();
    main->show();
    environment.mainWindow = main.get();
    peer.AddRoom(Room(2, L"Market", ChatRoomFlags::Default | ChatRoomFlags::OpenOnLogin));
    auto connecting = std::make_unique<QDialog>(main.get());
    connecting->show();
    connecting->activateWindow();
    testsupport::ProcessEvents();
    ConnectAndLogOn();
    connecting.reset();
    testsupport::ProcessEvents();

    const auto& windows = session->GetRoomManager().GetWindows();
    ASSERT_EQ(windows.size(), 1u);
    auto* market = dynamic_cast<nsChat::CChatRoomDlg*>(windows.front());
    ASSERT_NE(market, nullptr);
    EXPECT_EQ(market->parentWidget(), main.get());
    EXPECT_TRUE(market->IsWindowVisible());

    delete market;
    EXPECT_TRUE(session->GetRoomManager().GetWindows().empty());
    ASSERT_EQ(workspace.saved.size(), 1u);
    session.reset();
}

// The session's end destroys its room windows; one whose deletion is still
// pending when the program's exit closes every pop-up hears the close but
// touches neither the manager nor the session that went.
TEST_F(RoomWindow, ARoomWindowTheSessionsEndDestroyedIgnoresALaterClose)
{
    QPointer<nsChat::CChatRoomDlg> window(&Open());
    ASSERT_TRUE(window->IsWindowCreated());
    session.reset();
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->IsWindowCreated());
    window->close();
    testsupport::ProcessEvents();
    EXPECT_TRUE(window.isNull());
}

TEST_F(RoomWindow, SavedStateTakesASplitterAbove16383As420AndTheFilterWithoutItsKind)
{
    nsChat::CChatRoomDlg& window = Open();
    window.resize(900, 400);
    CPersistableDetails details(window.GetPersistName());
    EXPECT_EQ(details.GetName(), L"ChatRoomDlg$Desk");
    window.GetFilter().SetAttribute(L"Company");
    window.GetFilter().SetValue(L"Alpha");
    window.GetFilter().SetMatchKind(nsChat::MatchContains);
    window.Save(details);
    details.SetInt32(L"SplitterRight", 20000);
    window.GetFilter().SetAttribute(L"");
    window.Load(details);
    EXPECT_EQ(window.GetSplitterPosition(), 420);
    EXPECT_EQ(window.GetFilter().GetAttribute(), L"Company");
    EXPECT_EQ(window.GetFilter().GetMatchKind(), nsChat::MatchEquals);
    // Column widths that claim more columns than their bytes hold are
    // dropped, and the splitter with them.
    kx::CBitBucket bad;
    bad.WriteUInt32(0x10000000);
    details.SetBytes(L"ColumnWidths", bad);
    window.Load(details);
    EXPECT_EQ(window.GetSplitterPosition(), 0);
    // Company equal to "alpha" keeps Ann's message only.
    window.GetFilter().SetAttribute(L"Company");
    window.GetFilter().SetValue(L"alpha");
    EXPECT_EQ(window.RefillList(), 1);
}

TEST_F(RoomWindow, TheChooserListsTheRoomsOfEverySession)
{
    ConnectAndLogOn();
    nsChat::CChatCollection::RoomMap rooms;
    auto first = std::make_unique<std::list<CChatRoomRecord>>();
    first->push_back(Room(1, L"Desk"));
    CChatRoomRecord disabled = Room(2, L"Closed", ChatRoomFlags::Disabled);
    disabled.SetUserCount(4);
    first->push_back(disabled);
    CChatRoomRecord busy = Room(3, L"Busy");
    busy.SetUserCount(12);
    auto second = std::make_unique<std::list<CChatRoomRecord>>();
    second->push_back(busy);
    rooms[kChatId] = std::move(first);
    rooms[0x40000063] = std::move(second);
    nsChat::CChatRoomSelectDlg chooser(*collection, rooms, nullptr);
    ASSERT_TRUE(chooser.Create());
    chooser.show();
    CKXListCtrl& list = chooser.GetList();
    ASSERT_EQ(list.GetItemCount(), 3);
    const int users = list.FindColumn(L"Users Logged in");
    EXPECT_EQ(list.GetItemText(0, 0), L"Ann");
    EXPECT_EQ(list.GetItemText(0, users), L"");
    EXPECT_EQ(list.GetItemText(1, users), L"Disabled");
    EXPECT_EQ(list.GetItemText(2, 0), L"Unknown");
    EXPECT_EQ(list.GetItemText(2, users), L"12 Users");
    // Every heading shows whole.
    for (int column = 0; column < list.GetColumnCount(); ++column)
        EXPECT_GT(list.GetColumnWidth(column),
                  list.header()->fontMetrics().horizontalAdvance(
                      list.model()->headerData(column, Qt::Horizontal).toString()))
            << column;
    EXPECT_FALSE(testsupport::GrabToPng(chooser, "chat_room_chooser").empty());
    list.clearSelection();
    list.SelectItem(2);
    chooser.SendCommand(gui::IDOK, gui::BN_CLICKED);
    EXPECT_EQ(chooser.GetSessionId(), 0x40000063);
    EXPECT_EQ(chooser.GetRoom().GetName(), L"Busy");
}

// A workspace names a room window "ChatRoomDlg$<room>": the room of that
// name, whatever its case, opens again; a name no session offers opens none.
TEST_F(RoomWindow, AWorkspaceReopensTheRoomItNames)
{
    ConnectAndLogOn();
    EXPECT_FALSE(nsChat::CChatModule::ReopenChatRoom(*collection, L"ChatRoomDlg$Elsewhere"));
    EXPECT_FALSE(nsChat::CChatModule::ReopenChatRoom(*collection, L"ChatRoomDlg"));
    EXPECT_TRUE(session->GetRoomManager().GetWindows().empty());
    ASSERT_TRUE(nsChat::CChatModule::ReopenChatRoom(*collection, L"ChatRoomDlg$desk"));
    ASSERT_EQ(session->GetRoomManager().GetWindows().size(), 1u);
    auto* window = dynamic_cast<nsChat::CChatRoomDlg*>(session->GetRoomManager().GetWindows().back());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetRoomId(), 1);
    EXPECT_EQ(window->GetPersistName(), L"ChatRoomDlg$Desk");
}

TEST(ChatRoomProperties, ARoomWithoutFlagsGrantsNothing)
{
    testsupport::CGuiApplication application;
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    CChatRoomRecord room = Room(1, L"Quiet", 0, 0);
    room.SetDescription(L"A quiet room");
    EXPECT_EQ(nsChat::CChatRoomPropertiesDlg::BuildText(room),
              L"A quiet room\r\n\r\nAll messages have user and company names\r\n\nBrokers:\r\nBrokers cannot enter "
              L"messages\r\nBrokers only receive messages directly addressed to them\r\n\nTraders:\r\nTraders cannot "
              L"enter messages\r\nTraders only receive messages directly addressed to them\r\nYou cannot enter "
              L"messages in this chatroom");
    nsChat::CChatRoomPropertiesDlg dialog(room, nullptr);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "chat_room_properties").empty());
}

TEST(ChatMessageDetail, ListsEveryAttributeAndOpensOnlyConfirmedWebAddresses)
{
    testsupport::CGuiApplication application;
    testsupport::AnsweringPrompter prompter;
    testsupport::FakeShellOpener opener;
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    nsChat::CChatSettings settings;
    nsChat::CUserReg users;
    users.Add(User(5, L"Feed", 1, L"Exchange", 1), nullptr);
    CChat2Record record = Message(1, 1, 5,
                                  L"<MESSAGE><ATTRIBUTE Name=\"Message\" Value=\"Short\"/><ATTRIBUTE Name=\"Desk\" "
                                  L"Value=\"Rates\"/><BODY>See https://example.com/a?b=1 or file:///etc/passwd or "
                                  L"javascript:alert(1)</BODY></MESSAGE>");
    auto item = std::make_unique<nsChat::CChatMessage>(settings, users, record);
    item->BuildAttributes(0, 0xFFFFFF, 0);
    auto* detail = new nsChat::CMsgDetailDlg(settings, std::move(item), nullptr);
    ASSERT_TRUE(detail->Create());
    detail->show();
    CKXListCtrl& fields = detail->GetFields();
    ASSERT_EQ(fields.GetItemCount(), 2);
    EXPECT_EQ(fields.GetItemText(0, 0), L"Desk:");
    EXPECT_EQ(fields.GetItemText(1, 0), L"Message:");
    EXPECT_TRUE(detail->GetBody().toHtml().contains(QStringLiteral("href=\"https://example.com/a?b=1\"")));
    EXPECT_FALSE(testsupport::GrabToPng(*detail, "chat_message_detail").empty());

    EXPECT_FALSE(detail->OnLinkClicked(L"file:///etc/passwd"));
    EXPECT_FALSE(detail->OnLinkClicked(L"javascript:alert(1)"));
    EXPECT_TRUE(prompter.asked.empty());
    prompter.answers.push_back(platform::IDNO);
    EXPECT_FALSE(detail->OnLinkClicked(L"https://example.com/a?b=1"));
    prompter.answers.push_back(platform::IDYES);
    EXPECT_TRUE(detail->OnLinkClicked(L"https://example.com/a?b=1"));
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_NE(prompter.asked[1].text.find(L"https://example.com/a?b=1"), std::wstring::npos);
    EXPECT_EQ(opener.opened, std::vector<std::wstring>{L"https://example.com/a?b=1"});
    detail->DestroyWindow();
    testsupport::ProcessEvents();
}
}
}

namespace chattest
{
namespace
{
TEST(ChatOptionsPage, ShowsTheSettingsAndWritesThemOnlyWhenChanged)
{
    testsupport::CGuiApplication application;
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    nsChat::CChatSettings settings;
    settings.SetRestoreWindowOnNewMsg(true);
    nsChat::CChatOptionPropertyPage page(settings);
    gui::CPropertySheet sheet(L"Options", nullptr);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    sheet.show();
    testsupport::ProcessEvents();
    EXPECT_EQ(gui::IsDlgButtonChecked(&page, nsChat::CChatOptionPropertyPage::kFlash), 1);
    EXPECT_EQ(gui::IsDlgButtonChecked(&page, nsChat::CChatOptionPropertyPage::kRestore), 1);
    EXPECT_EQ(qobject_cast<QLabel*>(page.GetDlgItem(nsChat::CChatOptionPropertyPage::kSample))->text(), "Arial");
    EXPECT_FALSE(testsupport::GrabToPng(sheet, "chat_options_page").empty());
    page.Commit();
    EXPECT_EQ(settings.GetTextColour(), 0u);
    page.GetTextCombo().SelectColourAndNotify(0x0000FF);
    gui::CheckDlgButton(&page, nsChat::CChatOptionPropertyPage::kFlash, 0);
    EXPECT_TRUE(page.IsModified());
    page.Commit();
    EXPECT_EQ(settings.GetTextColour(), 0x0000FFu);
    EXPECT_FALSE(settings.GetFlashOnNewMsg());
    EXPECT_TRUE(settings.GetRestoreWindowOnNewMsg());
    sheet.hide();
}
}
}
