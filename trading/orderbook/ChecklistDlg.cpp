#include "trading/orderbook/ChecklistDlg.h"

#include "platform/gui/QtWindow.h"

CChecklistDlg::CChecklistDlg(std::wstring title, CItems::const_iterator first, CItems::const_iterator last,
                             QWidget* parent)
    : Layout::CLayoutDialog(kTemplateId, parent), m_title(std::move(title)), m_items(first, last)
{
}

CChecklistDlg::~CChecklistDlg() = default;

Layout::CObjectPtr CChecklistDlg::CreateLayout()
{
    const gui::RECT margins = GetMargins();
    SetMargins(margins.left, margins.top, margins.right, 3);
    auto buttons = Layout::AddHorizontal(0, 1, 0);
    buttons->Add(Layout::MakePadding(Layout::CConstraint(0, -1, 1.0f), Layout::CConstraint(14, 14, 0.0f)))
        ->Add(Layout::MakeControl(gui::WindowOf(GetDlgItem(gui::IDOK)), Layout::CConstraint(50, 50, 0.0f),
                                  Layout::CConstraint(14, 14, 0.0f)))
        ->Add(Layout::MakeControl(gui::WindowOf(GetDlgItem(gui::IDCANCEL)), Layout::CConstraint(50, 50, 0.0f),
                                  Layout::CConstraint(14, 14, 0.0f)));
    auto root = Layout::AddVertical(0, 1, 7);
    root->Add(Layout::MakeControl(gui::WindowOf(&m_checkList), Layout::CConstraint(0, -1, 1.0f),
                                  Layout::CConstraint(50, -1, 1.0f)))
        ->Add(buttons);
    return root;
}

bool CChecklistDlg::OnInitDialog()
{
    SubclassDlgItem(kListId, m_checkList);
    Layout::CLayoutDialog::OnInitDialog();
    SetWindowText(m_title);
    for (const CCheckListItem* item : m_items)
        m_checkList.AddString(item->GetText());
    for (size_t row = 0; row < m_items.size(); ++row)
        m_checkList.SetCheck(static_cast<int>(row), m_items[row]->IsChecked() ? 1 : 0);
    return true;
}

void CChecklistDlg::OnOK()
{
    for (size_t row = 0; row < m_items.size(); ++row)
    {
        m_items[row]->SetChecked(m_checkList.GetCheck(static_cast<int>(row)) != 0);
        m_items[row]->Apply();
    }
    Layout::CLayoutDialog::OnOK();
}

bool CCheckListChooserDlg::Choose(const std::wstring& title, const std::vector<CCheckListItem*>& items)
{
    CChecklistDlg dialog(title, items.begin(), items.end(), m_parent);
    return dialog.DoModal() == gui::IDOK;
}
