#pragma once
// The accounts' dialogs as the accounts ask for them: the account, login,
// account type, find-account and change-password dialogs and the wait window
// of a connect. The parents the accounts pass are the program's windows
// (widgets). The connection settings dialog, the add-upstream-account dialog
// and the deal windows come from the windows that own them, through a class
// derived from this one.

#include "app/accounts/AccountUserInterface.h"
#include "platform/gui/OwnerWindow.h"

class QWidget;

namespace Accounts
{
class CAccountDialogs : public IAccountUserInterface
{
public:
    // multiAccounts: the general setting that picks the find dialog's form.
    explicit CAccountDialogs(bool multiAccounts = true) : m_multiAccounts(multiAccounts) {}

    bool RunAccountDialog(CAccountList* list, QuintrelServers::CKxAccount& account, CConnectionSettings* settings,
                          QuintrelServers::CKxAccountEdit& edit, void* parent) override;
    CAccountType* ChooseAccountType(const CAccountTypeRegistrar& registrar, void* parent) override;
    FindAnswer FindAccount(CAccountList& list, const CAccount& stored, void* parent, CAccount*& chosen) override;
    bool RunLoginDialog(CAccount& account, CConnectionSettings& settings, uint32_t options, void* parent) override;
    void RunChangePasswordDialog(void* parent, CClientPasswordChange& change, const std::wstring& oldPassword,
                                 bool expiredNotice) override;
    std::unique_ptr<IWaitWindow> CreateWaitWindow(const std::wstring& message, const std::wstring& caption,
                                                  uint32_t iconId, uint32_t templateId, void* parent) override;
    void RestoreFocus(void* parent) override;

    // The window behind a parent the accounts pass on (null unless it is a
    // live widget).
    static QWidget* WidgetOf(void* parent) { return gui::OwnerWindowOf(parent); }

protected:
    // Which form of the find dialog opens.
    virtual bool IsMultiAccounts() const { return m_multiAccounts; }

private:
    bool m_multiAccounts;
};
}
