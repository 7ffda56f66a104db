#pragma once
// What the accounts ask of the windows: the dialogs they open, the wait
// window of a connect and the deal windows an account keeps while it is
// connected. The windows live above the accounts, so the application
// implements this interface and hands it down; tests give their own.
// Messages do not pass here: they go through the prompter.
// Window thread only.

#include "app/accounts/Account.h"

#include <cstdint>
#include <memory>
#include <string>

class CClientPasswordChange;
class CKeyDirectory;

namespace QuintrelServers
{
class CKxAccount;
struct CKxAccountEdit;
}

namespace Accounts
{
class CAccountList;
class CAccountType;
class CAccountTypeRegistrar;
class CAddUpstreamAccountModel;

// The modeless wait window of a connect.
class IWaitWindow
{
public:
    virtual ~IWaitWindow() = default;
    virtual void SetMessage(const std::wstring& message) = 0;
    // The window, as owner of message boxes; null once destroyed.
    virtual void* GetWindow() const = 0;
    // Destroys the window; the object stays.
    virtual void DestroyWindow() = 0;
};

class IAccountUserInterface
{
public:
    // What the find-account dialog answered.
    enum class FindAnswer
    {
        Chosen,
        NewAccount,
        Cancelled
    };

    virtual ~IAccountUserInterface() = default;

    // The account dialog on copies of the account's data (edit); true on OK
    // with edit holding the user's entries. The settings are those of
    // EditWithSettings, else null.
    virtual bool RunAccountDialog(CAccountList* list, QuintrelServers::CKxAccount& account,
                                  CConnectionSettings* settings, QuintrelServers::CKxAccountEdit& edit,
                                  void* parent) = 0;
    // The account type chooser; null when cancelled.
    virtual CAccountType* ChooseAccountType(const CAccountTypeRegistrar& registrar, void* parent) = 0;
    // The find-account dialog for a stored account (type and name) over the
    // list's active accounts of that type.
    virtual FindAnswer FindAccount(CAccountList& list, const CAccount& stored, void* parent, CAccount*& chosen) = 0;
    // The login dialog for the account and the settings with the options;
    // true on OK with the settings holding the user name and password hash.
    virtual bool RunLoginDialog(CAccount& account, CConnectionSettings& settings, uint32_t options,
                                void* parent) = 0;
    // The connection settings dialog; true on OK with the settings changed.
    virtual bool RunConnectionSettingsDialog(CConnectionSettings& settings, void* parent, bool autoConfigure) = 0;
    // The change-password dialog with the change to run.
    virtual void RunChangePasswordDialog(void* parent, CClientPasswordChange& change, const std::wstring& oldPassword,
                                         bool expiredNotice) = 0;
    // A modeless wait window (message, caption, icon and template), owned by
    // the parent.
    virtual std::unique_ptr<IWaitWindow> CreateWaitWindow(const std::wstring& message, const std::wstring& caption,
                                                          uint32_t iconId, uint32_t templateId, void* parent) = 0;
    // The deal notification window and the deal confirmation box of a
    // connected account: made when missing or gone, and destroyed.
    virtual void EnsureDealWindows(CAccount& account) = 0;
    virtual void DestroyDealWindows(CAccount& account) = 0;
    // A parent that is still a live permanent window gets the focus.
    virtual void RestoreFocus(void* parent) = 0;
    // The modal add-upstream-account dialog over the model.
    virtual void RunAddUpstreamAccountDialog(void* parent, CAddUpstreamAccountModel& model) = 0;
};
}
