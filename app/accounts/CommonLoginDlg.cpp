#include "app/accounts/CommonLoginDlg.h"

#include <QApplication>

#include "NetUtils/ConnectionSettings.h"
#include "app/accounts/AccountUserInterface.h"
#include "app/accounts/FirstLoginDlg.h"
#include "app/shell/HelpWindow.h"
#include "foundation/TextUtility.h"
#include "packages/PasswordHash.h"
#include "platform/windowing/Prompter.h"
#include "platform/gui/Resources.h"
#include "settings/ConfigurationFolder.h"

CCommonLoginDlg::CCommonLoginDlg(CConnectionSettings& settings, uint32_t options,
                                 Accounts::IAccountUserInterface* userInterface, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_settings(settings), m_options(options), m_userInterface(userInterface)
{
}

std::wstring CCommonLoginDlg::CheckNames(const std::wstring& serverName, const std::wstring& userName)
{
    std::wstring message;
    if (TrimBlanks(serverName).empty())
        message += L"Missing Server Name.";
    if (TrimBlanks(userName).empty())
        message += L"Missing User Name.";
    return message;
}

bool CCommonLoginDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    SetWindowText(m_settings.GetName());
    const std::pair<int, uint32_t> boxes[] = {
        {kPasswordId, kPasswordEnabled}, {kUserNameId, kUserEnabled}, {kServerNameId, kServerEnabled}};
    for (const auto& [id, option] : boxes)
        if (QWidget* box = GetDlgItem(id))
            box->setEnabled((m_options & option) != 0);
    if (QWidget* extra = GetDlgItem(kExtraButtonId))
    {
        extra->setEnabled(IsExtraButtonEnabled());
        const std::wstring text = GetExtraButtonText();
        if (!text.empty())
            gui::SetWindowTextOf(extra, text);
    }
    if (m_options & kAskFirstRun)
    {
        if (QWidget* owner = parentWidget())
            move(owner->window()->geometry().center() - rect().center());
        show();
        repaint();
        AskFirstRun();
        // Shown again as the modal run starts, so that it is modal.
        hide();
    }
    UpdateData(false);
    SetInitialFocus();
    return false;
}

void CCommonLoginDlg::SetInitialFocus()
{
    int focus = 0;
    if (m_settings.PreviousServer.empty() && (m_options & kPasswordEnabled))
        focus = kServerNameId;
    else if (m_settings.PreviousLogin.empty() && (m_options & kUserEnabled))
        focus = kUserNameId;
    else if (m_options & kPasswordEnabled)
        focus = kPasswordId;
    if (QWidget* box = focus ? GetDlgItem(focus) : nullptr)
        box->setFocus();
}

void CCommonLoginDlg::AskFirstRun()
{
    if (platform::MessageBox(L"This is the first time the program has been run on your computer. The connection "
                             L"should be configured.\n\nDo you want to automatically configure the settings?",
                             m_settings.GetName(), platform::MB_YESNO | platform::MB_ICONQUESTION,
                             this) != platform::IDYES)
        return;
    CConnectionSettings copy(m_settings);
    CFirstLoginDlg first(copy, m_userInterface, this);
    if (first.DoModal() == gui::IDOK)
        m_settings = copy;
}

void CCommonLoginDlg::DoDataExchange(gui::CDataExchange& dx)
{
    gui::DDX_Text(dx, kServerNameId, m_settings.PreviousServer);
    gui::DDX_Text(dx, kUserNameId, m_settings.PreviousLogin);
    gui::DDX_Text(dx, kPasswordId, m_password);
}

void CCommonLoginDlg::OnExtraButton()
{
    if (!m_userInterface)
        return;
    CConnectionSettings copy(m_settings);
    if (m_userInterface->RunConnectionSettingsDialog(copy, this, false))
        m_settings = copy;
}

bool CCommonLoginDlg::OnCommand(int id, int code)
{
    if (code != gui::BN_CLICKED)
        return gui::CDialog::OnCommand(id, code);
    switch (id)
    {
    case kExtraButtonId:
        if (UpdateData(true))
        {
            OnExtraButton();
            UpdateData(false);
        }
        return true;
    case kHelpButtonId:
    case kOtherHelpButtonId:
    {
        // A document named relative to the program's folder is one of the
        // program's own help files.
        const std::wstring target = gui::LoadResourceString(kHelpAddressText);
        if (!target.empty())
            OpenHelpDocument(ResolveRelativeLocation(GetApplicationFolder(), target), this);
        return true;
    }
    case kLoginButtonId:
        OnOK();
        return true;
    default:
        return gui::CDialog::OnCommand(id, code);
    }
}

void CCommonLoginDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    m_settings.PreviousServer = TrimBlanks(m_settings.PreviousServer);
    m_settings.PreviousLogin = TrimBlanks(m_settings.PreviousLogin);
    UpdateData(false);
    const std::wstring message = CheckNames(m_settings.PreviousServer, m_settings.PreviousLogin);
    if (!message.empty())
    {
        platform::MessageBox(message, L"Login Error", platform::MB_OK | platform::MB_ICONERROR, this);
        UpdateData(false);
        return;
    }
    CPasswordHash hash;
    hash.Compute(m_password);
    m_settings.PreviousLoginData = hash.GetBytes();
    EndDialog(gui::IDOK);
}
