#include "features/macros/DragListBoxEx.h"

#include <QGuiApplication>
#include <QPainter>

CDragListBoxEx::CDragListBoxEx(CNotify* notify, QWidget* parent) : gui::CDragListBox(parent), m_notify(notify) {}

int CDragListBoxEx::ItemFromPoint(gui::POINT point, bool scroll)
{
    const int line = LBItemFromPt(point, scroll);
    if (line >= 0)
        return line;
    const QRect window(mapToGlobal(QPoint(0, 0)), size());
    return window.contains(QPoint(point.x, point.y)) ? GetCount() : -1;
}

bool CDragListBoxEx::BeginDrag(gui::POINT point)
{
    if (selectionMode() != QAbstractItemView::SingleSelection)
    {
        const int line = ItemFromPoint(point, true);
        const Qt::KeyboardModifiers keys = HeldKeys();
        const bool alreadySelected = line >= 0 && line < GetCount() && GetSel(line);
        if ((keys & Qt::ControlModifier) || !alreadySelected)
        {
            if (!(keys & Qt::ControlModifier))
                clearSelection();
            if (line >= 0 && line < GetCount())
            {
                if (keys & Qt::ShiftModifier)
                {
                    const int caret = GetCaretIndex() < 0 ? line : GetCaretIndex();
                    for (int i = std::min(caret, line); i <= std::max(caret, line); ++i)
                        SetSel(i, true);
                }
                else
                    SetSel(line, !GetSel(line));
                SetCaretIndex(line);
            }
            if (GetSelCount() != 1)
                return false;
        }
    }
    return !m_notify || m_notify->CanBeginDrag(*this);
}

Qt::KeyboardModifiers CDragListBoxEx::HeldKeys() const { return QGuiApplication::keyboardModifiers(); }

int CDragListBoxEx::Dragging(gui::POINT point)
{
    m_dragging = true;
    const int line = ItemFromPoint(point, false);
    DrawInsert(line);
    // Held beyond an edge, the list scrolls.
    LBItemFromPt(point, true);
    return line == -1 || (m_notify && !m_notify->CanDropAt(*this, line)) ? gui::DL_STOPCURSOR : gui::DL_MOVECURSOR;
}

void CDragListBoxEx::CancelDrag(gui::POINT)
{
    m_dragging = false;
    DrawInsert(-1);
    if (m_notify)
        m_notify->OnDragCancelled(*this);
}

void CDragListBoxEx::Dropped(int sourceIndex, gui::POINT point)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    DrawInsert(-1);
    std::vector<int> dragged;
    if (selectionMode() != QAbstractItemView::SingleSelection)
    {
        for (int i = 0; i < GetCount(); ++i)
            if (GetSel(i))
                dragged.push_back(i);
        clearSelection();
    }
    else if (sourceIndex >= 0)
        dragged.push_back(sourceIndex);
    const int target = ItemFromPoint(point, true);
    if (!m_notify || m_notify->OnDrop(*this, target, dragged))
        MoveLines(dragged, target);
}

void CDragListBoxEx::DrawInsert(int line)
{
    if (line == m_insertLine)
        return;
    // The old bar is erased and the new one drawn.
    const QRect old = InsertBar(m_insertLine);
    m_insertLine = line;
    viewport()->update(old);
    viewport()->update(InsertBar(line));
}

QRect CDragListBoxEx::InsertBar(int line) const
{
    if (line < 0 || line > count())
        return {};
    int edge = 0;
    if (line < count())
        edge = visualItemRect(item(line)).top();
    else if (count() > 0)
        edge = visualItemRect(item(count() - 1)).bottom() + 1;
    return QRect(0, edge - 2, viewport()->width(), 4);
}

void CDragListBoxEx::paintEvent(QPaintEvent* event)
{
    gui::CDragListBox::paintEvent(event);
    const QRect bar = InsertBar(m_insertLine);
    if (bar.isEmpty())
        return;
    // An inverting halftone bar, as the drag list draws it.
    QPainter painter(viewport());
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(bar, QBrush(Qt::white, Qt::Dense4Pattern));
}

void CDragListBoxEx::MoveLines(const std::vector<int>& dragged, int target)
{
    const bool several = selectionMode() != QAbstractItemView::SingleSelection;
    int handled = 0;
    for (int source : dragged)
    {
        // Each line handled before was deleted ahead of this one.
        if (source < target || target == -1)
            source -= handled;
        if (target != -1)
        {
            const std::wstring text = GetText(source);
            const intptr_t data = GetItemData(source);
            target = InsertString(target, text);
            SetItemData(target, data);
            if (several)
                SetSel(target, true);
            if (target <= source)
                ++source;
            if (!several)
                SetCurSel(target);
        }
        DeleteString(source);
        ++handled;
    }
}
