#include "app/accounts/AccountTypeDlg.h"

#include <QListWidget>

#include "app/accounts/AccountType.h"
#include "app/accounts/AccountTypeRegistrar.h"

namespace Accounts
{
CAccountTypeDlg::CAccountTypeDlg(const CAccountTypeRegistrar& registrar, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_registrar(registrar)
{
}

bool CAccountTypeDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId));
    if (!list)
        return true;
    for (const auto& [id, type] : m_registrar.GetTypes())
    {
        (void)id;
        auto* item = new QListWidgetItem(QString::fromStdWString(type->GetName()), list);
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(type.get())));
    }
    if (list->count() > 0)
        list->setCurrentRow(0);
    return true;
}

void CAccountTypeDlg::OnOK()
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId));
    QListWidgetItem* item = list ? list->currentItem() : nullptr;
    if (!item || !item->isSelected())
        return;
    m_chosen = reinterpret_cast<CAccountType*>(item->data(Qt::UserRole).value<quintptr>());
    EndDialog(gui::IDOK);
}
}
