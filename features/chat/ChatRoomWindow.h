#pragma once
// A room window as its room manager drives it: the window object exists
// before its window (which the manager has made once the room is joined),
// keeps the room's record, search and users, and takes the room's messages.
// A window object whose window is destroyed leaves the manager's list by
// itself and is deleted; one that never had a window is deleted by the
// manager.

#include "packages/ActiveChatUserRecord.h"
#include "packages/Chat2Record.h"
#include "packages/Chat2RecordSearch.h"
#include "packages/ChatRoomRecord.h"

#include <cstdint>
#include <list>

namespace nsChat
{
class CUserReg;

class IChatRoomWindow
{
public:
    virtual ~IChatRoomWindow() = default;

    virtual int32_t GetRoomId() const = 0;
    virtual CChatRoomRecord& GetRoomRecord() = 0;
    virtual CChat2RecordSearch& GetSearch() = 0;
    virtual CUserReg& GetUserReg() = 0;

    virtual bool HasWindow() const = 0;
    virtual bool IsWindowVisible() const = 0;
    virtual void ShowWindow() = 0;
    // Restores a minimised window, brings it to the top and activates it.
    virtual void RestoreAndActivate() = 0;
    // Makes the window (dialog 141), a child of the main window in
    // single-frame mode; false when it cannot be made.
    virtual bool CreateRoomWindow() = 0;
    // Destroys the window; the object then leaves the list and goes.
    virtual void DestroyRoomWindow() = 0;

    // Whether the window's search takes the message.
    virtual bool Matches(const CChat2Record& message) const = 0;
    virtual bool OnChatMessage(const CChat2Record& message) = 0;
    virtual bool LoadHistory(const std::list<CChat2Record>& messages) = 0;
    virtual bool AdvanceHighlight(int32_t messageId) = 0;
    virtual void ApplyLook(bool refill) = 0;
    // Retitles with the connection state and greys the messages.
    virtual void MarkDisconnected() = 0;
    virtual void AddRoomUser(const CActiveChatUserRecord& user) = 0;
    virtual void RemoveRoomUser(const CActiveChatUserRecord& user) = 0;
};
}
