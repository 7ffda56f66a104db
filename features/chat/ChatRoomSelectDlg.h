#pragma once
// The chooser of a chat room among the rooms of every connected chat
// server: one row per room, grouped by session, naming its account.

#include "features/chat/ChatCollection.h"
#include "packages/ChatRoomRecord.h"
#include "platform/gui/Dialog.h"
#include "ui/lists/KXListCtrl.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace nsChat
{
class CChatRoomSelectDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 145;
    static constexpr int kListId = 1337;
    static constexpr int kAboveListId = 1327;

    CChatRoomSelectDlg(CChatCollection& registry, const CChatCollection::RoomMap& rooms, QWidget* parent);
    ~CChatRoomSelectDlg() override;

    // After OK: the chosen session and a copy of its room.
    int32_t GetSessionId() const noexcept { return m_sessionId; }
    const CChatRoomRecord& GetRoom() const noexcept { return m_room; }
    CKXListCtrl& GetList() noexcept { return m_list; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct CRow
    {
        int32_t sessionId;
        const CChatRoomRecord* room;
    };
    void AddRoomRow(int32_t sessionId, const CChatRoomRecord& room);
    void Layout();

    CKXListCtrl m_list;
    CChatCollection& m_registry;
    const CChatCollection::RoomMap& m_rooms;
    int32_t m_sessionId = 0;
    CChatRoomRecord m_room;
    std::vector<std::unique_ptr<CRow>> m_rows;
};
}
