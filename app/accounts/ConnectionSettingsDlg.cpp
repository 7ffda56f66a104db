#include "app/accounts/ConnectionSettingsDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>

#include "NetUtils/ConnectionProxy.h"
#include "NetUtils/ConnectionProxy_HTTP.h"
#include "NetUtils/ServerEntry.h"
#include "app/accounts/ConnectionSettingsValidation.h"
#include "app/accounts/HttpProxyAuthDlg.h"
#include "app/accounts/ProgressDlg.h"
#include "foundation/TextUtility.h"
#include "platform/windowing/Prompter.h"
#include "platform/gui/ListCtrl.h"
#include "platform/gui/Resources.h"
#include "platform/gui/WaitCursor.h"

namespace
{
constexpr int kRadioIds[] = {25030, 25025, 25026, 25017, 25053, 25054, 25020, 25021};

std::wstring PortText(int32_t port) { return std::to_wstring(port); }

// The port typed into an edit, bounded to 0..65535; 0 for anything else.
uint16_t ReadPort(const std::wstring& text)
{
    const std::wstring trimmed = TrimBlanks(text);
    if (trimmed.empty() || trimmed.size() > 5 || trimmed.find_first_not_of(L"0123456789") != std::wstring::npos)
        return 0;
    const unsigned long value = std::stoul(trimmed);
    return value > 65535 ? 0 : static_cast<uint16_t>(value);
}
}

CConnectionSettingsDlg::CConnectionSettingsDlg(CConnectionSettings& settings, QWidget* parent, bool autoConfigure,
                                               IConnectionTestNetwork& network)
    : gui::CDialog(kTemplateId, parent), m_given(settings), m_copy(settings), m_network(network),
      m_autoConfigure(autoConfigure)
{
}

CConnectionSettingsDlg::~CConnectionSettingsDlg() = default;

bool CConnectionSettingsDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    m_testAddress = m_copy.PreviousServer;
    gui::SetWindowTextOf(GetDlgItem(kTestAddressId), m_testAddress);
    // Two radios of different rows are shown checked together.
    for (const int id : kRadioIds)
        if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(id)))
            radio->setAutoExclusive(false);
    if (auto* list = qobject_cast<gui::CListCtrl*>(GetDlgItem(kServerListId)))
    {
        const struct
        {
            const wchar_t* name;
            int width;
            int format;
        } columns[] = {{L"Name", 60, gui::LVCFMT_LEFT},
                       {L"Server Desc.", 145, gui::LVCFMT_LEFT},
                       {L"Protocol", 60, gui::LVCFMT_LEFT},
                       {L"Default Port#", 77, gui::LVCFMT_RIGHT},
                       {L"Current Port#", 77, gui::LVCFMT_RIGHT}};
        int index = 0;
        for (const auto& column : columns)
        {
            gui::LVCOLUMN lvc;
            lvc.mask = gui::LVCF_FMT | gui::LVCF_WIDTH | gui::LVCF_TEXT;
            lvc.fmt = column.format;
            lvc.cx = column.width;
            lvc.text = column.name;
            list->InsertColumn(index++, lvc);
        }
        list->setHeaderHidden(false);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->SetExtendedStyle(list->GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT);
        QObject::connect(list, &gui::CListCtrl::Notify, this, [this](const gui::NMHDR* header) {
            if (header->code == gui::LVN_ITEMCHANGED)
                OnServerSelectionChanged();
        });
    }
    ShowFields();
    UpdateControls();
    show();
    repaint();
    // Once the dialog's loop runs, so that OK can end it afterwards.
    if (m_autoConfigure)
        QTimer::singleShot(0, this, [this] { OnAutoConfigure(); });
    return true;
}

void CConnectionSettingsDlg::ShowFields()
{
    gui::SetWindowTextOf(GetDlgItem(kScriptAddressId), m_copy.PacScriptUrl);
    gui::SetWindowTextOf(GetDlgItem(kHttpAddressId), m_copy.HTTPProxyAddress);
    gui::SetWindowTextOf(GetDlgItem(kHttpPortId), PortText(m_copy.HTTPProxyPort));
    gui::SetWindowTextOf(GetDlgItem(kHttpUserId), m_copy.HTTPProxyUsername);
    gui::SetWindowTextOf(GetDlgItem(kHttpPasswordId), m_copy.HTTPProxyPassword);
    gui::CheckDlgButton(this, kHttpLoginId, m_copy.HTTPRequireLogin ? 1 : 0);
    gui::SetWindowTextOf(GetDlgItem(kSocksAddressId), m_copy.SOCKS4ProxyAddress);
    gui::SetWindowTextOf(GetDlgItem(kSocksPortId), PortText(m_copy.SOCKS4ProxyPort));
    gui::CheckDlgButton(this, kSocksResolveId, m_copy.SOCKS4DNSLookupOnServer ? 1 : 0);
    gui::CheckDlgButton(this, kTcpProviderId, m_copy.UseMicrosoftTcpProvider ? 1 : 0);
}

void CConnectionSettingsDlg::ReadFields()
{
    m_copy.PacScriptUrl = gui::GetWindowTextOf(GetDlgItem(kScriptAddressId));
    m_copy.HTTPProxyAddress = gui::GetWindowTextOf(GetDlgItem(kHttpAddressId));
    m_copy.HTTPProxyPort = ReadPort(gui::GetWindowTextOf(GetDlgItem(kHttpPortId)));
    m_copy.HTTPRequireLogin = gui::IsDlgButtonChecked(this, kHttpLoginId) == 1 ? 1 : 0;
    m_copy.HTTPProxyUsername = gui::GetWindowTextOf(GetDlgItem(kHttpUserId));
    m_copy.HTTPProxyPassword = gui::GetWindowTextOf(GetDlgItem(kHttpPasswordId));
    m_copy.SOCKS4ProxyAddress = gui::GetWindowTextOf(GetDlgItem(kSocksAddressId));
    m_copy.SOCKS4ProxyPort = ReadPort(gui::GetWindowTextOf(GetDlgItem(kSocksPortId)));
    m_copy.SOCKS4DNSLookupOnServer = gui::IsDlgButtonChecked(this, kSocksResolveId) == 1 ? 1 : 0;
    m_copy.UseSSL = gui::IsDlgButtonChecked(this, kSslId) == 1 ? 1 : 0;
    m_copy.UseMicrosoftTcpProvider = gui::IsDlgButtonChecked(this, kTcpProviderId) == 1 ? 1 : 0;
    m_testAddress = gui::GetWindowTextOf(GetDlgItem(kTestAddressId));
}

void CConnectionSettingsDlg::UpdateControls()
{
    const int32_t kind = m_copy.ProxyType;
    const bool proxy = kind == 1 || kind == 2 || kind == 3 || kind == 6;
    const bool socks = kind == 2 || kind == 3;
    const auto check = [this](int id, bool on) { gui::CheckDlgButton(this, id, on ? 1 : 0); };
    check(kDirectId, kind == 0);
    check(kGatewaySslId, kind == 4);
    check(kGatewayHttpId, kind == 5);
    check(kProxyId, proxy);
    check(kHttpId, kind == 1);
    check(kSocksId, socks);
    check(kWpadId, kind == 6 && m_copy.UseWpad);
    check(kScriptId, kind == 6 && !m_copy.UseWpad);
    check(kSslId, m_copy.UseSSL != 0);
    const auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (const int id : ids)
            if (QWidget* control = GetDlgItem(id))
                control->setEnabled(on);
    };
    enable({kWpadId, kScriptId, kHttpId, kSocksId}, proxy);
    enable({kScriptAddressId, kScriptLabelId}, kind == 6 && !m_copy.UseWpad);
    enable({kHttpAddressId, kHttpPortId, kHttpAddressLabelId, kHttpPortLabelId, kHttpLoginId}, kind == 1);
    enable({kHttpUserId, kHttpPasswordId, kHttpUserLabelId, kHttpPasswordLabelId},
           kind == 1 && gui::IsDlgButtonChecked(this, kHttpLoginId) == 1);
    enable({kSocksResolveId, kSocksAddressId, kSocksPortId, kSocksAddressLabelId, kSocksPortLabelId}, socks);
    enable({gui::IDOK}, true);
    FillConnectorList();
}

void CConnectionSettingsDlg::FillConnectorList()
{
    auto* list = qobject_cast<gui::CListCtrl*>(GetDlgItem(kServerListId));
    if (!list)
        return;
    list->DeleteAllItems();
    std::vector<CServerEntry*> entries;
    m_copy.ListServerEntries(entries);
    const int32_t protocol = m_copy.GetTransportMode();
    for (CServerEntry* entry : entries)
    {
        if (entry->GetTransportMode() != protocol)
            continue;
        const int row = list->InsertItem(list->GetItemCount(), entry->GetName());
        list->SetItemData(row, reinterpret_cast<intptr_t>(entry));
        list->SetItemText(row, 1, entry->GetDescription());
        const uint32_t nameId = protocol == 2 ? 24517 : protocol == 1 ? 24518 : 24511;
        list->SetItemText(row, 2, gui::LoadResourceString(nameId));
        list->SetItemText(row, 3, PortText(entry->GetDefaultPort()));
        list->SetItemText(row, 4, PortText(entry->GetPort()));
    }
    // The widths above suit no font in particular: every heading and name
    // is shown whole.
    list->FitColumnsToTexts();
}

void CConnectionSettingsDlg::OnServerSelectionChanged()
{
    auto* list = qobject_cast<gui::CListCtrl*>(GetDlgItem(kServerListId));
    for (const int id : {kPortLabelId, kPortId, kSetPortId})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(false);
    if (!list)
        return;
    int selected = -1;
    for (int row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemState(row, gui::LVIS_SELECTED) & gui::LVIS_SELECTED)
            selected = row;
    if (selected < 0)
        return;
    m_selectedRow = selected;
    const auto* entry = reinterpret_cast<const CServerEntry*>(list->GetItemData(selected));
    if (entry)
        gui::SetWindowTextOf(GetDlgItem(kPortId), PortText(entry->GetPort()));
    for (const int id : {kPortLabelId, kPortId, kSetPortId})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(true);
}

void CConnectionSettingsDlg::ApplyPort()
{
    auto* list = qobject_cast<gui::CListCtrl*>(GetDlgItem(kServerListId));
    if (!list || m_selectedRow < 0 || m_selectedRow >= list->GetItemCount())
        return;
    auto* entry = reinterpret_cast<CServerEntry*>(list->GetItemData(m_selectedRow));
    if (!entry)
        return;
    entry->SetPort(ReadPort(gui::GetWindowTextOf(GetDlgItem(kPortId))));
    list->SetItemText(m_selectedRow, 4, PortText(entry->GetPort()));
}

bool CConnectionSettingsDlg::ValidateSettings()
{
    std::wstring message;
    const bool valid = CheckConnectionSettings(m_copy, message);
    gui::SetWindowTextOf(GetDlgItem(kScriptAddressId), m_copy.PacScriptUrl);
    gui::SetWindowTextOf(GetDlgItem(kSocksAddressId), m_copy.SOCKS4ProxyAddress);
    gui::SetWindowTextOf(GetDlgItem(kHttpAddressId), m_copy.HTTPProxyAddress);
    if (valid)
        return true;
    platform::MessageBox(message, L"Connection Setting Error", platform::MB_OK | platform::MB_ICONERROR, this);
    ShowFields();
    return false;
}

void CConnectionSettingsDlg::OnOK()
{
    // Enter in the port edit sets the port instead of closing.
    if (QWidget* port = GetDlgItem(kPortId); port && focusWidget() == port)
    {
        ApplyPort();
        if (QWidget* setPort = GetDlgItem(kSetPortId))
            setPort->setFocus();
        return;
    }
    ReadFields();
    if (!ValidateSettings())
        return;
    EndDialog(gui::IDOK);
    m_given = m_copy;
}

bool CConnectionSettingsDlg::OnCommand(int id, int code)
{
    if (code != gui::BN_CLICKED)
        return gui::CDialog::OnCommand(id, code);
    switch (id)
    {
    case kDirectId:
        m_copy.UseProxyServer = 0;
        m_copy.ProxyType = 0;
        break;
    case kGatewaySslId:
    case kGatewayHttpId:
        m_copy.UseProxyServer = 1;
        m_copy.ProxyType = id == kGatewaySslId ? 4 : 5;
        break;
    case kProxyId:
        m_copy.UseProxyServer = 1;
        if (m_copy.ProxyType == 0 || m_copy.ProxyType == 4 || m_copy.ProxyType == 5)
            m_copy.ProxyType = 6;
        break;
    case kWpadId:
    case kScriptId:
        m_copy.UseProxyServer = 1;
        m_copy.ProxyType = 6;
        m_copy.UseWpad = id == kWpadId;
        break;
    case kHttpId:
        m_copy.UseProxyServer = 1;
        m_copy.ProxyType = 1;
        break;
    case kSocksId:
        m_copy.UseProxyServer = 1;
        m_copy.ProxyType = gui::IsDlgButtonChecked(this, kSocksResolveId) == 1 ? 3 : 2;
        break;
    case kSocksResolveId:
        ReadFields();
        m_copy.ProxyType = m_copy.SOCKS4DNSLookupOnServer ? 3 : 2;
        break;
    case kHttpLoginId: ReadFields(); break;
    case kSslId: m_copy.UseSSL = gui::IsDlgButtonChecked(this, kSslId) == 1 ? 1 : 0; break;
    case kSetPortId: ApplyPort(); return true;
    case kTestId: OnTest(); return true;
    case kAutoConfigureId: OnAutoConfigure(); return true;
    case kResetKeysId: OnResetKeys(); return true;
    case kCopyReportId: OnCopyReport(); return true;
    default: return gui::CDialog::OnCommand(id, code);
    }
    UpdateControls();
    return true;
}

std::wstring CConnectionSettingsDlg::GetReport() const { return m_report; }

std::wstring CConnectionSettingsDlg::ReportForClipboard(const std::wstring& report)
{
    std::wstring text;
    text.reserve(report.size() + report.size() / 8);
    for (const wchar_t c : report)
    {
        if (c == L'\n')
            text += L'\r';
        text += c;
    }
    return text;
}

void CConnectionSettingsDlg::AppendReport(const std::wstring& text)
{
    m_report += text;
    if (auto* edit = qobject_cast<QPlainTextEdit*>(GetDlgItem(kReportId)))
    {
        QTextCursor cursor = edit->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QString::fromStdWString(text));
        edit->setTextCursor(cursor);
        // Lines appear while a test runs on this thread; no input is taken.
        edit->repaint();
    }
}

void CConnectionSettingsDlg::ClearReport()
{
    m_report.clear();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(GetDlgItem(kReportId)))
    {
        edit->clear();
        edit->repaint();
    }
}

void CConnectionSettingsDlg::OnCopyReport()
{
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setText(QString::fromStdWString(ReportForClipboard(m_report)));
}

std::wstring CConnectionSettingsDlg::TrimmedTestAddress()
{
    m_testAddress = TrimBlanks(m_testAddress);
    gui::SetWindowTextOf(GetDlgItem(kTestAddressId), m_testAddress);
    return m_testAddress;
}

void CConnectionSettingsDlg::OnTest()
{
    ReadFields();
    ClearReport();
    if (!ValidateSettings())
        return;
    if (TrimmedTestAddress().empty())
    {
        platform::MessageBox(L"Missing test server address.", L"Connection Test Error",
                             platform::MB_OK | platform::MB_ICONERROR, this);
        return;
    }
    gui::CWaitCursor wait;
    if (m_copy.GetEntryCount() == 0)
    {
        platform::MessageBox(L"There are no connectors defined to test\n", L"Connection Test Error",
                             platform::MB_OK | platform::MB_ICONERROR, this);
        return;
    }
    CConnectionTestRunner runner(m_copy, *this, m_network);
    AppendReport(L"Testing Security Capability\n");
    if (!runner.CheckSecurityKeys())
    {
        AppendReport(L"Security Capability Test Failed.\n\n");
        return;
    }
    AppendReport(L"Security Capability Test Successful.\n\n");
    const std::vector<CServerEntry*> reached = runner.TestConnectors(m_testAddress);
    platform::MessageBox(CConnectionTestRunner::ResultsText(reached), L"Connection Test Results",
                         platform::MB_OK | (reached.empty() ? platform::MB_ICONERROR : platform::MB_ICONINFORMATION),
                         this);
}

void CConnectionSettingsDlg::OnAutoConfigure()
{
    ReadFields();
    ClearReport();
    if (TrimmedTestAddress().empty())
    {
        platform::MessageBox(gui::LoadResourceString(24007), gui::LoadResourceString(24008),
                             platform::MB_OK | platform::MB_ICONERROR, this);
        return;
    }
    gui::CWaitCursor wait;
    std::vector<CServerEntry*> entries;
    if (!m_copy.ListServerEntries(entries))
    {
        platform::MessageBox(gui::LoadResourceString(24009), gui::LoadResourceString(24008),
                             platform::MB_OK | platform::MB_ICONERROR, this);
        return;
    }
    AppendReport(L"Trying to configure connection.\n");
    AppendReport(L"This may take a moment...\n\n");
    AppendReport(L"Testing Security Capability\n");
    CProgressDlg progress(this);
    progress.Start(this, 0, 9, gui::LoadResourceString(24011), L"Testing security...");
    CConnectionTestRunner runner(m_copy, *this, m_network);
    AppendReport(runner.CheckSecurityKeys() ? L"Security Capability Test Successful.\n\n"
                                            : L"Security Capability Test Failed.\n\n");
    const int found =
        runner.AutoConfigure(*entries.front(), m_testAddress, [&](const std::wstring& text) { progress.Step(text); });
    const bool configured = found >= 0;
    if (configured)
    {
        UpdateControls();
        platform::MessageBox(gui::LoadResourceString(24012), gui::LoadResourceString(24013),
                             platform::MB_OK | platform::MB_ICONINFORMATION, this);
    }
    else
    {
        platform::MessageBox(gui::LoadResourceString(24014), gui::LoadResourceString(24015),
                             platform::MB_OK | platform::MB_ICONERROR, this);
        if (QWidget* ok = GetDlgItem(gui::IDOK))
            ok->setEnabled(false);
    }
    progress.DestroyWindow();
    // A failed configuration leaves OK disabled and the dialog open, so that
    // the user can set the ports or the proxy by hand.
    if (m_autoConfigure && configured)
        OnOK();
}

void CConnectionSettingsDlg::OnResetKeys()
{
    ClearReport();
    AppendReport(L"Beginning to reset Security keys.\n");
    m_network.ResetKeyContainers();
    CConnectionTestRunner(m_copy, *this, m_network).CheckSecurityKeys();
    AppendReport(L"End of resetting Security keys.\n");
}

ProxyCredentialsResult CConnectionSettingsDlg::PromptProxyCredentials(CConnectionProxy& proxy, int32_t code,
                                                                      CServerEntry& entry, bool fromAutoConfiguration)
{
    const int32_t kind = proxy.GetKind();
    const std::wstring realm = CConnectionProxy_HTTP::GetRealm(proxy.GetLastReply());
    std::wstring userName;
    std::wstring password;
    if (kind == CConnectionSettings::kProxyHttp && m_copy.HTTPRequireLogin)
    {
        userName = m_copy.HTTPProxyUsername;
        password = m_copy.HTTPProxyPassword;
    }
    else if (kind == CConnectionSettings::kProxyAutoConfigured && m_copy.AutoHTTPRequireLogin)
    {
        userName = m_copy.AutoHTTPProxyUsername;
        password = m_copy.AutoHTTPProxyPassword;
    }
    std::wstring explanation = L"Your connection to the " + entry.GetName() + L" service\n";
    explanation += L"is being routed via a " + proxy.Describe() + L"\n";
    explanation += L"The proxy needs to authenticate this host.\n\n";
    explanation += code == 4 ? L"The username and password supplied are incorrect.\n\n"
                             : L"The username and password have not been supplied.\n\n";
    if (kind == CConnectionSettings::kProxyAutoConfigured)
        explanation += L"Press [Skip] to try another WPAD/PAC discovered Proxy.\n";
    explanation += L"Type in a username and password in the fields below.\n";
    explanation += L"Press [OK] to try the username and password supplied.\n";
    explanation += fromAutoConfiguration ? L"Press [Cancel] to skip the automatic configuration stage.\n"
                                         : L"Press [Cancel] to end the connection test.\n";
    CHttpProxyAuthDlg dialog(kind, explanation, realm, proxy.GetProxyHost(), userName, password, this);
    if (dialog.DoModal() == gui::IDOK)
    {
        ApplyProxyCredentials(proxy, dialog.GetProxyAddress(), dialog.GetUserName(), dialog.GetPassword());
        return ProxyCredentialsEntered;
    }
    return dialog.GetSkip() ? ProxyCredentialsSkipped : ProxyCredentialsDeclined;
}

void CConnectionSettingsDlg::ApplyProxyCredentials(const CConnectionProxy& proxy, const std::wstring& address,
                                                   const std::wstring& userName, const std::wstring& password)
{
    if (proxy.GetKind() == CConnectionSettings::kProxyHttp)
    {
        m_copy.ProxyType = CConnectionSettings::kProxyHttp;
        m_copy.HTTPRequireLogin = 1;
        m_copy.HTTPProxyAddress = address;
        m_copy.HTTPProxyPort = proxy.GetProxyPort();
        m_copy.HTTPProxyUsername = userName;
        m_copy.HTTPProxyPassword = password;
        gui::CheckDlgButton(this, kHttpLoginId, 1);
        UpdateControls();
        gui::SetWindowTextOf(GetDlgItem(kHttpAddressId), address);
        gui::SetWindowTextOf(GetDlgItem(kHttpPortId), PortText(m_copy.HTTPProxyPort));
        gui::SetWindowTextOf(GetDlgItem(kHttpUserId), userName);
        gui::SetWindowTextOf(GetDlgItem(kHttpPasswordId), password);
    }
    else if (proxy.GetKind() == CConnectionSettings::kProxyAutoConfigured)
    {
        m_copy.AutoHTTPRequireLogin = 1;
        m_copy.ProxyType = CConnectionSettings::kProxyAutoConfigured;
        m_copy.AutoHTTPProxyUsername = userName;
        m_copy.AutoHTTPProxyPassword = password;
    }
}
