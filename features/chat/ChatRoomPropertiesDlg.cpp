#include "features/chat/ChatRoomPropertiesDlg.h"

#include "packages/ChatRoomFlags.h"
#include "platform/gui/QtText.h"

#include <QTabBar>
#include <QTextEdit>

namespace nsChat
{
namespace
{
void AppendRoomRules(std::wstring& text, const wchar_t* side, uint32_t flags, uint32_t enter, uint32_t toAll,
                     uint32_t receiveAll)
{
    const std::wstring who(side);
    if (flags & enter)
    {
        text += L"\r\n" + who + L" can enter messages";
        text += L"\r\n" + who + ((flags & toAll) ? L" can send messages to all users"
                                                 : L" can only send messages to specified users");
    }
    else
        text += L"\r\n" + who + L" cannot enter messages";
    text += L"\r\n" + who + ((flags & receiveAll) ? L" receive all messages (including those not addressed to them)"
                                                  : L" only receive messages directly addressed to them");
}
}

CChatRoomPropertiesDlg::CChatRoomPropertiesDlg(const CChatRoomRecord& room, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_room(room), m_text(new QTextEdit(this)), m_tab(new QTabBar(this))
{
}

std::wstring CChatRoomPropertiesDlg::BuildText(const CChatRoomRecord& room)
{
    const uint32_t flags = room.GetRoomFlags();
    std::wstring text = room.GetDescription() + L"\r\n";
    if (flags & ChatRoomFlags::OpenOnLogin)
        text += L"\r\nThis chatroom is open on every users screen while they are logged in";
    text += (flags & ChatRoomFlags::Anonymous) ? L"\r\nSend anonymous messages in this chatroom"
                                               : L"\r\nAll messages have user and company names";
    text += L"\r\n\nBrokers:";
    AppendRoomRules(text, L"Brokers", flags, ChatRoomFlags::EnterMessagesBrokers, ChatRoomFlags::SendToAllBrokers,
                    ChatRoomFlags::ReceiveAllBrokers);
    text += L"\r\n\nTraders:";
    AppendRoomRules(text, L"Traders", flags, ChatRoomFlags::EnterMessagesTraders, ChatRoomFlags::SendToAllTraders,
                    ChatRoomFlags::ReceiveAllTraders);
    text += L"\r\n";
    if (!(room.GetOwnRights() & CChatRoomRecord::OwnRightEnterMessages))
        text += L"You cannot enter messages in this chatroom";
    return text;
}

bool CChatRoomPropertiesDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    SubclassDlgItem(kTextId, *m_text);
    SubclassDlgItem(kTabId, *m_tab);
    m_tab->addTab(gui::ToQString(m_room.GetName()));
    m_text->setReadOnly(true);
    QString text = gui::ToQString(BuildText(m_room));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setPlainText(text);
    return true;
}

std::wstring CChatRoomPropertiesDlg::GetShownText() const
{
    return gui::FromQString(m_text->toPlainText());
}

bool CChatRoomPropertiesDlg::OnCommand(int id, int code)
{
    if (id == kCloseId && code == gui::BN_CLICKED)
    {
        EndDialog(kCloseId);
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}
}
