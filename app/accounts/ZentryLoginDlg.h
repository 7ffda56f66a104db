#pragma once
// The login dialog an account's login rounds show: its extra button,
// "Properties...", opens the account dialog on a copy of the settings.

#include "app/accounts/CommonLoginDlg.h"

namespace Accounts
{
class CAccount;
}

namespace Zentry::AccountSelection
{
class CZentryLoginDlg : public CCommonLoginDlg
{
public:
    CZentryLoginDlg(Accounts::CAccount& account, CConnectionSettings& settings, uint32_t options,
                    Accounts::IAccountUserInterface* userInterface, QWidget* parent = nullptr);

protected:
    bool IsExtraButtonEnabled() const override { return true; }
    std::wstring GetExtraButtonText() const override { return L"Properties..."; }
    void OnExtraButton() override;

private:
    Accounts::CAccount& m_account;
};
}
