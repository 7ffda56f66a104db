#include "app/accounts/FirstLoginDlg.h"

#include "NetUtils/ConnectionSettings.h"
#include "app/accounts/AccountUserInterface.h"
#include "foundation/TextUtility.h"
#include "platform/windowing/Prompter.h"
#include "platform/gui/Resources.h"
#include "platform/gui/WaitCursor.h"

CFirstLoginDlg::CFirstLoginDlg(CConnectionSettings& settings, Accounts::IAccountUserInterface* userInterface,
                               QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_settings(settings), m_userInterface(userInterface),
      m_serverName(settings.PreviousServer)
{
}

bool CFirstLoginDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    UpdateData(false);
    return true;
}

void CFirstLoginDlg::DoDataExchange(gui::CDataExchange& dx)
{
    gui::DDX_Text(dx, kServerNameId, m_serverName);
}

bool CFirstLoginDlg::OnCommand(int id, int code)
{
    if (code == gui::BN_CLICKED && (id == kConfigureByHandId || id == kConfigureAutomaticallyId))
    {
        Configure(id == kConfigureAutomaticallyId);
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CFirstLoginDlg::Configure(bool automatically)
{
    if (!UpdateData(true))
        return;
    m_serverName = TrimBlanks(m_serverName);
    if (automatically && m_serverName.empty())
    {
        platform::MessageBox(gui::LoadResourceString(kMissingServerText), gui::LoadResourceString(kMissingServerCaption),
                             platform::MB_OK | platform::MB_ICONERROR, this);
        return;
    }
    std::unique_ptr<gui::CWaitCursor> wait;
    if (automatically)
        wait = std::make_unique<gui::CWaitCursor>();
    m_settings.PreviousServer = m_serverName;
    if (!m_userInterface)
        return;
    CConnectionSettings copy(m_settings);
    if (m_userInterface->RunConnectionSettingsDialog(copy, this, automatically))
    {
        m_settings = copy;
        EndDialog(gui::IDOK);
    }
}
