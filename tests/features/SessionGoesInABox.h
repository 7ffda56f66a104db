#pragma once
// The fixture of the tables whose flows an account leaves while one of them
// waits in a question box or a dialog, as a disconnect command from the
// server handled in that box's loop does; the user then answers as a user
// would. For every flow: nothing more reaches any server, nothing freed is
// touched (the sanitisers watch), the window says what happened, and the
// session that went is freed once no nested loop runs.
//
// The sessions are real trading sessions logged in to scripted trading
// servers serving a scenario; their account retires them as an account
// does, into the client core's holding list.

#include "actions/FailedActionResult.h"
#include "actions/MultiActionRecord.h"
#include "actions/MultiActionResults.h"
#include "app/accounts/ChangePasswordDlg.h"
#include "features/instruments/PriceMenuHandler.h"
#include "grid/interests/GroupCtrlInterest.h"
#include "grid/interests/InterestContext.h"
#include "grid/objects/ZentryPrice.h"
#include "packages/ModulePackageKinds.h"
#include "packages/VRGatewayPackage.h"
#include "packages/ZentryDisconnectCommand.h"
#include "platform/threads/NestedLoop.h"
#include "session/RetiredSessions.h"
#include "settings/GeneralSettings.h"
#include "settings/PriceColourSettings.h"
#include "tests/actions/StartUpKinds.h"
#include "tests/support/TestSubscriptions.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/TestInstSelectionPane.h"
#include "tests/trading/marketevents/MarketEventWindowsTesting.h"
#include "trading/dealentry/DealEntryDlg.h"
#include "trading/dealentry/DealPropertiesModel.h"
#include "trading/marketevents/MarketEventStatusDlg.h"
#include "trading/ordermgmt/OrderManagementCore.h"
#include "trading/priceentry/DefaultsData.h"
#include "trading/priceentry/DefaultsDlg.h"
#include "trading/priceentry/PriceEntryDlg.h"
#include "trading/priceentry/PriceEntryWindows.h"
#include "ui/edits/NumEditWnd.h"
#include "records/DealRecord.h"
#include "ui/lists/KXTreeCtrl.h"
#include "ui/lists/InstrumentTreeServices.h"
#include "trading/priceentry/AttributesDefaults.h"
#include "settings/PersistableDetails.h"
#include "pricefmt/DataTypeDefString.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "pricefmt/DataTypeDefCollection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace sessiongoestest
{
using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::CServerSession;

constexpr const wchar_t* kGone = L"The account has disconnected.";
const CInstLocator kBund(5, 0, 0, 0, 0);

// The account of a session as the tests' flows see it: a disconnect retires
// its session into the core's holding list, as the program's accounts do.
class CRetiringAccount : public sessiontest::FakeAccount
{
public:
    CRetiringAccount(int32_t id, sessiontest::Journal& journal, std::unique_ptr<CClientCore>& core)
        : FakeAccount(id, journal), m_core(core)
    {
    }
    void Disconnect() override
    {
        FakeAccount::Disconnect();
        if (m_core)
            m_core->GetRetiredSessions().Retire(std::move(session));
    }

    std::unique_ptr<COrdoSession> session;

private:
    std::unique_ptr<CClientCore>& m_core;
};

// The password dialog a session's login step asks for, as the program runs
// it: the real dialog, modal, with the step the flow gives working it.
class CPasswordDialogHooks : public sessiontest::FakeUserInterface
{
public:
    using FakeUserInterface::FakeUserInterface;
    bool RunChangePasswordDialog(Zentry::ServerConnection::ISessionProgress&, COrdoSession& session,
                                 const std::wstring& oldPassword, bool demanded) override
    {
        COrdoSession::COrdoPasswordChange change(session);
        CChangePasswordDlg dialog(nullptr, change, oldPassword, demanded);
        if (step)
            QTimer::singleShot(0, &dialog, [this, &dialog] { step(dialog); });
        return dialog.DoModal() == gui::IDOK;
    }
    std::function<void(CChangePasswordDlg&)> step;
};

// Bounds a flow in time: once the time is up the row fails, and every modal
// window still open is cancelled, again and again, until the flow returns,
// so that a flow which waits in a dialog no step of the row answers (a
// wizard run over a session it should not have) fails its row instead of
// hanging it.
class CFlowDeadline
{
public:
    explicit CFlowDeadline(std::chrono::milliseconds after)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (!m_expired)
            {
                m_expired = true;
                ADD_FAILURE() << "the flow did not end within its time; its open dialogs are cancelled";
                m_timer.setSingleShot(false);
                m_timer.start(50);
            }
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        m_timer.start(after);
    }

private:
    QTimer m_timer;
    bool m_expired = false;
};

// Polls for a modal dialog of the type while the token lives, and works it
// once it runs: a step for a dialog that never opens ends with its row.
// A dialog other than the one given (it is the top modal window again once a
// dialog or a box over it closes, while a flow still works in it).
template <typename Dialog>
void WhenModalWhile(std::weak_ptr<void> token, std::function<void(Dialog&)> step, QPointer<QWidget> besides = nullptr)
{
    QTimer::singleShot(10, [token, step, besides] {
        if (token.expired())
            return;
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog && dialog != besides.data())
            step(*dialog);
        else
            WhenModalWhile<Dialog>(token, step, besides);
    });
}

inline void Click(QWidget* control)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->click();
}

// The user's stored additional terms for the instruments of the server's
// formats (3 and 3), for both sides, saved when the term format was another
// (1): they no longer fit. The store is the process-wide one until reset.
inline void StoreStaleTermsDefaults(const testsupport::TempDir& folder, int32_t account)
{
    CDataTypeDefContainer format;
    format.SetFormatId(3);
    PrcFmt::CAttribValsCollection stale(PrcFmt::CDataTypeDefCollection(format, format), false);
    stale.GetEntry(0).formatId = 1;
    CAttributesDefaultsMap map;
    for (const int32_t side : {1, 2})
        map.emplace(CAttributesDefaultsKey{3, 3, side, account}, stale);
    auto store = std::make_unique<CAttributesDefaults>(folder.Path().wstring(), L"");
    CPersistableDetails details(L"Defaults");
    details.SetBytes(store->GetPersistName(), WriteAttributesDefaultsStream(map));
    store->Load(details);
    ASSERT_EQ(store->GetMap().size(), 2u);
    CAttributesDefaults::ResetInstance(std::move(store));
}

// A Bund deal as the server pushed it to be updated, made when the
// instrument's price format (3) still had a text field: its additional
// terms no longer fit.
inline CDealRecord DealWithOutdatedTerms()
{
    CDealRecord deal;
    deal.SetInstLocator(kBund);
    deal.SetInstrumentName(L"Bund Future");
    deal.SetSideAndPrice(1, Quintrel_Numeric::CPrecisionDouble(-99, 0));
    deal.SetQuantityAndUnit(Quintrel_Numeric::CPrecisionDouble(5, 0), L"");
    CDataTypeDefContainer term;
    term.SetFormatId(3);
    CDataTypeDefContainer primary;
    primary.SetFormatId(3);
    primary.AddDefinition(std::make_unique<CDataTypeDefString>());
    deal.SetAttributeValues(PrcFmt::CAttribValsCollection(PrcFmt::CDataTypeDefCollection(term, primary), false));
    return deal;
}

// The deal editor's inputs to update the deal (as target) over the session.
inline CDealPropertiesModel::CInputs UpdateInputs(COrdoSession& session, const CDealRecord& deal, CDealRecord& target)
{
    CDealPropertiesModel::CInputs inputs;
    inputs.mode = CDealPropertiesModel::ModeUpdate;
    inputs.database = &session.GetTradingDB();
    inputs.prior = &deal;
    target = deal;
    inputs.target = &target;
    inputs.sessionKey = session.GetConnectorId().Get();
    return inputs;
}

// The tree item of the instrument's node of that kind of period (the deal
// editor's instrument picker's tree), or null.
inline gui::HTREEITEM FindPeriodKind(IInstrumentTreeServices& trees, CKXTreeCtrl& tree, uint32_t instrument,
                                     uint32_t kind, gui::HTREEITEM item)
{
    for (; item; item = tree.GetNextSiblingItem(item))
    {
        CInstLocator locator;
        if (trees.GetInstrumentLocator(tree, item, locator) && locator.GetInstrumentId() == instrument &&
            locator.GetFlags() == kind)
            return item;
        if (gui::HTREEITEM below = FindPeriodKind(trees, tree, instrument, kind, tree.GetChildItem(item)))
            return below;
    }
    return nullptr;
}

class SessionGoesInABox;

struct CFlow
{
    const char* name;
    std::function<void(SessionGoesInABox&)> run;
};

// A failed row names its flow.
inline void PrintTo(const CFlow& flow, std::ostream* out) { *out << flow.name; }

class SessionGoesInABox : public ::testing::TestWithParam<CFlow>
{
public:
    static constexpr int32_t kAccounts[2] = {7, 8};

    SessionGoesInABox()
    {
        testsupport::EnsureGuiApplication();
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        actionstest::RegisterStartUpKinds();
        recordstest::EnsureDealRecordTypes();
        recordstest::EnsurePriceRecordTypes();
        recordstest::EnsureInstrumentPropertyTypes();
        RegisterMarketEventActions();
        CorePackageTypes::RegisterPackageKind<CoreActionTypes::CMultiActionRecord>(packages);
        CorePackageTypes::RegisterPackageKind<CMultiActionResults>(packages);
        CorePackageTypes::RegisterPackageKind<CZentryDisconnectCommand>(packages);
        RegisterStaticDataPackageKinds(packages);
        RegisterInstCollectionPackageKinds(packages);
        RegisterTradingStaticDataPackages(packages);
        RegisterMarketEventPackages(packages);
        // The order tracking and history lists, as the program's module has
        // them.
        CorePackageTypes::RegisterModulePackageKinds(packages);
        for (testsupport::ScriptedTradingServer& server : servers)
        {
            testsupport::RegisterScenarioServerKinds(server);
            CorePackageTypes::RegisterPackageKind<CoreActionTypes::CMultiActionRecord>(server.GetFactory());
            CorePackageTypes::RegisterPackageKind<CVRAddUpstreamAccountPackage>(server.GetFactory());
            EXPECT_TRUE(server.Start());
        }
        platform::SetMenuPlatform(&menus);
        // The prices of instrument 5 are kept.
        SetClientInstLocSubscriptions(&subscriptions);
        general.SetWarnWhenCrossingMarket(true);
        core = std::make_unique<CClientCore>(
            delayed,
            [this](IStorePackages& store) {
                auto made = std::make_unique<CClientConnectionMgr>(
                    L"Zentry", 3, store, packages, CClientConnectionParams::kClientVersion, manifests,
                    [](CSessionLocator, const CServerLoginResponse&, CSessionContext&) {
                        static CDefaultClientNegotiationObserver observer;
                        return observer.Negotiate(CapabilityManifest::CManifest());
                    });
                made->SetConnectionLog(&log);
                return made;
            },
            [this](CClientPackageStorage&) { return std::make_unique<sessiontest::FakeChatCollection>(journal); },
            CClientCore::CCollectionServices{processor, durations, userInterface, nullptr});
    }

    ~SessionGoesInABox() override
    {
        for (CRetiringAccount& account : accounts)
            account.session.reset();
        core.reset();
        platform::SetResourcePackage(nullptr);
        platform::SetMenuPlatform(nullptr);
        SetClientInstLocSubscriptions(nullptr);
    }

    // The account logs in to its server, which serves the scenario's lines
    // after instruments 5 "Bund Future" (tradable, an offer at 99 resting)
    // and 6 "Bobl Future", and starts its session.
    void Start(size_t index, const std::string& lines = "")
    {
        ASSERT_NO_FATAL_FAILURE(Connect(index, lines));
        ASSERT_NO_FATAL_FAILURE(StartSession(index));
    }

    // The account's logged-in session starts and loads its prices.
    void StartSession(size_t index)
    {
        CRetiringAccount& account = accounts[index];
        sessiontest::RecordingProgress progress;
        try
        {
            account.session->Start(progress);
        }
        catch (const std::exception& e)
        {
            FAIL() << sessiontest::Narrow(GetExceptionMessage(e));
        }
        account.session->AfterStart();
        COrdoSession& started = *account.session;
        ASSERT_TRUE(DispatchUntil([&started] { return !started.ArePricesLoaded(); }));
    }

    // The account's session, logged in to its server; not started.
    void Connect(size_t index, const std::string& lines = "")
    {
        std::string error;
        testsupport::ServerScenario& scenario = scenarios[index];
        ASSERT_TRUE(testsupport::ParseScenario("user ann secret\nright 34\n"
                                               "instrument 5 BUND \"Bund Future\"\n"
                                               "instrument 6 BOBL \"Bobl Future\"\n"
                                               "tradable 5\nprice 5 ask 99 10\n" +
                                                   lines,
                                               scenario, error))
            << error;
        testsupport::ServeScenario(servers[index], scenario, CSystemTime::Now());
        ASSERT_NO_FATAL_FAILURE(LogIn(index));
    }

    // The account's session logs in to its server again, as a reconnect
    // does: a new session under the same account key. What the server
    // receives from here on counts again, but for the new session's queries
    // of the server's clock, which a started session asks now and then.
    void Reconnect(size_t index)
    {
        ASSERT_NO_FATAL_FAILURE(LogIn(index));
        ASSERT_NO_FATAL_FAILURE(StartSession(index));
        m_marks[index] = servers[index].GetReceived().size();
        m_reconnection[index] = servers[index].GetConnectionsAccepted() - 1;
    }

    // A new session of the account logs in to its server.
    void LogIn(size_t index)
    {
        CRetiringAccount& account = accounts[index];
        account.name = index == 0 ? L"Ann" : L"Bob";
        account.session = std::make_unique<COrdoSession>(
            account, *core, delayed, COrdoSession::CServices{factory, settings, userInterface, &priceWindows});
        CServerSession::CServerDetails details;
        details.host = L"127.0.0.1";
        details.port = servers[index].Port();
        details.keepAliveSeconds = 120;
        std::wstring message;
        ASSERT_TRUE(account.session->Connect(L"Trading", details, false, nullptr, message))
            << sessiontest::Narrow(message);
    }

    COrdoSession& Session(size_t index) { return *accounts[index].session; }

    bool DispatchUntil(const std::function<bool()>& condition)
    {
        return testsupport::PumpUntil([this] { core->ProcessArrivedPackages(); }, condition);
    }

    // Inside a box's or dialog's loop: the account's server sends its
    // disconnect command, which the loop handles. From then on nothing may
    // reach any server.
    void GoInBox(size_t index)
    {
        EXPECT_GT(platform::NestedLoopDepth(), 0) << "the disconnect is to come inside a nested loop";
        COrdoSession* going = accounts[index].session.get();
        ASSERT_NE(going, nullptr);
        testsupport::ScriptedTradingServer& itsServer = servers[index];
        const int loggedIn = itsServer.GetLoggedInConnections();
        itsServer.Push(CorePackageTypes::AdoptPackage(new CZentryDisconnectCommand()));
        ASSERT_TRUE(DispatchUntil([this, index] { return !accounts[index].session; })) << Boxes();
        EXPECT_TRUE(going->IsRetired());
        EXPECT_TRUE(core->GetRetiredSessions().Holds(kAccounts[index]));
        // What the session sent before it went (a query of the server's
        // clock asked in the same dispatch, just before the disconnect
        // command) may still be on its way: the server has read it all once
        // it has seen the session's connection close. The window thread runs
        // nothing of the program meanwhile, so the mark below still counts
        // every send made after the disconnect.
        ASSERT_TRUE(
            itsServer.WaitUntil([&itsServer, loggedIn] { return itsServer.GetLoggedInConnections() < loggedIn; }))
            << "the going session's connection stayed open";
        for (size_t server = 0; server < 2; ++server)
            m_marks[server] = servers[server].GetReceived().size();
        m_gone = true;
    }

    // The account's server refuses the next actions package (a trade, a
    // deal) with "Refused".
    void RefuseActions(size_t index)
    {
        auto refused = CorePackageTypes::AdoptPackage(new CMultiActionResults());
        CMultiActionResult result;
        result.SetData(std::make_unique<CFailedActionResult>(L"!Refused"));
        refused->GetRecords().push_back(std::move(result));
        servers[index].ScriptPackage(CorePackageTypes::PackageKey(3, 40), sessiontest::Answer({refused}));
    }

    // What the servers received after the disconnect, as text.
    std::vector<std::string> SentAfterTheDisconnect() const
    {
        std::vector<std::string> sent;
        for (size_t server = 0; server < 2; ++server)
        {
            const auto received = servers[server].GetReceived();
            for (size_t i = m_marks[server]; i < received.size(); ++i)
            {
                const auto* command = dynamic_cast<const CorePackageTypes::CTSCommand*>(received[i].package.get());
                if (command && command->Command == L"GET GMT" && received[i].connection == m_reconnection[server])
                    continue;
                std::string text = "server " + std::to_string(server) + ": " +
                                   std::to_string(received[i].family) + "/" + std::to_string(received[i].typeId);
                if (command)
                    text += " " + sessiontest::Narrow(command->Command);
                sent.push_back(text);
            }
        }
        return sent;
    }

    bool Told(const std::wstring& text) const
    {
        for (const auto& asked : prompter.asked)
            if (asked.text.find(text) != std::wstring::npos)
                return true;
        return false;
    }
    std::string Boxes() const
    {
        std::string boxes;
        for (const auto& asked : prompter.asked)
            boxes += "[" + sessiontest::Narrow(asked.caption) + ": " + sessiontest::Narrow(asked.text) + "] ";
        return boxes;
    }

    bool Gone() const { return m_gone; }

    // The modal dialog on top, once it runs.
    template <typename Dialog> static Dialog* ModalDialog()
    {
        return dynamic_cast<Dialog*>(QApplication::activeModalWidget());
    }

    testsupport::ScriptedTradingServer servers[2]{testsupport::ScriptedTradingServer(dealstest::DealServerOptions()),
                                                  testsupport::ScriptedTradingServer(dealstest::DealServerOptions())};
    testsupport::ServerScenario scenarios[2];
    CorePackageTypes::CNetPackageFactory packages;
    CapabilityManifest::impl::CManifestManagerImpl manifests;
    sessiontest::QuietLog log;
    testsupport::FakeMonotonicClock clock;
    CClientCore::CDelayedActionMgr delayed{clock};
    sessiontest::Journal journal;
    Zentry::ServerConnection::CZentryServerActionProcessor processor;
    sessiontest::FakeColourDurations durations;
    CPasswordDialogHooks userInterface{journal};
    sessiontest::FakeSessionSettings settings;
    CTradingSessionParts parts;
    Zentry::ServerConnection::COrdoSessionFactory factory{parts};
    gui::CQtMenuPlatform menus;
    CTestSubscriptions subscriptions{1, {kBund}};
    testsupport::AnsweringPrompter prompter;
    kitfakes::CGroupTrees trees;
    CGeneralSettings general;
    // The price entry, run modally; the flow's step works it once it runs.
    std::function<void(CPriceEntryDlg&)> priceEntryStep;
    int priceEntries = 0;
    CPriceEntryWindowTools tools{CPriceEntryWindowTools::CServices{
        [this]() -> const CGeneralSettings& { return general; }, nullptr, nullptr, nullptr,
        [this](CPriceEntryDlg& dialog) {
            ++priceEntries;
            if (priceEntryStep)
                QTimer::singleShot(0, &dialog, [this, &dialog] { priceEntryStep(dialog); });
            return dialog.DoModal();
        }}};
    CSessionPriceEntryWindows priceWindows{tools, [this]() -> const CGeneralSettings& { return general; }};
    std::unique_ptr<CClientCore> core;
    CRetiringAccount accounts[2]{{kAccounts[0], journal, core}, {kAccounts[1], journal, core}};

private:
    size_t m_marks[2] = {};
    // The connection of a session logged in again, by server (-1: none).
    int m_reconnection[2] = {-1, -1};
    bool m_gone = false;
};
}
