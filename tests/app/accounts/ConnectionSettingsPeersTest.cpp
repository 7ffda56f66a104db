// The connection settings dialog over the real network side, against the
// scripted trading server and tinyproxy on 127.0.0.1: the test's report and
// results box, a proxy asking for credentials (answered in the nested
// credentials dialog, or declined), the routes a script names, and automatic
// configuration keeping the direct connection.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <deque>
#include <functional>

#include "NetUtils/PacBasedConnectionProxy.h"
#include "NetUtils/PackageBufferSettings.h"
#include "app/accounts/ConnectionSettingsDlg.h"
#include "app/accounts/ConnectionTestNetwork.h"
#include "app/accounts/HttpProxyAuthDlg.h"
#include "foundation/StringConversions.h"
#include "packages/NetPackageFactory.h"
#include "platform/gui/Resources.h"
#include "session/ClientConnection.h"
#include "tests/NetUtils/ProxyTesting.h"
#include "tests/app/DialogScript.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/tradingserver/ScriptedTradingServer.h"

namespace connectionsettingspeerstest
{
using namespace dialogscript;

namespace
{
// The network side as the program has it, with the proxy discovery program
// of this build.
class Network : public CConnectionTestNetwork
{
public:
    using CConnectionTestNetwork::CConnectionTestNetwork;
    std::unique_ptr<CConnectionProxy> MakeProxy(CConnectionSettings& settings) override
    {
        std::unique_ptr<CConnectionProxy> proxy = CConnectionTestNetwork::MakeProxy(settings);
        if (auto* discovered = dynamic_cast<CPacBasedConnectionProxy*>(proxy.get()))
            discovered->SetAutoProxyClient(ToWideString(PACWALKER_PATH), std::chrono::seconds(30));
        return proxy;
    }
};

// Answers each credentials dialog that comes up with the next action, and
// keeps what each one showed.
class CredentialsAnswers
{
public:
    explicit CredentialsAnswers(std::deque<std::function<void(CHttpProxyAuthDlg&)>> actions)
        : m_actions(std::move(actions))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(5);
    }
    struct Shown
    {
        std::wstring explanation;
        std::wstring realm;
        std::wstring address;
        std::wstring userName;
        bool skipEnabled;
    };
    std::vector<Shown> shown;

private:
    void Poll()
    {
        auto* dialog = dynamic_cast<CHttpProxyAuthDlg*>(QApplication::activeModalWidget());
        if (!dialog || dialog->property("answered").toBool() || !dialog->isVisible())
            return;
        dialog->setProperty("answered", true);
        shown.push_back({Text(*dialog, CHttpProxyAuthDlg::kExplanationId), Text(*dialog, CHttpProxyAuthDlg::kRealmId),
                         Text(*dialog, CHttpProxyAuthDlg::kProxyAddressId),
                         Text(*dialog, CHttpProxyAuthDlg::kUserNameId),
                         dialog->GetDlgItem(CHttpProxyAuthDlg::kSkipId)->isEnabled()});
        if (shown.size() == 1)
            testsupport::GrabToPng(*dialog, "connection_test_credentials");
        if (m_actions.empty())
        {
            Click(*dialog, gui::IDCANCEL);
            return;
        }
        const auto action = m_actions.front();
        m_actions.pop_front();
        action(*dialog);
    }

    std::deque<std::function<void(CHttpProxyAuthDlg&)>> m_actions;
    QTimer m_timer;
};

void EnterCredentials(CHttpProxyAuthDlg& dialog)
{
    Type(dialog, CHttpProxyAuthDlg::kUserNameId, QStringLiteral("alice"));
    Type(dialog, CHttpProxyAuthDlg::kPasswordId, QStringLiteral("s3cret"));
    Click(dialog, gui::IDOK);
}
void EnterWrongPassword(CHttpProxyAuthDlg& dialog)
{
    Type(dialog, CHttpProxyAuthDlg::kUserNameId, QStringLiteral("alice"));
    Type(dialog, CHttpProxyAuthDlg::kPasswordId, QStringLiteral("wrong"));
    Click(dialog, gui::IDOK);
}
void Skip(CHttpProxyAuthDlg& dialog) { Click(dialog, CHttpProxyAuthDlg::kSkipId); }
void Decline(CHttpProxyAuthDlg& dialog) { Click(dialog, gui::IDCANCEL); }

// The gateway behind an HTTP proxy's tunnel (port 443 of its own loopback
// address), passing the connection on to the server's port on 127.0.0.1.
std::unique_ptr<proxytest::CScriptPeer> StartRelayingGateway(const std::string& address)
{
    return std::make_unique<proxytest::CScriptPeer>(
        "scripted_gateway.py", std::vector<std::string>{address, "443", proxytest::SharedKeyHex(), "CONNECTED",
                                                        "{record}", "--relay", "127.0.0.1"});
}

size_t Count(const std::wstring& text, const std::wstring& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class ConnectionSettingsPeers : public ::testing::Test
{
protected:
    ConnectionSettingsPeers()
    {
        testsupport::EnsureGuiApplication();
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        CClientConnection::RegisterPackageKinds(factory);
        settings.AddTradingServerEntries();
        settings.PreviousServer = L"127.0.0.1";
        // The scripted servers have no key file.
        settings.AllowUnauthenticatedServer = true;
    }

    // The native entries of the services on the scripted server's port.
    void PointAt(uint16_t port)
    {
        for (const ConnectionType type : {kConnectionTypeTradingServer, kConnectionTypeChat})
            if (CServerEntry* entry = settings.FindServerEntry(type, 0))
                entry->SetPort(port);
    }

    // tinyproxy asking for credentials.
    static std::unique_ptr<proxytest::CProxyProgram> StartProxy()
    {
        return proxytest::StartTinyproxy("BasicAuth alice s3cret\n");
    }

    void UseHttpProxy(uint16_t port)
    {
        settings.UseProxyServer = 1;
        settings.ProxyType = CConnectionSettings::kProxyHttp;
        settings.HTTPProxyAddress = L"127.0.0.1";
        settings.HTTPProxyPort = port;
    }

    // Runs the test in a dialog over the settings and gives its report.
    std::wstring RunTest(const char* screenshot = nullptr)
    {
        CConnectionSettingsDlg dialog(settings, nullptr, false, network);
        std::wstring report;
        RunModal(dialog, [&] {
            Click(dialog, CConnectionSettingsDlg::kTestId);
            report = dialog.GetReport();
            edited = std::make_unique<CConnectionSettings>(dialog.GetEditedSettings());
            httpUserShown = Text(dialog, CConnectionSettingsDlg::kHttpUserId);
            if (screenshot)
                testsupport::GrabToPng(dialog, screenshot);
            Click(dialog, gui::IDCANCEL);
        });
        return report;
    }

    CorePackageTypes::INetPackageFactory factory;
    CPackageBufferSettings packageSettings{&factory};
    Network network{packageSettings};
    CConnectionSettings settings{L"Main", nullptr};
    testsupport::AnsweringPrompter prompter;
    std::unique_ptr<CConnectionSettings> edited;
    std::wstring httpUserShown;
};
}

TEST_F(ConnectionSettingsPeers, TheTestReachesEveryServerAndListsTheirDescriptions)
{
    testsupport::ScriptedTradingServer server;
    ASSERT_TRUE(server.Start());
    settings.AddChatServerEntries();
    PointAt(server.Port());
    const std::wstring report = RunTest("connection_settings_report");
    EXPECT_EQ(report.rfind(L"Testing Security Capability\nSecurity key 1 OK.\nSecurity key 2 OK.\n"
                           L"Security Capability Test Successful.\n\n",
                           0),
              0u)
        << report;
    EXPECT_EQ(Count(report, L"Connection terminated.\nTest Successful.\n\n"), 2u) << report;
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].caption, L"Connection Test Results");
    EXPECT_EQ(prompter.asked[0].text,
              L"The following servers were successfully connected to:\n    the trading server\n    the chat server\n");
    EXPECT_TRUE(prompter.asked[0].flags & platform::MB_ICONINFORMATION);

    // With the server gone nothing is reached.
    server.Stop();
    prompter.asked.clear();
    EXPECT_EQ(Count(RunTest(), L"TCP/IP level connection failed.\nTest Failed.\n\n"), 2u);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"Connection test unsuccessful.\n");
    EXPECT_TRUE(prompter.asked[0].flags & platform::MB_ICONERROR);
}

TEST_F(ConnectionSettingsPeers, CredentialsAProxyAsksForRestartTheSameServer)
{
    testsupport::ScriptedTradingServer server;
    ASSERT_TRUE(server.Start());
    PointAt(server.Port());
    const auto proxy = StartProxy();
    ASSERT_TRUE(proxy->Ready()) << proxy->Output();
    UseHttpProxy(proxy->Port());
    const std::string address = proxytest::OwnLoopbackAddress();
    const auto gateway = StartRelayingGateway(address);
    ASSERT_TRUE(gateway->Ready()) << gateway->Errors();
    settings.PreviousServer = ToWideString(address);

    // A wrong password is refused and asked for again, the user name kept.
    CredentialsAnswers answers({EnterWrongPassword, EnterCredentials});
    const std::wstring report = RunTest();
    ASSERT_EQ(answers.shown.size(), 2u);
    EXPECT_EQ(answers.shown[0].address, L"127.0.0.1");
    EXPECT_FALSE(answers.shown[0].realm.empty());
    EXPECT_FALSE(answers.shown[0].skipEnabled);
    EXPECT_EQ(answers.shown[0].explanation,
              L"Your connection to the Trading Server service\nis being routed via a HTTP Proxy on 127.0.0.1:" +
                  std::to_wstring(proxy->Port()) +
                  L"\nThe proxy needs to authenticate this host.\n\n"
                  L"The username and password have not been supplied.\n\n"
                  L"Type in a username and password in the fields below.\n"
                  L"Press [OK] to try the username and password supplied.\n"
                  L"Press [Cancel] to end the connection test.\n");
    EXPECT_NE(answers.shown[1].explanation.find(L"The username and password supplied are incorrect.\n\n"),
              std::wstring::npos);
    EXPECT_EQ(answers.shown[1].userName, L"alice");
    EXPECT_EQ(Count(report, L"Re-starting the connection test.\n\n"), 2u) << report;
    const size_t restart = report.find(L"HTTP Proxy Authentication Failed.\n\nRe-starting the connection test.\n\n"
                                       L"Testing connection to service (Trading Server)");
    ASSERT_NE(restart, std::wstring::npos) << report;
    EXPECT_TRUE(report.ends_with(L"ZQProxy connected!\nConnection secured.\nDisconnecting from server.\n"
                                 L"Connection terminated.\nTest Successful.\n\n"))
        << report;
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"The following servers were successfully connected to:\n    the trading server\n");
    EXPECT_EQ(proxytest::CScriptPeer::Value(gateway->Record(), "DEST"),
              address + " " + std::to_string(server.Port()));
    // The credentials are in the edited settings and their fields.
    EXPECT_EQ(edited->HTTPRequireLogin, 1);
    EXPECT_EQ(edited->HTTPProxyUsername, L"alice");
    EXPECT_EQ(edited->HTTPProxyPassword, L"s3cret");
    EXPECT_EQ(edited->HTTPProxyPort, proxy->Port());
    EXPECT_EQ(httpUserShown, L"alice");
    // Cancel leaves the given settings without them.
    EXPECT_EQ(settings.HTTPRequireLogin, 0);
}

TEST_F(ConnectionSettingsPeers, DecliningTheCredentialsEndsTheTestAndStillShowsTheResults)
{
    testsupport::ScriptedTradingServer server;
    ASSERT_TRUE(server.Start());
    settings.AddChatServerEntries();
    PointAt(server.Port());
    const auto proxy = StartProxy();
    ASSERT_TRUE(proxy->Ready()) << proxy->Output();
    UseHttpProxy(proxy->Port());

    CredentialsAnswers answers({Decline});
    const std::wstring report = RunTest();
    // The chat server is never tried.
    EXPECT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(Count(report, L"Testing connection to service"), 1u) << report;
    EXPECT_TRUE(report.ends_with(L"HTTP Proxy Authentication Failed.\n\nHTTP Proxy credentials not provided.\n"
                                 L"Terminating Connection Test.\n\n"))
        << report;
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].caption, L"Connection Test Results");
    EXPECT_EQ(prompter.asked[0].text, L"Connection test unsuccessful.\n");
}

// A script's proxy that asks for credentials: Skip goes on only while the
// script named another route; the credentials then reach the server through
// that proxy.
TEST_F(ConnectionSettingsPeers, SkippingADiscoveredProxyGoesOnOnlyWhileAnotherRouteIsLeft)
{
    testsupport::ScriptedTradingServer server;
    ASSERT_TRUE(server.Start());
    PointAt(server.Port());
    const auto proxy = StartProxy();
    ASSERT_TRUE(proxy->Ready()) << proxy->Output();
    testsupport::TempDir dir;
    const auto script = [&](const std::string& routes) {
        testsupport::WriteFileBytes(dir / "proxy.pac",
                                    "function FindProxyForURL(url, host) { return '" + routes + "'; }");
    };
    const std::string address = proxytest::OwnLoopbackAddress();
    const auto gateway = StartRelayingGateway(address);
    ASSERT_TRUE(gateway->Ready()) << gateway->Errors();
    // Only the tunnel reaches the server: it listens on 127.0.0.1 alone.
    settings.PreviousServer = ToWideString(address);
    settings.UseProxyServer = 1;
    settings.ProxyType = CConnectionSettings::kProxyAutoConfigured;
    settings.UseWpad = false;
    settings.PacScriptUrl = ToWideString("file://" + (dir / "proxy.pac").string());
    const std::string proxyRoute = "PROXY 127.0.0.1:" + std::to_string(proxy->Port());

    script(proxyRoute + "; DIRECT");
    {
        CredentialsAnswers answers({Skip, EnterCredentials});
        const std::wstring report = RunTest();
        ASSERT_EQ(answers.shown.size(), 2u);
        EXPECT_TRUE(answers.shown[0].skipEnabled);
        EXPECT_NE(report.find(L"HTTP Proxy credentials not provided.\nTrying another PAC/WPAD discovered proxy.\n\n"),
                  std::wstring::npos)
            << report;
        EXPECT_TRUE(report.ends_with(L"ZQProxy connected!\nConnection secured.\nDisconnecting from server.\n"
                                     L"Connection terminated.\nTest Successful.\n\n"))
            << report;
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text,
                  L"The following servers were successfully connected to:\n    the trading server\n");
        // The automatic credentials belong to the proxy that asked.
        EXPECT_EQ(edited->AutoHTTPRequireLogin, 1);
        EXPECT_EQ(edited->AutoHTTPProxyUsername, L"alice");
        EXPECT_EQ(edited->AutoHTTPLoginProxyHost, L"127.0.0.1");
        EXPECT_EQ(edited->AutoHTTPLoginProxyPort, proxy->Port());
    }

    // With no other route, Skip fails the server at once.
    script(proxyRoute);
    prompter.asked.clear();
    CredentialsAnswers answers({Skip});
    const std::wstring report = RunTest();
    EXPECT_EQ(answers.shown.size(), 1u);
    EXPECT_TRUE(report.ends_with(L"HTTP Proxy Authentication Failed.\n\nHTTP Proxy credentials not provided.\n"
                                 L"Test Failed.\n\n"))
        << report;
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"Connection test unsuccessful.\n");
}

TEST_F(ConnectionSettingsPeers, AutomaticConfigurationKeepsTheDirectConnectionThatWorks)
{
    testsupport::ScriptedTradingServer server;
    ASSERT_TRUE(server.Start());
    PointAt(server.Port());
    UseHttpProxy(1);
    settings.PreviousServer = L" 127.0.0.1 ";
    CConnectionSettingsDlg dialog(settings, nullptr, true, network);
    EXPECT_EQ(dialog.DoModal(), gui::IDOK);
    EXPECT_EQ(settings.ProxyType, CConnectionSettings::kProxyNone);
    EXPECT_EQ(settings.UseProxyServer, 0);
    EXPECT_EQ(settings.PreviousServer, L"127.0.0.1");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].caption, gui::LoadResourceString(24013));
    EXPECT_NE(dialog.GetReport().find(L"Trying Direct Connection.\nDirect Connection Successful.\n\n"),
              std::wstring::npos)
        << dialog.GetReport();
}
}
