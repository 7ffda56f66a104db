#include "ui/lists/SelectColumns.h"

CSelectColumns::CSelectColumns(QWidget* parent, CSortedListCtrl::VisibilityTable* columns)
    : gui::CDialog(kTemplateId, parent), m_columns(columns)
{
}

bool CSelectColumns::OnInitDialog()
{
    SubclassDlgItem(kListId, m_list);
    gui::CDialog::OnInitDialog();
    if (m_columns)
        for (const auto& [column, shown] : *m_columns)
        {
            const int line = m_list.AddString(column.GetName());
            m_list.SetCheck(line, shown && *shown ? 1 : 0);
        }
    return true;
}

void CSelectColumns::OnOK()
{
    if (m_columns)
        for (int line = m_list.GetCount() - 1; line >= 0; --line)
        {
            std::shared_ptr<bool>& shown = (*m_columns)[CFieldName(m_list.GetText(line))];
            if (!shown)
                shown = std::make_shared<bool>(false);
            *shown = m_list.GetCheck(line) == 1;
        }
    gui::CDialog::OnOK();
}
