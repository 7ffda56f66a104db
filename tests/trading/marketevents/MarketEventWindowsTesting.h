#pragma once
// What the market event window tests share: trading sessions of the real
// connection manager logged in to the scripted trading server serving a
// scenario (its users, rights, instruments and market events), the market
// events window over their session collection, and the dialogs the window
// runs made modeless so that the test can work them.

#include "tests/session/SessionServerFixture.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeSystemClock.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/tradingserver/scenario/ScenarioAnswers.h"
#include "tests/trading/deals/DealsTesting.h"
#include "tests/ui/KitFakes.h"

#include "packages/MarketEventActionFactory.h"
#include "packages/MarketEventPackages.h"
#include "packages/TradingStaticDataLists.h"
#include "prices/OrdoSessionFactory.h"
#include "prices/registry/ZentryServerActionProcessor.h"
#include "staticdata/instruments/InstCollectionListPackage.h"
#include "staticdata/tradingdb/StaticDataPackageKinds.h"
#include "platform/gui/QtWindow.h"
#include "platform/windowing/Menu.h"
#include "trading/TradingModule.h"
#include "trading/marketevents/ManageMarketEventsDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace marketeventwindowstest
{
using Zentry::ServerConnection::COrdoSession;

// The market events window whose dialogs the test works: each is made
// modeless and handed to the test instead of running its own loop.
class CTestEventsWindow : public CManageMarketEventsDlg
{
public:
    using CManageMarketEventsDlg::CManageMarketEventsDlg;

    std::function<int(gui::CDialog&)> onDialog;
    int dialogs = 0;

protected:
    int RunDialog(gui::CDialog& dialog) override
    {
        ++dialogs;
        if (!dialog.Create(this))
            return -1;
        return onDialog ? onDialog(dialog) : gui::IDCANCEL;
    }
};

class MarketEventWindows : public sessiontest::SessionServer
{
protected:
    static constexpr int32_t kSecondAccount = 8;

    MarketEventWindows()
        : SessionServer(dealstest::DealServerOptions(), [](testsupport::ScriptedTradingServer& scripted) {
              testsupport::RegisterScenarioServerKinds(scripted);
          })
    {
        testsupport::EnsureGuiApplication();
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        recordstest::EnsureDealRecordTypes();
        recordstest::EnsurePriceRecordTypes();
        recordstest::EnsureInstrumentPropertyTypes();
        RegisterMarketEventActions();
        RegisterStaticDataPackageKinds(packages);
        RegisterInstCollectionPackageKinds(packages);
        RegisterTradingStaticDataPackages(packages);
        RegisterMarketEventPackages(packages);
        serializers = [] {
            static CDefaultClientNegotiationObserver observer;
            return observer.Negotiate(CapabilityManifest::CManifest());
        };
        actionProcessor = &m_processor;
        platform::SetMenuPlatform(&m_menus);
    }
    ~MarketEventWindows() override
    {
        m_window.reset();
        m_second.reset();
        platform::SetResourcePackage(nullptr);
        platform::SetMenuPlatform(nullptr);
    }

    // The scenario's lines after instruments 5 "Bund Future" and 6 "Bobl
    // Future"; the session logs in as Ann.
    void StartSession(const std::string& lines)
    {
        std::string error;
        ASSERT_TRUE(testsupport::ParseScenario("instrument 5 BUND \"Bund Future\"\n"
                                               "instrument 6 BOBL \"Bobl Future\"\n" + lines,
                                               m_scenario, error))
            << error;
        testsupport::ServeScenario(server, m_scenario, CSystemTime::Now());
        Connect(120, &m_factory);
        ASSERT_NO_FATAL_FAILURE(Begin(*session));
    }

    // Four events: 1 enabled "b open" (status action) on instrument 5, 2
    // disabled "A halt" (message) on 6, 3 expired "c old" on 5 and the
    // pop-up template 4 "Pause".
    static constexpr const char* kEvents = "event 1 enabled \"b open\"\ntarget 1 5\naction 1 status 0x3 \"Open\"\n"
                                           "event 2 disabled \"A halt\"\ntarget 2 6\naction 2 message \"Halted\"\n"
                                           "event 3 expired \"c old\"\ntarget 3 5\n"
                                           "event 4 template \"Pause\"\n";

    // A second session, of the account "Bob" (key 8), on the same server.
    void StartSecondSession()
    {
        m_secondAccount.name = L"Bob";
        m_second = std::make_unique<COrdoSession>(
            m_secondAccount, *core, delayed,
            COrdoSession::CServices{m_factory, settings, userInterface, priceWindows});
        Zentry::ServerConnection::CServerSession::CServerDetails details;
        details.host = L"127.0.0.1";
        details.port = server.Port();
        details.keepAliveSeconds = 120;
        std::wstring message;
        ASSERT_TRUE(m_second->Connect(L"Trading", details, false, nullptr, message)) << sessiontest::Narrow(message);
        ASSERT_NO_FATAL_FAILURE(Begin(*m_second));
    }

    void Begin(COrdoSession& started)
    {
        sessiontest::RecordingProgress progress;
        try
        {
            started.Start(progress);
        }
        catch (const std::exception& e)
        {
            FAIL() << sessiontest::Narrow(GetExceptionMessage(e));
        }
        started.AfterStart();
        ASSERT_TRUE(DispatchUntil([&started] { return !started.ArePricesLoaded(); }));
    }

    // The window over the sessions, made and shown.
    CTestEventsWindow& OpenWindow(bool multiAccounts = true)
    {
        m_window = std::make_unique<CTestEventsWindow>(nullptr, nullptr, core->GetSessionCollection(), multiAccounts,
                                                       &m_trees);
        EXPECT_TRUE(m_window->Create(nullptr));
        m_window->ShowWindow();
        return *m_window;
    }

    // Ticks the window's filter check boxes as the user would.
    void ShowFilters(bool expired, bool scheduled, bool templates)
    {
        for (const auto& [id, on] : {std::pair{CManageMarketEventsDlg::kShowExpiredId, expired},
                                     {CManageMarketEventsDlg::kShowScheduledId, scheduled},
                                     {CManageMarketEventsDlg::kShowTemplatesId, templates}})
        {
            gui::CheckDlgButton(m_window.get(), id, on ? 1 : 0);
            m_window->SendCommand(id, gui::BN_CLICKED);
        }
    }

    // The ids the rows show, in list order.
    std::vector<std::wstring> Rows() const
    {
        std::vector<std::wstring> ids;
        for (int row = 0; row < m_window->GetList().GetItemCount(); ++row)
            ids.push_back(m_window->GetList().GetItemText(row, 0));
        return ids;
    }
    std::vector<std::wstring> Headings() const
    {
        std::vector<std::wstring> headings;
        gui::CListCtrl& list = m_window->GetList();
        for (int column = 0; column < list.GetHeaderItemCount(); ++column)
        {
            gui::LVCOLUMN format;
            format.mask = gui::LVCF_TEXT;
            list.GetColumn(column, format);
            headings.push_back(format.text);
        }
        return headings;
    }
    // Selects exactly the rows of these ids.
    void Select(const std::vector<std::wstring>& ids)
    {
        gui::CListCtrl& list = m_window->GetList();
        for (int row = 0; row < list.GetItemCount(); ++row)
        {
            const bool wanted = std::find(ids.begin(), ids.end(), list.GetItemText(row, 0)) != ids.end();
            list.SetItemState(row, wanted ? gui::LVIS_SELECTED : 0, gui::LVIS_SELECTED);
        }
    }
    std::vector<std::wstring> Selected() const
    {
        std::vector<std::wstring> ids;
        gui::CListCtrl& list = m_window->GetList();
        for (int row = list.GetNextItem(-1, gui::LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, gui::LVNI_SELECTED))
            ids.push_back(list.GetItemText(row, 0));
        return ids;
    }
    bool Enabled(int id) const { return m_window->GetDlgItem(id) && m_window->GetDlgItem(id)->isEnabled(); }
    bool Shown(int id) const { return m_window->GetDlgItem(id) && !m_window->GetDlgItem(id)->isHidden(); }

    template <typename P> std::vector<boost::intrusive_ptr<const P>> ReceivedOf() const
    {
        std::vector<boost::intrusive_ptr<const P>> found;
        for (const auto& received : server.GetReceived())
            if (const auto* typed = dynamic_cast<const P*>(received.package.get()))
                found.emplace_back(typed);
        return found;
    }

    // Pushes the package and dispatches until the session's cache took it.
    bool PushHeard(const CorePackageTypes::CPackagePtr& package, const std::function<bool()>& taken)
    {
        server.Push(package);
        return DispatchUntil(taken);
    }

    // The captions of the message boxes asked for, in order.
    std::vector<std::wstring> Captions() const
    {
        std::vector<std::wstring> captions;
        for (const auto& asked : m_prompter.asked)
            captions.push_back(asked.caption);
        return captions;
    }

    gui::CQtMenuPlatform m_menus;
    testsupport::ServerScenario m_scenario;
    testsupport::AnsweringPrompter m_prompter;
    kitfakes::CGroupTrees m_trees;
    Zentry::ServerConnection::CZentryServerActionProcessor m_processor;
    CTradingSessionParts m_parts;
    Zentry::ServerConnection::COrdoSessionFactory m_factory{m_parts};
    sessiontest::FakeAccount m_secondAccount{kSecondAccount, parts};
    std::unique_ptr<COrdoSession> m_second;
    std::unique_ptr<CTestEventsWindow> m_window;
};
}
