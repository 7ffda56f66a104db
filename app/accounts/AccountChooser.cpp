#include "app/accounts/AccountChooser.h"

#include "app/accounts/KxAccount.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/ServerSessionAccount.h"

CAccountChooser::CAccountChooser(Zentry::ServerConnection::COrdoCollection& collection, QWidget* parent)
    : CResizingDialog(kTemplateId, parent), m_collection(collection)
{
}

bool CAccountChooser::OnInitDialog()
{
    SubclassDlgItem(kListId, m_list);
    CResizingDialog::OnInitDialog();
    SetWindowText(L"Account Selection");
    AddResizableControl(gui::IDOK, Follow, Follow);
    AddResizableControl(gui::IDCANCEL, Follow, Follow);
    AddResizableControl(kListId, Stretch, Stretch);
    QObject::connect(&m_list, &gui::CListCtrl::Notify, this, [this](const gui::NMHDR* header) {
        if (header->code == gui::LVN_ITEMCHANGED)
            UpdateOk();
    });
    FillList();
    UpdateOk();
    return true;
}

void CAccountChooser::FillList()
{
    m_list.setSelectionMode(QAbstractItemView::SingleSelection);
    m_list.setHeaderHidden(false);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT);
    m_list.AddColumn(L"Account Name", gui::LVCFMT_LEFT, 100);
    m_list.AddColumn(L"User Name", gui::LVCFMT_LEFT, 100);
    m_list.AddColumn(L"Server", gui::LVCFMT_LEFT, 100);
    for (const auto& [key, session] : m_collection.GetSessions())
    {
        if (!session)
            continue;
        const auto* account = dynamic_cast<const QuintrelServers::CKxAccount*>(&session->GetAccount());
        std::wstring user;
        std::wstring server;
        if (account)
        {
            account->GetRememberedUserName(user);
            server = account->GetServerName();
        }
        const int row = m_list.InsertItem(gui::LVIF_TEXT | gui::LVIF_PARAM, 0, session->GetAccount().GetName(), 0, 0,
                                          -1, key);
        m_list.SetItemText(row, 1, user);
        m_list.SetItemText(row, 2, server);
    }
    if (m_list.GetItemCount() > 0)
        m_list.SetItemState(0, gui::LVIS_SELECTED | gui::LVIS_FOCUSED, gui::LVIS_SELECTED | gui::LVIS_FOCUSED);
}

void CAccountChooser::UpdateOk()
{
    if (QWidget* ok = GetDlgItem(gui::IDOK))
        ok->setEnabled(m_list.GetSelectedCount() == 1);
}

void CAccountChooser::OnOK()
{
    const int row = m_list.GetNextItem(-1, gui::LVNI_SELECTED);
    if (row < 0)
        return;
    // A row names its session by account: a session that went while the
    // chooser was open is never handed out, and the choice ends as cancelled.
    const auto& sessions = m_collection.GetSessions();
    const auto found = sessions.find(static_cast<int32_t>(m_list.GetItemData(row)));
    m_session = found != sessions.end() ? found->second : nullptr;
    EndDialog(m_session ? gui::IDOK : gui::IDCANCEL);
}
