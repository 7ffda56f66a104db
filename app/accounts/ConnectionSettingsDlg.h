#pragma once
// The dialog in which the user chooses how the client reaches its servers:
// directly, through the gateway proxy, through an HTTP or SOCKS4 proxy or a
// discovered one. It edits a copy of the settings, lists the servers of the
// current protocol with their ports, and proves the choice by testing every
// server or by trying every way in turn (automatic configuration). The
// given settings change only on OK.

#include <cstdint>
#include <memory>
#include <string>

#include "NetUtils/ConnectionSettings.h"
#include "app/accounts/ConnectionTestRunner.h"
#include "platform/gui/Dialog.h"

namespace gui
{
class CListCtrl;
}

class CConnectionSettingsDlg : public gui::CDialog, private IConnectionTestHost
{
public:
    static constexpr uint32_t kTemplateId = 24003;
    static constexpr int kDirectId = 25030;
    static constexpr int kGatewaySslId = 25025;
    static constexpr int kGatewayHttpId = 25026;
    static constexpr int kProxyId = 25017;
    static constexpr int kWpadId = 25053;
    static constexpr int kScriptId = 25054;
    static constexpr int kHttpId = 25020;
    static constexpr int kSocksId = 25021;
    static constexpr int kScriptAddressId = 25055;
    static constexpr int kScriptLabelId = 25056;
    static constexpr int kHttpAddressId = 25018;
    static constexpr int kHttpPortId = 25019;
    static constexpr int kHttpAddressLabelId = 25035;
    static constexpr int kHttpPortLabelId = 25036;
    static constexpr int kHttpLoginId = 25048;
    static constexpr int kHttpUserId = 25028;
    static constexpr int kHttpPasswordId = 25032;
    static constexpr int kHttpUserLabelId = 25045;
    static constexpr int kHttpPasswordLabelId = 25046;
    static constexpr int kSocksResolveId = 25022;
    static constexpr int kSocksAddressId = 25023;
    static constexpr int kSocksPortId = 25024;
    static constexpr int kSocksAddressLabelId = 25033;
    static constexpr int kSocksPortLabelId = 25034;
    static constexpr int kSslId = 25085;
    static constexpr int kTcpProviderId = 25049;
    static constexpr int kServerListId = 25037;
    static constexpr int kPortLabelId = 25039;
    static constexpr int kPortId = 25038;
    static constexpr int kSetPortId = 25040;
    static constexpr int kTestAddressId = 25042;
    static constexpr int kReportId = 25044;
    static constexpr int kAutoConfigureId = 25006;
    static constexpr int kTestId = 25041;
    static constexpr int kResetKeysId = 25016;
    static constexpr int kCopyReportId = 25047;

    // network: makes the proxies, connects and probes the key stores; not
    // owned.
    CConnectionSettingsDlg(CConnectionSettings& settings, QWidget* parent, bool autoConfigure,
                           IConnectionTestNetwork& network);
    ~CConnectionSettingsDlg() override;

    // The edited copy.
    CConnectionSettings& GetEditedSettings() { return m_copy; }
    // The report as shown.
    std::wstring GetReport() const;
    // The report with every "\n" made "\r\n", as copied to the clipboard.
    static std::wstring ReportForClipboard(const std::wstring& report);

    void UpdateControls();
    void FillConnectorList();
    bool ValidateSettings();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    // Reads every field of the copy from the controls.
    void ReadFields();
    // Shows every field of the copy in the controls.
    void ShowFields();
    void OnServerSelectionChanged();
    void ApplyPort();
    void ClearReport();
    void OnTest();
    void OnAutoConfigure();
    void OnResetKeys();
    void OnCopyReport();
    std::wstring TrimmedTestAddress();
    void ApplyProxyCredentials(const CConnectionProxy& proxy, const std::wstring& address,
                               const std::wstring& userName, const std::wstring& password);

    // The window's side of a test: the report and the credentials prompt.
    void AppendReport(const std::wstring& text) override;
    ProxyCredentialsResult PromptProxyCredentials(CConnectionProxy& proxy, int32_t code, CServerEntry& entry,
                                                  bool fromAutoConfiguration) override;

    CConnectionSettings& m_given;
    CConnectionSettings m_copy;
    IConnectionTestNetwork& m_network;
    bool m_autoConfigure;
    std::wstring m_testAddress;
    int m_selectedRow = -1;
    std::wstring m_report;
};
