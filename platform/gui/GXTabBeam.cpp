#include "platform/gui/GXTabBeam.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "platform/gui/GXTabWnd.h"
#include "platform/gui/QtText.h"

namespace gui
{
CGXTabBeam::CGXTabBeam(QWidget* parent) : QWidget(parent) { setMinimumHeight(16); }

CGXTabBeam::~CGXTabBeam() = default;

int CGXTabBeam::InsertTab(int index, const std::wstring& label)
{
    if (index < 0 || index > GetCount())
        index = GetCount();
    m_labels.insert(m_labels.begin() + index, label);
    if (m_current < 0)
        m_current = 0;
    else if (index <= m_current && GetCount() > 1)
        ++m_current;
    update();
    return index;
}

bool CGXTabBeam::DeleteTab(int index)
{
    if (index < 0 || index >= GetCount())
        return false;
    m_labels.erase(m_labels.begin() + index);
    if (m_labels.empty())
        m_current = -1;
    else if (index < m_current || m_current >= GetCount())
        --m_current;
    m_first = std::clamp(m_first, 0, std::max(0, GetCount() - 1));
    update();
    return true;
}

void CGXTabBeam::SetCurSel(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_current = index;
    update();
}

std::wstring CGXTabBeam::GetTabLabel(int index) const
{
    return index >= 0 && index < GetCount() ? m_labels[static_cast<size_t>(index)] : std::wstring();
}

void CGXTabBeam::SetTabLabel(int index, const std::wstring& label)
{
    if (index >= 0 && index < GetCount())
    {
        m_labels[static_cast<size_t>(index)] = label;
        update();
    }
}

bool CGXTabBeam::MoveTab(int from, int to)
{
    if (from < 0 || from >= GetCount() || to < 0 || to >= GetCount())
        return false;
    const std::wstring current = GetTabLabel(m_current);
    std::wstring label = m_labels[static_cast<size_t>(from)];
    m_labels.erase(m_labels.begin() + from);
    m_labels.insert(m_labels.begin() + to, label);
    if (m_current == from)
        m_current = to;
    else if (from < m_current && to >= m_current)
        --m_current;
    else if (from > m_current && to <= m_current)
        ++m_current;
    update();
    return true;
}

void CGXTabBeam::SetFirstTab(int index)
{
    m_first = std::clamp(index, 0, std::max(0, GetCount() - 1));
    update();
}

void CGXTabBeam::EnsureVisible(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    if (index < m_first)
    {
        SetFirstTab(index);
        return;
    }
    while (m_first < index && GetTabRect(index).right() >= width())
        SetFirstTab(m_first + 1);
}

int CGXTabBeam::TabWidth(int index) const
{
    return fontMetrics().horizontalAdvance(ToQString(GetTabLabel(index))) + 2 * height() / 2 + 8;
}

QRect CGXTabBeam::GetTabRect(int index) const
{
    if (index < m_first || index >= GetCount())
        return {};
    int x = kArrowsWidth;
    for (int i = m_first; i < index; ++i)
        x += TabWidth(i) - height() / 2;
    return QRect(x, 0, TabWidth(index), height());
}

int CGXTabBeam::TabAt(const QPoint& point) const
{
    if (point.x() < kArrowsWidth || point.y() < 0 || point.y() >= height())
        return -1;
    // The current tab lies above its neighbours where they overlap.
    if (GetTabRect(m_current).contains(point))
        return m_current;
    for (int i = m_first; i < GetCount(); ++i)
    {
        const QRect rect = GetTabRect(i);
        if (rect.left() > width())
            break;
        if (rect.contains(point))
            return i;
    }
    return -1;
}

void CGXTabBeam::Notify(int message, int wParam, int lParam)
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* window = dynamic_cast<CGXTabWnd*>(up))
        {
            window->OnBeamNotice(message, wParam, lParam);
            return;
        }
    if (m_handler)
        m_handler(message, wParam, lParam);
    else if (message == GX_WM_TABSELECTED)
        SetCurSel(wParam);
}

void CGXTabBeam::DrawTab(QPainter& painter, int, const QRect& rect, bool current)
{
    const int slant = rect.height() / 2;
    QPainterPath shape;
    shape.moveTo(rect.left(), rect.top());
    shape.lineTo(rect.left() + slant, rect.bottom());
    shape.lineTo(rect.right() - slant, rect.bottom());
    shape.lineTo(rect.right(), rect.top());
    painter.fillPath(shape, current ? palette().base() : palette().button());
    painter.setPen(palette().windowText().color());
    painter.drawPath(shape);
}

void CGXTabBeam::DrawTabLabel(QPainter& painter, int index, const QRect& rect, bool current)
{
    QFont font = painter.font();
    font.setBold(current);
    painter.setFont(font);
    painter.drawText(rect, Qt::AlignCenter, ToQString(GetTabLabel(index)));
}

void CGXTabBeam::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().window());
    // The scroll arrows.
    painter.setPen(palette().windowText().color());
    painter.setBrush(palette().windowText());
    const int mid = height() / 2;
    painter.drawPolygon(QPolygon({QPoint(4, mid), QPoint(12, mid - 4), QPoint(12, mid + 4)}));
    painter.drawPolygon(QPolygon({QPoint(28, mid), QPoint(20, mid - 4), QPoint(20, mid + 4)}));
    painter.setBrush(Qt::NoBrush);
    // Back to front, the current tab last.
    for (int i = GetCount() - 1; i >= m_first; --i)
        if (i != m_current)
        {
            DrawTab(painter, i, GetTabRect(i), false);
            DrawTabLabel(painter, i, GetTabRect(i), false);
        }
    if (m_current >= m_first)
    {
        DrawTab(painter, m_current, GetTabRect(m_current), true);
        DrawTabLabel(painter, m_current, GetTabRect(m_current), true);
    }
}

void CGXTabBeam::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
    {
        QWidget::mousePressEvent(event);
        return;
    }
    if (point.x() < kArrowsWidth)
    {
        SetFirstTab(m_first + (point.x() < kArrowsWidth / 2 ? -1 : 1));
        return;
    }
    const int tab = TabAt(point);
    if (tab >= 0)
        Notify(GX_WM_TABSELECTED, tab, m_current);
}

void CGXTabBeam::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int tab = TabAt(event->position().toPoint());
    if (tab >= 0)
        Notify(GX_WM_TABDBLCLK, tab, 0);
}
}
