#include "platform/gui/CheckListBox.h"
#include "platform/gui/Drawing.h"

#include <algorithm>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>

#include "platform/windowing/Keyboard.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/KeyTable.h"
#include "platform/gui/QtText.h"
#include "platform/gui/SysColors.h"

namespace gui
{
namespace
{
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kCheckRole = Qt::UserRole + 2;
constexpr int kEnabledRole = Qt::UserRole + 3;


int DefaultTab(const QFont& font) { return 8 * GetDialogBaseUnits(font).cx; }

// The next tab position after x.
int NextTab(int x, const std::vector<int>& stops, int defaultTab)
{
    if (stops.size() == 1 && stops[0] > 0)
        return (x / stops[0] + 1) * stops[0];
    for (int stop : stops)
        if (stop > x)
            return stop;
    const int interval = std::max(defaultTab, 1);
    return (x / interval + 1) * interval;
}

template <typename Segment>
int WalkTabbed(const QFont& font, const std::wstring& text, const std::vector<int>& stops, Segment segment)
{
    const QFontMetrics metrics(font);
    const int defaultTab = DefaultTab(font);
    int x = 0;
    size_t start = 0;
    for (;;)
    {
        const size_t tab = text.find(L'\t', start);
        const QString part = ToQString(text.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start));
        segment(x, part);
        x += metrics.horizontalAdvance(part);
        if (tab == std::wstring::npos)
            return x;
        x = NextTab(x, stops, defaultTab);
        start = tab + 1;
    }
}
}

int GetTabbedTextExtent(const QFont& font, const std::wstring& text, const std::vector<int>& stops)
{
    return WalkTabbed(font, text, stops, [](int, const QString&) {});
}

void DrawTabbedText(QPainter& painter, int x, int y, const std::wstring& text, const std::vector<int>& stops)
{
    const QFontMetrics metrics(painter.font());
    WalkTabbed(painter.font(), text, stops, [&](int offset, const QString& part) {
        painter.drawText(QPoint(x + offset, y + metrics.ascent()), part);
    });
}

class CCheckListBox::CDelegate : public QStyledItemDelegate
{
public:
    explicit CDelegate(CCheckListBox& list) : QStyledItemDelegate(&list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        DRAWITEMSTRUCT draw;
        draw.itemID = index.row();
        draw.itemAction = ODA_DRAWENTIRE;
        if (option.state & QStyle::State_Selected)
            draw.itemState |= ODS_SELECTED;
        if (!m_list.IsEnabled(index.row()) || !m_list.isEnabled())
            draw.itemState |= ODS_DISABLED;
        if ((option.state & QStyle::State_HasFocus) && m_list.currentRow() == index.row())
            draw.itemState |= ODS_FOCUS;
        const QRect r = option.rect;
        draw.rcItem = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        draw.itemData = m_list.GetItemData(index.row());
        draw.painter = painter;
        painter->save();
        painter->setFont(m_list.font());
        m_list.DrawItem(draw);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        const int height = std::max(QFontMetrics(m_list.font()).height(), 13) + 2;
        // The horizontal extent is the width the list scrolls over.
        return QSize(std::max(m_list.GetHorizontalExtent(), m_list.viewport()->width()), height);
    }

private:
    CCheckListBox& m_list;
};

CCheckListBox::CCheckListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new CDelegate(*this));
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

std::vector<int> CCheckListBox::SelectionSnapshot() const
{
    std::vector<int> rows{currentRow()};
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            rows.push_back(i);
    return rows;
}

void CCheckListBox::NotifySelectionChange(const std::vector<int>& before)
{
    // Only a change the user made is told, as the list box tells it.
    if ((m_style & LBS_NOTIFY) && SelectionSnapshot() != before)
        NotifyDialog(this, LBN_SELCHANGE);
}

CCheckListBox::~CCheckListBox() = default;

void CCheckListBox::ModifyStyle(uint32_t remove, uint32_t add)
{
    m_style = (m_style & ~remove) | add;
    if (m_style & LBS_EXTENDEDSEL)
        setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (m_style & LBS_MULTIPLESEL)
        setSelectionMode(QAbstractItemView::MultiSelection);
    else
        setSelectionMode(QAbstractItemView::SingleSelection);
}

int CCheckListBox::AddString(const std::wstring& text) { return CCheckListBox::InsertString(-1, text); }

int CCheckListBox::InsertString(int index, const std::wstring& text)
{
    if (index < -1 || index > count())
        return LB_ERR;
    if (index == -1)
        index = count();
    auto* item = new QListWidgetItem(ToQString(text));
    item->setData(kDataRole, QVariant::fromValue<qlonglong>(0));
    item->setData(kCheckRole, 0);
    item->setData(kEnabledRole, true);
    insertItem(index, item);
    return index;
}

int CCheckListBox::DeleteString(int index)
{
    if (index < 0 || index >= count())
        return LB_ERR;
    delete takeItem(index);
    return count();
}

void CCheckListBox::ResetContent() { clear(); }

bool CCheckListBox::SetTabStops(const std::vector<int>& stops)
{
    const int unit = GetDialogBaseUnits(font()).cx;
    std::vector<int> pixels;
    for (int stop : stops)
    {
        if (stop < 0)
            return false;
        pixels.push_back(MulDiv(stop, unit, 4));
    }
    m_pixelStops = std::move(pixels);
    viewport()->update();
    return true;
}

std::wstring CCheckListBox::GetText(int index) const
{
    const QListWidgetItem* i = item(index);
    return i ? FromQString(i->text()) : std::wstring();
}

intptr_t CCheckListBox::GetItemData(int index) const
{
    const QListWidgetItem* i = item(index);
    return i ? static_cast<intptr_t>(i->data(kDataRole).toLongLong()) : LB_ERR;
}

bool CCheckListBox::SetItemData(int index, intptr_t data)
{
    QListWidgetItem* i = item(index);
    if (!i)
        return false;
    i->setData(kDataRole, QVariant::fromValue<qlonglong>(data));
    return true;
}

int CCheckListBox::GetCheck(int index) const
{
    const QListWidgetItem* i = item(index);
    return i ? i->data(kCheckRole).toInt() : LB_ERR;
}

void CCheckListBox::SetCheck(int index, int check)
{
    if (QListWidgetItem* i = item(index))
        i->setData(kCheckRole, std::clamp(check, 0, 2));
}

void CCheckListBox::Enable(int index, bool enable)
{
    if (QListWidgetItem* i = item(index))
        i->setData(kEnabledRole, enable);
}

bool CCheckListBox::IsEnabled(int index) const
{
    const QListWidgetItem* i = item(index);
    return i && i->data(kEnabledRole).toBool();
}

void CCheckListBox::InvalidateCheck(int index)
{
    if (QListWidgetItem* i = item(index))
    {
        const QRect r = visualItemRect(i);
        viewport()->update(QRect(r.left(), r.top(), kCheckAreaWidth, r.height()));
    }
}

bool CCheckListBox::GetSel(int index) const
{
    const QListWidgetItem* i = item(index);
    return i && i->isSelected();
}

bool CCheckListBox::SetSel(int index, bool select)
{
    if (index == -1)
    {
        for (int i = 0; i < count(); ++i)
            item(i)->setSelected(select);
        return true;
    }
    QListWidgetItem* i = item(index);
    if (!i)
        return false;
    i->setSelected(select);
    return true;
}

int CCheckListBox::GetSelCount() const { return static_cast<int>(selectedItems().size()); }

int CCheckListBox::GetSelItems(std::vector<int>& out) const
{
    out.clear();
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            out.push_back(i);
    return static_cast<int>(out.size());
}

bool CCheckListBox::SetCaretIndex(int index)
{
    if (index < 0 || index >= count())
        return false;
    setCurrentRow(index, QItemSelectionModel::NoUpdate);
    return true;
}

int CCheckListBox::GetTopIndex() const
{
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

int CCheckListBox::GetItemRect(int index, RECT& rect) const
{
    const QListWidgetItem* i = item(index);
    if (!i)
        return LB_ERR;
    const_cast<CCheckListBox*>(this)->executeDelayedItemsLayout();
    const QRect r = visualItemRect(i);
    rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return 0;
}

int CCheckListBox::ItemFromPoint(POINT point, bool& outside) const
{
    const_cast<CCheckListBox*>(this)->executeDelayedItemsLayout();
    const QModelIndex index = indexAt(QPoint(point.x, point.y));
    if (index.isValid())
    {
        outside = false;
        return index.row();
    }
    outside = true;
    return count() > 0 ? count() - 1 : 0;
}

void CCheckListBox::SetHorizontalExtent(int extent)
{
    m_extent = std::max(extent, 0);
    doItemsLayout();
}

void CCheckListBox::DrawItem(DRAWITEMSTRUCT& draw)
{
    if (draw.itemID < 0 || !draw.painter)
        return;
    QPainter& painter = *draw.painter;
    const QRect r(draw.rcItem.left, draw.rcItem.top, draw.rcItem.Width(), draw.rcItem.Height());
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    const bool disabled = (draw.itemState & ODS_DISABLED) != 0;
    painter.fillRect(r, ToQColor(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW)));

    QStyleOptionButton box;
    box.initFrom(this);
    const int side = 13;
    box.rect = QRect(r.left() + 2, r.top() + (r.height() - side) / 2, side, side);
    const int check = GetCheck(draw.itemID);
    box.state = (check == 1 ? QStyle::State_On : check == 2 ? QStyle::State_NoChange : QStyle::State_Off) |
                (disabled ? QStyle::State_None : QStyle::State_Enabled);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, this);

    painter.setPen(ToQColor(GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT)));
    const QFontMetrics metrics(painter.font());
    const std::vector<int> noStops;
    DrawTabbedText(painter, r.left() + kCheckAreaWidth, r.top() + (r.height() - metrics.height()) / 2,
                   GetText(draw.itemID), (m_style & LBS_USETABSTOPS) ? m_pixelStops : noStops);
    if (draw.itemState & ODS_FOCUS)
    {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = r.adjusted(kCheckAreaWidth - 2, 0, 0, 0);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void CCheckListBox::SendNotify(NMHDR& header)
{
    header.hwndFrom = this;
    header.idFrom = GetDlgCtrlID(this);
    if (parentWidget())
        emit Notify(&header);
}

bool CCheckListBox::ToggleAt(POINT point)
{
    bool outside = false;
    const int index = ItemFromPoint(point, outside);
    if (outside || index < 0)
        return false;
    RECT r;
    GetItemRect(index, r);
    if (point.x >= r.left + kCheckAreaWidth || !IsEnabled(index))
        return false;
    if (m_checkStyle != BS_AUTOCHECKBOX && m_checkStyle != BS_AUTO3STATE)
        return false;
    const int check = GetCheck(index);
    SetCheck(index, m_checkStyle == BS_AUTO3STATE ? (check + 1) % 3 : (check == 0 ? 1 : 0));
    InvalidateCheck(index);
    NotifyDialog(this, CLBN_CHKCHANGE);
    return true;
}

void CCheckListBox::OnLButtonDown(uint32_t, POINT point)
{
    setFocus(Qt::MouseFocusReason);
    if (ToggleAt(point))
        return;
    if (m_mouseEvent)
    {
        const std::vector<int> before = SelectionSnapshot();
        QListWidget::mousePressEvent(m_mouseEvent);
        NotifySelectionChange(before);
    }
}

void CCheckListBox::OnLButtonDblClk(uint32_t, POINT point)
{
    if (ToggleAt(point))
        return;
    if (m_mouseEvent)
        QListWidget::mouseDoubleClickEvent(m_mouseEvent);
}

void CCheckListBox::OnKeyDown(int virtualKey)
{
    const int caret = GetCaretIndex();
    if (virtualKey == platform::VK_SPACE && caret >= 0 && IsEnabled(caret) &&
        (m_checkStyle == BS_AUTOCHECKBOX || m_checkStyle == BS_AUTO3STATE))
    {
        const int check = GetCheck(caret);
        SetCheck(caret, m_checkStyle == BS_AUTO3STATE ? (check + 1) % 3 : (check == 0 ? 1 : 0));
        InvalidateCheck(caret);
        NotifyDialog(this, CLBN_CHKCHANGE);
        return;
    }
    if (m_keyEvent)
    {
        const std::vector<int> before = SelectionSnapshot();
        QListWidget::keyPressEvent(m_keyEvent);
        NotifySelectionChange(before);
    }
}

void CCheckListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        QListWidget::mousePressEvent(event);
        return;
    }
    m_mouseEvent = event;
    const QPoint p = event->position().toPoint();
    OnLButtonDown(MouseKeysOf(event), POINT{p.x(), p.y()});
    m_mouseEvent = nullptr;
}

void CCheckListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        QListWidget::mouseDoubleClickEvent(event);
        return;
    }
    m_mouseEvent = event;
    const QPoint p = event->position().toPoint();
    OnLButtonDblClk(MouseKeysOf(event), POINT{p.x(), p.y()});
    m_mouseEvent = nullptr;
}

void CCheckListBox::keyPressEvent(QKeyEvent* event)
{
    SetKeyStateFrom(*event);
    const int virtualKey = static_cast<int>(VirtualKeyFromQtKey(event->key(), event->modifiers()));
    m_keyEvent = event;
    if (virtualKey != 0)
        OnKeyDown(virtualKey);
    else
    {
        const std::vector<int> before = SelectionSnapshot();
        QListWidget::keyPressEvent(event);
        NotifySelectionChange(before);
    }
    m_keyEvent = nullptr;
}
}
