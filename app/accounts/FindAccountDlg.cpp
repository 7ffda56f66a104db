#include "app/accounts/FindAccountDlg.h"

#include "app/accounts/AccountList.h"

namespace Accounts
{
CFindAccountDlg::CFindAccountDlg(CAccountList& list, const CAccount& stored, bool multiAccounts, QWidget* parent)
    : gui::CDialog(multiAccounts ? kMultiAccountTemplateId : kSingleAccountTemplateId, parent), m_accounts(list),
      m_storedType(stored.GetTypeId()), m_storedName(stored.GetName())
{
}

bool CFindAccountDlg::OnInitDialog()
{
    SubclassDlgItem(kListId, m_list);
    gui::CDialog::OnInitDialog();
    if (QWidget* label = GetDlgItem(kLabelId))
    {
        std::wstring text = gui::GetWindowTextOf(label);
        const size_t at = text.find(L"%s");
        if (at != std::wstring::npos)
            text.replace(at, 2, m_storedName);
        gui::SetWindowTextOf(label, text);
    }
    SetWindowText(m_storedName);
    m_list.setHeaderHidden(false);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT);
    m_list.setSelectionMode(QAbstractItemView::SingleSelection);
    for (CAccount* account : m_accounts.GetAccounts())
        if (account->GetTypeId() == m_storedType)
            account->FillProperties(m_rows);
    m_list.AutoSizeColumnsToHeader();
    QObject::connect(&m_list, &gui::CListCtrl::Notify, this, [this](const gui::NMHDR* header) {
        if (header->code == gui::LVN_ITEMCHANGED)
            UpdateButtons();
    });
    QObject::connect(&m_list, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
    UpdateButtons();
    return true;
}

CAccount* CFindAccountDlg::Selected() const
{
    return m_rows.GetAccount(m_list.GetNextItem(-1, gui::LVNI_SELECTED));
}

void CFindAccountDlg::UpdateButtons()
{
    const bool selected = Selected() != nullptr;
    for (const int id : {gui::IDOK, kPropertiesId})
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(selected);
}

bool CFindAccountDlg::OnCommand(int id, int code)
{
    if (code == gui::BN_CLICKED && id == kPropertiesId)
    {
        if (CAccount* account = Selected())
            account->Edit(static_cast<QWidget*>(this));
        return true;
    }
    if (code == gui::BN_CLICKED && id == kNewAccountId)
    {
        EndDialog(kNewAccountResult);
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CFindAccountDlg::OnOK()
{
    m_chosen = Selected();
    if (m_chosen)
        EndDialog(gui::IDOK);
}
}
