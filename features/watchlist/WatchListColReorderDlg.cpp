#include "features/watchlist/WatchListColReorderDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "grid/workbook/WatchListSheet.h"

namespace
{
constexpr int kColumnRole = Qt::UserRole + 1;
}

CWatchListColReorderDlg::CWatchListColReorderDlg(CWatchListSheet& sheet, QWidget* parent)
    : QDialog(parent), m_sheet(sheet), m_columns(sheet.GetColumns().GetColumns())
{
    setWindowTitle(QString::fromStdWString(kTitle));
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout();
    m_list = new QListWidget(this);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    for (size_t index = 0; index < m_columns.size(); ++index)
    {
        auto* item = new QListWidgetItem(QString::fromStdWString(m_columns[index]->GetCaption()), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(m_columns[index]->IsVisible() ? Qt::Checked : Qt::Unchecked);
        item->setData(kColumnRole, static_cast<int>(index));
    }
    body->addWidget(m_list, 1);
    auto* moves = new QVBoxLayout();
    m_up = new QPushButton(QStringLiteral("Move Up"), this);
    m_down = new QPushButton(QStringLiteral("Move Down"), this);
    moves->addWidget(m_up);
    moves->addWidget(m_down);
    moves->addStretch();
    body->addLayout(moves);
    layout->addLayout(body);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_up, &QPushButton::clicked, this, [this] { Move(m_list->currentRow(), -1); });
    connect(m_down, &QPushButton::clicked, this, [this] { Move(m_list->currentRow(), 1); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    layout->addWidget(buttons);
    resize(340, 400);
    UpdateButtons();
}

void CWatchListColReorderDlg::SetShown(int index, bool shown)
{
    if (QListWidgetItem* item = m_list->item(index))
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
}

bool CWatchListColReorderDlg::Move(int index, int step)
{
    const int target = index + step;
    if (index < 0 || index >= m_list->count() || target < 0 || target >= m_list->count())
        return false;
    QListWidgetItem* item = m_list->takeItem(index);
    m_list->insertItem(target, item);
    m_list->setCurrentRow(target);
    UpdateButtons();
    return true;
}

void CWatchListColReorderDlg::UpdateButtons()
{
    const int row = m_list->currentRow();
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row + 1 < m_list->count());
}

void CWatchListColReorderDlg::accept()
{
    CWatchListColumnList order;
    for (int row = 0; row < m_list->count(); ++row)
    {
        const QListWidgetItem* item = m_list->item(row);
        const int index = item->data(kColumnRole).toInt();
        if (index < 0 || static_cast<size_t>(index) >= m_columns.size())
            continue;
        m_columns[static_cast<size_t>(index)]->SetVisible(item->checkState() == Qt::Checked);
        order.push_back(m_columns[static_cast<size_t>(index)]);
    }
    m_sheet.GetColumns().SetOrder(order);
    QDialog::accept();
}
