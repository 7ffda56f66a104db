#include "ui/controls/ColourStatic.h"

#include <QPainter>

#include "platform/gui/Dialog.h"
#include "platform/gui/Drawing.h"
#include "ui/controls/TransparentStatic.h"

CColourStatic::CColourStatic(QWidget* parent) : QLabel(parent) { setAutoFillBackground(false); }

void CColourStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const uint32_t style = gui::GetStaticStyle(this);
    if ((style & gui::SS_TYPEMASK) == gui::SS_ICON)
    {
        const QPixmap icon = pixmap();
        if (!icon.isNull())
            painter.drawPixmap(0, 0, icon);
        return;
    }
    painter.setFont(font());
    painter.setPen(gui::ToQColor(m_textColour));
    DrawStaticText(painter, contentsRect(), text(), TextFlagsOfStaticStyle(style));
}
