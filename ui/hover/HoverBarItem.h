#pragma once
// What the hover bar knows of every item it holds: the width it gives the
// item, the item's own window (which the bar places and, through this
// interface, deletes) and the extra space the item wants on either side.
// Item classes derive from their widget first and from this interface
// second.

class QWidget;

class CHoverBarItem
{
public:
    CHoverBarItem() = default;
    CHoverBarItem(const CHoverBarItem&) = delete;
    CHoverBarItem& operator=(const CHoverBarItem&) = delete;
    virtual ~CHoverBarItem() = default;

    virtual int GetItemWidth() const { return m_width; }
    virtual void SetItemWidth(int width) { m_width = width; }
    virtual QWidget* GetItemWnd() = 0;
    // Moves the item's window to (left, top) with the size the corners
    // give; false without a window.
    virtual bool PlaceItem(int left, int top, int right, int bottom, bool repaint);
    virtual int GetSpaceBefore() const { return 0; }
    virtual int GetSpaceAfter() const { return 0; }

private:
    int m_width = 30;
};
