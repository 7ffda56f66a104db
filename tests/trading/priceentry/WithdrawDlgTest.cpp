// The withdraw dialog against the scripted trading server.

#include "tests/trading/priceentry/TradingToolsServer.h"
#include "session/ComsProgressPackage.h"
#include "trading/priceentry/WithdrawDlg.h"

namespace
{
using namespace toolstest;

class WithdrawDialog : public TradingToolsServer
{
protected:
    QComboBox& Combo(CWithdrawDlg& dialog, int id) { return *dynamic_cast<QComboBox*>(dialog.GetDlgItem(id)); }
};
}

TEST_F(WithdrawDialog, ATraderOnOneServerWithdrawsForHisOwnAccount)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAs(2));
    CWithdrawDlg dialog(nullptr, core->GetSessionCollection(), nullptr);
    ASSERT_TRUE(dialog.Create());
    // One server: no choice, and no "<All Servers>".
    EXPECT_EQ(Texts(Combo(dialog, CWithdrawDlg::kServerCombo)), std::vector<std::wstring>{L"Ann"});
    EXPECT_FALSE(Combo(dialog, CWithdrawDlg::kServerCombo).isEnabled());
    // His own company, fixed; his own account chosen.
    EXPECT_EQ(Texts(Combo(dialog, CWithdrawDlg::kCompanyCombo)), std::vector<std::wstring>{L"Own"});
    EXPECT_FALSE(Combo(dialog, CWithdrawDlg::kCompanyCombo).isEnabled());
    EXPECT_EQ(Texts(Combo(dialog, CWithdrawDlg::kUserCombo)),
              (std::vector<std::wstring>{L"<All Users>", L"<My Account>"}));
    EXPECT_EQ(Combo(dialog, CWithdrawDlg::kUserCombo).currentIndex(), 1);
    dialog.show();
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "WithdrawDlgTrader").empty());

    server.ScriptPackage(kMultiAction, sessiontest::Answer({sessiontest::Results({L"done", L"done"})}));
    dialog.SendCommand(CWithdrawDlg::kWithdrawButton, gui::BN_CLICKED);
    EXPECT_EQ(dialog.result(), CWithdrawDlg::kWithdrawButton);
    // His own user id as owner, withdrawn.
    // One matcher action per transaction engine.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"upd c6 o7", "upd c6 o7"}));
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(WithdrawDialog, ABrokerChoosesAmongTheTradingCompaniesAndTheirTraders)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAs(1));
    server.ScriptAlways(L"GET ALL PRICES", sessiontest::Answer({Prices()}));
    std::wstring error;
    ASSERT_TRUE(session->SetFocus(CUserId(1, 9), error)) << sessiontest::Narrow(error);
    ASSERT_NO_FATAL_FAILURE(ConnectSecond(1));
    CWithdrawDlg dialog(nullptr, core->GetSessionCollection(), nullptr);
    ASSERT_TRUE(dialog.Create());
    // Two broker servers: a choice, but no "<All Servers>" without traders.
    EXPECT_EQ(Texts(Combo(dialog, CWithdrawDlg::kServerCombo)), (std::vector<std::wstring>{L"Ann", L"Bob"}));
    EXPECT_TRUE(Combo(dialog, CWithdrawDlg::kServerCombo).isEnabled());
    // Every trading company (flag 0x1), whether or not he may act for it;
    // the chosen company's traders and read-only traders.
    EXPECT_EQ(Texts(Combo(dialog, CWithdrawDlg::kCompanyCombo)),
              (std::vector<std::wstring>{L"First", L"Third", L"Own"}));
    EXPECT_EQ(Combo(dialog, CWithdrawDlg::kCompanyCombo).currentText().toStdWString(), L"First");
    EXPECT_EQ(Texts(Combo(dialog, CWithdrawDlg::kUserCombo)),
              (std::vector<std::wstring>{L"<All Users>", L"user8", L"user9"}));
    // The trader in focus is chosen.
    EXPECT_EQ(Combo(dialog, CWithdrawDlg::kUserCombo).currentText().toStdWString(), L"user9");
    dialog.show();
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "WithdrawDlgBroker").empty());

    // A refusal keeps the dialog open with the choices as they were.
    server.ScriptPackage(kMultiAction, sessiontest::Answer({sessiontest::Results({L"!Not now", L"!Not now"})}));
    dialog.SendCommand(CWithdrawDlg::kDeleteButton, gui::BN_CLICKED);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text.rfind(L"Could not withdraw prices from Ann: ", 0), 0u)
        << sessiontest::Narrow(prompter.asked[0].text);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Combo(dialog, CWithdrawDlg::kUserCombo).currentText().toStdWString(), L"user9");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"del c1 o9", "del c1 o9"}));

    // "<All Users>" of the chosen company.
    server.ScriptPackage(kMultiAction, sessiontest::Answer({sessiontest::Results({L"done", L"done"})}));
    Combo(dialog, CWithdrawDlg::kUserCombo).setCurrentIndex(0);
    dialog.SendCommand(CWithdrawDlg::kUserCombo, gui::CBN_SELCHANGE);
    dialog.SendCommand(CWithdrawDlg::kWithdrawButton, gui::BN_CLICKED);
    EXPECT_EQ(dialog.result(), CWithdrawDlg::kWithdrawButton);
    EXPECT_EQ(Sent().back(), "upd c1");

    // A company he may not act for lists its trader as well.
    Combo(dialog, CWithdrawDlg::kCompanyCombo).setCurrentIndex(1);
    dialog.SendCommand(CWithdrawDlg::kCompanyCombo, gui::CBN_SELCHANGE);
    EXPECT_EQ(Texts(Combo(dialog, CWithdrawDlg::kUserCombo)), (std::vector<std::wstring>{L"<All Users>", L"user12"}));
}

TEST_F(WithdrawDialog, AllServersForTradersAndTheirCollectedFailures)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAs(2));
    ASSERT_NO_FATAL_FAILURE(ConnectSecond(2));
    CWithdrawChoices choices(core->GetSessionCollection(), 2);
    ASSERT_TRUE(choices.FillServers());
    EXPECT_EQ(choices.Servers().entries.size(), 3u);
    EXPECT_EQ(choices.Servers().entries[2].text, L"<All Servers>");
    choices.SelectServer(2);
    EXPECT_EQ(choices.Companies().entries[0].text, L"<My Companies>");
    EXPECT_FALSE(choices.Companies().enabled);
    EXPECT_EQ(choices.Users().entries[1].text, L"<My Trading Accounts>");
    EXPECT_EQ(choices.Users().selected, 1);

    server.ScriptPackage(kMultiAction, sessiontest::Answer({sessiontest::Results({L"!Busy", L"!Busy"})}));
    server.ScriptPackage(kMultiAction, sessiontest::Answer({sessiontest::Results({L"done", L"done"})}));
    std::wstring message;
    EXPECT_FALSE(choices.Withdraw(true, message));
    EXPECT_EQ(message.rfind(L"Could not delete prices from one or more servers:\n   * Ann: ", 0), 0u)
        << sessiontest::Narrow(message);
    EXPECT_EQ(message.find(L"Bob"), std::wstring::npos);
}

TEST_F(WithdrawDialog, TheLastServerDroppingEndsTheDialog)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAs(2));
    CWithdrawDlg dialog(nullptr, core->GetSessionCollection(), nullptr);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    server.DropConnections();
    // Said once the notice is over, from the window's loop: no box runs a
    // loop inside the notice.
    ASSERT_TRUE(DispatchUntil([&] {
        const bool told = !prompter.asked.empty();
        testsupport::ProcessEvents();
        EXPECT_FALSE(told);
        return !prompter.asked.empty();
    }));
    EXPECT_EQ(prompter.asked[0].text, CWithdrawDlg::kNoServers);
    EXPECT_EQ(prompter.asked[0].caption, L"Withdraw");
    EXPECT_EQ(dialog.result(), gui::IDCANCEL);
    EXPECT_FALSE(dialog.isVisible());
}

// The account going says so once: its session's removal and every notice
// after it find no server, yet one box ends the dialog.
TEST_F(WithdrawDialog, TheLastServerGoingSaysSoOnce)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAs(2));
    CWithdrawDlg dialog(nullptr, core->GetSessionCollection(), nullptr);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    const auto connector = static_cast<uint32_t>(session->GetConnectorId().Get());
    core->GetSessionCollection().RemoveSession(*session);
    core->GetSessionCollection().PublishConnectionProgress(
        CComsProgressPackage(connector, CComsProgressPackage::ConnectionClosed));
    testsupport::ProcessEvents();
    testsupport::ProcessEvents();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, CWithdrawDlg::kNoServers);
    EXPECT_EQ(dialog.result(), gui::IDCANCEL);
    EXPECT_FALSE(dialog.isVisible());
}

// A read-only trader's session is listed as a trader's: his own company,
// his own account.
TEST_F(WithdrawDialog, AReadOnlyTraderWithdrawsForHisOwnAccount)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAs(6));
    EXPECT_TRUE(HasWithdrawableSession(core->GetSessionCollection()));
    CWithdrawChoices choices(core->GetSessionCollection(), 1);
    ASSERT_TRUE(choices.FillServers());
    ASSERT_EQ(choices.Servers().entries.size(), 1u);
    EXPECT_EQ(choices.Servers().entries[0].text, L"Ann");
    ASSERT_EQ(choices.Companies().entries.size(), 1u);
    EXPECT_EQ(choices.Companies().entries[0].text, L"Own");
    EXPECT_FALSE(choices.Companies().enabled);
    EXPECT_EQ(choices.Users().entries[choices.Users().selected].text, L"<My Account>");
}

// A broker on a server without trading companies has no company to choose:
// withdrawing sends nothing (a request without company and owner would reach
// every price on the server) and says why.
TEST_F(WithdrawDialog, ABrokerWithoutATradingCompanySendsNothing)
{
    adjustScenario = [](staticdatatest::CStaticDataScenario& scenario) {
        scenario.Answer(L"GET COMPANIES", [] {
            return std::vector<CorePackageTypes::CPackagePtr>{
                CorePackageTypes::AdoptPackage(new CCompanyRecord(6, L"OWN", L"Own", L"", 0x4))};
        });
    };
    ASSERT_NO_FATAL_FAILURE(ConnectAs(1));
    CWithdrawDlg dialog(nullptr, core->GetSessionCollection(), nullptr);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    EXPECT_TRUE(Texts(Combo(dialog, CWithdrawDlg::kCompanyCombo)).empty());
    for (const int button : {CWithdrawDlg::kWithdrawButton, CWithdrawDlg::kDeleteButton})
    {
        prompter.asked.clear();
        dialog.SendCommand(button, gui::BN_CLICKED);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text,
                  L"Could not withdraw prices from Ann: " + std::wstring(CWithdrawChoices::kNoCompany));
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_TRUE(Sent().empty());
}

// The last server drops while the refusal's box is up: once it is
// answered, the dialog says there is no server left and ends, once.
TEST_F(WithdrawDialog, TheLastServerDroppingWhileARefusalIsShownEndsTheDialog)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAs(2));
    CWithdrawDlg dialog(nullptr, core->GetSessionCollection(), nullptr);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    server.ScriptPackage(kMultiAction, sessiontest::Answer({sessiontest::Results({L"!Not now", L"!Not now"})}));
    prompter.whileAsked = [&] {
        server.DropConnections();
        EXPECT_TRUE(DispatchUntil([&] { return !session->IsConnected(); }));
    };
    dialog.SendCommand(CWithdrawDlg::kWithdrawButton, gui::BN_CLICKED);
    ASSERT_TRUE(DispatchUntil([&] {
        testsupport::ProcessEvents();
        return prompter.asked.size() >= 2;
    }));
    testsupport::ProcessEvents();
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].text.rfind(L"Could not withdraw prices from Ann: ", 0), 0u);
    EXPECT_EQ(prompter.asked[1].text, CWithdrawDlg::kNoServers);
    EXPECT_EQ(dialog.result(), gui::IDCANCEL);
    EXPECT_FALSE(dialog.isVisible());
}
