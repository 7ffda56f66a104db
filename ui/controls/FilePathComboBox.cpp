#include "ui/controls/FilePathComboBox.h"
#include "platform/gui/Drawing.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/gui/QtText.h"
#include "platform/gui/SysColors.h"
#include "ui/controls/KXMemDC.h"

QString PathEllipsis(const QString& path, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const QString ellipsis = QStringLiteral("...");
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString last = slash >= 0 ? path.mid(slash) : path;
    if (metrics.horizontalAdvance(ellipsis + last) > width)
    {
        QString tail = last;
        while (!tail.isEmpty() && metrics.horizontalAdvance(ellipsis + tail) > width)
            tail.remove(0, 1);
        return ellipsis + tail;
    }
    QString head = slash >= 0 ? path.left(slash) : QString();
    while (!head.isEmpty() && metrics.horizontalAdvance(head + ellipsis + last) > width)
        head.chop(1);
    return head + ellipsis + last;
}

CFilePathComboBox::CFilePathComboBox(QWidget* parent) : gui::CComboBoxEx(parent) { SetOwnerDraw(true, true); }

void CFilePathComboBox::PreSubclassWindow()
{
    SetExtendedStyle(gui::CBES_EX_NOEDITIMAGE | gui::CBES_EX_NOEDITIMAGEINDENT | gui::CBES_EX_PATHWORDBREAKPROC,
                     gui::CBES_EX_NOEDITIMAGE | gui::CBES_EX_NOEDITIMAGEINDENT | gui::CBES_EX_PATHWORDBREAKPROC);
    // The path completion comes with the toolkit here, so it is always there.
    CallSHAutoComplete(GetEditCtrl(), SHACF_FILESYSTEM);
}

void CFilePathComboBox::DrawItem(gui::DRAWITEMSTRUCT& draw)
{
    if (!draw.painter)
        return;
    QPainter& painter = *draw.painter;
    const QString text = draw.itemID >= 0 && draw.itemID < 0x7FFFFFFF ? itemText(draw.itemID) : QString();
    const QRect r(draw.rcItem.left, draw.rcItem.top, draw.rcItem.Width(), draw.rcItem.Height());
    const bool selected = (draw.itemState & gui::ODS_SELECTED) != 0;
    const QColor background = selected ? gui::ToQColor(gui::GetSysColor(gui::COLOR_HIGHLIGHT)) : palette().color(QPalette::Base);
    const QColor foreground = selected ? gui::ToQColor(gui::GetSysColor(gui::COLOR_HIGHLIGHTTEXT)) : palette().color(QPalette::Text);
    painter.fillRect(r, background);
    painter.setPen(foreground);
    const QRect inner = r.adjusted(2, 0, -2, 0);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     PathEllipsis(text, QFontMetrics(painter.font()), inner.width()));
}

void CFilePathComboBox::MeasureItem(int index, int& height)
{
    if (index == -1)
        return;
    // Every path is drawn on one line of the control's font.
    height = QFontMetrics(font()).height();
}

int CFilePathComboBox::CompareItem(int, int) const { return 0; }
