#include "platform/gui/ListCtrl.h"
#include "platform/gui/Drawing.h"

#include <algorithm>

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "platform/gui/Dialog.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/QtText.h"

namespace gui
{
namespace
{
constexpr int kListCtrlDataRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
// The check mark last told about (the state image index).
constexpr int kToldCheckRole = Qt::UserRole + 4;
// How many image widths the row's first cell is moved to the right.
constexpr int kIndentRole = Qt::UserRole + 5;

Qt::Alignment AlignmentOf(int fmt)
{
    switch (fmt & 3)
    {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

int FormatOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return LVCFMT_RIGHT;
    if (alignment & Qt::AlignHCenter)
        return LVCFMT_CENTER;
    return LVCFMT_LEFT;
}


// A row's first cell: it carries the row's place in a sort, so that sorting
// sets no model data (every change of an item's data looks its row up).
constexpr int kRowItemType = QStandardItem::UserType + 47;
class CRowItem : public QStandardItem
{
public:
    int type() const override { return kRowItemType; }
    bool operator<(const QStandardItem& other) const override
    {
        if (other.type() == kRowItemType)
            return place < static_cast<const CRowItem&>(other).place;
        return QStandardItem::operator<(other);
    }
    int place = 0;
};
}

// Paints a cell in the colours the sub-item stage gave it.
class CListCtrl::CCellDelegate : public QStyledItemDelegate
{
public:
    explicit CCellDelegate(const CListCtrl& list) : QStyledItemDelegate(const_cast<CListCtrl*>(&list)), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto column = static_cast<size_t>(index.column());
        if (column >= m_list.m_cellColours.size())
        {
            QStyleOptionViewItem cell(option);
            cell.rect.adjust(IndentOf(index), 0, 0, 0);
            QStyledItemDelegate::paint(painter, cell, index);
            return;
        }
        const CellColours& colours = m_list.m_cellColours[column];
        QStyleOptionViewItem cell(option);
        if (colours.background)
        {
            painter->fillRect(option.rect, ToQColor(colours.clrTextBk));
            cell.palette.setColor(QPalette::Base, ToQColor(colours.clrTextBk));
        }
        cell.rect.adjust(IndentOf(index), 0, 0, 0);
        if (colours.text)
        {
            cell.palette.setColor(QPalette::Text, ToQColor(colours.clrText));
            cell.palette.setColor(QPalette::HighlightedText, ToQColor(colours.clrText));
        }
        QStyledItemDelegate::paint(painter, cell, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(IndentOf(index), 0);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // A report row is one line: line breaks in a cell's text show as blanks.
        // (The delegate has already turned "\n" into the line separator.)
        for (const QChar lineBreak : {QChar(u'\r'), QChar(u'\n'), QChar(QChar::LineSeparator)})
            option->text.replace(lineBreak, QChar(u' '));
        const QVariant image = index.data(kImageRole);
        if (m_list.m_smallImages && image.isValid() && image.toInt() >= 0 &&
            (index.column() == 0 || (m_list.GetExtendedStyle() & LVS_EX_SUBITEMIMAGES)))
        {
            const QIcon icon = m_list.m_smallImages->GetIcon(image.toInt());
            if (!icon.isNull())
            {
                option->icon = icon;
                option->features |= QStyleOptionViewItem::HasDecoration;
                const SIZE size = m_list.m_smallImages->GetImageSize();
                option->decorationSize = QSize(size.cx, size.cy);
            }
        }
    }

private:
    // The first cell's indent in pixels: one small image's width per level.
    int IndentOf(const QModelIndex& index) const
    {
        if (index.column() != 0)
            return 0;
        const int levels = index.data(kIndentRole).toInt();
        if (levels <= 0)
            return 0;
        const int step = m_list.m_smallImages ? m_list.m_smallImages->GetImageSize().cx : 16;
        return levels * step;
    }

    const CListCtrl& m_list;
};

CListCtrl::CListCtrl(QWidget* parent) : QTreeView(parent), m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    setItemDelegate(new CCellDelegate(*this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setMinimumSectionSize(0);
    connect(m_model, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) { OnModelItemChanged(item); });
    // Each row whose selection changed is told once, with its other states
    // as they are (only a list in a window tells anybody).
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                if (!parentWidget())
                    return;
                for (const auto& [ranges, on] : {std::pair{selected, true}, std::pair{deselected, false}})
                    for (const QItemSelectionRange& range : ranges)
                        if (range.left() == 0 && !range.parent().isValid())
                            for (int row = range.top(); row <= range.bottom(); ++row)
                            {
                                const uint32_t others = GetItemState(row, ~LVIS_SELECTED);
                                NotifyItemChanged(row, on ? others : others | LVIS_SELECTED,
                                                  on ? others | LVIS_SELECTED : others);
                            }
            });
}

void CListCtrl::NotifyItemChanged(int row, uint32_t oldState, uint32_t newState)
{
    if (!parentWidget())
        return;
    NMLISTVIEW note;
    note.hdr.hwndFrom = this;
    note.hdr.idFrom = GetDlgCtrlID(this);
    note.hdr.code = LVN_ITEMCHANGED;
    note.iItem = row;
    note.uOldState = oldState;
    note.uNewState = newState;
    note.uChanged = LVIF_STATE;
    note.lParam = GetItemData(row);
    emit Notify(&note.hdr);
}

void CListCtrl::OnModelItemChanged(QStandardItem* item)
{
    if (!item || item->column() != 0 || !item->isCheckable())
        return;
    const int image = item->checkState() == Qt::Checked ? 2 : 1;
    const QVariant told = item->data(kToldCheckRole);
    if (told.isValid() && told.toInt() == image)
        return;
    {
        const QSignalBlocker quiet(m_model);
        item->setData(image, kToldCheckRole);
    }
    if (!told.isValid())
        return;
    const uint32_t others = GetItemState(item->row(), 0xFFFFFFFFu) & ~LVIS_STATEIMAGEMASK;
    NotifyItemChanged(item->row(), others | INDEXTOSTATEIMAGEMASK(static_cast<uint32_t>(told.toInt())),
                      others | INDEXTOSTATEIMAGEMASK(static_cast<uint32_t>(image)));
}

CListCtrl::~CListCtrl() = default;

int CListCtrl::InsertColumn(int index, const LVCOLUMN& column)
{
    if (index < 0)
        return -1;
    const int count = m_model->columnCount();
    index = std::min(index, count);
    if (!m_model->insertColumn(index))
        return -1;
    auto* item = new QStandardItem(ToQString(column.text));
    item->setTextAlignment(AlignmentOf((column.mask & LVCF_FMT) ? column.fmt : LVCFMT_LEFT));
    m_model->setHorizontalHeaderItem(index, item);
    int order = (column.mask & LVCF_ORDER) ? column.iOrder : index;
    order = std::clamp(order, 0, count);
    header()->moveSection(header()->visualIndex(index), order);
    header()->resizeSection(index, (column.mask & LVCF_WIDTH) && column.cx >= 0 ? column.cx : 0);
    return index;
}

bool CListCtrl::DeleteColumn(int index)
{
    if (index < 0 || index >= m_model->columnCount())
        return false;
    return m_model->removeColumn(index);
}

int CListCtrl::GetHeaderItemCount() const { return m_model->columnCount(); }

bool CListCtrl::GetColumn(int index, LVCOLUMN& column) const
{
    if (index < 0 || index >= m_model->columnCount())
        return false;
    const QStandardItem* item = m_model->horizontalHeaderItem(index);
    column.text = item ? FromQString(item->text()) : std::wstring();
    column.fmt = item ? FormatOf(item->textAlignment()) : LVCFMT_LEFT;
    column.cx = header()->sectionSize(index);
    column.iSubItem = index;
    column.iOrder = header()->visualIndex(index);
    column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM | LVCF_ORDER;
    return true;
}

bool CListCtrl::SetColumn(int index, const LVCOLUMN& column)
{
    if (index < 0 || index >= m_model->columnCount())
        return false;
    QStandardItem* head = m_model->horizontalHeaderItem(index);
    if (!head)
    {
        head = new QStandardItem;
        m_model->setHorizontalHeaderItem(index, head);
    }
    if (column.mask & LVCF_TEXT)
        head->setText(ToQString(column.text));
    if (column.mask & LVCF_FMT)
    {
        const Qt::Alignment alignment = AlignmentOf(column.fmt);
        head->setTextAlignment(alignment);
        for (int row = 0; row < m_model->rowCount(); ++row)
            if (QStandardItem* cell = m_model->item(row, index))
                cell->setTextAlignment(alignment);
    }
    if ((column.mask & LVCF_WIDTH) && column.cx >= 0)
        header()->resizeSection(index, column.cx);
    return true;
}

int CListCtrl::GetColumnWidth(int index) const
{
    if (index < 0 || index >= m_model->columnCount())
        return 0;
    return header()->sectionSize(index);
}

bool CListCtrl::SetColumnWidth(int index, int width)
{
    if (index < 0 || index >= m_model->columnCount())
        return false;
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER)
        // Every row counts, not only those the view shows at the moment.
        width = NeededColumnWidth(index, 0, m_model->rowCount() - 1, width == LVSCW_AUTOSIZE_USEHEADER);
    if (width < 0)
        return false;
    header()->resizeSection(index, width);
    return true;
}

int CListCtrl::NeededColumnWidth(int index, int firstRow, int lastRow, bool withHeading) const
{
    int content = 0;
    for (int row = std::max(firstRow, 0); row <= lastRow && row < m_model->rowCount(); ++row)
        content = std::max(content, sizeHintForIndex(m_model->index(row, index)).width());
    // Some room either side of the text, as the list view leaves it.
    content += 12;
    if (withHeading)
    {
        // The heading's text and the room the header leaves around it.
        const QStandardItem* head = m_model->horizontalHeaderItem(index);
        const int heading = head ? header()->fontMetrics().horizontalAdvance(head->text()) + 16 : 0;
        content = std::max(content, heading);
    }
    return content;
}

void CListCtrl::WidenColumnsToTexts(int row)
{
    const int first = row < 0 ? 0 : row;
    const int last = row < 0 ? m_model->rowCount() - 1 : row;
    for (int column = 0; column < m_model->columnCount(); ++column)
    {
        const int given = GetColumnWidth(column);
        if (given <= 0 || header()->isSectionHidden(column))
            continue;
        if (const int needed = NeededColumnWidth(column, first, last, true); needed > given)
            header()->resizeSection(column, needed);
    }
}

void CListCtrl::FitColumnsToTexts(int widest)
{
    for (int column = 0; column < m_model->columnCount(); ++column)
    {
        SetColumnWidth(column, LVSCW_AUTOSIZE_USEHEADER);
        if (widest > 0 && GetColumnWidth(column) > widest)
            SetColumnWidth(column, widest);
    }
}

bool CListCtrl::GetColumnOrderArray(std::vector<int>& order, int count) const
{
    if (count != m_model->columnCount())
        return false;
    order.assign(static_cast<size_t>(count), 0);
    for (int visual = 0; visual < count; ++visual)
        order[static_cast<size_t>(visual)] = header()->logicalIndex(visual);
    return true;
}

bool CListCtrl::SetColumnOrderArray(const std::vector<int>& order)
{
    const int count = m_model->columnCount();
    if (static_cast<int>(order.size()) != count)
        return false;
    std::vector<int> sorted(order);
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < count; ++i)
        if (sorted[static_cast<size_t>(i)] != i)
            return false;
    for (int visual = 0; visual < count; ++visual)
        header()->moveSection(header()->visualIndex(order[static_cast<size_t>(visual)]), visual);
    return true;
}

int CListCtrl::GetItemCount() const { return m_model->rowCount(); }

int CListCtrl::InsertItem(uint32_t mask, int row, const std::wstring& text, uint32_t state, uint32_t stateMask,
                          int image, intptr_t lParam)
{
    if (row < 0 || m_model->columnCount() == 0)
        return -1;
    row = std::min(row, m_model->rowCount());
    QList<QStandardItem*> items;
    for (int c = 0; c < m_model->columnCount(); ++c)
    {
        QStandardItem* item = c == 0 ? new CRowItem : new QStandardItem;
        const QStandardItem* head = m_model->horizontalHeaderItem(c);
        if (head)
            item->setTextAlignment(head->textAlignment());
        items.append(item);
    }
    if (mask & LVIF_TEXT)
        items[0]->setText(ToQString(text));
    items[0]->setData(QVariant::fromValue<qlonglong>((mask & LVIF_PARAM) ? lParam : 0), kListCtrlDataRole);
    items[0]->setData((mask & LVIF_IMAGE) ? image : -1, kImageRole);
    if (m_extendedStyle & LVS_EX_CHECKBOXES)
    {
        items[0]->setCheckable(true);
        items[0]->setCheckState(Qt::Unchecked);
        items[0]->setData(1, kToldCheckRole);
    }
    m_model->insertRow(row, items);
    if (mask & LVIF_STATE)
        SetItemState(row, state, stateMask);
    return row;
}

bool CListCtrl::SetItem(int row, int subItem, uint32_t mask, const std::wstring& text, int image, uint32_t state,
                        uint32_t stateMask, intptr_t lParam)
{
    if (row < 0 || row >= m_model->rowCount() || subItem < 0 || subItem >= m_model->columnCount())
        return false;
    QStandardItem* item = m_model->item(row, subItem);
    if (!item)
    {
        item = new QStandardItem;
        m_model->setItem(row, subItem, item);
    }
    if (mask & LVIF_TEXT)
        item->setText(ToQString(text));
    if (mask & LVIF_IMAGE)
        item->setData(image, kImageRole);
    if (subItem == 0 && (mask & LVIF_PARAM))
        item->setData(QVariant::fromValue<qlonglong>(lParam), kListCtrlDataRole);
    if (subItem == 0 && (mask & LVIF_STATE))
        SetItemState(row, state, stateMask);
    return true;
}

bool CListCtrl::SetItemText(int row, int subItem, const std::wstring& text)
{
    return SetItem(row, subItem, LVIF_TEXT, text, 0, 0, 0, 0);
}

std::wstring CListCtrl::GetItemText(int row, int subItem) const
{
    const QStandardItem* item = m_model->item(row, subItem);
    return item ? FromQString(item->text()) : std::wstring();
}

int CListCtrl::GetItemImage(int row) const
{
    const QStandardItem* item = m_model->item(row, 0);
    return item ? item->data(kImageRole).toInt() : -1;
}

intptr_t CListCtrl::GetItemData(int row) const
{
    const QStandardItem* item = m_model->item(row, 0);
    return item ? static_cast<intptr_t>(item->data(kListCtrlDataRole).toLongLong()) : 0;
}

bool CListCtrl::SetItemIndent(int row, int indent)
{
    QStandardItem* item = m_model->item(row, 0);
    if (!item)
        return false;
    item->setData(std::max(indent, 0), kIndentRole);
    return true;
}

int CListCtrl::GetItemIndent(int row) const
{
    const QStandardItem* item = m_model->item(row, 0);
    return item ? item->data(kIndentRole).toInt() : 0;
}

bool CListCtrl::SetItemData(int row, intptr_t data)
{
    QStandardItem* item = m_model->item(row, 0);
    if (!item)
        return false;
    item->setData(QVariant::fromValue<qlonglong>(data), kListCtrlDataRole);
    return true;
}

bool CListCtrl::SetItemState(int row, uint32_t state, uint32_t mask)
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    const QModelIndex index = m_model->index(row, 0);
    if (mask & LVIS_SELECTED)
        selectionModel()->select(index, ((state & LVIS_SELECTED) ? QItemSelectionModel::Select
                                                                 : QItemSelectionModel::Deselect) |
                                            QItemSelectionModel::Rows);
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    if (mask & LVIS_STATEIMAGEMASK)
    {
        const uint32_t image = (state & LVIS_STATEIMAGEMASK) >> 12;
        if (image != 0)
            SetCheck(row, image == 2);
    }
    return true;
}

uint32_t CListCtrl::GetItemState(int row, uint32_t mask) const
{
    if (row < 0 || row >= m_model->rowCount())
        return 0;
    uint32_t state = 0;
    if ((mask & LVIS_SELECTED) && selectionModel()->isRowSelected(row, QModelIndex()))
        state |= LVIS_SELECTED;
    if (selectionModel()->currentIndex().isValid() && selectionModel()->currentIndex().row() == row)
        state |= LVIS_FOCUSED;
    if (m_model->item(row, 0)->isCheckable())
        state |= INDEXTOSTATEIMAGEMASK(GetCheck(row) ? 2 : 1);
    return state & mask;
}

bool CListCtrl::GetCheck(int row) const
{
    const QStandardItem* item = m_model->item(row, 0);
    return item && item->checkState() == Qt::Checked;
}

bool CListCtrl::SetCheck(int row, bool checked)
{
    QStandardItem* item = m_model->item(row, 0);
    if (!item)
        return false;
    item->setCheckable(true);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return true;
}

bool CListCtrl::DeleteItem(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    return m_model->removeRow(row);
}

bool CListCtrl::DeleteAllItems()
{
    m_model->removeRows(0, m_model->rowCount());
    return true;
}

bool CListCtrl::DeleteItems(int first, int count)
{
    if (first < 0 || count < 0 || first + count > m_model->rowCount())
        return false;
    return count == 0 || m_model->removeRows(first, count);
}

int CListCtrl::GetNextItem(int start, uint32_t flags) const
{
    for (int row = std::max(start + 1, 0); row < m_model->rowCount(); ++row)
        if (!(flags & LVNI_SELECTED) || selectionModel()->isRowSelected(row, QModelIndex()))
            return row;
    return -1;
}

std::vector<int> CListCtrl::GetSelectedRows() const
{
    std::vector<int> rows;
    const int lastColumn = m_model->columnCount() - 1;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        if (range.left() == 0 && range.right() == lastColumn && !range.parent().isValid())
            for (int row = range.top(); row <= range.bottom(); ++row)
                rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void CListCtrl::SelectRows(const std::vector<int>& rows)
{
    QItemSelection selection;
    for (size_t first = 0; first < rows.size();)
    {
        size_t last = first;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        if (rows[first] >= 0 && rows[last] < m_model->rowCount())
            selection.append(QItemSelectionRange(m_model->index(rows[first], 0), m_model->index(rows[last], 0)));
        first = last + 1;
    }
    if (!selection.isEmpty())
        selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

int CListCtrl::GetSelectedCount() const
{
    int count = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (selectionModel()->isRowSelected(row, QModelIndex()))
            ++count;
    return count;
}

bool CListCtrl::SortItems(const ItemCompare& compare)
{
    if (!compare)
        return false;
    const int rows = m_model->rowCount();
    std::vector<int> order(static_cast<size_t>(rows));
    std::vector<intptr_t> data(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row)
    {
        order[static_cast<size_t>(row)] = row;
        data[static_cast<size_t>(row)] = GetItemData(row);
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compare(data[static_cast<size_t>(a)], data[static_cast<size_t>(b)]) < 0;
    });
    std::vector<int> places(static_cast<size_t>(rows));
    for (int place = 0; place < rows; ++place)
        places[static_cast<size_t>(order[static_cast<size_t>(place)])] = place;
    return PlaceRows(places);
}

bool CListCtrl::PlaceRows(const std::vector<int>& places)
{
    const int rows = m_model->rowCount();
    if (places.size() != static_cast<size_t>(rows))
        return false;
    // Each row is given its new place and the model moves the rows there in
    // one step, carrying their cells, selection and focus.
    for (int row = 0; row < rows; ++row)
    {
        QStandardItem* first = m_model->item(row, 0);
        if (!first || first->type() != kRowItemType)
            return false;
        static_cast<CRowItem*>(first)->place = places[static_cast<size_t>(row)];
    }
    m_model->sort(0, Qt::AscendingOrder);
    return true;
}

CImageList* CListCtrl::SetImageList(CImageList* list, int which)
{
    if (which != LVSIL_SMALL)
        return nullptr;
    CImageList* old = m_smallImages;
    m_smallImages = list;
    if (list)
        setIconSize(QSize(list->GetImageSize().cx, list->GetImageSize().cy));
    viewport()->update();
    return old;
}

int CListCtrl::FindItemByParam(intptr_t lParam, int start) const
{
    for (int row = std::max(start + 1, 0); row < m_model->rowCount(); ++row)
        if (GetItemData(row) == lParam)
            return row;
    return -1;
}

SIZE CListCtrl::ApproximateViewRect() const
{
    int width = 0;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!header()->isSectionHidden(c))
            width += header()->sectionSize(c);
    const int rowHeight = m_model->rowCount() > 0 ? std::max(sizeHintForRow(0), 1) : 0;
    const int frame = 2 * frameWidth();
    return SIZE{width + frame, header()->sizeHint().height() + rowHeight * m_model->rowCount() + frame};
}

void CListCtrl::SetExtendedStyle(uint32_t style)
{
    const bool checks = (style & LVS_EX_CHECKBOXES) != 0;
    if (checks != ((m_extendedStyle & LVS_EX_CHECKBOXES) != 0))
        for (int row = 0; row < m_model->rowCount(); ++row)
        {
            QStandardItem* item = m_model->item(row, 0);
            item->setCheckable(checks);
            if (checks)
            {
                item->setCheckState(Qt::Unchecked);
                item->setData(1, kToldCheckRole);
            }
            else
                item->setData(QVariant(), Qt::CheckStateRole);
        }
    m_extendedStyle = style;
    setSelectionBehavior((style & LVS_EX_FULLROWSELECT) ? QAbstractItemView::SelectRows
                                                        : QAbstractItemView::SelectRows);
    viewport()->update();
}

void CListCtrl::SetCustomDrawHook(CustomDrawHook hook)
{
    m_customDraw = std::move(hook);
    viewport()->update();
}

void CListCtrl::SetRedraw(bool redraw)
{
    setUpdatesEnabled(redraw);
    if (redraw)
        viewport()->update();
}

void CListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem rowOption(option);
    if (m_customDraw)
    {
        NMLVCUSTOMDRAW draw;
        draw.row = index.row();
        draw.itemData = GetItemData(index.row());
        draw.selected = selectionModel()->isRowSelected(index.row(), QModelIndex());
        m_customDraw(draw);
        m_cellColours.clear();
        if (draw.result & CDRF_NOTIFYSUBITEMDRAW)
            for (int column = 0; column < m_model->columnCount(); ++column)
            {
                NMLVCUSTOMDRAW cell;
                cell.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
                cell.row = draw.row;
                cell.subItem = column;
                cell.itemData = draw.itemData;
                cell.selected = draw.selected;
                m_customDraw(cell);
                m_cellColours.push_back(CellColours{cell.textSet, cell.backgroundSet, cell.clrText, cell.clrTextBk});
            }
        if (draw.backgroundSet)
        {
            painter->fillRect(option.rect, ToQColor(draw.clrTextBk));
            rowOption.palette.setColor(QPalette::Base, ToQColor(draw.clrTextBk));
            rowOption.palette.setColor(QPalette::AlternateBase, ToQColor(draw.clrTextBk));
        }
        if (draw.textSet)
        {
            rowOption.palette.setColor(QPalette::Text, ToQColor(draw.clrText));
            rowOption.palette.setColor(QPalette::HighlightedText, ToQColor(draw.clrText));
        }
    }
    QTreeView::drawRow(painter, rowOption, index);
    m_cellColours.clear();
    if (m_extendedStyle & LVS_EX_GRIDLINES)
    {
        painter->save();
        painter->setPen(palette().color(QPalette::Midlight));
        const QRect r = option.rect;
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        for (int visual = 0; visual < m_model->columnCount(); ++visual)
        {
            const int logical = header()->logicalIndex(visual);
            const int x = header()->sectionViewportPosition(logical) + header()->sectionSize(logical) - 1;
            painter->drawLine(x, r.top(), x, r.bottom());
        }
        painter->restore();
    }
}
}
