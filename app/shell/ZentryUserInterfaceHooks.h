#pragma once
// The program's side of what the session layer asks of the windows: the wait
// cursor, the main window's title and a modeless wait dialog while a large
// batch of server actions runs (input given meanwhile is dropped), the
// "Reconnecting..." wait dialog of a resume, and the dialogs the accounts
// own (the accounts list, the workbook update notice, the change-password
// dialog), which the application installs as handlers.

#include <functional>
#include <memory>
#include <string>

#include <QPointer>

#include "session/UserInterfaceHooks.h"
#include "ui/dialogs/ZQWaitDlg.h"

class CMwiMarshaller;
class QObject;
class QWidget;

class CZentryUserInterfaceHooks : public Zentry::IUserInterfaceHooks
{
public:
    using CAccountsRefresh = std::function<void()>;
    using CWorkbookUpdate = std::function<void(Zentry::ServerConnection::COrdoSession&)>;
    // Runs the change-password dialog over the parent; true when it ended
    // with OK.
    using CPasswordDialog = std::function<bool(QWidget* parent, Zentry::ServerConnection::COrdoSession& session,
                                               const std::wstring& oldPassword, bool demanded)>;

    // The main window is the marshaller's (none without a marshaller).
    explicit CZentryUserInterfaceHooks(CMwiMarshaller* marshaller);
    ~CZentryUserInterfaceHooks() override;
    CZentryUserInterfaceHooks(const CZentryUserInterfaceHooks&) = delete;
    CZentryUserInterfaceHooks& operator=(const CZentryUserInterfaceHooks&) = delete;

    void SetAccountsRefresh(CAccountsRefresh refresh) { m_accountsRefresh = std::move(refresh); }
    void SetWorkbookUpdate(CWorkbookUpdate update) { m_workbookUpdate = std::move(update); }
    // Without a dialog a demanded password change cannot be made: the
    // session's start then fails.
    void SetPasswordDialog(CPasswordDialog dialog) { m_passwordDialog = std::move(dialog); }

    void RefreshAccountsList() override;
    void WorkbookUpdateNotified(Zentry::ServerConnection::COrdoSession& session) override;

    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    bool HasMainWindow() const override;
    std::wstring GetMainWindowTitle() const override;
    void SetMainWindowTitle(const std::wstring& title) override;
    bool HasKeyboardFocus() const override;
    bool CreateWaitDialog(const std::wstring& message, const std::wstring& title, uint32_t iconId,
                          uint32_t templateId) override;
    void UpdateWaitDialog() override;
    void DestroyWaitDialog() override;
    // Qt answers the desktop's liveness checks whenever the loop runs; the
    // batch repaints its windows itself (RepaintMainWindow).
    void PeekMainWindowMessages() override {}
    void RepaintMainWindow() override;
    // Keyboard (mouse) events already queued are dropped, and so are those
    // delivered before the loop next goes idle.
    void DiscardKeyboardInput() override;
    void DiscardMouseInput() override;

    std::unique_ptr<Zentry::ServerConnection::ISessionProgress>
    ShowWaitDialog(uint32_t templateId, const std::wstring& caption, const std::wstring& text) override;
    bool RunChangePasswordDialog(Zentry::ServerConnection::ISessionProgress& parent,
                                 Zentry::ServerConnection::COrdoSession& session, const std::wstring& oldPassword,
                                 bool demanded) override;

    CZQWaitDlg* GetWaitDialog() const { return m_waitDialog.data(); }

private:
    QWidget* MainWindow() const;
    void Discard(bool keyboard);

    CMwiMarshaller* m_marshaller;
    int m_waitCursors = 0;
    // Owned, unless the main window took it with it first.
    QPointer<CZQWaitDlg> m_waitDialog;
    CAccountsRefresh m_accountsRefresh;
    CWorkbookUpdate m_workbookUpdate;
    CPasswordDialog m_passwordDialog;
};
