#include "platform/gui/Drawing.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/gui/QtText.h"

namespace gui
{
void FillSolidRect(QPainter& painter, const RECT& rect, COLORREF colour)
{
    if (IsRectEmpty(rect))
        return;
    painter.fillRect(ToQRect(rect), ToQColor(colour));
}

void FrameRect(QPainter& painter, const RECT& r, COLORREF colour)
{
    Draw3dRect(painter, r, colour, colour);
}

void Draw3dRect(QPainter& painter, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    const int cx = r.right - r.left;
    const int cy = r.bottom - r.top;
    FillSolidRect(painter, RECT{r.left, r.top, r.left + cx - 1, r.top + 1}, topLeft);
    FillSolidRect(painter, RECT{r.left, r.top, r.left + 1, r.top + cy - 1}, topLeft);
    FillSolidRect(painter, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    FillSolidRect(painter, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
}

void DrawText(QPainter& painter, const std::wstring& text, const RECT& rect, uint32_t flags)
{
    QString shown = ToQString(text);
    if (!(flags & DT_NOPREFIX))
    {
        QString plain;
        for (int i = 0; i < shown.size(); ++i)
        {
            if (shown.at(i) == u'&' && i + 1 < shown.size())
                ++i;
            else if (shown.at(i) == u'&')
                continue;
            plain.append(shown.at(i));
        }
        shown = plain;
    }
    int alignment = (flags & DT_CENTER) ? Qt::AlignHCenter : (flags & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (flags & DT_SINGLELINE)
        alignment |= (flags & DT_VCENTER) ? Qt::AlignVCenter : (flags & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    else
        alignment |= Qt::AlignTop | Qt::TextWordWrap;
    if (flags & DT_EXPANDTABS)
        alignment |= Qt::TextExpandTabs;
    if (flags & DT_SINGLELINE)
        alignment |= Qt::TextSingleLine;
    const QRect box = ToQRect(rect);
    if (flags & DT_END_ELLIPSIS)
        shown = QFontMetrics(painter.font()).elidedText(shown, Qt::ElideRight, box.width());
    painter.drawText(box, alignment, shown);
}
}
