#include "ui/controls/TransparentStatic.h"

#include <QPainter>
#include <QTextLayout>

#include "platform/gui/Dialog.h"

unsigned TextFlagsOfStaticStyle(uint32_t style)
{
    unsigned flags = 0;
    const uint32_t type = style & gui::SS_TYPEMASK;
    if (type == gui::SS_CENTER)
        flags |= DT_CENTER;
    else if (type == gui::SS_RIGHT)
        flags |= DT_RIGHT;
    if (style & gui::SS_CENTERIMAGE)
        flags |= DT_VCENTER | DT_SINGLELINE;
    if (style & gui::SS_NOPREFIX)
        flags |= DT_NOPREFIX;
    if (style & gui::SS_ELLIPSISMASK)
    {
        flags |= DT_WORD_ELLIPSIS;
        // The word ellipsis style has both bits set and so asks for all three.
        if (style & gui::SS_ENDELLIPSIS)
            flags |= DT_END_ELLIPSIS;
        if (style & gui::SS_PATHELLIPSIS)
            flags |= DT_PATH_ELLIPSIS;
    }
    if (!(style & (gui::SS_ELLIPSISMASK | gui::SS_CENTERIMAGE | 0x0C)))
        flags |= DT_WORDBREAK;
    return flags;
}

void DrawStaticText(QPainter& painter, const QRect& rect, const QString& text, unsigned flags)
{
    int qtFlags = (flags & DT_CENTER) ? Qt::AlignHCenter : (flags & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    const bool singleLine = (flags & DT_SINGLELINE) != 0;
    qtFlags |= (singleLine && (flags & DT_VCENTER)) ? Qt::AlignVCenter : Qt::AlignTop;
    if (!singleLine && (flags & DT_WORDBREAK))
        qtFlags |= Qt::TextWordWrap;
    if (!(flags & DT_NOPREFIX))
        qtFlags |= Qt::TextShowMnemonic;
    QString shown = text;
    if (singleLine)
        shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (flags & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
    {
        const Qt::TextElideMode mode = (flags & DT_PATH_ELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight;
        QStringList lines = shown.split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = painter.fontMetrics().elidedText(line, mode, rect.width(), qtFlags & Qt::TextShowMnemonic);
        shown = lines.join(QLatin1Char('\n'));
    }
    painter.drawText(rect, qtFlags, shown);
}

CTransparentStatic::CTransparentStatic(QWidget* parent) : QLabel(parent)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
}

void CTransparentStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const uint32_t style = gui::GetStaticStyle(this);
    if ((style & gui::SS_TYPEMASK) == gui::SS_ICON)
    {
        const QPixmap image = pixmap();
        if (!image.isNull())
            painter.drawPixmap(0, 0, image);
        return;
    }
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    DrawStaticText(painter, contentsRect(), text(), TextFlagsOfStaticStyle(style));
}
