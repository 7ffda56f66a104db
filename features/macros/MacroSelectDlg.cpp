#include "features/macros/MacroSelectDlg.h"

#include <QListWidget>

#include "features/macros/MacroManager.h"
#include "platform/gui/QtText.h"

namespace ZqMacro
{
CMacroSelectDlg::CMacroSelectDlg(CMacroManager& manager, std::wstring current, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_manager(manager), m_chosen(std::move(current))
{
}

QListWidget* CMacroSelectDlg::List() const { return qobject_cast<QListWidget*>(GetDlgItem(kList)); }

bool CMacroSelectDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    Fill(m_chosen);
    return true;
}

void CMacroSelectDlg::Fill(const std::wstring& select)
{
    QListWidget* list = List();
    if (!list)
        return;
    list->clear();
    list->addItem(gui::ToQString(kNone));
    for (const auto& entry : m_manager.GetEntries())
        list->addItem(gui::ToQString(entry->GetName()));
    // The first line that starts with the name, without regard to case, as
    // the list box's own search finds it.
    int line = 0;
    const QString wanted = gui::ToQString(select);
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(wanted, Qt::CaseInsensitive))
        {
            line = i;
            break;
        }
    list->setCurrentRow(line);
}

bool CMacroSelectDlg::OnCommand(int id, int code)
{
    if (id == kManageButton && code == gui::BN_CLICKED)
    {
        QListWidget* list = List();
        const std::wstring remembered =
            list && list->currentItem() ? gui::FromQString(list->currentItem()->text()) : std::wstring();
        m_manager.ShowManager(this);
        Fill(remembered);
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CMacroSelectDlg::OnOK()
{
    QListWidget* list = List();
    if (list && list->currentItem())
        m_chosen = gui::FromQString(list->currentItem()->text());
    gui::CDialog::OnOK();
}

bool CMacroManager::ChooseMacro(QWidget* parent, CMacroRef& reference)
{
    CMacroSelectDlg dialog(*this, reference.GetName(), parent);
    if (dialog.DoModal() != gui::IDOK)
        return false;
    reference.Set(Lookup(dialog.GetChosen()));
    return true;
}
}
