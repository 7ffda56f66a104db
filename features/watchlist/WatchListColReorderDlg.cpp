#include "features/watchlist/WatchListColReorderDlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

#include "grid/workbook/WatchListSheet.h"

CWatchListColReorderDlg::CWatchListColReorderDlg(CWatchListSheet& sheet, QWidget* parent)
    : QDialog(parent), m_sheet(sheet)
{
    setWindowTitle(QString::fromStdWString(kTitle));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    for (const CWatchListColumnPtr& column : sheet.GetColumns().GetColumns())
    {
        auto* item = new QListWidgetItem(QString::fromStdWString(column->GetCaption()), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(column->IsVisible() ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(300, 400);
}

void CWatchListColReorderDlg::SetShown(int index, bool shown)
{
    if (QListWidgetItem* item = m_list->item(index))
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
}

void CWatchListColReorderDlg::accept()
{
    const CWatchListColumnList& columns = m_sheet.GetColumns().GetColumns();
    for (int row = 0; row < m_list->count() && static_cast<size_t>(row) < columns.size(); ++row)
        columns[static_cast<size_t>(row)]->SetVisible(m_list->item(row)->checkState() == Qt::Checked);
    QDialog::accept();
}
