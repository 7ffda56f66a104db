#include "ui/hover/HoverDropDown.h"

#include <QGuiApplication>
#include <QScreen>

platform::Size GetDropDownLimits()
{
    platform::Size limits = platform::GetWindowMetrics().GetMaximumTrackSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (limits.cx == 0 && screen)
        limits.cx = screen->geometry().width();
    if (limits.cy == 0 && screen)
        limits.cy = screen->geometry().height();
    return limits;
}

void FitDropDownToScreen(platform::Rect& rect, int anchorTop, platform::Size limits)
{
    if (rect.right > limits.cx)
    {
        const int excess = rect.right - limits.cx;
        rect.left -= excess;
        rect.right -= excess;
    }
    if (rect.bottom > limits.cy)
    {
        const int height = rect.bottom - rect.top;
        rect.bottom = anchorTop;
        rect.top = anchorTop - height;
    }
}

int ComboDropDownHeight(int listHeight, int itemCount, int itemHeight)
{
    if (itemCount <= 0 || itemHeight <= 0)
        return listHeight;
    const int64_t needed = static_cast<int64_t>(itemCount) * itemHeight + 2;
    if (needed < listHeight)
        return static_cast<int>(needed);
    return itemHeight * (listHeight / itemHeight) + 2;
}

platform::Rect PlaceComboDropDown(const platform::Rect& anchor, int width, int height, int clientWidth, bool flat,
                                  platform::Size limits)
{
    platform::Rect rect{anchor.left, anchor.bottom, anchor.left + width, anchor.bottom + height};
    if (rect.right - rect.left < clientWidth)
        rect.right = rect.left + clientWidth;
    if (!flat)
    {
        rect.left -= 2;
        rect.right -= 2;
    }
    FitDropDownToScreen(rect, anchor.top, limits);
    return rect;
}
