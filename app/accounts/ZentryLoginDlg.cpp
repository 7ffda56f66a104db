#include "app/accounts/ZentryLoginDlg.h"

#include "NetUtils/ConnectionSettings.h"
#include "app/accounts/Account.h"

namespace Zentry::AccountSelection
{
CZentryLoginDlg::CZentryLoginDlg(Accounts::CAccount& account, CConnectionSettings& settings, uint32_t options,
                                 Accounts::IAccountUserInterface* userInterface, QWidget* parent)
    : CCommonLoginDlg(settings, options, userInterface, parent), m_account(account)
{
}

void CZentryLoginDlg::OnExtraButton()
{
    CConnectionSettings copy(GetSettings());
    if (m_account.EditWithSettings(static_cast<QWidget*>(this), copy))
        GetSettings() = copy;
}
}
