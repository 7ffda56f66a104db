#pragma once
// The timed step of a new message's highlight: kind 1 (new -> recent) is
// due 2000 ms after the message came, kind 2 (recent -> normal) 60000 ms
// after that. Run by the delayed action manager on the window thread.

#include "actions/BaseCallbackAction.h"

#include <cstdint>

namespace nsChat
{
class CChatRoomDlgMgr;

enum CChatCallbackKind : int32_t
{
    CallbackNewToRecent = 1,
    CallbackRecentToNormal = 2,
};

class CChatCallbackAction : public CBaseCallbackAction
{
public:
    CChatCallbackAction(int32_t messageId, CChatCallbackKind kind, CChatRoomDlgMgr& manager) noexcept
        : m_messageId(messageId), m_kind(kind), m_manager(manager)
    {
    }
    void Execute() override;

    int32_t GetMessageId() const noexcept { return m_messageId; }
    CChatCallbackKind GetKind() const noexcept { return m_kind; }
    CChatRoomDlgMgr& GetManager() const noexcept { return m_manager; }

private:
    int32_t m_messageId;
    CChatCallbackKind m_kind;
    CChatRoomDlgMgr& m_manager;
};
}
