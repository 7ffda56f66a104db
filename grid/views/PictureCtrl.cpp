#include "grid/views/PictureCtrl.h"

#include <QPainter>

#include "platform/gui/Drawing.h"
#include "platform/gui/SysColors.h"

gui::RECT CPictureCtrl::StripRect(const CZentryPicture& picture, int clientWidth, int clientHeight)
{
    gui::RECT rect{0, 0, clientWidth, clientHeight};
    int frameWidth = 0, height = 0;
    if (!picture.GetSizeInPixels(nullptr, frameWidth, height) || clientWidth <= 0 || clientHeight <= 0)
        return rect;
    const double stripWidth = static_cast<double>(frameWidth) * picture.GetFrameCount();
    const double heightRatio = static_cast<double>(height) / clientHeight;
    const double widthRatio = stripWidth / clientWidth;
    if (heightRatio > widthRatio)
    {
        const int excess = clientWidth - static_cast<int>(stripWidth / heightRatio);
        if (excess > 0)
            rect = gui::DeflateRect(rect, excess / 2, 0);
    }
    else if (widthRatio > 0)
    {
        const int excess = clientHeight - static_cast<int>(height / widthRatio);
        if (excess > 0)
            rect = gui::DeflateRect(rect, 0, excess / 2);
    }
    return rect;
}

void CPictureCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    gui::FillSolidRect(painter, gui::RECT{0, 0, width(), height()}, gui::GetSysColor(gui::COLOR_BTNFACE));
    const auto picture = m_picture.lock();
    if (!picture || !picture->HasImage())
        return;
    picture->Draw(painter, -1, StripRect(*picture, width(), height()));
}
