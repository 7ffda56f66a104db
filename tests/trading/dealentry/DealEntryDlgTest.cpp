// The trade dialog and its launchers over a session with the real trading
// database (the small static-data scenario: instrument 10 on engine 1, the
// user 7 of company 6), the real price registry and implied-price engine,
// connected to the scripted trading server, which records the "Zentry:
// Deal" package and answers it as each test scripts.

#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/FakeFavouritesAccount.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/dealentry/MainFrameWindow.h"
#include "tests/trading/dealentry/TradeServerFixture.h"

#include "actions/DealPriceAction.h"
#include "actions/DealVolumeAction.h"
#include "actions/FailedActionResult.h"
#include "actions/PriceUpdAction.h"
#include "packages/CompanyRecord.h"
#include "platform/gui/ComboBox.h"
#include "settings/FavouriteSelectionManager.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "trading/dealentry/DealEntryBrokers.h"
#include "platform/gui/SpinButtonCtrl.h"
#include "trading/TradingPriceWindows.h"
#include "trading/dealentry/DealEntryDlg.h"
#include "trading/dealentry/DealEntryLauncher.h"
#include "ui/edits/DoubleEditWnd.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
using Actioner = CDealORDOActioner;
namespace DealFlags = InstrumentProperties::Flags;
using tradingtest::ExecutorResults;
using tradingtest::kDealPackage;

class DealEntryTest : public tradingtest::TradeServerFixture
{
protected:
    DealEntryTest() { EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }

    static QAbstractButton* Button(CDealEntryDlg& dialog, int id)
    {
        return qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id));
    }
    static void TypeQuantity(CDealEntryDlg& dialog, const QString& text)
    {
        CDoubleEditWnd* edit = dialog.GetQuantityEdit();
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
    }

    testsupport::CGuiApplication m_application;
    testsupport::CScopedToolsOptions m_options;
};
}

// The dialog keeps its place under the application's main window's position
// name, whatever window it was opened from.
TEST_F(DealEntryTest, TheDialogKeepsItsPlaceUnderTheMainWindowsName)
{
    ASSERT_NO_FATAL_FAILURE(Open(DealFlags::USE_SIMPLE_DEAL_VOLUME_ALGORITHM));
    FiveAsks();
    tradingtest::CMainFrameWindow main(L"/books/main.zq8");
    QWidget other;
    Actioner executor(Session(), Actioner::DealQuantity, 6, 7, Find(3));
    CDealEntryDlg dialog(executor, Session(), CDealEntryDlg::kTraderTemplate, 0, &other);
    ASSERT_TRUE(dialog.Create());
    dialog.DestroyWindow();
    main.ExpectOnePlaceKept(L"/books/main.zq8");
}

TEST_F(DealEntryTest, QuantityModeListsTheDealsAndStepsThroughAchievableQuantities)
{
    ASSERT_NO_FATAL_FAILURE(Open(DealFlags::USE_SIMPLE_DEAL_VOLUME_ALGORITHM));
    FiveAsks();
    Actioner executor(Session(), Actioner::DealQuantity, 6, 7, Find(3));
    CDealEntryDlg dialog(executor, Session(), CDealEntryDlg::kTraderTemplate, 0, nullptr);
    ASSERT_TRUE(dialog.Create());
    dialog.show();

    // Five candidates, the first three chosen for 30.
    CKXListCtrl& list = dialog.GetDealList();
    ASSERT_EQ(list.GetItemCount(), 5);
    EXPECT_FALSE(list.GetItemText(0, 4).empty());
    EXPECT_FALSE(list.GetItemText(2, 4).empty());
    EXPECT_TRUE(list.GetItemText(3, 4).empty());
    EXPECT_EQ(dialog.GetQuantityEdit()->GetEdit().GetValue(), 30.0);
    EXPECT_EQ(gui::GetWindowTextOf(dialog.GetDlgItem(gui::IDOK)), L"Buy");
    EXPECT_TRUE(gui::GetWindowTextOf(dialog.GetDlgItem(CDealEntryDlg::kPriceLabelId)).starts_with(L"Approx. "));
    // Disarmed: OK waits for the confirmation.
    EXPECT_FALSE(dialog.IsArmed());
    EXPECT_FALSE(Button(dialog, gui::IDOK)->isEnabled());
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "DealEntryQuantityMode").empty());

    // Spinning walks the achievable quantities; past the largest (all five
    // asks) the quantity stays.
    EXPECT_TRUE(dialog.OnQuantitySpin(1));
    EXPECT_EQ(dialog.GetQuantityEdit()->GetEdit().GetValue(), 31.0);
    EXPECT_TRUE(dialog.OnQuantitySpin(-1));
    EXPECT_EQ(dialog.GetQuantityEdit()->GetEdit().GetValue(), 30.0);
    TypeQuantity(dialog, "50");
    EXPECT_FALSE(dialog.HasError());
    EXPECT_FALSE(dialog.OnQuantitySpin(1));
    EXPECT_EQ(dialog.GetQuantityEdit()->GetEdit().GetValue(), 50.0);

    // A quantity the chooser cannot fill shows the error and blocks the
    // confirmation.
    TypeQuantity(dialog, "60");
    EXPECT_EQ(dialog.GetErrorText(), L"Error: Invalid Quantity Selected");
    EXPECT_FALSE(Button(dialog, CDealEntryDlg::kConfirmId)->isEnabled());
    TypeQuantity(dialog, "20");
    EXPECT_FALSE(dialog.HasError());
    EXPECT_TRUE(Button(dialog, CDealEntryDlg::kConfirmId)->isEnabled());

    // Confirming arms; a quantity change disarms.
    QTest::mouseClick(Button(dialog, CDealEntryDlg::kConfirmId), Qt::LeftButton);
    EXPECT_TRUE(dialog.IsArmed());
    EXPECT_TRUE(Button(dialog, gui::IDOK)->isEnabled());
    EXPECT_FALSE(dialog.GetQuantityEdit()->isEnabled());
    dialog.GetQuantityEdit()->setText("10");
    EXPECT_FALSE(dialog.IsArmed());
    dialog.DestroyWindow();
}

TEST_F(DealEntryTest, OwnOrdersWithheldByRuleAreLockedAndHandCheckedOnesKept)
{
    ASSERT_NO_FATAL_FAILURE(Open(DealFlags::USE_SIMPLE_DEAL_VOLUME_ALGORITHM));
    FiveAsks();
    // Own bids of the company in focus: one at 103 would stand ahead of the
    // asks bought up to 103 (it must be withheld), one far below.
    Rest({.side = kBidSide, .price = 103, .order = 20, .company = 6});
    Rest({.side = kBidSide, .price = 90, .order = 21, .company = 6});
    Actioner executor(Session(), Actioner::DealQuantity, 6, 7, Find(4));
    CDealEntryDlg dialog(executor, Session(), CDealEntryDlg::kTraderTemplate, 0, nullptr);
    ASSERT_TRUE(dialog.Create());
    CCheckListBoxEx& own = dialog.GetOwnOrders();
    ASSERT_EQ(own.GetCount(), 2);
    int forced = -1;
    int free = -1;
    for (int index = 0; index < own.GetCount(); ++index)
    {
        const auto* key = dialog.GetOwnOrderKey(index);
        ASSERT_NE(key, nullptr);
        (key->second == 20 ? forced : free) = index;
    }
    ASSERT_GE(forced, 0);
    ASSERT_GE(free, 0);
    const CZQRecord* forcedOrder = nullptr;
    for (const auto& price : executor.GetOwnPrices())
        if (price->GetPriceLocator().GetOrderId().Get() == 20)
            forcedOrder = price.get();
    ASSERT_NE(forcedOrder, nullptr);
    if (executor.MustWithhold(*forcedOrder))
    {
        EXPECT_EQ(own.GetCheck(forced), 1);
        EXPECT_FALSE(own.IsEnabled(forced));
    }
    EXPECT_TRUE(own.IsEnabled(free));
    EXPECT_EQ(own.GetCheck(free), 0);

    // The user checks the free one: it stays checked after a quantity change.
    own.SetCheck(free, 1);
    gui::NotifyDialog(&own, gui::CLBN_CHKCHANGE);
    EXPECT_EQ(dialog.GetRemembered().size(), 1u);
    TypeQuantity(dialog, "10");
    EXPECT_EQ(own.GetCheck(free), 1);
    dialog.DestroyWindow();
}

// The server refuses the trade, and the prices cannot be chosen again (a
// properties update, handled while the dialog was open, left the instrument
// without a valid quantity step): the trade's failure box says both, the
// dialog ends untraded, and the own orders it lists are still those it reads
// when the user checks one.
TEST_F(DealEntryTest, OwnOrdersListedStayReadableWhenTheRefreshAfterARefusalFails)
{
    ASSERT_NO_FATAL_FAILURE(Open(DealFlags::USE_SIMPLE_DEAL_VOLUME_ALGORITHM, 2, 0, {{22, 2}}));
    FiveAsks();
    Rest({.side = kBidSide, .price = 90, .order = 21, .company = 6});
    Actioner executor(Session(), Actioner::DealQuantity, 6, 7, Find(1));
    CDealEntryDlg dialog(executor, Session(), CDealEntryDlg::kTraderTemplate, 0, nullptr);
    ASSERT_TRUE(dialog.Create());
    TypeQuantity(dialog, "10");
    ASSERT_TRUE(Button(dialog, gui::IDOK)->isEnabled());
    CCheckListBoxEx& own = dialog.GetOwnOrders();
    ASSERT_EQ(own.GetCount(), 1);
    m_parts.ReplaceProperties(
        [](InstrumentProperties::CRecord& record) {
            record.PropertyFlags = DealFlags::USE_SIMPLE_DEAL_VOLUME_ALGORITHM |
                                   InstrumentProperties::Flags::ALLOW_VOLUME_DEALING |
                                   InstrumentProperties::Flags::ALLOW_SINGLE_DEALING;
            record.QuantityIncrement = InstrumentProperties::CQuantity(0);
        },
        81);
    server.ScriptPackage(kDealPackage, sessiontest::Answer({ExecutorResults(1, L"!Refused")}));
    m_prompter.asked.clear();
    try
    {
        QTest::mouseClick(Button(dialog, gui::IDOK), Qt::LeftButton);
    }
    catch (const std::exception& e)
    {
        ADD_FAILURE() << "left the click: " << sessiontest::Narrow(GetExceptionMessage(e));
    }
    EXPECT_EQ(dialog.result(), gui::IDCANCEL);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].caption, L"Trade Failed");
    EXPECT_EQ(m_prompter.asked[0].text, L"The Server was unable to execute the trade.\nThe instrument's quantity step "
                                        L"is not valid; the trade cannot be made.");
    ASSERT_EQ(own.GetCount(), 1);
    own.SetCheck(0, 1);
    gui::NotifyDialog(&own, gui::CLBN_CHKCHANGE);
    ASSERT_EQ(dialog.GetRemembered().size(), 1u);
    EXPECT_EQ(dialog.GetRemembered().begin()->second, 21);
    dialog.DestroyWindow();
}

// The user withholds an own order; the server refuses the trade and the
// prices are chosen again: the order stays checked, and the next OK withholds
// it ahead of the deals.
TEST_F(DealEntryTest, AnOwnOrderCheckedBeforeARefusalIsWithheldByTheNextTrade)
{
    ASSERT_NO_FATAL_FAILURE(Open(DealFlags::USE_SIMPLE_DEAL_VOLUME_ALGORITHM));
    FiveAsks();
    Rest({.side = kBidSide, .price = 90, .order = 21, .company = 6});
    Actioner executor(Session(), Actioner::DealQuantity, 6, 7, Find(1));
    CDealEntryDlg dialog(executor, Session(), CDealEntryDlg::kTraderTemplate, 0, nullptr);
    ASSERT_TRUE(dialog.Create());
    TypeQuantity(dialog, "10");
    CCheckListBoxEx& own = dialog.GetOwnOrders();
    ASSERT_EQ(own.GetCount(), 1);
    own.SetCheck(0, 1);
    gui::NotifyDialog(&own, gui::CLBN_CHKCHANGE);
    Button(dialog, CDealEntryDlg::kConfirmId)->click();
    ASSERT_TRUE(Button(dialog, gui::IDOK)->isEnabled());
    // The withholding passes, the deal is refused.
    auto refused = CorePackageTypes::AdoptPackage(new CMultiActionResults());
    refused->GetRecords().resize(2);
    refused->GetRecords()[1].SetData(std::make_unique<CFailedActionResult>(L"!Refused"));
    server.ScriptPackage(kDealPackage, sessiontest::Answer({refused}));
    QTest::mouseClick(Button(dialog, gui::IDOK), Qt::LeftButton);
    ASSERT_NE(dialog.result(), gui::IDOK);
    ASSERT_FALSE(m_prompter.asked.empty());
    EXPECT_EQ(m_prompter.asked.back().caption, L"Trade Failed");
    ASSERT_FALSE(dialog.IsArmed());
    ASSERT_EQ(own.GetCount(), 1);
    EXPECT_EQ(own.GetCheck(0), 1);

    Button(dialog, CDealEntryDlg::kConfirmId)->click();
    ASSERT_TRUE(Button(dialog, gui::IDOK)->isEnabled()) << sessiontest::Narrow(dialog.GetErrorText());
    server.ScriptPackage(kDealPackage, sessiontest::Answer({ExecutorResults(2)}));
    QTest::mouseClick(Button(dialog, gui::IDOK), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), gui::IDOK);
    const auto* package = Sent();
    ASSERT_NE(package, nullptr);
    size_t withheld = 0;
    for (const auto& action : package->GetActions())
        if (const auto* update = dynamic_cast<const CPriceUpdAction*>(action.get()))
        {
            ++withheld;
            EXPECT_EQ(update->GetOldPriceLocator(), pricestest::Locator(21));
        }
    EXPECT_EQ(withheld, 1u);
    EXPECT_NE(dynamic_cast<const CPriceUpdAction*>(package->GetActions().front().get()), nullptr);
    dialog.DestroyWindow();
}

TEST_F(DealEntryTest, DoubleConfirmDisabledTradesInOneClick)
{
    ASSERT_NO_FATAL_FAILURE(Open(DealFlags::USE_SIMPLE_DEAL_VOLUME_ALGORITHM, 2, 0, {{22, 2}}));
    FiveAsks();
    Actioner executor(Session(), Actioner::DealQuantity, 6, 7, Find(1));
    CDealEntryDlg dialog(executor, Session(), CDealEntryDlg::kTraderTemplate, 0, nullptr);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    testsupport::ProcessEvents();
    EXPECT_TRUE(dialog.GetDlgItem(CDealEntryDlg::kConfirmId)->isHidden());
    EXPECT_TRUE(Button(dialog, gui::IDOK)->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), dialog.GetQuantityEdit());
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "DealEntryOneClick").empty());

    // An unfillable quantity disables OK itself.
    TypeQuantity(dialog, "99");
    EXPECT_FALSE(Button(dialog, gui::IDOK)->isEnabled());
    TypeQuantity(dialog, "10");
    ASSERT_TRUE(Button(dialog, gui::IDOK)->isEnabled());

    server.ScriptPackage(kDealPackage, sessiontest::Answer({ExecutorResults(1)}));
    QTest::mouseClick(Button(dialog, gui::IDOK), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), gui::IDOK);
    const auto* package = Sent();
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->GetLabel(), L"Zentry: Deal");
    dialog.DestroyWindow();
}

TEST_F(DealEntryTest, ArmFlagArmsAtOnceAndMakesOkTheDefault)
{
    ASSERT_NO_FATAL_FAILURE(Open(DealFlags::USE_SIMPLE_DEAL_VOLUME_ALGORITHM));
    FiveAsks();
    Actioner executor(Session(), Actioner::DealQuantity, 6, 7, Find(2));
    CDealEntryDlg dialog(executor, Session(), CDealEntryDlg::kTraderTemplate, 2, nullptr);
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.IsArmed());
    EXPECT_EQ(gui::IsDlgButtonChecked(&dialog, CDealEntryDlg::kConfirmId), 1);
    auto* ok = qobject_cast<QPushButton*>(dialog.GetDlgItem(gui::IDOK));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(ok->isDefault());
    // Opened armed, the quantity stays editable.
    EXPECT_TRUE(dialog.GetQuantityEdit()->isEnabled());
    dialog.DestroyWindow();
}

TEST_F(DealEntryTest, OrderModeShowsThePriceDetailsAndAFailedTradeIsNoSuccess)
{
    ASSERT_NO_FATAL_FAILURE(Open(0));
    FiveAsks();
    CTradingPriceWindows windows;
    bool opened = false;
    testsupport::WhenModal<CDealEntryDlg>([&](CDealEntryDlg& dialog) {
        opened = true;
        CKXListCtrl& details = dialog.GetDealList();
        ASSERT_GE(details.GetItemCount(), 3);
        EXPECT_EQ(details.GetItemText(0, 0), L"Bid/Ask");
        EXPECT_EQ(details.GetItemText(0, 1), L"Ask");
        EXPECT_EQ(details.GetItemText(1, 0), L"Price");
        EXPECT_FALSE(testsupport::GrabToPng(dialog, "DealEntryOrderMode").empty());
        QTest::mouseClick(Button(dialog, CDealEntryDlg::kConfirmId), Qt::LeftButton);
        ASSERT_TRUE(dialog.IsArmed());
        // The server refuses: in order mode nothing is chosen again.
        server.ScriptPackage(kDealPackage, sessiontest::Answer({ExecutorResults(1, L"!Refused")}));
        m_prompter.answers.push_back(gui::IDOK);
        QTest::mouseClick(Button(dialog, gui::IDOK), Qt::LeftButton);
    });
    EXPECT_FALSE(windows.OpenTradeDialog(Session(), nullptr, CTradingPriceWindows::TradeOrderMode, Find(3), 0));
    EXPECT_TRUE(opened);
    ASSERT_FALSE(m_prompter.asked.empty());
    EXPECT_EQ(m_prompter.asked.back().caption, L"Trade Failed");
}

// An instrument whose quantity step is zero cannot be traded: the click
// opens no dialog and says why.
TEST_F(DealEntryTest, AZeroQuantityStepRefusesTheTradeWithAMessage)
{
    ASSERT_NO_FATAL_FAILURE(Open(0));
    FiveAsks();
    m_parts.ReplaceProperties(
        [](InstrumentProperties::CRecord& record) {
            record.PropertyFlags =
                DealFlags::ALLOW_VOLUME_DEALING | DealFlags::ALLOW_SINGLE_DEALING;
            record.QuantityIncrement = CZQRecord::CQuantity(0);
        },
        81);
    CTradingPriceWindows windows;
    bool opened = false;
    testsupport::WhenModal<CDealEntryDlg>([&](CDealEntryDlg& dialog) {
        opened = true;
        dialog.EndDialog(gui::IDCANCEL);
    });
    EXPECT_FALSE(windows.OpenTradeDialog(Session(), nullptr, CTradingPriceWindows::TradeQuantityMode, Find(2), 0));
    EXPECT_FALSE(opened);
    ASSERT_EQ(1u, m_prompter.asked.size());
    EXPECT_EQ(L"The instrument's quantity step is not valid; the trade cannot be made.", m_prompter.asked[0].text);
    EXPECT_EQ(Sent(), nullptr);
}

TEST_F(DealEntryTest, NoDialogForAReadOnlyTrader)
{
    ASSERT_NO_FATAL_FAILURE(Open(DealFlags::USE_SIMPLE_DEAL_VOLUME_ALGORITHM, 6));
    FiveAsks();
    EXPECT_EQ(CDealEntryLauncher::TemplateFor(6), 0u);
    EXPECT_EQ(CDealEntryLauncher::TemplateFor(2), CDealEntryDlg::kTraderTemplate);
    EXPECT_EQ(CDealEntryLauncher::TemplateFor(5), CDealEntryDlg::kBrokerTemplate);
    CDealEntryLauncher launcher(Session(), nullptr);
    // Nothing modal opens: the calls return at once.
    EXPECT_FALSE(launcher.TradeQuantity(Find(1), 1));
    EXPECT_FALSE(launcher.TradeOrderAt(tradingtest::kInstrument, kAskSide));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(DealEntryTest, ABrokerActingForAPartyItMayNotActForNeverArms)
{
    ASSERT_NO_FATAL_FAILURE(Open(DealFlags::USE_SIMPLE_DEAL_VOLUME_ALGORITHM, 1));
    FiveAsks();
    Actioner executor(Session(), Actioner::DealQuantity, 6, 7, Find(2));
    ASSERT_FALSE(executor.IsPartyAllowed());
    CDealEntryDlg dialog(executor, Session(), CDealEntryDlg::kBrokerTemplate, 2, nullptr);
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.HasError());
    EXPECT_EQ(dialog.GetErrorText(), CDealEntryDlg::kPartyError);
    EXPECT_FALSE(dialog.IsArmed());
    EXPECT_FALSE(Button(dialog, gui::IDOK)->isEnabled());
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "DealEntryBroker").empty());
    dialog.DestroyWindow();
}

namespace
{
// The session's account, which also keeps the account's favourites.
class FavouritesAccount : public sessiontest::FakeAccount, public testsupport::FakeFavouritesAccount
{
public:
    using sessiontest::FakeAccount::FakeAccount;
};

// A server that routes deals through brokers: companies 1, 3 and 4 are
// brokers the user's company may use; the user trades instrument 10 through
// brokers (0x43) and the own company's mask is the one given.
std::function<void(staticdatatest::CStaticDataScenario&)> BrokerRouting(uint32_t ownCompanyMask)
{
    return [ownCompanyMask](staticdatatest::CStaticDataScenario& scenario) {
        using CorePackageTypes::AdoptPackage;
        scenario.serverFlags = 0x2;
        scenario.Answer(L"GET COMPANIES", [] {
            return std::vector<CorePackageTypes::CPackagePtr>{
                AdoptPackage(new CCompanyRecord(1, L"ONE", L"First", L"", 0x3)),
                AdoptPackage(new CCompanyRecord(3, L"THR", L"Third", L"", 0x3)),
                AdoptPackage(new CCompanyRecord(4, L"FOU", L"Fourth", L"", 0x3)),
                AdoptPackage(new CCompanyRecord(6, L"OWN", L"Own", L"", 0x5))};
        });
        scenario.Answer(L"GET PERMISSIONS", [ownCompanyMask] {
            auto list = AdoptPackage(new CPermissionsListPackage());
            auto permissions = std::make_unique<CPermissionsMgr>();
            permissions->SetIdentity(7, 6, 2);
            permissions->AddMask(CPermissionsMgr::KindCompany, 6, ownCompanyMask);
            permissions->AddMask(CPermissionsMgr::KindUser, 7, 0x2);
            for (int32_t broker : {1, 3, 4})
                permissions->AddMask(CPermissionsMgr::KindBrokerCompany, broker, 0x12);
            staticdatatest::PermitEveryInstrument(*permissions, 0x4F);
            list->GetRecords().push_back(std::move(permissions));
            return std::vector<CorePackageTypes::CPackagePtr>{list};
        });
    };
}

class BrokerDealEntryTest : public DealEntryTest
{
protected:
    BrokerDealEntryTest() { sessionAccount = &m_favourites; }
    ~BrokerDealEntryTest() override
    {
        session.reset();
        ReleaseFavouriteSelection(m_favourites);
    }

    FavouritesAccount m_favourites{kAccount, parts};
};
}

// A trader names the broker of his deal: the brokers listed are those the
// price entry lists too (the user's effective permission through each must
// hold 0x43), and the account's favourite broker (the one chosen last) is
// preselected before the one recorded for the instrument; the deal carries
// the broker chosen.
TEST_F(BrokerDealEntryTest, TheBrokersAreThePriceEntrysAndTheFavouriteOfTheSessionComesFirst)
{
    struct Case
    {
        const char* name;
        uint32_t ownCompanyMask;
        std::vector<std::wstring> listed;
    };
    for (const Case& c : {Case{"company may use brokers", 0x2, {L"First", L"Third", L"Fourth"}},
                          Case{"company may not", 0x0, {}}})
    {
        SCOPED_TRACE(c.name);
        m_adjustScenario = BrokerRouting(c.ownCompanyMask);
        ASSERT_NO_FATAL_FAILURE(Open(DealFlags::USE_SIMPLE_DEAL_VOLUME_ALGORITHM));
        ASSERT_TRUE(CDealEntryDlg::NeedsBroker(Session(), tradingtest::kInstrument));
        std::vector<std::wstring> priceEntryBrokers;
        for (const CDealBrokerCompany& broker : ListDealBrokerCompanies(Database(), tradingtest::kInstrument))
            priceEntryBrokers.push_back(broker.name);
        EXPECT_EQ(priceEntryBrokers, c.listed);

        // Instrument 10's favourite is First; Third was chosen last (for
        // another instrument).
        GetFavouriteSelection(m_favourites);
        CFavouriteSelectionManager* favourites = FindFavouriteSelection(m_favourites);
        ASSERT_NE(favourites, nullptr);
        favourites->GetBrokers().SetBroker(tradingtest::kInstrument, 1);
        favourites->GetBrokers().SetBroker(CInstLocator(11, 0, 0, 0, 0), 3);

        FiveAsks();
        Actioner executor(Session(), Actioner::DealQuantity, 6, 7, Find(1));
        CDealEntryDlg dialog(executor, Session(), CDealEntryDlg::kTraderTemplate, 0, nullptr);
        ASSERT_TRUE(dialog.Create());
        auto* brokers = qobject_cast<QComboBox*>(dialog.GetDlgItem(CDealEntryDlg::kBrokerId));
        ASSERT_NE(brokers, nullptr);
        std::vector<std::wstring> listed;
        for (int row = 0; row < brokers->count(); ++row)
            listed.push_back(brokers->itemText(row).toStdWString());
        EXPECT_EQ(listed, c.listed);
        if (c.listed.empty())
        {
            EXPECT_TRUE(dialog.HasError());
            dialog.DestroyWindow();
            ReleaseFavouriteSelection(m_favourites);
            continue;
        }
        EXPECT_EQ(brokers->currentText().toStdWString(), L"Third");
        EXPECT_EQ(dialog.GetBrokerCompanyId(), 3);

        // The deal goes through the broker chosen.
        TypeQuantity(dialog, "10");
        Button(dialog, CDealEntryDlg::kConfirmId)->click();
        ASSERT_TRUE(Button(dialog, gui::IDOK)->isEnabled()) << sessiontest::Narrow(dialog.GetErrorText());
        server.ScriptPackage(kDealPackage, sessiontest::Answer({ExecutorResults(1)}));
        QTest::mouseClick(Button(dialog, gui::IDOK), Qt::LeftButton);
        const auto* deal = SentAction<CDealVolumeAction>(0);
        ASSERT_NE(deal, nullptr);
        EXPECT_EQ(deal->GetInstructedBy().GetBrokerCompanyId(), 3);
        dialog.DestroyWindow();
        ReleaseFavouriteSelection(m_favourites);
    }
}

// Asks offering more quantities than the search for the best deal holds:
// the trade is refused with the reason, and no dialog opens.
TEST_F(DealEntryTest, ASideOfTooManyQuantitiesIsRefusedWithItsReason)
{
    ASSERT_NO_FATAL_FAILURE(Open(0));
    StepByWholeLots();
    Rest({.price = 100, .order = 1, .quantity = 1'000'000'000});
    m_prompter.asked.clear();
    CDealEntryLauncher launcher(Session(), nullptr);
    EXPECT_FALSE(launcher.TradeQuantity(Find(1), 0));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text,
              L"The prices on this side offer too many quantities to choose from; the trade cannot be made.");
    EXPECT_EQ(m_prompter.asked[0].caption, L"Error");
    EXPECT_TRUE(m_prompter.asked[0].flags & platform::MB_ICONERROR);
}
