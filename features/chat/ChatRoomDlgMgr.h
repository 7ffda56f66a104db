#pragma once
// The room manager of one chat session: the session's users, its open room
// windows (in the order they were made), the opening and rejoining of rooms,
// the look of the windows when the chat settings change, and the timed
// highlighting of new messages.
//
// Window thread only.

#include "features/chat/ChatCallbackAction.h"
#include "features/chat/UserReg.h"
#include "packages/Chat2Record.h"
#include "packages/Chat2RecordSearch.h"
#include "packages/ChatRoomRecord.h"
#include "settings/ToolsOptionsManager.h"

#include <cstdint>
#include <list>
#include <string>

class QWidget;
namespace gui
{
class CBitmap;
}

namespace nsChat
{
class CChatMessage;
class CChatSession;
class CChatSettings;
class IChatRoomWindow;

class CChatRoomDlgMgr : public CToolsOptionsManager::COptionsListener
{
public:
    static constexpr uint32_t kNewToRecentMs = 2000;
    static constexpr uint32_t kRecentMs = 60000;

    // Gives the new-message event its default sound when it has none and
    // listens to the chat settings kind of the options (when there are
    // options).
    CChatRoomDlgMgr(CChatSession& session, CChatSettings& settings, CToolsOptionsManager* options);
    ~CChatRoomDlgMgr() override;
    CChatRoomDlgMgr(const CChatRoomDlgMgr&) = delete;
    CChatRoomDlgMgr& operator=(const CChatRoomDlgMgr&) = delete;

    // The session goes: callbacks cancelled, every window destroyed.
    void Close();
    bool IsClosing() const noexcept { return m_closing; }
    void OnOptionsChanged(int32_t kind) override;
    bool IsConnected() const;

    bool OpenRoomWindow(int32_t roomId, const CChat2RecordSearch& search, const CChatRoomRecord& room);
    bool JoinAndLoad(IChatRoomWindow& window);
    void RefreshRooms();
    bool PrepareHistorySearch(CChat2RecordSearch& search, std::list<CChat2Record>& messages);
    bool SendMessage(CChat2Record& message);
    bool LeaveRoom(int32_t roomId);
    int CountVisibleWindows(int32_t roomId) const;
    IChatRoomWindow* FindHiddenWindow(int32_t roomId) const;
    // Takes the window out of the list (true) or out of the windows that
    // left it.
    bool RemoveWindow(IChatRoomWindow& window);
    std::wstring GetConnectionCaption() const;
    // The logo of the first trading session (the program's own when it sent
    // none) on the window's picture control; nothing without a trading
    // session.
    void SetHeaderPicture(QWidget* window, int controlId, gui::CBitmap& picture);
    void OnChatCallback(const CChatCallbackAction& callback);
    void HighlightByAge(CChatMessage& message);
    // Hands the callback to the delayed action manager; a refused one is
    // deleted.
    void Schedule(int32_t messageId, CChatCallbackKind kind, uint32_t delayMs);

    CUserReg& GetUserReg() noexcept { return m_users; }
    CChatSession& GetSession() noexcept { return m_session; }
    CChatSettings& GetSettings() noexcept { return m_settings; }
    const std::list<IChatRoomWindow*>& GetWindows() const noexcept { return m_windows; }

private:
    void UpdateRoomRecords(const std::list<CChatRoomRecord>& rooms);
    void OpenAlwaysOpenRooms(const std::list<CChatRoomRecord>& rooms);
    bool RejoinAll();
    // Removes the object from the list and deletes it when it has no window;
    // one with a window stays on screen among the windows that left.
    void Discard(IChatRoomWindow& window);
    // Destroys the window of the first entry until the list is empty.
    static void DestroyAll(std::list<IChatRoomWindow*>& windows);

    CUserReg m_users;
    CChatSession& m_session;
    bool m_closing = false;
    CChatSettings& m_settings;
    CToolsOptionsManager* m_options;
    std::list<IChatRoomWindow*> m_windows;
    // Windows that left the list (their room failed to rejoin) but still
    // show it: they hear no more messages and go with the manager.
    std::list<IChatRoomWindow*> m_leftWindows;
};
}
