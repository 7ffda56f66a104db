// The connection settings dialog offscreen: the server list follows the SSL
// box and the proxy choice, invalid fields are refused in one box, automatic
// configuration keeps the first way that works or leaves everything as it
// was, and the report is copied with CR LF line ends.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QClipboard>
#include <QTest>

#include "app/accounts/ConnectionSettingsDlg.h"
#include "app/accounts/ProgressDlg.h"
#include "platform/gui/ListCtrl.h"
#include "tests/app/ConnectionTestFakes.h"
#include "tests/app/DialogScript.h"
#include "tests/support/AnsweringPrompter.h"
#include "platform/gui/Resources.h"
#include "tests/support/gui/GuiTest.h"

namespace connectionsettingsdlgtest
{
using namespace dialogscript;
using connectiontestfakes::Outcome;
using connectiontestfakes::ScriptedHost;

namespace
{
std::vector<std::wstring> ListedNames(CConnectionSettingsDlg& dialog)
{
    std::vector<std::wstring> names;
    auto* list = qobject_cast<gui::CListCtrl*>(dialog.GetDlgItem(CConnectionSettingsDlg::kServerListId));
    for (int row = 0; list && row < list->GetItemCount(); ++row)
        names.push_back(list->GetItemText(row, 0) + L"/" + list->GetItemText(row, 2));
    return names;
}

struct ConnectionSettingsDialog : ::testing::Test
{
    CConnectionSettings settings{L"Main", nullptr};
    ScriptedHost network;
    testsupport::AnsweringPrompter prompter;

    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        settings.AddServerEntry(kConnectionTypeTradingServer, 0, L"Trading", L"Trading Server", 1001, 1001);
        settings.AddServerEntry(kConnectionTypeTradingServer, 1, L"TradingTls", L"Trading over TLS", 1443, 1443);
        settings.AddServerEntry(kConnectionTypeTradingServer, 2, L"TradingGw", L"Trading via gateway", 443, 443);
        settings.PreviousServer = L"server.example";
    }
};
}

TEST_F(ConnectionSettingsDialog, TheSslBoxAndTheProxyChoiceSwitchTheListedServers)
{
    CConnectionSettingsDlg dialog(settings, nullptr, false, network);
    EXPECT_EQ(RunModal(dialog,
                       [&] {
                           EXPECT_EQ(Text(dialog, CConnectionSettingsDlg::kTestAddressId), L"server.example");
                           EXPECT_TRUE(Checked(dialog, CConnectionSettingsDlg::kDirectId));
                           EXPECT_EQ(ListedNames(dialog), std::vector<std::wstring>{L"Trading/native"});
                           Click(dialog, CConnectionSettingsDlg::kSslId);
                           EXPECT_EQ(ListedNames(dialog), std::vector<std::wstring>{L"TradingTls/TLS"});
                           // The proxy rows open with the proxy radio: discovery first.
                           EXPECT_FALSE(dialog.GetDlgItem(CConnectionSettingsDlg::kHttpId)->isEnabled());
                           Click(dialog, CConnectionSettingsDlg::kProxyId);
                           EXPECT_TRUE(Checked(dialog, CConnectionSettingsDlg::kWpadId));
                           Click(dialog, CConnectionSettingsDlg::kHttpId);
                           EXPECT_TRUE(Checked(dialog, CConnectionSettingsDlg::kProxyId));
                           EXPECT_TRUE(Checked(dialog, CConnectionSettingsDlg::kHttpId));
                           EXPECT_TRUE(dialog.GetDlgItem(CConnectionSettingsDlg::kHttpAddressId)->isEnabled());
                           EXPECT_FALSE(dialog.GetDlgItem(CConnectionSettingsDlg::kSocksAddressId)->isEnabled());
                           EXPECT_EQ(ListedNames(dialog),
                                     std::vector<std::wstring>{L"TradingGw/TLS through the gateway"});
                           // Every heading and every text of the list shows whole at the
                           // program's font.
                           auto* list = qobject_cast<gui::CListCtrl*>(
                               dialog.GetDlgItem(CConnectionSettingsDlg::kServerListId));
                           ASSERT_NE(list, nullptr);
                           for (int column = 0; column < list->GetHeaderItemCount(); ++column)
                           {
                               gui::LVCOLUMN heading;
                               ASSERT_TRUE(list->GetColumn(column, heading));
                               const int width = list->GetColumnWidth(column);
                               EXPECT_GT(width, list->header()->fontMetrics().horizontalAdvance(
                                                    QString::fromStdWString(heading.text)))
                                   << column;
                               for (int row = 0; row < list->GetItemCount(); ++row)
                                   EXPECT_GT(width, list->fontMetrics().horizontalAdvance(
                                                        QString::fromStdWString(list->GetItemText(row, column))))
                                       << column << "/" << row;
                           }
                           testsupport::GrabToPng(dialog, "connection_settings");
                           Click(dialog, gui::IDCANCEL);
                       }),
              gui::IDCANCEL);
    // Cancel leaves the given settings alone.
    EXPECT_EQ(settings.UseSSL, 0);
    EXPECT_EQ(settings.ProxyType, CConnectionSettings::kProxyNone);
}

TEST_F(ConnectionSettingsDialog, AnHttpProxyWithoutAddressOrPortIsRefusedInOneBox)
{
    settings.HTTPProxyPort = 0;
    CConnectionSettingsDlg dialog(settings, nullptr, false, network);
    prompter.answers = {gui::IDOK};
    EXPECT_EQ(RunModal(dialog,
                       [&] {
                           Click(dialog, CConnectionSettingsDlg::kProxyId);
                           Click(dialog, CConnectionSettingsDlg::kHttpId);
                           Type(dialog, CConnectionSettingsDlg::kHttpAddressId, QStringLiteral("   "));
                           Click(dialog, gui::IDOK);
                           EXPECT_TRUE(dialog.isVisible());
                           Type(dialog, CConnectionSettingsDlg::kHttpAddressId, QStringLiteral(" proxy.example "));
                           Type(dialog, CConnectionSettingsDlg::kHttpPortId, QStringLiteral("3128"));
                           Click(dialog, gui::IDOK);
                       }),
              gui::IDOK);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"Attempt to use HTTP Proxy with an empty HTTP Proxy Address."
                                      L"Attempt to use HTTP Proxy with an invalid port number. The default is 80.");
    EXPECT_EQ(prompter.asked[0].caption, L"Connection Setting Error");
    EXPECT_EQ(settings.ProxyType, CConnectionSettings::kProxyHttp);
    EXPECT_EQ(settings.HTTPProxyAddress, L"proxy.example");
    EXPECT_EQ(settings.HTTPProxyPort, 3128);
}

TEST_F(ConnectionSettingsDialog, AutomaticConfigurationKeepsTheDirectConnection)
{
    settings.UseProxyServer = 1;
    settings.ProxyType = CConnectionSettings::kProxySocks4;
    settings.SOCKS4ProxyAddress = L"socks.example";
    network.byKind = [](int32_t kind) { return Outcome{kind == 0, 1}; };
    prompter.answers = {gui::IDOK};
    CConnectionSettingsDlg dialog(settings, nullptr, true, network);
    EXPECT_EQ(dialog.DoModal(), gui::IDOK);
    EXPECT_EQ(settings.ProxyType, CConnectionSettings::kProxyNone);
    EXPECT_EQ(settings.UseProxyServer, 0);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_NE(dialog.GetReport().find(L"Trying Direct Connection.\nDirect Connection Successful.\n\n"),
              std::wstring::npos);
}

TEST_F(ConnectionSettingsDialog, FailedAutomaticConfigurationLeavesTheSettingsAndDisablesOk)
{
    settings.UseProxyServer = 1;
    settings.ProxyType = CConnectionSettings::kProxyGatewayHttp;
    network.byKind = [](int32_t) { return Outcome{false, 1}; };
    network.keys[0] = false;
    prompter.answers = {gui::IDOK};
    CConnectionSettingsDlg dialog(settings, nullptr, false, network);
    EXPECT_EQ(RunModal(dialog,
                       [&] {
                           Click(dialog, CConnectionSettingsDlg::kAutoConfigureId);
                           EXPECT_FALSE(dialog.GetDlgItem(gui::IDOK)->isEnabled());
                           EXPECT_EQ(dialog.GetEditedSettings().ProxyType, CConnectionSettings::kProxyGatewayHttp);
                           EXPECT_EQ(dialog.GetEditedSettings().UseProxyServer, 1);
                           EXPECT_EQ(dialog.GetEditedSettings().PreviousServer, L"server.example");
                           testsupport::GrabToPng(dialog, "connection_settings_failed");
                           // Any radio brings OK back.
                           Click(dialog, CConnectionSettingsDlg::kGatewaySslId);
                           EXPECT_TRUE(dialog.GetDlgItem(gui::IDOK)->isEnabled());
                           Click(dialog, gui::IDCANCEL);
                       }),
              gui::IDCANCEL);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].caption, gui::LoadResourceString(24015));
    EXPECT_NE(dialog.GetReport().find(L"Security key 2 OK.\nSecurity Capability Test Successful.\n\n"),
              std::wstring::npos);
}

TEST_F(ConnectionSettingsDialog, FailedAutomaticConfigurationOnOpeningKeepsTheDialogOpen)
{
    network.byKind = [](int32_t) { return Outcome{false, 1}; };
    prompter.answers = {gui::IDOK};
    CConnectionSettingsDlg dialog(settings, nullptr, true, network);
    EXPECT_EQ(RunModal(dialog,
                       [&] {
                           // Runs after the configuration that the opening started.
                           QTimer::singleShot(0, &dialog, [&] {
                               EXPECT_TRUE(dialog.isVisible());
                               EXPECT_FALSE(dialog.GetDlgItem(gui::IDOK)->isEnabled());
                               Click(dialog, gui::IDCANCEL);
                           });
                       }),
              gui::IDCANCEL);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, gui::LoadResourceString(24014));
}

TEST_F(ConnectionSettingsDialog, ResetKeysReportsAndTheCopiedReportUsesCrLf)
{
    EXPECT_EQ(CConnectionSettingsDlg::ReportForClipboard(L"a\nb\n\n"), L"a\r\nb\r\n\r\n");
    CConnectionSettingsDlg dialog(settings, nullptr, false, network);
    RunModal(dialog, [&] {
        Click(dialog, CConnectionSettingsDlg::kResetKeysId);
        Click(dialog, CConnectionSettingsDlg::kCopyReportId);
        Click(dialog, gui::IDCANCEL);
    });
    EXPECT_EQ(network.resets, 1);
    EXPECT_EQ(dialog.GetReport(), L"Beginning to reset Security keys.\nSecurity key 1 OK.\nSecurity key 2 OK.\n"
                                  L"End of resetting Security keys.\n");
    EXPECT_EQ(QApplication::clipboard()->text().toStdWString(),
              L"Beginning to reset Security keys.\r\nSecurity key 1 OK.\r\nSecurity key 2 OK.\r\n"
              L"End of resetting Security keys.\r\n");
}
TEST_F(ConnectionSettingsDialog, TestAndAutomaticConfigurationNeedATestAddressAndServers)
{
    CConnectionSettingsDlg dialog(settings, nullptr, false, network);
    RunModal(dialog, [&] {
        Type(dialog, CConnectionSettingsDlg::kTestAddressId, QStringLiteral("   "));
        Click(dialog, CConnectionSettingsDlg::kTestId);
        Click(dialog, CConnectionSettingsDlg::kAutoConfigureId);
        Click(dialog, gui::IDCANCEL);
    });
    CConnectionSettings none{L"None", nullptr};
    CConnectionSettingsDlg empty(none, nullptr, false, network);
    RunModal(empty, [&] {
        Type(empty, CConnectionSettingsDlg::kTestAddressId, QStringLiteral("server.example"));
        Click(empty, CConnectionSettingsDlg::kTestId);
        Click(empty, CConnectionSettingsDlg::kAutoConfigureId);
        Click(empty, gui::IDCANCEL);
    });
    EXPECT_EQ(network.attempts, 0);
    const struct
    {
        std::wstring text, caption;
    } expected[] = {
        {L"Missing test server address.", L"Connection Test Error"},
        {gui::LoadResourceString(24007), gui::LoadResourceString(24008)},
        {L"There are no connectors defined to test\n", L"Connection Test Error"},
        {gui::LoadResourceString(24009), gui::LoadResourceString(24008)},
    };
    ASSERT_EQ(prompter.asked.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(prompter.asked[i].text, expected[i].text) << i;
        EXPECT_EQ(prompter.asked[i].caption, expected[i].caption) << i;
        EXPECT_TRUE(prompter.asked[i].flags & platform::MB_ICONERROR) << i;
    }
    EXPECT_TRUE(dialog.GetReport().empty());
}

TEST_F(ConnectionSettingsDialog, TheTestRunsWithTheEditedSettings)
{
    settings.UseMicrosoftTcpProvider = 1;
    network.outcomes = {{true, 0}};
    CConnectionSettingsDlg dialog(settings, nullptr, false, network);
    RunModal(dialog, [&] {
        Click(dialog, CConnectionSettingsDlg::kTcpProviderId);
        Click(dialog, CConnectionSettingsDlg::kTestId);
        EXPECT_EQ(network.testedWith, &dialog.GetEditedSettings());
        Click(dialog, gui::IDCANCEL);
    });
    EXPECT_EQ(network.testedTcpProvider, 0);
    EXPECT_EQ(settings.UseMicrosoftTcpProvider, 1);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"The following servers were successfully connected to:\n    Trading Server\n");
}

// Each candidate is tried with the progress window showing its step; the
// window is gone afterwards.
TEST_F(ConnectionSettingsDialog, TheProgressWindowStepsThroughTheCandidates)
{
    network.byKind = [](int32_t) { return Outcome{false, 2}; };
    std::vector<std::pair<int, std::wstring>> steps;
    std::wstring caption;
    network.onAttempt = [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* progress = dynamic_cast<CProgressDlg*>(widget); progress && progress->isVisible())
            {
                steps.emplace_back(progress->GetPos(), progress->GetText());
                caption = progress->windowTitle().toStdWString();
                if (steps.size() == 4)
                    testsupport::GrabToPng(*progress, "connection_settings_progress");
            }
    };
    prompter.answers = {gui::IDOK};
    CConnectionSettingsDlg dialog(settings, nullptr, false, network);
    RunModal(dialog, [&] {
        Click(dialog, CConnectionSettingsDlg::kAutoConfigureId);
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(dynamic_cast<CProgressDlg*>(widget) && widget->isVisible());
        Click(dialog, gui::IDCANCEL);
    });
    const auto& candidates = AutoConfigCandidates();
    ASSERT_EQ(steps.size(), candidates.size());
    for (size_t i = 0; i < steps.size(); ++i)
    {
        EXPECT_EQ(steps[i].first, static_cast<int>(i + 1));
        EXPECT_EQ(steps[i].second, L"Trying " + std::wstring(candidates[i].name));
    }
    EXPECT_EQ(caption, gui::LoadResourceString(24011));
}

// The selected server's port is set with the button or with Enter in its
// edit, which keeps the dialog open; OK keeps the ports.
TEST_F(ConnectionSettingsDialog, TheSelectedServersPortIsSetByTheButtonOrEnter)
{
    CConnectionSettingsDlg dialog(settings, nullptr, false, network);
    EXPECT_EQ(RunModal(dialog,
                       [&] {
                           auto* list = qobject_cast<gui::CListCtrl*>(
                               dialog.GetDlgItem(CConnectionSettingsDlg::kServerListId));
                           QWidget* port = dialog.GetDlgItem(CConnectionSettingsDlg::kPortId);
                           EXPECT_FALSE(port->isEnabled());
                           list->SetItemState(0, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
                           ASSERT_TRUE(port->isEnabled());
                           EXPECT_EQ(Text(dialog, CConnectionSettingsDlg::kPortId), L"1001");
                           Type(dialog, CConnectionSettingsDlg::kPortId, QStringLiteral("2001"));
                           Click(dialog, CConnectionSettingsDlg::kSetPortId);
                           EXPECT_EQ(list->GetItemText(0, 4), L"2001");
                           Type(dialog, CConnectionSettingsDlg::kPortId, QStringLiteral("3001"));
                           port->setFocus();
                           QTest::keyClick(port, Qt::Key_Return);
                           EXPECT_TRUE(dialog.isVisible());
                           EXPECT_EQ(list->GetItemText(0, 4), L"3001");
                           EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(CConnectionSettingsDlg::kSetPortId));
                           Click(dialog, gui::IDOK);
                       }),
              gui::IDOK);
    EXPECT_EQ(settings.FindServerEntry(kConnectionTypeTradingServer, 0)->GetPort(), 3001);
}
}
