#pragma once
// The dialog that picks the account whose company in focus a company view
// object shows: one drop-down list of the connected sessions, the given
// account preselected. OK needs an account.

#include <cstdint>

#include "platform/gui/Dialog.h"
#include "ui/KitSessions.h"
#include "ui/dialogs/SessionChooserComboBox.h"

class CEditCompanyInFocusInterestDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 118;
    static constexpr int kSessionId = 1092;
    static constexpr const wchar_t* kNoAccountText = L"Please select an account";

    explicit CEditCompanyInFocusInterestDlg(const IKitSessionMap& sessions, QWidget* parent = nullptr);

    // The account to preselect before the dialog runs; the chosen one after
    // OK.
    int32_t GetAccountId() const { return m_accountId; }
    void SetAccountId(int32_t accountId) { m_accountId = accountId; }
    CSessionChooserComboBox& GetSessionChooser() { return m_chooser; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int32_t m_accountId = 0;
    CSessionChooserComboBox m_chooser;
};
