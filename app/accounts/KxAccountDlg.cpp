#include "app/accounts/KxAccountDlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QCompleter>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QRadioButton>

#include <boost/format.hpp>

#include "NetUtils/ConnectionSettings.h"
#include "app/accounts/AccountList.h"
#include "app/accounts/AccountUserInterface.h"
#include "app/accounts/AddServersDlg.h"
#include "app/accounts/KxAccountType.h"
#include "app/shell/ZentryDocManager.h"
#include "foundation/TextUtility.h"
#include "platform/windowing/FileDialog.h"
#include "platform/windowing/Prompter.h"
#include "platform/text/Text.h"
#include "platform/gui/DocTemplate.h"
#include "platform/gui/Resources.h"
#include "platform/gui/SpinButtonCtrl.h"
#include "session/OrdoSession.h"

namespace QuintrelServers
{
namespace
{
constexpr int kIntervalStep = 30;

// An up-down control whose arrows step the number in its buddy by 30 within
// its range.
class CIntervalSpin : public gui::CSpinButtonCtrl
{
public:
    using gui::CSpinButtonCtrl::CSpinButtonCtrl;

protected:
    int OnDeltaPos(int, int delta) override
    {
        auto* buddy = qobject_cast<QLineEdit*>(GetBuddy());
        if (!buddy)
            return 1;
        int lower = 0;
        int upper = 0;
        GetRange32(lower, upper);
        bool number = false;
        int value = buddy->text().toInt(&number);
        if (!number)
            value = GetPos();
        value = std::clamp(value + (delta > 0 ? kIntervalStep : -kIntervalStep), std::min(lower, upper),
                           std::max(lower, upper));
        SetPos(value);
        buddy->setText(QString::number(value));
        return 1;
    }
};

// The label's template text as a format of one text argument; unchanged
// when the string is missing or the text is no such format.
void FormatLabel(QWidget* label, uint32_t stringId)
{
    if (!label)
        return;
    const std::wstring argument = gui::LoadResourceString(stringId);
    if (argument.empty())
        return;
    try
    {
        gui::SetWindowTextOf(label, (boost::wformat(gui::GetWindowTextOf(label)) % argument).str());
    }
    catch (const boost::io::format_error&)
    {
    }
}

std::wstring FirstUser(const CLoginSettings& settings)
{
    const auto entries = settings.RememberedLogins().GetEntries();
    return entries.empty() ? std::wstring() : entries.begin()->userName;
}

const CPasswordHash* FirstHash(const CLoginSettings& settings, CPasswordHash& holder)
{
    const auto entries = settings.RememberedLogins().GetEntries();
    if (entries.empty())
        return nullptr;
    holder = entries.begin()->hash;
    return &holder;
}
}

CKxAccountDlg::CKxAccountDlg(Accounts::CAccountList* list, CKxAccount& account, CConnectionSettings* settings,
                             CKxAccountEdit& edit, Accounts::IAccountUserInterface* userInterface, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_list(list), m_account(account), m_settings(settings), m_edit(edit),
      m_userInterface(userInterface)
{
    if (m_edit.name.empty())
        m_edit.name = L"My Account";
    if (m_edit.loginSettings.GetFlags() & CLoginSettings::kLoginRemembered)
        m_userName = FirstUser(m_edit.loginSettings);
    m_keepalive = m_edit.mainEndpoint.firstInterval;
    m_reconnect = m_edit.mainEndpoint.reconnectInterval;
}

bool CKxAccountDlg::IsChecked(int id) const
{
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
    return button && button->isChecked();
}

void CKxAccountDlg::SetChecked(int id, bool on)
{
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
        button->setChecked(on);
}

bool CKxAccountDlg::CanChangePassword() const
{
    const Zentry::ServerConnection::COrdoSession* session = m_account.GetSession();
    return m_account.IsConnected() && session && session->GetUserId() != 1;
}

bool CKxAccountDlg::OnInitDialog()
{
    for (const auto& [spinId, editId, upper] :
         {std::tuple{kKeepaliveSpinId, kKeepaliveId, kMaxKeepaliveInterval},
          std::tuple{kReconnectSpinId, kReconnectId, kMaxReconnectInterval}})
    {
        auto* spin = new CIntervalSpin(this);
        if (SubclassDlgItem(spinId, *spin))
        {
            spin->SetBuddy(GetDlgItem(editId));
            spin->SetRange32(kMinInterval, upper);
        }
        else
            delete spin;
    }
    gui::CDialog::OnInitDialog();
    FormatLabel(GetDlgItem(kServerLabelId), kTradingServerText);
    FormatLabel(GetDlgItem(kChatId), kChatServerText);
    if (QWidget* change = GetDlgItem(kChangePasswordId))
        change->setEnabled(CanChangePassword());

    const uint32_t flags = m_edit.loginSettings.GetFlags();
    const bool allowed = m_edit.loginSettings.IsPasswordRememberingAllowed();
    QWidget* rememberPassword = GetDlgItem(kRememberPasswordId);
    if (flags & CLoginSettings::kLoginRemembered)
    {
        SetChecked(kRememberUserId, true);
        if (QWidget* user = GetDlgItem(kUserNameId))
            user->setEnabled(true);
        if (rememberPassword)
            rememberPassword->setEnabled(allowed);
        SetChecked(kRememberPasswordId, allowed && (flags & CLoginSettings::kPasswordRemembered));
    }
    else
    {
        SetChecked(kRememberUserId, false);
        if (QWidget* user = GetDlgItem(kUserNameId))
            user->setEnabled(false);
        if (rememberPassword)
            rememberPassword->setEnabled(false);
    }

    SetChecked(!m_edit.openStartupWorkbook       ? kOpenNothingId
               : !m_edit.startupWorkbook.empty() ? kOpenWorkbookId
                                                 : kOpenDefaultId,
               true);
    UpdateWorkbookControls();
    if (auto* path = qobject_cast<QLineEdit*>(GetDlgItem(kWorkbookPathId)))
    {
        auto* completer = new QCompleter(path);
        auto* files = new QFileSystemModel(completer);
        files->setRootPath(QString());
        completer->setModel(files);
        path->setCompleter(completer);
    }
    SetChecked(kUseKeyFileId, !m_edit.keyDirectory.GetRecords().empty());
    SetChecked(kAllowUnauthenticatedId, m_edit.loginSettings.IsUnauthenticatedServerAllowed());
    SetChecked(kAutoConnectId, m_edit.autoConnect);
    SetChecked(kChatId, m_edit.chatEnabled);
    UpdateData(false);
    return true;
}

void CKxAccountDlg::DoDataExchange(gui::CDataExchange& dx)
{
    gui::DDX_Text(dx, kNameId, m_edit.name);
    gui::DDX_Text(dx, kServerNameId, m_edit.mainEndpoint.host);
    gui::DDX_Text(dx, kKeepaliveId, m_keepalive);
    gui::DDV_MinMaxInt(dx, kKeepaliveId, m_keepalive, kMinInterval, kMaxKeepaliveInterval);
    gui::DDX_Text(dx, kReconnectId, m_reconnect);
    gui::DDV_MinMaxInt(dx, kReconnectId, m_reconnect, kMinInterval, kMaxReconnectInterval);
    gui::DDX_Text(dx, kUserNameId, m_userName);
    gui::DDX_Text(dx, kWorkbookPathId, m_edit.startupWorkbook);
}

void CKxAccountDlg::UpdateWorkbookControls()
{
    const bool own = IsChecked(kOpenWorkbookId);
    for (const int id : {kWorkbookPathId, kBrowseId})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(own);
}

void CKxAccountDlg::OnRememberUser()
{
    const bool remember = IsChecked(kRememberUserId);
    const bool allowed = m_edit.loginSettings.IsPasswordRememberingAllowed();
    if (QWidget* password = GetDlgItem(kRememberPasswordId))
        password->setEnabled(remember && allowed);
    if (!remember || !allowed)
        SetChecked(kRememberPasswordId, false);
    if (QWidget* user = GetDlgItem(kUserNameId))
    {
        user->setEnabled(remember);
        gui::SetWindowTextOf(user, std::wstring());
    }
}

bool CKxAccountDlg::LoadKeyFile()
{
    const std::wstring description = gui::LoadResourceString(kKeyFileFilterText);
    const std::wstring extension = gui::LoadResourceString(kKeyFileExtensionText);
    platform::FileDialogRequest request;
    request.save = false;
    request.fileName.clear();
    request.owner = this;
    // The key files first, when both texts are there; every file after them.
    if (!description.empty() && !extension.empty())
        request.filter = description + L"|*" + extension + L"|";
    request.filter += L"All Files (*.*)|*.*||";
    request.extension = extension;
    if (!platform::PromptFileName(request))
        return false;
    CKeyDirectory loaded;
    if (!loaded.LoadFile(request.fileName, true))
    {
        platform::MessageBox(L"Unable to open key file. You may not have permission to do so, or the key file might "
                             L"be corrupt or empty",
                             L"Error", platform::MB_OK | platform::MB_ICONERROR, this);
        return false;
    }
    SetChecked(kUseKeyFileId, true);
    m_edit.keyDirectory = loaded;
    platform::MessageBox(L"The key file has been loaded successfully.", GetWindowText(),
                         platform::MB_OK | platform::MB_ICONINFORMATION, this);
    return true;
}

void CKxAccountDlg::TakeIntervals()
{
    // The chat server is the trading server's, reached the same way.
    m_edit.mainEndpoint.firstInterval = m_keepalive;
    m_edit.mainEndpoint.reconnectInterval = m_reconnect;
    m_edit.chatEndpoint.host = m_edit.mainEndpoint.host;
    m_edit.chatEndpoint.transportMode = m_edit.mainEndpoint.transportMode;
    m_edit.chatEndpoint.firstInterval = m_keepalive;
    m_edit.chatEndpoint.reconnectInterval = m_reconnect;
}

void CKxAccountDlg::OnConnectionSettings()
{
    if (!UpdateData(true))
        return;
    CConnectionSettings made(L"Connection Settings", &m_edit.keyDirectory);
    CConnectionSettings* settings = m_settings;
    if (!settings)
    {
        made.AddTradingServerEntries();
        made.AddChatServerEntries();
        settings = &made;
    }
    TakeIntervals();
    const bool ownOptions = m_edit.loginSettings.HasOwnProxySettings();
    bool autoConfigure = false;
    if (!m_edit.mainEndpoint.host.empty() && !ownOptions)
    {
        settings->ImportSystemProxySettings();
        autoConfigure = true;
    }
    CConnectionSettings copy(*settings);
    // The dialog's own key directory goes with the settings.
    CConnectionSettings working(copy.GetName(), &m_edit.keyDirectory);
    working = copy;
    m_edit.mainEndpoint.ApplyTo(working);
    m_edit.chatEndpoint.ApplyTo(working);
    if (ownOptions)
        m_edit.loginSettings.ApplyTo(working);
    if (!m_userInterface || !m_userInterface->RunConnectionSettingsDialog(working, this, autoConfigure))
        return;
    m_edit.mainEndpoint.TakeFrom(working);
    m_edit.chatEndpoint.TakeFrom(working);
    CLoginSettings options;
    options.TakeFrom(working);
    m_edit.loginSettings.Proxy() = options.Proxy();
    m_edit.loginSettings.SetFlags(m_edit.loginSettings.GetFlags() | CLoginSettings::kOwnProxySettings);
    m_keepalive = m_edit.mainEndpoint.firstInterval;
    m_reconnect = m_edit.mainEndpoint.reconnectInterval;
    UpdateData(false);
}

void CKxAccountDlg::OnChangePassword()
{
    Zentry::ServerConnection::COrdoSession* session = m_account.GetSession();
    if (!CanChangePassword() || !session || !m_userInterface)
    {
        platform::MessageBox(gui::LoadResourceString(kChangePasswordId), GetWindowText(),
                             platform::MB_OK | platform::MB_ICONERROR, this);
        return;
    }
    Zentry::ServerConnection::COrdoSession::COrdoPasswordChange change(*session);
    m_userInterface->RunChangePasswordDialog(this, change, std::wstring(), false);
}

bool CKxAccountDlg::OnCommand(int id, int code)
{
    if (code != gui::BN_CLICKED)
        return gui::CDialog::OnCommand(id, code);
    switch (id)
    {
    case kRememberUserId:
        OnRememberUser();
        return true;
    case kOpenNothingId:
    case kOpenDefaultId:
    case kOpenWorkbookId:
        UpdateWorkbookControls();
        return true;
    case kBrowseId:
    {
        platform::FileDialogRequest request;
        request.save = false;
        request.fileName = gui::GetWindowTextOf(GetDlgItem(kWorkbookPathId));
        request.owner = this;
        GetWorkbookDocString(request.filterName, gui::CDocTemplate::filterName);
        GetWorkbookDocString(request.extension, gui::CDocTemplate::filterExt);
        if (platform::PromptFileName(request))
            gui::SetWindowTextOf(GetDlgItem(kWorkbookPathId), request.fileName);
        return true;
    }
    case kUseKeyFileId:
        if (!IsChecked(kUseKeyFileId))
            m_edit.keyDirectory.Clear();
        else if (m_edit.keyDirectory.GetRecords().empty())
            SetChecked(kUseKeyFileId, LoadKeyFile());
        return true;
    case kLoadKeyFileId:
        LoadKeyFile();
        return true;
    case kAllowUnauthenticatedId:
        // Allowed only once the user has read what it risks.
        if (IsChecked(kAllowUnauthenticatedId) &&
            platform::MessageBox(gui::LoadResourceString(kAllowUnauthenticatedId), GetWindowText(),
                                 platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2,
                                 this) != platform::IDYES)
            SetChecked(kAllowUnauthenticatedId, false);
        return true;
    case kConnectionSettingsId:
        OnConnectionSettings();
        return true;
    case kAdditionalServersId:
    {
        CAddServersDlg servers(m_edit.mainEndpoint.text, this);
        if (servers.DoModal() == gui::IDOK)
            m_edit.mainEndpoint.text = servers.GetResult();
        return true;
    }
    case kChangePasswordId:
        OnChangePassword();
        return true;
    default:
        return gui::CDialog::OnCommand(id, code);
    }
}

int CKxAccountDlg::CheckNameAndServer(const Accounts::CAccountList* list, const Accounts::CAccount& account,
                                      const std::wstring& name, const std::wstring& serverName)
{
    if (name.empty())
        return kNameId;
    if (list)
        for (const Accounts::CAccount* other : list->GetAccounts())
            if (other != &account && platform::EqualIgnoringCase(other->GetName(), name))
                return kDuplicateNameError;
    if (serverName.empty())
        return kEmptyServerError;
    if (serverName.find(L' ') != std::wstring::npos)
        return kServerWithSpaceError;
    return 0;
}

void CKxAccountDlg::ShowError(int error)
{
    // The server errors are about the server name box.
    const int focus = error == kEmptyServerError || error == kServerWithSpaceError ? kServerNameId : error;
    if (error != kReadFailedError && error != kDuplicateNameError)
        if (QWidget* control = GetDlgItem(focus))
            control->setFocus();
    std::wstring text = gui::LoadResourceString(static_cast<uint32_t>(error));
    if (error == kWorkbookPathId)
    {
        std::wstring scheme;
        GetWorkbookDocString(scheme, gui::CDocTemplate::regFileTypeId);
        try
        {
            text = (boost::wformat(text) % scheme).str();
        }
        catch (const boost::io::format_error&)
        {
        }
    }
    platform::MessageBox(text, GetWindowText(), platform::MB_OK | platform::MB_ICONERROR, this);
}

void CKxAccountDlg::OnOK()
{
    if (!UpdateData(true))
    {
        ShowError(kReadFailedError);
        return;
    }
    CLoginSettings& login = m_edit.loginSettings;
    const std::wstring previousUser = FirstUser(login);
    CPasswordHash previousHash;
    const bool hadHash = FirstHash(login, previousHash) != nullptr;
    const bool couldLogInSilently = login.HasRememberedPassword();

    m_edit.name = TrimBlanks(m_edit.name);
    m_edit.mainEndpoint.host = TrimBlanks(m_edit.mainEndpoint.host);
    UpdateData(false);
    int error = CheckNameAndServer(m_list, m_account, m_edit.name, m_edit.mainEndpoint.host);

    // The remembered login changes only once the name and the server pass:
    // an OK they refuse keeps it, so that the next OK can still carry the
    // remembered password over.
    if (!error)
    {
        login.SetFlags(login.GetFlags() & ~(CLoginSettings::kLoginRemembered | CLoginSettings::kPasswordRemembered));
        m_edit.rememberUser = IsChecked(kRememberUserId);
        CPasswordHashSet logins;
        if (m_edit.rememberUser)
        {
            uint32_t flags = login.GetFlags() | CLoginSettings::kLoginRemembered;
            CPasswordHash hash;
            if (IsChecked(kRememberPasswordId))
            {
                flags |= CLoginSettings::kPasswordRemembered;
                if (hadHash && m_userName == previousUser && (couldLogInSilently || m_account.IsConnected()))
                    hash = previousHash;
            }
            logins.Remember(m_userName, hash);
            login.SetFlags(flags);
        }
        login.RememberedLogins() = logins;
    }
    m_edit.openStartupWorkbook = !IsChecked(kOpenNothingId);
    if (error || !IsChecked(kOpenWorkbookId))
        m_edit.startupWorkbook.clear();
    else if (m_edit.startupWorkbook.empty())
        error = kWorkbookPathId;
    if (error)
    {
        ShowError(error);
        return;
    }
    if (!IsChecked(kUseKeyFileId))
        m_edit.keyDirectory.Clear();
    const uint32_t allowed = CLoginSettings::kUnauthenticatedServerAllowed;
    login.SetFlags(IsChecked(kAllowUnauthenticatedId) ? login.GetFlags() | allowed : login.GetFlags() & ~allowed);
    TakeIntervals();
    m_edit.autoConnect = IsChecked(kAutoConnectId);
    m_edit.chatEnabled = IsChecked(kChatId);
    EndDialog(gui::IDOK);
}
}
