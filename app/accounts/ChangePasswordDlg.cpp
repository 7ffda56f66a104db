#include "app/accounts/ChangePasswordDlg.h"

#include "platform/windowing/Prompter.h"
#include "platform/gui/Resources.h"
#include "platform/gui/QtText.h"
#include "session/ClientPasswordChange.h"

#include <QApplication>

namespace
{
// The caption of the dialog's messages: the application's name.
std::wstring ApplicationCaption()
{
    return QApplication::applicationDisplayName().toStdWString();
}
}

CChangePasswordDlg::CChangePasswordDlg(QWidget* parent, CClientPasswordChange& change,
                                       const std::wstring& oldPassword, bool expiredNotice)
    : gui::CDialog(kTemplateId, parent), m_change(change), m_oldPassword(oldPassword),
      m_typeOldPassword(oldPassword.empty()), m_expiredNotice(expiredNotice)
{
}

bool CChangePasswordDlg::OnInitDialog()
{
    if (m_expiredNotice)
        platform::MessageBox(L"Your password has expired or been reset and must be changed before you can log in.",
                             ApplicationCaption(), platform::MB_OK | platform::MB_ICONINFORMATION, this);
    gui::CDialog::OnInitDialog();
    if (m_typeOldPassword)
    {
        if (QWidget* old = GetDlgItem(kOldPasswordId))
            old->setFocus();
        return true;
    }
    // The stored password never shows: as many blanks as it has characters.
    if (QWidget* old = GetDlgItem(kOldPasswordId))
    {
        gui::SetWindowTextOf(old, std::wstring(m_oldPassword.size(), L' '));
        old->setEnabled(false);
    }
    if (QWidget* next = GetDlgItem(kNewPasswordId))
        next->setFocus();
    return false;
}

void CChangePasswordDlg::DoDataExchange(gui::CDataExchange& dx)
{
    gui::DDX_Text(dx, kNewPasswordId, m_newPassword);
    gui::DDX_Text(dx, kConfirmationId, m_confirmation);
    if (m_typeOldPassword && dx.IsSaving())
        gui::DDX_Text(dx, kOldPasswordId, m_oldPassword);
}

void CChangePasswordDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    std::wstring error;
    if (m_newPassword == m_confirmation)
    {
        if (m_change.Change(m_oldPassword, m_newPassword, error))
        {
            EndDialog(gui::IDOK);
            return;
        }
    }
    else
        error = gui::LoadResourceString(kMismatchText);
    platform::MessageBox(error, ApplicationCaption(), platform::MB_OK | platform::MB_ICONERROR, this);
    // The account went: the user has been told, and no later try can work.
    if (m_change.SessionWent())
    {
        EndDialog(gui::IDCANCEL);
        return;
    }
    m_newPassword.clear();
    m_confirmation.clear();
    UpdateData(false);
    if (QWidget* focus = GetDlgItem(m_typeOldPassword ? kOldPasswordId : kNewPasswordId))
        focus->setFocus();
}
