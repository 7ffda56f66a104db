// The order book's selection pane over a session of the group fixture with
// two more instruments, "Brent Jan" and "brent feb": auto-completion in the
// search edit, Find by either name ignoring case, the price-state combo and
// the company combo's choices.

#include "features/instruments/OrderBookInstSelectDlg.h"
#include "features/instruments/PriceMenuHandler.h"
#include "app/shell/WorkbookFrame.h"
#include "settings/KBShortcutMapper.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"

namespace grouptest
{
using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::ISessionTradingDB;
}

#include "tests/grid/interests/GroupObjectTesting.h"

#include "packages/UserRecord.h"
#include "settings/PersistableDetails.h"
#include "tests/features/instruments/PriceMenuTesting.h"

#include "platform/files/ResourcePackage.h"
#include "tests/grid/GridTesting.h"
#include "tests/support/PumpedWindowLoop.h"
#include "trading/orderbook/OrderBookFrame.h"
#include "trading/orderbook/OrderBookView.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"

#include "ui/lists/KXTreeCtrl.h"
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using Zentry::ServerConnection::COrdoSession;

namespace
{
class NoFrames : public IMwiMarshaller
{
public:
    std::vector<gui::CFrameWnd*> GetApplicationFrames() const override { return {}; }
};

class RecordingOwner : public IOrderBookPane::IOwner
{
public:
    void OnPaneChanged() override { ++changes; }
    int changes = 0;
};

class OrderBookInstSelectDlgTest : public grouptest::GroupObjectFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        MakePane();
    }
    void MakePane()
    {
        for (const auto& [id, code, name] :
             {std::tuple{40, L"BRJ", L"Brent Jan"}, std::tuple{41, L"BRF", L"brent feb"}})
        {
            auto instrument = std::make_unique<CInstTypeAtomic>(id, code, name);
            instrument->SetFlags(CInstTypeBase::FlagLiveInstrument);
            testsupport::AddTo(Database().GetInstCollection(), std::move(instrument));
        }
        SetGroup({10, 11, 40, 41});
        m_pane = std::make_unique<COrderBookInstSelectDlg>(&m_context);
        m_pane->SetOwner(&m_owner);
        m_pane->SetPriceStates({1, 8, 2, 16, 32});
        ASSERT_TRUE(static_cast<gui::CDialog&>(*m_pane).Create(nullptr));
        m_pane->resize(220, 360);
    }
    void TearDown() override
    {
        m_pane.reset();
        platform::SetResourcePackage(nullptr);
    }
    // The edit's text and its selected part.
    std::pair<std::wstring, std::wstring> Shown()
    {
        int start = 0;
        int end = 0;
        m_pane->GetSearchEdit().GetSel(start, end);
        const std::wstring text = m_pane->GetSearchEdit().GetText();
        return {text, text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start))};
    }
    void Type(const std::wstring& text)
    {
        for (const wchar_t c : text)
            m_pane->OnSearchKey(0, c);
    }

    testsupport::CGuiApplication m_application;
    testsupport::AnsweringPrompter m_prompter;
    RecordingOwner m_owner;
    std::unique_ptr<COrderBookInstSelectDlg> m_pane;
};

// The pane over a session whose own user is of the type given,
// with the session's price windows noted.
class OrderBookEntryTest : public OrderBookInstSelectDlgTest
{
protected:
    void SetUp() override { ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }
    void Reconnect(uint8_t userType)
    {
        m_pane.reset();
        m_sessions.RemoveSession(*m_session);
        m_session.reset();
        m_groupFactory.adjustScenario = [userType](staticdatatest::CStaticDataScenario& scenario) {
            pricewindowtest::AddAttributeFormats(scenario);
            scenario.Answer(L"GET MY USERREC", [userType] {
                auto user = staticdatatest::CStaticDataScenario::User(7, 6);
                dynamic_cast<CUserRecord&>(*user).SetUserType(userType);
                return std::vector<CorePackageTypes::CPackagePtr>{user};
            });
        };
        m_session = std::make_unique<COrdoSession>(
            m_account, m_sessions, m_delayed,
            COrdoSession::CServices{m_groupFactory, m_settings, m_userInterface, &m_windows});
        m_sessions.AddSession(*m_session);
        if (CInstTypeBase* a10 = Database().GetInstCollection().FindInstrument(10))
            a10->SetFlags(a10->GetFlags() | CInstTypeBase::FlagLiveInstrument);
        auto second = std::make_unique<CInstTypeAtomic>(11, L"B11", L"Bravo");
        second->SetFlags(CInstTypeBase::FlagLiveInstrument);
        testsupport::AddTo(Database().GetInstCollection(), std::move(second));
        Database().GetPermissions().AddPendingRecord(
            CInstPermissionRecord(CInstLocator(CInstLocator::kWildcard, 0, 0, 0, 0), 0, 0, 0x1));
        ASSERT_TRUE(Database().GetPermissions().BuildInstrumentTree());
        ASSERT_NO_FATAL_FAILURE(MakePane());
    }

    std::vector<std::string> m_log;
    pricemenutest::RecordingPriceWindows m_windows{m_log};
};
}

TEST_F(OrderBookInstSelectDlgTest, TypingCompletesAndTheArrowsStepThroughTheCandidates)
{
    ASSERT_EQ(m_pane->GetNameIndex().count(kConnector), 1u);
    Type(L"bre");
    EXPECT_EQ(Shown(), std::make_pair(std::wstring(L"brent feb"), std::wstring(L"nt feb")));
    m_pane->OnSearchKey(Qt::Key_Down, 0);
    EXPECT_EQ(Shown().first, L"Brent Jan");
    m_pane->OnSearchKey(Qt::Key_Down, 0);
    EXPECT_EQ(Shown().first, L"Brent Jan");
    m_pane->OnSearchKey(Qt::Key_Up, 0);
    EXPECT_EQ(Shown(), std::make_pair(std::wstring(L"brent feb"), std::wstring(L"nt feb")));
    // Backspace takes the completion away, then a typed character.
    m_pane->OnSearchKey(Qt::Key_Backspace, 0);
    EXPECT_EQ(Shown().first, L"bre");
    m_pane->OnSearchKey(Qt::Key_Backspace, 0);
    EXPECT_EQ(Shown().first, L"br");
    // An ampersand or a parenthesis is typed like any other character.
    m_pane->GetSearchEdit().SetText(L"");
    Type(L"b&(");
    // The completion shown last gave the first letter its case.
    EXPECT_EQ(Shown(), std::make_pair(std::wstring(L"B&("), std::wstring()));
    // A letter the grid passes on lands in the search.
    m_pane->GetSearchEdit().SetText(L"");
    m_pane->TypeIntoSearch(L'c');
    EXPECT_EQ(Shown(), std::make_pair(std::wstring(L"C12"), std::wstring(L"12")));
    // The pane keeps what the instrument selection keeps: the tree's scroll
    // positions.
    CPersistableDetails saved(m_pane->GetPersistName());
    m_pane->Save(saved);
    EXPECT_GT(saved.GetValueSize(L"HScrollInfo"), 0);
    EXPECT_GT(saved.GetValueSize(L"VScrollInfo"), 0);
}

TEST_F(OrderBookInstSelectDlgTest, FindMatchesWholeNamesIgnoringCaseOrSaysSo)
{
    m_pane->GetSearchEdit().SetText(L"bravo");
    m_pane->Find();
    EXPECT_TRUE(m_prompter.asked.empty());
    EXPECT_EQ(m_pane->GetSelectedAccount(), kConnector);
    EXPECT_EQ(m_pane->GetSelectedInstrumentLocator().GetInstrumentId(), 11u);
    EXPECT_GT(m_owner.changes, 0);
    m_pane->GetSearchEdit().SetText(L"brj");
    m_pane->Find();
    EXPECT_EQ(m_pane->GetSelectedInstrumentLocator().GetInstrumentId(), 40u);
    // Only whole names match.
    m_pane->GetSearchEdit().SetText(L"Brav");
    m_pane->Find();
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, L"No instrument found that matches Brav");
    EXPECT_EQ(m_prompter.asked[0].caption, L"Instrument not found");
    EXPECT_EQ(m_pane->GetSelectedInstrumentLocator().GetInstrumentId(), 40u);
    EXPECT_EQ(Shown().second, L"Brav");
}

TEST_F(OrderBookInstSelectDlgTest, TheFiltersOfferThePriceStatesAndTheTradersCompanyOnly)
{
    m_pane->SetFilters(0, 0, 8);
    gui::CComboBox& states = m_pane->GetPriceStateCombo();
    ASSERT_EQ(states.GetCount(), 6);
    EXPECT_EQ(states.GetLBText(0), L"<All Prices>");
    EXPECT_EQ(states.GetLBText(1), L"Firm");
    EXPECT_EQ(states.GetLBText(2), L"Withheld");
    EXPECT_EQ(m_pane->GetPriceState(), 8);
    m_pane->SetFilters(0, 0, 64);
    EXPECT_EQ(m_pane->GetPriceState(), -1);
    // A trader's book offers no own-company entry and, by default, no
    // "<All Companies>".
    const gui::CComboBox& companies = m_pane->GetCompanyCombo().GetComboBox();
    for (int i = 0; i < companies.GetCount(); ++i)
    {
        EXPECT_NE(companies.GetLBText(i).rfind(L"<My Company", 0), 0u);
        EXPECT_NE(companies.GetLBText(i), L"<All Companies>");
    }
    EXPECT_EQ(m_pane->GetUserCombo().GetLBText(0), L"<All Traders>");
    // A user choice refreshes the book.
    const int before = m_owner.changes;
    gui::NotifyDialog(&m_pane->GetUserCombo(), gui::CBN_SELCHANGE);
    EXPECT_EQ(m_owner.changes, before + 1);
    EXPECT_FALSE(testsupport::GrabToPng(*m_pane, "order_book_pane").empty());
}

TEST_F(OrderBookInstSelectDlgTest, TheWindowShowsThePaneBesideTheBook)
{
    gridtest::GridWorkbookServices services;
    testsupport::FakeMonotonicClock clock;
    testsupport::PumpedWindowLoop loop{clock};
    InstallOrderBookPane();
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 250, 1);
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kAskSide, 260, 2);
    AddPrice(CInstLocator(11, 0, 0, 0, 0), kBidSide, 99, 3);
    {
        COrderBookFrame frame(nullptr, nullptr, &m_context, nullptr, &loop);
        ASSERT_NE(frame.GetPane(), nullptr);
        // A new window opens on the first group of the session's account.
        EXPECT_EQ(frame.GetPane()->GetSelectedAccount(), kConnector);
        ASSERT_NE(frame.GetPane()->GetSelectedGroup(), nullptr);
        EXPECT_NE(frame.windowTitle().toStdWString().find(L"Order Book for"), std::wstring::npos);
        ASSERT_NE(frame.GetView().GetBook(), nullptr);
        ASSERT_TRUE(frame.GetPane()->SelectGroup(kConnector, grouptest::GroupGuid()));
        frame.Refresh();
        ASSERT_NE(frame.GetView().GetBook(), nullptr);
        EXPECT_NE(frame.GetView().GetTracker()->FindPriceRow(3), 0u);
        // The headings fit their columns as the bold header font draws them.
        COrderBookView& view = frame.GetView();
        for (gridmodel::ROWCOL col = 1; col <= view.GetColCount(); ++col)
        {
            gridmodel::CGXStyle heading;
            view.ComposeStyleRowCol(0, col, heading);
            const std::wstring text = view.GetValueRowCol(0, col);
            if (!text.empty())
                EXPECT_GE(view.GetColWidth(col), view.CalcTextWidth(text, heading)) << view.GetValueRowCol(0, col);
        }
        frame.resize(900, 420);
        frame.show();
        QApplication::processEvents();
        EXPECT_FALSE(testsupport::GrabToPng(frame, "order_book_window").empty());
    }
    SetOrderBookPaneMaker(nullptr);
}

// A trader enters a new price of the instrument opened in the tree; so does
// a read-only trader (type 6): what he may send is the server's to decide.
TEST_F(OrderBookEntryTest, ATraderOpensAnEntryFromTheTree)
{
    for (const uint8_t type : {2, 6})
    {
        SCOPED_TRACE(static_cast<int>(type));
        ASSERT_NO_FATAL_FAILURE(Reconnect(type));
        m_log.clear();
        ASSERT_TRUE(m_pane->SelectInstrument(kConnector, CInstLocator(11, 0, 0, 0, 0)));
        m_pane->OpenSelection();
        EXPECT_EQ(m_log, std::vector<std::string>{"add side 0"});
    }
    // A trader's double click on the instrument in the tree opens the entry
    // too (the click lands on the tree's viewport).
    m_log.clear();
    ASSERT_NO_FATAL_FAILURE(Reconnect(2));
    ASSERT_TRUE(m_pane->SelectInstrument(kConnector, CInstLocator(11, 0, 0, 0, 0)));
    m_pane->resize(300, 400);
    m_pane->show();
    QApplication::processEvents();
    CKXTreeCtrl& tree = m_pane->GetTree();
    ASSERT_NE(tree.currentItem(), nullptr);
    tree.scrollToItem(tree.currentItem());
    const QPoint at = tree.visualItemRect(tree.currentItem()).center();
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(m_log, std::vector<std::string>{"add side 0"});
}


// A session that connects after the pane was made joins the search: Find
// reaches its instruments by whole name, ignoring case, and the completion
// offers them.
TEST_F(OrderBookInstSelectDlgTest, FindReachesASessionThatConnectedLater)
{
    constexpr int32_t kLater = 8;
    pricewindowtest::CWindowSessionFactory factory{m_parts};
    factory.realDatabase = true;
    decltype(m_account) account{kLater, m_parts};
    account.name = L"Bob";
    COrdoSession later(account, m_sessions, m_delayed, COrdoSession::CServices{factory, m_settings, m_userInterface});
    m_sessions.AddSession(later);
    CClientTradingDB& database = factory.real->GetTradingDB();
    auto brent = std::make_unique<CInstTypeAtomic>(50, L"BRM", L"Brent Mar");
    brent->SetFlags(CInstTypeBase::FlagLiveInstrument);
    testsupport::AddTo(database.GetInstCollection(), std::move(brent));
    CBlobField groups(4096, nullptr, 3);
    groups.WriteInt32(1);
    testsupport::WriteInstrumentGroup(groups, 5, 0x5B5B, {50}, L"Oil", 3);
    groups.SeekToBegin();
    ASSERT_TRUE(database.GetInstCollection().GetInstrumentGroups().Read(groups));
    database.GetPermissions().AddPendingRecord(
        CInstPermissionRecord(CInstLocator(CInstLocator::kWildcard, 0, 0, 0, 0), 0, 0, 0x1));
    ASSERT_TRUE(database.GetPermissions().BuildInstrumentTree());

    static_cast<IOrderBookPane&>(*m_pane).AddSession(later);
    ASSERT_EQ(m_pane->GetNameIndex().count(kLater), 1u);
    m_pane->GetSearchEdit().SetText(L"BRENT MAR");
    m_pane->Find();
    EXPECT_TRUE(m_prompter.asked.empty());
    EXPECT_EQ(m_pane->GetSelectedAccount(), kLater);
    EXPECT_EQ(m_pane->GetSelectedInstrumentLocator().GetInstrumentId(), 50u);
    m_pane->GetSearchEdit().SetText(L"brm");
    m_pane->Find();
    EXPECT_EQ(m_pane->GetSelectedInstrumentLocator().GetInstrumentId(), 50u);
    m_pane->GetSearchEdit().SetText(L"Brent M");
    m_pane->Find();
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, L"No instrument found that matches Brent M");
    m_pane->GetSearchEdit().SetText(L"");
    Type(L"brent m");
    EXPECT_EQ(Shown(), std::make_pair(std::wstring(L"Brent Mar"), std::wstring(L"ar")));

    // Leaving, the session takes its names and the selection with it.
    m_pane->GetSearchEdit().SetText(L"BRENT MAR");
    m_pane->Find();
    ASSERT_EQ(m_pane->GetSelectedAccount(), kLater);
    m_pane->RemoveAccount(kLater);
    EXPECT_EQ(m_pane->GetNameIndex().count(kLater), 0u);
    EXPECT_EQ(m_pane->GetSelectedAccount(), kConnector);
    // The last account leaving leaves nothing selected.
    m_pane->RemoveAccount(kConnector);
    EXPECT_EQ(m_pane->GetSelectedAccount(), 0);
    m_sessions.RemoveSession(later);
}

// A double-click on a price of the book opens what Enter opens for a
// trader; a read-only trader (type 6) gets nothing.
TEST_F(OrderBookEntryTest, ADoubleClickOnABookPriceOpensNothingForAReadOnlyTrader)
{
    gridtest::GridWorkbookServices services;
    testsupport::FakeMonotonicClock clock;
    testsupport::PumpedWindowLoop loop{clock};
    CPriceMenuHandlerMaker handlers;
    IPriceMenuHandlerMaker* before = SetPriceMenuHandlerMaker(&handlers);
    InstallOrderBookPane();
    NoFrames marshaller;
    CKBShortcutMapper shortcuts(nullptr);
    shortcuts.ResetToDefaults();
    for (const auto& [type, opened] : {std::pair<uint8_t, bool>{2, true}, std::pair<uint8_t, bool>{6, false}})
    {
        SCOPED_TRACE(static_cast<int>(type));
        ASSERT_NO_FATAL_FAILURE(Reconnect(type));
        AddPrice(CInstLocator(11, 0, 0, 0, 0), kBidSide, 99, 3);
        COrderBookFrame frame(&marshaller, &shortcuts, &m_context, nullptr, &loop);
        ASSERT_NE(frame.GetPane(), nullptr);
        ASSERT_TRUE(frame.GetPane()->SelectGroup(kConnector, grouptest::GroupGuid()));
        frame.Refresh();
        COrderBookView& view = frame.GetView();
        ASSERT_NE(view.GetBook(), nullptr);
        const gridmodel::ROWCOL row = view.GetTracker()->FindPriceRow(3);
        ASSERT_NE(row, 0u);
        m_log.clear();
        view.SetCurrentCell(row, 1);
        const int handled = view.OnLButtonDblClkRowCol(row, 1);
        EXPECT_EQ(handled, 1);
        EXPECT_EQ(!m_log.empty(), opened) << (m_log.empty() ? std::string() : m_log.front());
    }
    SetOrderBookPaneMaker(nullptr);
    SetPriceMenuHandlerMaker(before);
}
