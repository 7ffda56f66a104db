#include "platform/gui/DragListBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace gui
{
namespace
{
POINT ToPoint(const QPoint& point) { return POINT{point.x(), point.y()}; }
}

CDragListBox::CDragListBox(QWidget* parent) : CListBox(parent) {}

int CDragListBox::LBItemFromPt(POINT point, bool scroll)
{
    const QPoint local = viewport()->mapFromGlobal(QPoint(point.x, point.y));
    const QRect area = viewport()->rect();
    if (local.x() < area.left() || local.x() > area.right())
        return -1;
    if (local.y() < area.top() || local.y() > area.bottom())
    {
        if (scroll)
        {
            QScrollBar* bar = verticalScrollBar();
            bar->setValue(bar->value() + (local.y() < area.top() ? -1 : 1));
        }
        return -1;
    }
    return ItemFromPoint(POINT{local.x(), local.y()});
}

bool CDragListBox::BeginDrag(POINT) { return true; }

int CDragListBox::Dragging(POINT) { return DL_MOVECURSOR; }

void CDragListBox::CancelDrag(POINT) {}

void CDragListBox::Dropped(int, POINT) {}

void CDragListBox::DrawInsert(int) {}

void CDragListBox::mousePressEvent(QMouseEvent* event)
{
    const bool several = selectionMode() != QAbstractItemView::SingleSelection;
    if (event->button() != Qt::LeftButton)
    {
        CListBox::mousePressEvent(event);
        return;
    }
    // A list of one selection selects the line first; the derived class
    // handles the selection of a list of several itself.
    if (!several)
        CListBox::mousePressEvent(event);
    const QPoint global = event->globalPosition().toPoint();
    const int line = ItemFromPoint(POINT{event->position().toPoint().x(), event->position().toPoint().y()});
    if (line < 0 && !several)
        return;
    if (BeginDrag(ToPoint(global)))
    {
        m_tracking = true;
        m_moved = false;
        m_source = several ? GetCaretIndex() : line;
        m_pressAt = global;
    }
}

void CDragListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking)
    {
        CListBox::mouseMoveEvent(event);
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    if (!m_moved && (global - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_moved = true;
    const int cursor = Dragging(ToPoint(global));
    viewport()->setCursor(cursor == DL_STOPCURSOR ? Qt::ForbiddenCursor : Qt::DragMoveCursor);
}

void CDragListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking)
    {
        CListBox::mouseReleaseEvent(event);
        return;
    }
    m_tracking = false;
    viewport()->unsetCursor();
    const POINT point = ToPoint(event->globalPosition().toPoint());
    if (m_moved)
        Dropped(m_source, point);
    else
        CancelDrag(point);
}

void CDragListBox::keyPressEvent(QKeyEvent* event)
{
    if (m_tracking && event->key() == Qt::Key_Escape)
    {
        m_tracking = false;
        viewport()->unsetCursor();
        CancelDrag(ToPoint(QCursor::pos()));
        return;
    }
    CListBox::keyPressEvent(event);
}
}
