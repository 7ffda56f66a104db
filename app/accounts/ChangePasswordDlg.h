#pragma once
// The one dialog through which a user changes a password: of a trading
// account, one the server reports as expired or reset at login, or of an
// upstream account. The dialog gathers the texts and checks only that the new
// password and its confirmation are identical; the change object the caller
// passes does the change and supplies the server's refusal text.

#include <cstdint>
#include <string>

#include "platform/gui/Dialog.h"

class CClientPasswordChange;

class CChangePasswordDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 24000;
    static constexpr int kOldPasswordId = 25001;
    static constexpr int kNewPasswordId = 25002;
    static constexpr int kConfirmationId = 25003;
    static constexpr uint32_t kMismatchText = 24006;

    // An empty old password is typed by the user in the dialog.
    CChangePasswordDlg(QWidget* parent, CClientPasswordChange& change, const std::wstring& oldPassword,
                       bool expiredNotice);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(gui::CDataExchange& dx) override;
    void OnOK() override;

private:
    CClientPasswordChange& m_change;
    std::wstring m_oldPassword;
    std::wstring m_newPassword;
    std::wstring m_confirmation;
    bool m_typeOldPassword;
    bool m_expiredNotice;
};
