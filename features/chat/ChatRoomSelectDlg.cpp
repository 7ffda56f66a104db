#include "features/chat/ChatRoomSelectDlg.h"

#include "features/chat/ChatSession.h"
#include "platform/gui/Resources.h"
#include "session/ServerSessionAccount.h"

#include <QAbstractItemView>
#include <QResizeEvent>

namespace nsChat
{
CChatRoomSelectDlg::CChatRoomSelectDlg(CChatCollection& registry, const CChatCollection::RoomMap& rooms,
                                       QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_registry(registry), m_rooms(rooms)
{
}

CChatRoomSelectDlg::~CChatRoomSelectDlg()
{
    m_list.DeleteAllItems();
}

bool CChatRoomSelectDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    SubclassDlgItem(kListId, m_list);
    setMinimumSize(300, 150);
    setWindowIcon(gui::LoadIconResource(266));
    m_list.SetExtendedStyle(gui::LVS_EX_FULLROWSELECT);
    m_list.AddColumn(L"Account", gui::LVCFMT_LEFT, 80);
    m_list.AddColumn(L"Name", gui::LVCFMT_LEFT, 80);
    m_list.AddColumn(L"Description", gui::LVCFMT_LEFT, 150);
    m_list.AddColumn(L"Users Logged in", gui::LVCFMT_LEFT, 90);
    for (const auto& [sessionId, rooms] : m_rooms)
        if (rooms)
            for (const CChatRoomRecord& room : *rooms)
                AddRoomRow(sessionId, room);
    // The widths are for another font: a column narrower than its heading or
    // its widest text widens to show them whole.
    for (int column = 0; column < m_list.GetColumnCount(); ++column)
    {
        const int given = m_list.GetColumnWidth(column);
        m_list.SetColumnWidth(column, gui::LVSCW_AUTOSIZE_USEHEADER);
        if (m_list.GetColumnWidth(column) < given)
            m_list.SetColumnWidth(column, given);
    }
    if (m_list.GetItemCount() > 0)
        m_list.SelectItem(0);
    QObject::connect(&m_list, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
    Layout();
    return true;
}

void CChatRoomSelectDlg::AddRoomRow(int32_t sessionId, const CChatRoomRecord& room)
{
    const CChatSession* session = m_registry.Find(sessionId);
    const std::wstring account = session ? session->GetAccount().GetName() : L"Unknown";
    std::wstring users;
    if (room.IsDisabled())
        users = L"Disabled";
    else if (room.GetUserCount() != 0)
        users = std::to_wstring(room.GetUserCount()) + L" Users";
    m_rows.push_back(std::make_unique<CRow>(CRow{sessionId, &room}));
    const int row = m_list.InsertItem(gui::LVIF_TEXT | gui::LVIF_PARAM, m_list.GetItemCount(), account, 0, 0, -1,
                                      reinterpret_cast<intptr_t>(m_rows.back().get()), L"Account");
    m_list.SetItemInColumn(row, gui::LVIF_TEXT, room.GetName(), -1, 0, 0, 0, L"Name");
    m_list.SetItemInColumn(row, gui::LVIF_TEXT, room.GetDescription(), -1, 0, 0, 0, L"Description");
    m_list.SetItemInColumn(row, gui::LVIF_TEXT, users, -1, 0, 0, 0, L"Users Logged in");
}

void CChatRoomSelectDlg::OnOK()
{
    const int row = m_list.GetNextItem(-1, gui::LVNI_SELECTED);
    if (row < 0)
        return;
    const auto* chosen = reinterpret_cast<const CRow*>(m_list.GetItemData(row));
    if (!chosen)
        return;
    m_sessionId = chosen->sessionId;
    const CChatRoomRecord& room = *chosen->room;
    m_room.SetRoomId(room.GetRoomId());
    m_room.SetName(room.GetName());
    m_room.SetDescription(room.GetDescription());
    m_room.SetRoomFlags(room.GetRoomFlags());
    m_room.SetUserCount(room.GetUserCount());
    m_room.SetOwnRights(room.GetOwnRights());
    m_room.SetRoomValue(room.GetRoomValue());
    m_list.DeleteAllItems();
    m_rows.clear();
    EndDialog(gui::IDOK);
}

void CChatRoomSelectDlg::Layout()
{
    const QRect client = rect();
    QWidget* ok = GetDlgItem(gui::IDOK);
    QWidget* cancel = GetDlgItem(gui::IDCANCEL);
    int buttonsTop = client.height();
    if (cancel)
    {
        cancel->move(client.width() - 7 - cancel->width(), client.height() - 7 - cancel->height());
        buttonsTop = cancel->y();
        if (ok)
            ok->move(cancel->x() - 5 - ok->width(), cancel->y());
    }
    const QWidget* above = GetDlgItem(kAboveListId);
    const int top = above ? above->geometry().bottom() + 1 + 4 : 104;
    m_list.setGeometry(7, top, client.width() - 14, std::max(0, buttonsTop - 4 - top));
}

void CChatRoomSelectDlg::resizeEvent(QResizeEvent* event)
{
    gui::CDialog::resizeEvent(event);
    Layout();
}
}
