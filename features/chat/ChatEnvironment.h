#pragma once
// What the chat takes from the program around it: the delayed action
// manager, the event sound of a new message, the logon's wait window and
// change-password dialog, the making of room windows and the main window
// they belong to. The program fills it with its own; tests with fakes.

#include "actions/BaseCallbackAction.h"
#include "actions/DelayedActionMgrEx.h"
#include "packages/Chat2RecordSearch.h"
#include "packages/ChatRoomRecord.h"

#include <memory>
#include <string>

class QWidget;

namespace Accounts
{
class IWaitWindow;
}
namespace Zentry::ServerConnection
{
class COrdoSession;
}

namespace nsChat
{
class CChatRoomDlgMgr;
class CChatSession;
class CChatSettings;
class IChatRoomWindow;

class IChatEnvironment
{
public:
    using CDelayedActionMgr = CDelayedActionMgrEx<CBaseCallbackAction, void*>;

    virtual ~IChatEnvironment() = default;
    virtual CDelayedActionMgr& GetDelayedActions() = 0;
    // Plays the event sound "New Chat Message".
    virtual void PlayNewMessageSound() = 0;
    // Gives the event "New Chat Message" its default sound when it has none.
    virtual void EnsureNewMessageSound() = 0;
    // A modeless wait window with the message and caption.
    virtual std::unique_ptr<Accounts::IWaitWindow> CreateWaitWindow(const std::wstring& message,
                                                                    const std::wstring& caption) = 0;
    // The modal change-password dialog for the session's own server; true on
    // OK.
    virtual bool RunChangePassword(CChatSession& session, void* owner) = 0;
    // The trading session of the lowest id, whose logo heads the room
    // windows; null when there is none.
    virtual Zentry::ServerConnection::COrdoSession* GetFirstTradingSession() = 0;
    // A room window object (no window yet), owned by the manager's list.
    virtual IChatRoomWindow* MakeRoomWindow(CChatRoomDlgMgr& manager, CChatSettings& settings,
                                            const CChat2RecordSearch& search, const CChatRoomRecord& room) = 0;
    // The program's main window, which room windows are children of in
    // single-frame mode; null when there is none.
    virtual QWidget* GetMainWindow() = 0;
};
}
