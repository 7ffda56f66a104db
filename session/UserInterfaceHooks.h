#pragma once
// What the session layer asks of the user interface: the windows live above
// this layer, so the application implements these hooks and hands them down.
// Window thread only.

#include <cstdint>
#include <memory>
#include <string>

namespace Zentry
{
namespace ServerConnection
{
class COrdoSession;
class ISessionProgress;
}

class IUserInterfaceHooks
{
public:
    virtual ~IUserInterfaceHooks() = default;

    // Rebuilds the accounts window's list and selects the account selected
    // before again; nothing while that window does not exist.
    virtual void RefreshAccountsList() = 0;

    // The server asked the user to update workbooks: the hook the accounts
    // registered is called with the session's account.
    virtual void WorkbookUpdateNotified(ServerConnection::COrdoSession& session) = 0;

    // A large batch of server actions: the wait cursor, the main window's
    // title, a modeless wait dialog (its message, title, icon and dialog
    // template), repainting while the batch runs, and the keyboard and mouse
    // input given meanwhile.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    virtual bool HasMainWindow() const = 0;
    virtual std::wstring GetMainWindowTitle() const = 0;
    virtual void SetMainWindowTitle(const std::wstring& title) = 0;
    // Whether the window with the keyboard focus belongs to the window thread.
    virtual bool HasKeyboardFocus() const = 0;
    virtual bool CreateWaitDialog(const std::wstring& message, const std::wstring& title, uint32_t iconId,
                                  uint32_t templateId) = 0;
    virtual void UpdateWaitDialog() = 0;
    virtual void DestroyWaitDialog() = 0;
    // Looks at the main window's messages without taking any, so the system
    // sees the program responding.
    virtual void PeekMainWindowMessages() = 0;
    virtual void RepaintMainWindow() = 0;
    // Drops every queued keyboard message, then every queued mouse message.
    virtual void DiscardKeyboardInput() = 0;
    virtual void DiscardMouseInput() = 0;

    // A modeless wait dialog from the dialog template, with its caption and
    // text, shown until the object returned is destroyed.
    virtual std::unique_ptr<ServerConnection::ISessionProgress>
    ShowWaitDialog(uint32_t templateId, const std::wstring& caption, const std::wstring& text) = 0;
    // The modal change-password dialog over the progress dialog, for the
    // session's account: the old password is filled in, and a demanded
    // change cannot be skipped. Once the password was changed on the server
    // the dialog calls the change's OnPasswordChanged. True when the dialog
    // ended with OK.
    virtual bool RunChangePasswordDialog(ServerConnection::ISessionProgress& parent,
                                         ServerConnection::COrdoSession& session, const std::wstring& oldPassword,
                                         bool demanded) = 0;
};

// The wait cursor for as long as the object lives.
class CWaitCursor
{
public:
    explicit CWaitCursor(IUserInterfaceHooks& hooks) : m_hooks(hooks) { m_hooks.BeginWaitCursor(); }
    ~CWaitCursor() { m_hooks.EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    IUserInterfaceHooks& m_hooks;
};
}
