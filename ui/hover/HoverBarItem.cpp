#include "ui/hover/HoverBarItem.h"

#include <QWidget>

bool CHoverBarItem::PlaceItem(int left, int top, int right, int bottom, bool repaint)
{
    QWidget* window = GetItemWnd();
    if (!window)
        return false;
    window->setGeometry(left, top, right - left, bottom - top);
    if (repaint)
        window->update();
    return true;
}
