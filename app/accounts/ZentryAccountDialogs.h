#pragma once
// The accounts' dialogs and windows as the program runs them: the dialogs of
// the accounts with the connection settings and add-upstream-account
// dialogs, the find dialog following the general "Multi-Accounts" setting as
// it stands when it opens; and the core module's accounts window and
// connection status box, installed into the module's parts.
// Window thread only.

#include "app/accounts/AccountDialogs.h"

#include <map>

#include <QPointer>
#include <QWidget>

struct CModuleParts;

namespace Accounts
{
class CZentryAccountDialogs : public CAccountDialogs
{
public:
    bool RunConnectionSettingsDialog(CConnectionSettings& settings, void* parent, bool autoConfigure) override;
    void RunAddUpstreamAccountDialog(void* parent, CAddUpstreamAccountModel& model) override;
    void EnsureDealWindows(CAccount& account) override;
    void DestroyDealWindows(CAccount& account) override;

    // The account's deal confirmation box, while it has one.
    QWidget* FindDealConfirmBox(const CAccount& account) const;
    QWidget* FindDealNotifyWindow(const CAccount& account) const;

protected:
    bool IsMultiAccounts() const override;

private:
    // The boxes of the connected accounts; a box whose window was deleted
    // is made again at the next connect.
    std::map<const CAccount*, QPointer<QWidget>> m_dealBoxes;
    std::map<const CAccount*, QPointer<QWidget>> m_dealNotifyWindows;
};
}

// Puts the account user interface, the accounts window (one per module,
// made on first show and deleted when the module releases its services)
// with the rebuilding of its list, and the connection status box into the
// parts; before the module is made, which hands the user interface to its
// account types.
void InstallAccountWindows(CModuleParts& parts);
