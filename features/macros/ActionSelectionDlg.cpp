#include "features/macros/ActionSelectionDlg.h"

#include <QListWidget>

#include "features/macros/ActionTypeRegistry.h"
#include "platform/gui/QtText.h"

namespace ZqMacro
{
CActionSelectionDlg::CActionSelectionDlg(const CActionTypeRegistry& registry, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_registry(registry)
{
}

QListWidget* CActionSelectionDlg::List() const { return qobject_cast<QListWidget*>(GetDlgItem(kList)); }

bool CActionSelectionDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    if (QListWidget* list = List())
        for (const auto& [id, kind] : m_registry)
        {
            list->addItem(gui::ToQString(kind->GetName()));
            m_kinds.push_back(kind.get());
        }
    OnSelectionChange();
    return true;
}

void CActionSelectionDlg::OnSelectionChange()
{
    QListWidget* list = List();
    const int row = list ? list->currentRow() : -1;
    m_chosen = row >= 0 && row < static_cast<int>(m_kinds.size()) ? m_kinds[row] : nullptr;
    if (QWidget* ok = GetDlgItem(gui::IDOK))
        ok->setEnabled(m_chosen != nullptr);
    gui::SetWindowTextOf(GetDlgItem(kDescription), m_chosen ? m_chosen->GetDescription() : std::wstring());
}

bool CActionSelectionDlg::OnCommand(int id, int code)
{
    if (id == kList && code == gui::LBN_SELCHANGE)
    {
        OnSelectionChange();
        return true;
    }
    if (id == kList && code == gui::LBN_DBLCLK)
    {
        OnOK();
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CActionSelectionDlg::OnOK()
{
    if (m_chosen)
        gui::CDialog::OnOK();
}
}
