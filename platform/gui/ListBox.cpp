#include "platform/gui/ListBox.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "platform/gui/Drawing.h"
#include "platform/gui/QtText.h"
#include "platform/gui/SysColors.h"

namespace gui
{
namespace
{
constexpr int kListBoxDataRole = Qt::UserRole + 1;
}

class CListBox::CDelegate : public QStyledItemDelegate
{
public:
    explicit CDelegate(CListBox& list) : QStyledItemDelegate(&list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        DRAWITEMSTRUCT draw;
        draw.itemID = index.row();
        draw.itemAction = ODA_DRAWENTIRE;
        if (option.state & QStyle::State_Selected)
            draw.itemState |= ODS_SELECTED;
        if (!m_list.isEnabled())
            draw.itemState |= ODS_DISABLED;
        if ((option.state & QStyle::State_HasFocus) && m_list.currentRow() == index.row())
            draw.itemState |= ODS_FOCUS;
        draw.rcItem = FromQRect(option.rect);
        draw.itemData = m_list.GetItemData(index.row());
        draw.painter = painter;
        painter->save();
        painter->setFont(m_list.font());
        m_list.DrawItem(draw);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(std::max(m_list.viewport()->width(), m_list.GetHorizontalExtent()), m_list.GetItemHeight());
    }

private:
    CListBox& m_list;
};

CListBox::CListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new CDelegate(*this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

CListBox::~CListBox() = default;

int CListBox::CompareItem(const std::wstring& a, const std::wstring& b) const
{
    return ToQString(a).compare(ToQString(b), Qt::CaseInsensitive);
}

void CListBox::SetStyle(uint32_t style)
{
    m_style = style;
    setSelectionMode((style & LBS_EXTENDEDSEL)   ? QAbstractItemView::ExtendedSelection
                     : (style & LBS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                 : QAbstractItemView::SingleSelection);
}

int CListBox::InsertString(int index, const std::wstring& text)
{
    if (index < 0 || index > count())
        index = count();
    insertItem(index, ToQString(text));
    return index;
}

int CListBox::DeleteString(int index)
{
    if (index < 0 || index >= count())
        return LB_ERR;
    delete takeItem(index);
    return count();
}

bool CListBox::GetSel(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry && entry->isSelected();
}

int CListBox::SetSel(int index, bool select)
{
    QListWidgetItem* entry = item(index);
    if (!entry)
        return LB_ERR;
    entry->setSelected(select);
    return 0;
}

int CListBox::GetSelCount() const { return static_cast<int>(selectedItems().size()); }

void CListBox::SetCaretIndex(int index)
{
    if (index >= 0 && index < count())
        selectionModel()->setCurrentIndex(model()->index(index, 0), QItemSelectionModel::NoUpdate);
}

int CListBox::AddString(const std::wstring& text)
{
    int index = count();
    if (m_style & LBS_SORT)
    {
        // After the items that do not sort after it, as the list box inserts.
        index = 0;
        while (index < count() && CompareItem(GetText(index), text) <= 0)
            ++index;
    }
    insertItem(index, ToQString(text));
    return index;
}

int CListBox::Find(int startAfter, const std::wstring& text, bool exact) const
{
    const int n = count();
    if (n == 0)
        return LB_ERR;
    const QString wanted = ToQString(text);
    const int first = (startAfter < -1 || startAfter >= n) ? 0 : startAfter + 1;
    for (int i = 0; i < n; ++i)
    {
        const int index = (first + i) % n;
        const QString candidate = item(index)->text();
        const bool match = exact ? candidate.compare(wanted, Qt::CaseInsensitive) == 0
                                 : candidate.startsWith(wanted, Qt::CaseInsensitive);
        if (match)
            return index;
    }
    return LB_ERR;
}

int CListBox::FindString(int startAfter, const std::wstring& text) const { return Find(startAfter, text, false); }

int CListBox::FindStringExact(int startAfter, const std::wstring& text) const { return Find(startAfter, text, true); }

std::wstring CListBox::GetText(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? FromQString(entry->text()) : std::wstring();
}

intptr_t CListBox::GetItemData(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? static_cast<intptr_t>(entry->data(kListBoxDataRole).toLongLong()) : LB_ERR;
}

int CListBox::SetItemData(int index, intptr_t data)
{
    QListWidgetItem* entry = item(index);
    if (!entry)
        return LB_ERR;
    entry->setData(kListBoxDataRole, static_cast<qlonglong>(data));
    return 0;
}

int CListBox::GetCurSel() const
{
    const int row = currentRow();
    return row >= 0 && item(row)->isSelected() ? row : LB_ERR;
}

int CListBox::SetCurSel(int index)
{
    if (index < 0 || index >= count())
    {
        clearSelection();
        setCurrentRow(-1);
        return LB_ERR;
    }
    setCurrentRow(index);
    scrollToItem(item(index));
    return index;
}

int CListBox::GetItemHeight() const
{
    if (m_itemHeight < 0)
        m_itemHeight = std::max(MeasureItem(), 1);
    return m_itemHeight;
}

void CListBox::SetItemHeight(int height)
{
    m_itemHeight = std::max(height, 1);
    m_heightSet = true;
    doItemsLayout();
}

bool CListBox::GetItemRect(int index, RECT& rect) const
{
    const QListWidgetItem* entry = item(index);
    if (!entry)
        return false;
    rect = FromQRect(visualItemRect(entry));
    return true;
}

int CListBox::ItemFromPoint(POINT point) const
{
    const QListWidgetItem* entry = itemAt(QPoint(point.x, point.y));
    return entry ? row(entry) : -1;
}

void CListBox::SetHorizontalExtent(int extent)
{
    m_horizontalExtent = std::max(extent, 0);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(m_horizontalExtent > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    doItemsLayout();
}

int CListBox::GetHorizontalScrollPos() const { return horizontalScrollBar()->value(); }

int CListBox::MeasureItem() const { return QFontMetrics(font()).height(); }

void CListBox::DrawItem(DRAWITEMSTRUCT& draw)
{
    if (draw.itemID < 0)
        return;
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    FillSolidRect(*draw.painter, draw.rcItem, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    draw.painter->setPen(ToQColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT)));
    RECT text = draw.rcItem;
    text.left += 2;
    DrawText(*draw.painter, GetText(draw.itemID), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void CListBox::changeEvent(QEvent* event)
{
    // Items are measured again in a new font unless their height was set.
    if (event->type() == QEvent::FontChange && !m_heightSet)
    {
        m_itemHeight = -1;
        doItemsLayout();
    }
    QListWidget::changeEvent(event);
}
}
