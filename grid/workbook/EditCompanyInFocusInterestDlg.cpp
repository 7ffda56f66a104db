#include "grid/workbook/EditCompanyInFocusInterestDlg.h"

#include "platform/files/ResourcePackage.h"
#include "platform/windowing/Prompter.h"

CEditCompanyInFocusInterestDlg::CEditCompanyInFocusInterestDlg(const IKitSessionMap& sessions, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_chooser(sessions)
{
}

bool CEditCompanyInFocusInterestDlg::OnInitDialog()
{
    SubclassDlgItem(kSessionId, m_chooser);
    gui::CDialog::OnInitDialog();
    m_chooser.Fill(m_accountId);
    return true;
}

void CEditCompanyInFocusInterestDlg::OnOK()
{
    const int32_t accountId = m_chooser.GetSelectedAccountId();
    if (accountId <= 0)
    {
        platform::MessageBox(kNoAccountText, platform::GetApplicationTitle(), platform::MB_OK, this);
        return;
    }
    m_accountId = accountId;
    EndDialog(gui::IDOK);
}
