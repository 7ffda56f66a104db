#pragma once
// The framework's drag list box: a list box whose lines the user drags to
// another place. A press on a line asks BeginDrag; once the mouse has moved
// the drag distance with the button held, each move calls Dragging (whose
// answer picks the cursor) and the release calls Dropped with the line the
// drag began on; Escape, or a release before the drag began, calls
// CancelDrag. The insertion mark is the derived class's to draw
// (DrawInsert); the base draws none. Points are screen coordinates.

#include <QPoint>

#include "platform/gui/ListBox.h"

namespace gui
{
// Dragging's answers.
inline constexpr int DL_STOPCURSOR = 1;
inline constexpr int DL_COPYCURSOR = 2;
inline constexpr int DL_MOVECURSOR = 3;

class CDragListBox : public CListBox
{
public:
    explicit CDragListBox(QWidget* parent = nullptr);

    // The line under a screen point, -1 for none; with scroll, a point just
    // above or below the list scrolls it a line (and answers -1).
    int LBItemFromPt(POINT point, bool scroll);

    virtual bool BeginDrag(POINT point);
    virtual int Dragging(POINT point);
    virtual void CancelDrag(POINT point);
    virtual void Dropped(int sourceIndex, POINT point);
    virtual void DrawInsert(int index);

    // True from a press that BeginDrag allowed until the release.
    bool IsTracking() const { return m_tracking; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_tracking = false;
    bool m_moved = false;
    int m_source = -1;
    QPoint m_pressAt;
};
}
