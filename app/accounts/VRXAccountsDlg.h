#pragma once
// The upstream accounts window of one account: a modeless top-level window
// that lists the upstream accounts the logged-in user holds on the servers
// behind a gateway, with their state, and offers connect, disconnect,
// reconnect, change password and add through its button and menus. It
// follows the gateway's records through the session collection while it
// exists, and closes when the account's session ends. Closing destroys the
// window, not the object; Show makes it again.

#include <cstdint>
#include <memory>
#include <string>

#include <QMenuBar>
#include <QPointer>

#include "app/accounts/VRXAccounts.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "session/ServerSubscriber.h"
#include "settings/PersistableWindow.h"

class CKXListCtrl;
class CWndOrdoNotifier;
class QMenu;
class QMenuBar;
class QPoint;

namespace Zentry::ServerConnection
{
class COrdoCollection;
}

namespace Accounts
{
class IAccountUserInterface;

class CVRXAccountsDlg : public gui::CDialog,
                        public IPersistableWindow,
                        public Zentry::ServerConnection::COrdoSubscriber
{
public:
    static constexpr uint32_t kTemplate = 280;
    static constexpr uint32_t kMenuBar = 280;
    static constexpr uint32_t kContextMenu = 279;
    static constexpr uint32_t kIcon = 2008;
    static constexpr int kList = 1416;

    // The account's session is the collection's session of the account key;
    // the dialogs the commands open come from the user interface (may be
    // null: those commands then do nothing). No window yet.
    CVRXAccountsDlg(Zentry::ServerConnection::COrdoCollection& sessions, int32_t accountKey,
                    IAccountUserInterface* userInterface);
    // Closes the window when it exists.
    ~CVRXAccountsDlg() override;

    // Makes the window when it does not exist, titles it with the account's
    // name, brings it to the front and lists the upstream accounts again.
    // False when the account has no session (no window then).
    bool Show(const std::wstring& accountName);

    // "VRXAccountDlg: " and the account's name; the placement is all that
    // is kept.
    std::wstring GetPersistName() const override;
    platform::IWindowAccess* GetPersistedWindow() const override { return &m_access; }

    // A record of the account's session: only its user's upstream accounts
    // change the list. True when the list changed.
    bool OnServerInterestFields(Zentry::ServerConnection::COrdoSession& session,
                                const CServerInterestFields& record) override;

    // What the window shows, for its owner and tests; null without window.
    const CVRXAccountsModel* GetModel() const noexcept { return m_session ? m_model.get() : nullptr; }
    CKXListCtrl* GetList() const { return m_list; }
    QMenuBar* GetMenuBar() const { return m_menuBar; }
    // The context menu for the current selection (the caller owns it), as
    // a right click on the list shows it; null without window.
    QMenu* MakeContextMenu();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    void OnInitMenuPopup(QMenu* popup) override;

private:
    // Lists the session's upstream accounts again, keeping the selected one.
    void Refresh();
    // Copies the model's rows into the list and its selection onto the
    // list's, then brings the button up to date.
    void ShowRows();
    void UpdateConnectButton();
    void OnSelectionChanged();
    void OnContextMenu(const QPoint& at);
    void RunCommand(uint32_t command);
    void AddMenuBar();

    Zentry::ServerConnection::COrdoCollection& m_sessions;
    int32_t m_accountKey;
    IAccountUserInterface* m_userInterface;
    std::wstring m_accountName;
    // The session the window shows while it exists.
    Zentry::ServerConnection::COrdoSession* m_session = nullptr;
    std::unique_ptr<IUpstreamAccountsSession> m_upstream;
    std::unique_ptr<CVRXAccountsModel> m_model;
    std::unique_ptr<CWndOrdoNotifier> m_notifier;
    QPointer<CKXListCtrl> m_list;
    QPointer<QMenuBar> m_menuBar;
    bool m_showingRows = false;
    mutable gui::CWidgetWindowAccess m_access;
};
}
