#pragma once
// The rules of a chat room in words, from its flags and the user's rights in
// it: a modal dialog with one tab titled with the room's name.

#include "packages/ChatRoomRecord.h"
#include "platform/gui/Dialog.h"

#include <string>

class QTextEdit;
class QTabBar;

namespace nsChat
{
class CChatRoomPropertiesDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 268;
    static constexpr int kTextId = 1330;
    static constexpr int kTabId = 1331;
    static constexpr int kCloseId = 8;

    CChatRoomPropertiesDlg(const CChatRoomRecord& room, QWidget* parent);

    // The description and the rules, lines joined by CR LF.
    static std::wstring BuildText(const CChatRoomRecord& room);
    std::wstring GetShownText() const;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    const CChatRoomRecord& m_room;
    QTextEdit* m_text;
    QTabBar* m_tab;
};
}
