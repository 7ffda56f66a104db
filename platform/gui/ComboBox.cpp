#include "platform/gui/ComboBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include "platform/gui/Dialog.h"
#include "platform/gui/QtText.h"

namespace gui
{
namespace
{
constexpr int kComboDataRole = Qt::UserRole + 1;
}

class CComboBox::CDelegate : public QStyledItemDelegate
{
public:
    explicit CDelegate(CComboBox& combo) : QStyledItemDelegate(&combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!m_combo.IsOwnerDraw())
        {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        DRAWITEMSTRUCT draw;
        draw.itemID = index.row();
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver))
            draw.itemState |= ODS_SELECTED;
        const QRect r = option.rect;
        draw.rcItem = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        draw.itemData = m_combo.GetItemData(index.row());
        draw.painter = painter;
        painter->save();
        m_combo.DrawItem(draw);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (m_combo.IsOwnerDraw())
        {
            int height = size.height();
            m_combo.MeasureItem(index.row(), height);
            size.setHeight(height);
        }
        return size;
    }

private:
    CComboBox& m_combo;
};

CComboBox::CComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new CDelegate(*this));
    connect(this, &QComboBox::activated, this, [this] { NotifyDialog(this, CBN_SELCHANGE); });
}

CComboBox::~CComboBox() = default;

void CComboBox::SetOwnerDraw(bool ownerDraw, bool hasStrings)
{
    m_ownerDraw = ownerDraw;
    m_hasStrings = hasStrings;
    update();
}

int CComboBox::AddString(const std::wstring& text) { return InsertString(-1, text); }

int CComboBox::AddItemData(intptr_t data)
{
    const int index = InsertString(-1, std::wstring());
    SetItemData(index, data);
    return index;
}

int CComboBox::InsertString(int index, const std::wstring& text)
{
    if (index < -1 || index > count())
        return CB_ERR;
    if (index == -1)
        index = count();
    insertItem(index, ToQString(text), QVariant::fromValue<qlonglong>(0));
    return index;
}

int CComboBox::DeleteString(int index)
{
    if (index < 0 || index >= count())
        return CB_ERR;
    if (m_ownerDraw)
    {
        DELETEITEMSTRUCT item{index, GetItemData(index)};
        DeleteItem(item);
    }
    removeItem(index);
    return count();
}

void CComboBox::ResetContent()
{
    if (m_ownerDraw)
        for (int index = count() - 1; index >= 0; --index)
        {
            DELETEITEMSTRUCT item{index, GetItemData(index)};
            DeleteItem(item);
        }
    clear();
}

void CComboBox::DeleteItem(DELETEITEMSTRUCT&) {}

int CComboBox::SetCurSel(int index)
{
    if (index < -1 || index >= count())
    {
        setCurrentIndex(-1);
        return CB_ERR;
    }
    setCurrentIndex(index);
    return index;
}

intptr_t CComboBox::GetItemData(int index) const
{
    if (index < 0 || index >= count())
        return CB_ERR;
    return static_cast<intptr_t>(itemData(index).toLongLong());
}

int CComboBox::SetItemData(int index, intptr_t data)
{
    if (index < 0 || index >= count())
        return CB_ERR;
    setItemData(index, QVariant::fromValue<qlonglong>(data));
    return 0;
}

std::wstring CComboBox::GetLBText(int index) const
{
    return index >= 0 && index < count() ? FromQString(itemText(index)) : std::wstring();
}

int CComboBox::SelectString(int start, const std::wstring& text)
{
    const int n = count();
    if (n == 0)
        return CB_ERR;
    const QString wanted = ToQString(text);
    const int first = (start < -1 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k)
    {
        const int i = (first + k) % n;
        if (itemText(i).startsWith(wanted, Qt::CaseInsensitive))
        {
            setCurrentIndex(i);
            return i;
        }
    }
    return CB_ERR;
}

void CComboBox::DrawItem(DRAWITEMSTRUCT& draw)
{
    if (!draw.painter || draw.itemID < 0)
        return;
    const QRect r(draw.rcItem.left, draw.rcItem.top, draw.rcItem.Width(), draw.rcItem.Height());
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    draw.painter->fillRect(r, palette().color(selected ? QPalette::Highlight : QPalette::Base));
    draw.painter->setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    draw.painter->drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, itemText(draw.itemID));
}

void CComboBox::MeasureItem(int, int& height) { height = fontMetrics().height() + 2; }

void CComboBox::paintEvent(QPaintEvent* event)
{
    if (!m_ownerDraw || isEditable())
    {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    DRAWITEMSTRUCT draw;
    draw.itemID = currentIndex();
    draw.itemState = ODS_COMBOBOXEDIT | (hasFocus() ? ODS_SELECTED | ODS_FOCUS : 0);
    draw.rcItem = RECT{field.left(), field.top(), field.left() + field.width(), field.top() + field.height()};
    draw.itemData = GetItemData(currentIndex());
    draw.painter = &painter;
    if (draw.itemID >= 0)
    {
        painter.save();
        DrawItem(draw);
        painter.restore();
    }
}

CComboBoxEx::CComboBoxEx(QWidget* parent) : CComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

uint32_t CComboBoxEx::SetExtendedStyle(uint32_t mask, uint32_t style)
{
    const uint32_t old = m_extendedStyle;
    m_extendedStyle = mask == 0 ? style : (m_extendedStyle & ~mask) | (style & mask);
    return old;
}

QLineEdit* CComboBoxEx::GetEditCtrl() const { return lineEdit(); }

void CComboBox::keyPressEvent(QKeyEvent* event)
{
    if (m_extendedUI && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
    {
        if (event->key() == Qt::Key_Down)
        {
            if (count() > 0)
                showPopup();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_F4)
        {
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}
}
