#pragma once
// A drag list box whose owner allows, refuses or carries out each drag
// through a notification interface, with an inverting bar between the lines
// where the dragged line would go. In a list of several selections a press
// selects as a click would (Ctrl toggles, Shift extends from the caret) and
// the drag begins only when exactly one line is selected. A drop moves the
// dragged line, with its item data, to before the line under the mouse (to
// the end below the last line) unless the owner's OnDrop refuses.

#include <vector>

#include "platform/gui/DragListBox.h"

class CDragListBoxEx : public gui::CDragListBox
{
public:
    class CNotify
    {
    public:
        virtual ~CNotify() = default;
        virtual bool CanBeginDrag(CDragListBoxEx& /*list*/) { return true; }
        virtual bool CanDropAt(CDragListBoxEx& /*list*/, int /*line*/) { return true; }
        // True lets the list move the dragged lines to before the line.
        virtual bool OnDrop(CDragListBoxEx& /*list*/, int /*line*/, const std::vector<int>& /*dragged*/)
        {
            return true;
        }
        virtual void OnDragCancelled(CDragListBoxEx& /*list*/) {}
    };

    explicit CDragListBoxEx(CNotify* notify, QWidget* parent = nullptr);

    // The line under a screen point; inside the list's window but below its
    // lines, the line count.
    int ItemFromPoint(gui::POINT point, bool scroll);

    bool BeginDrag(gui::POINT point) override;
    int Dragging(gui::POINT point) override;
    void CancelDrag(gui::POINT point) override;
    void Dropped(int sourceIndex, gui::POINT point) override;
    void DrawInsert(int line) override;

    // The line the bar is drawn at, -1 for none.
    int GetInsertLine() const { return m_insertLine; }
    bool IsDragging() const { return m_dragging; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The Ctrl and Shift keys held now.
    virtual Qt::KeyboardModifiers HeldKeys() const;

private:
    // The bar's rectangle in the viewport for a line.
    QRect InsertBar(int line) const;
    void MoveLines(const std::vector<int>& dragged, int target);

    CNotify* m_notify;
    int m_insertLine = -1;
    bool m_dragging = false;
};
