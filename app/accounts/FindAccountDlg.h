#pragma once
// Lets the user pick the account that stands for an account stored in a
// workbook: the active accounts of the stored account's type, their
// properties, or a new account.

#include <cstdint>
#include <memory>
#include <string>

#include "app/accounts/Account.h"
#include "app/accounts/AccountPropertyListCtrl.h"
#include "platform/gui/Dialog.h"
#include "ui/lists/KXListCtrl.h"

namespace Accounts
{
class CAccountList;

class CFindAccountDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kSingleAccountTemplateId = 149;
    static constexpr uint32_t kMultiAccountTemplateId = 281;
    static constexpr int kLabelId = 1339;
    static constexpr int kListId = 1072;
    static constexpr int kPropertiesId = 1910;
    static constexpr int kNewAccountId = 32792;
    static constexpr int kNewAccountResult = 32792;

    CFindAccountDlg(CAccountList& list, const CAccount& stored, bool multiAccounts, QWidget* parent = nullptr);

    // After IDOK.
    CAccount* GetChosenAccount() const { return m_chosen; }
    CKXListCtrl& GetList() { return m_list; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    CAccount* Selected() const;
    void UpdateButtons();

    CAccountList& m_accounts;
    CTypeId m_storedType;
    std::wstring m_storedName;
    CKXListCtrl m_list;
    CAccountPropertyListCtrl m_rows{m_list};
    CAccount* m_chosen = nullptr;
};
}
