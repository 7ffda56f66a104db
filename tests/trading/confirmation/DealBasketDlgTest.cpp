// The deal basket window over the real basket and fake sessions on a loaded
// trading database (company 6's user 7, a trader unless a test makes the
// user a broker; instrument 10 trading in baskets): the placeholder and the
// first price, the columns for traders and brokers, the controls while
// locked, removing a selection, closing with and without entries; a
// screenshot.

#include "tests/trading/confirmation/ConfirmationTesting.h"

#include "app/accounts/FavouriteAccountsDlg.h"
#include "packages/UserRecord.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "tests/prices/PriceTesting.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/settings/SingleFrameMode.h"
#include "tests/staticdata/StaticDataScenario.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/RecordingStaticDataQuerier.h"
#include "tests/support/gui/GuiTest.h"
#include "trading/confirmation/Basket.h"
#include "trading/confirmation/DealBasketDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace confirmtest;

const CInstLocator kBasketTen(10, 0, 0, 0, 0);

class DealBasketWindow : public ConfirmationServer
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    }

    void TearDown() override
    {
        window.reset();
        testsupport::ProcessEvents();
    }

    // The database with the user of the given type, and the window (not
    // shown) over a session of it.
    void Open(uint8_t userType = 2)
    {
        staticdatatest::CStaticDataScenario scenario;
        scenario.Answer(L"GET MY USERREC", [userType] {
            auto user = staticdatatest::CStaticDataScenario::User(7, 6);
            dynamic_cast<CUserRecord&>(*user).SetUserType(userType);
            return std::vector<CorePackageTypes::CPackagePtr>{user};
        });
        testsupport::CRecordingStaticDataQuerier querier;
        querier.loginVersion = CVersionTriple{1, 0x08070000, 2};
        scenario.Serve(querier);
        std::wstring error;
        ASSERT_TRUE(database.Load(CClientTradingDB::kSessionStartMask, querier, error)) << sessiontest::Narrow(error);
        std::vector<std::unique_ptr<InstrumentProperties::CRecord>> records;
        auto record = std::make_unique<InstrumentProperties::CRecord>();
        record->Locator = kBasketTen;
        record->SectionMask = InstrumentProperties::CorePropertyFlags;
        record->PropertyFlags = CBasket::kTradeable | CBasket::kAllowBasketTrading;
        records.push_back(std::move(record));
        ASSERT_TRUE(database.GetInstrumentProperties().ReplaceOwnRecords(records, GUID{}));
        session = &AddSession(kConnected, 7);
        session->factory.database->companyId = 6;
        session->trader = userType == 2;
        session->factory.database->tradingDB = &database;
        session->factory.implied->tieBreakByOrder = true;
        window = std::make_unique<CDealBasketDlg>(nullptr, *sessions, basket, nullptr);
        ASSERT_TRUE(window->CreateWindow());
    }

    // A live ask of company 1 on instrument 10 at that price, and its entry.
    CBasketItem Live(int32_t order, int64_t price)
    {
        auto record = pricestest::Price(
            {.price = price, .order = order, .quantity = 10, .company = 1, .instrument = kBasketTen});
        record->SetPermittedActions(CZQRecord::kPermitTrade);
        CBasketItem entry;
        entry.price = record->Clone();
        entry.sessionKey = kConnected;
        entry.locator = record->GetPriceLocator();
        entry.quantity = CZQRecord::CQuantity(10);
        session->registry.records[sessiontest::FakeRecordReg::KeyOf(entry.locator)] = std::move(record);
        return entry;
    }
    void Add(int32_t order, int64_t price) { ASSERT_TRUE(basket.Add(Live(order, price))); }

    std::vector<std::pair<std::wstring, int>> Columns() const
    {
        CKXListCtrl::ColumnLayout layout;
        window->GetList().GetColumnLayout(layout);
        return layout;
    }
    bool Enabled(int id) const { return window->GetDlgItem(id)->isEnabled(); }
    void Click(int id) const { qobject_cast<QAbstractButton*>(window->GetDlgItem(id))->click(); }

    testsupport::CScopedToolsOptions options;
    testsupport::AnsweringPrompter prompter;
    CClientTradingDB database;
    sessiontest::FakeSession* session = nullptr;
    CBasket basket{*sessions};
    std::unique_ptr<CDealBasketDlg> window;
};
}

TEST_F(DealBasketWindow, TheFirstPriceReplacesThePlaceholderAndShowsTheWindowWithoutFocus)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->IsShowingNoPrices());
    ASSERT_EQ(window->GetList().GetItemCount(), 1);
    EXPECT_EQ(window->GetList().GetItemText(0, 0), L"No Prices");
    using Layout = std::vector<std::pair<std::wstring, int>>;
    const Layout placeholder{{L"Your Position", 75}, {L"Account", 120}, {L"Instrument", 120}, {L"Bid/Ask", 60},
                             {L"Price", 80},         {L"Qty", 60},      {L"Broker", 120}};
    EXPECT_EQ(Columns(), placeholder);
    // An empty basket cannot be locked.
    EXPECT_FALSE(Enabled(CDealBasketDlg::kLockId));

    QWidget other;
    other.show();
    other.activateWindow();
    Add(1, 101);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isActiveWindow());
    EXPECT_FALSE(window->IsShowingNoPrices());
    ASSERT_EQ(window->GetList().GetItemCount(), 1);
    ASSERT_NE(window->GetRow(0), nullptr);
    EXPECT_EQ(window->GetList().GetItemText(0, window->GetList().FindColumn(L"Bid/Ask")), L"Ask");
    // The placeholder's columns keep their widths.
    EXPECT_EQ(Columns(), placeholder);
    EXPECT_TRUE(Enabled(CDealBasketDlg::kLockId));
    EXPECT_FALSE(Enabled(CDealBasketDlg::kDealId));
}

TEST_F(DealBasketWindow, ABrokerSeesThePartiesAfterTheBrokerColumn)
{
    ASSERT_NO_FATAL_FAILURE(Open(1));
    // The broker has no company in focus to deal for: the entry is shown
    // as the basket would hand it over.
    CBasketItem entry = Live(1, 101);
    entry.companyId = 6;
    entry.traderId = 7;
    window->OnEntryAdded(entry);
    ASSERT_EQ(window->GetList().GetItemCount(), 1);
    const int aggressor = window->GetList().FindColumn(L"Aggressor");
    ASSERT_GE(aggressor, 0);
    EXPECT_EQ(window->GetList().GetItemText(0, aggressor), L"Own, user7");
    std::vector<std::wstring> headings;
    for (const auto& [heading, width] : Columns())
        headings.push_back(heading);
    EXPECT_EQ(headings, (std::vector<std::wstring>{L"Your Position", L"Account", L"Instrument", L"Bid/Ask", L"Price",
                                                   L"Qty", L"Broker", L"Initiator", L"Aggressor"}));
    // No account choice for a broker.
    EXPECT_FALSE(window->AccountListApplies());
    EXPECT_FALSE(window->GetDlgItem(CDealBasketDlg::kAccountId)->isVisibleTo(window.get()));
}

TEST_F(DealBasketWindow, WhileLockedOnlyTheLockAndDealAreEnabled)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Add(1, 101);
    Add(2, 102);
    EXPECT_EQ(Columns().size(), 7u);
    Click(CDealBasketDlg::kLockId);
    EXPECT_TRUE(basket.IsLocked());
    EXPECT_TRUE(Enabled(CDealBasketDlg::kLockId));
    EXPECT_TRUE(Enabled(CDealBasketDlg::kDealId));
    for (const int id : {CDealBasketDlg::kPartialId, CDealBasketDlg::kRemoveId, CDealBasketDlg::kSecondRemoveId,
                         CDealBasketDlg::kClearId, CDealBasketDlg::kAccountId})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(window->GetList().isEnabled());
    Click(CDealBasketDlg::kLockId);
    EXPECT_FALSE(basket.IsLocked());
    EXPECT_TRUE(window->GetList().isEnabled());
    EXPECT_TRUE(Enabled(CDealBasketDlg::kClearId));
    EXPECT_FALSE(Enabled(CDealBasketDlg::kDealId));
    EXPECT_FALSE(testsupport::GrabToPng(*window, "DealBasketDlg").empty());
}

TEST_F(DealBasketWindow, RemovingASelectionSelectsTheRowThatTookItsPlace)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Add(1, 101);
    Add(2, 102);
    Add(3, 103);
    CKXListCtrl& list = window->GetList();
    ASSERT_EQ(list.GetItemCount(), 3);
    const auto clickRow = [&list](int row, Qt::KeyboardModifiers keys) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, keys,
                          list.visualRect(list.Model()->index(row, 0)).center());
    };
    clickRow(0, Qt::NoModifier);
    clickRow(1, Qt::ControlModifier);
    ASSERT_TRUE(Enabled(CDealBasketDlg::kRemoveId));
    Click(CDealBasketDlg::kRemoveId);
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(basket.GetEntries().size(), 1u);
    EXPECT_EQ(list.GetNextItem(-1, gui::LVNI_SELECTED), 0);
    EXPECT_EQ(window->GetRow(0)->entry.locator.GetOrderId().Get(), 3);

    // Delete on the list removes the last one: "No Prices".
    QTest::keyClick(&list, Qt::Key_Delete);
    EXPECT_TRUE(basket.IsEmpty());
    EXPECT_TRUE(window->IsShowingNoPrices());
    EXPECT_EQ(list.GetItemText(0, 0), L"No Prices");
}

TEST_F(DealBasketWindow, ClosingAsksOnlyWhenTheBasketHasEntries)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    window->show();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_FALSE(window->isVisible());

    Add(1, 101);
    prompter.answers = {platform::IDNO};
    QTest::keyClick(window.get(), Qt::Key_Escape);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, CDealBasketDlg::kCloseQuestion);
    EXPECT_EQ(prompter.asked[0].caption, L"Deal Basket");
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(basket.IsEmpty());

    prompter.answers = {platform::IDYES};
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(basket.IsEmpty());
    EXPECT_TRUE(window->IsShowingNoPrices());
}

TEST_F(DealBasketWindow, DealingWithNoAccountChosenKeepsTheEntriesAccounts)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(window->AccountListApplies());
    auto* combo = qobject_cast<QComboBox*>(window->GetDlgItem(CDealBasketDlg::kAccountId));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isVisibleTo(window.get()));
    struct Case
    {
        const char* name;
        int32_t before;
        int32_t chosen;
        int32_t after;
    };
    const Case cases[] = {
        {"<None> keeps the account", 1, 0, 1},
        {"an account is given to every entry", 0, 1, 1},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        basket.Unlock();
        basket.Clear();
        Add(1, 101);
        basket.SetAccount(test.before);
        window->RefreshAccounts();
        // The session keeps no favourites: the account is listed as a
        // favourite would be.
        if (combo->findData(test.chosen) < 0)
            combo->addItem(QStringLiteral("Main"), test.chosen);
        const int index = combo->findData(test.chosen);
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        Click(CDealBasketDlg::kLockId);
        ASSERT_TRUE(basket.IsLocked());
        server.ScriptPackage(kMultiActionKey, connectiontest::Answer({Results({L"ok"})}));
        Click(CDealBasketDlg::kDealId);
        ASSERT_FALSE(basket.GetEntries().empty());
        EXPECT_EQ(basket.GetEntries().begin()->second.accountId, test.after);
        // Dealing unlocks the basket.
        EXPECT_FALSE(basket.IsLocked());
        EXPECT_EQ(gui::IsDlgButtonChecked(window.get(), CDealBasketDlg::kLockId), 0);
    }
}

// The favourite accounts dialog opened from the basket's account list goes
// with the basket's session (its account disconnected meanwhile), and the
// choice ends as cancelled: nothing of the session is read again.
TEST_F(DealBasketWindow, TheFavouriteAccountsDialogGoesWithTheSession)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    auto* combo = qobject_cast<QComboBox*>(window->GetDlgItem(CDealBasketDlg::kAccountId));
    ASSERT_NE(combo, nullptr);
    const int edit = combo->count() - 1;
    ASSERT_EQ(combo->itemText(edit), QStringLiteral("<Edit...>"));
    bool opened = false;
    bool closedWithSession = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CFavouriteAccountsDlg*>(QApplication::activeModalWidget());
        opened = dialog != nullptr;
        if (!dialog)
            return;
        // The account disconnects: its session is removed, then goes.
        Progress(kConnected, CComsProgressPackage::SessionRemoved);
        session = nullptr;
        made.clear();
        closedWithSession = !dialog->isVisible();
        if (!closedWithSession)
            dialog->EndDialog(gui::IDOK);
    });
    combo->setCurrentIndex(edit);
    emit combo->activated(edit);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closedWithSession);
}

// In multi-frame mode the basket starts on top; the "Always on Top" item of
// its window menu (a right click beside its controls) takes it off and puts
// it back.
TEST_F(DealBasketWindow, AlwaysOnTopIsChosenFromTheWindowsMenu)
{
    testsupport::SetSingleFrameMode(false);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_TRUE(testsupport::ChooseFromContextMenu(*window, QStringLiteral("Always on Top")));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_TRUE(testsupport::ChooseFromContextMenu(*window, QStringLiteral("Always on Top")));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}
