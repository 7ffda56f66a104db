#include "ui/lists/ListReport.h"

#include <algorithm>
#include <vector>

#include <QFontMetrics>
#include <QPainter>

#include "platform/gui/ListCtrl.h"
#include "platform/gui/QtText.h"

namespace
{
// Header texts are read up to this many characters.
constexpr size_t kHeaderTextLimit = 255;

std::wstring Blanks(int count) { return std::wstring(static_cast<size_t>(std::max(count, 0)), L' '); }

std::wstring HeaderText(const gui::CListCtrl& list, int column)
{
    gui::LVCOLUMN info;
    info.mask = gui::LVCF_TEXT;
    if (!list.GetColumn(column, info))
        return std::wstring();
    return info.text.substr(0, kHeaderTextLimit);
}

int Length(const std::wstring& text) { return static_cast<int>(std::min<size_t>(text.size(), 1u << 30)); }

void Print(IReportLineSink& dc, int& y, int lineHeight, const std::wstring& text)
{
    dc.DrawLine(0, y, text);
    y += lineHeight;
}

std::vector<int> ColumnWidths(const gui::CListCtrl& list, int columns)
{
    std::vector<int> widths(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i)
        widths[static_cast<size_t>(i)] = GetColumnTextWidth(list, i);
    return widths;
}

// The first count characters of text, which loses them.
std::wstring TakeFront(std::wstring& text, int count)
{
    const size_t n = std::min(text.size(), static_cast<size_t>(std::max(count, 0)));
    std::wstring front = text.substr(0, n);
    text.erase(0, n);
    return front;
}
}

int CPainterLineSink::GetLineHeight() const { return QFontMetrics(m_painter.font()).height(); }

int CPainterLineSink::GetPageWidth() const
{
    const QRect box = m_painter.hasClipping() ? m_painter.clipBoundingRect().toAlignedRect() : m_painter.window();
    const int average = QFontMetrics(m_painter.font()).averageCharWidth();
    return average > 0 ? box.width() / average : 0;
}

void CPainterLineSink::DrawLine(int x, int y, const std::wstring& text)
{
    m_painter.drawText(x, y + QFontMetrics(m_painter.font()).ascent(), gui::ToQString(text));
}

int GetColumnTextWidth(const gui::CListCtrl& list, int column)
{
    int widest = 0;
    for (int row = 0; row < list.GetItemCount(); ++row)
        widest = std::max(widest, Length(list.GetItemText(row, column)));
    return widest;
}

std::wstring PadRight(const std::wstring& text, int width) { return text + Blanks(width - Length(text)); }

void PrintWrapped(IReportLineSink& dc, int& y, int lineHeight, const std::wstring& text, int pageWidth, int indent)
{
    std::wstring rest = text;
    if (pageWidth > indent + 10)
    {
        // Each pass prints pageWidth characters and adds back only indent
        // blanks, so the text shrinks by more than 10 every time.
        while (Length(rest) > pageWidth)
        {
            Print(dc, y, lineHeight, rest.substr(0, static_cast<size_t>(pageWidth)));
            rest = Blanks(indent) + rest.substr(static_cast<size_t>(pageWidth));
        }
    }
    Print(dc, y, lineHeight, rest);
}

void PrintListColumns(IReportLineSink& dc, const gui::CListCtrl& list, int& y)
{
    const int columns = list.GetHeaderItemCount();
    if (columns < 1)
        return;
    const int lineHeight = dc.GetLineHeight();
    const int pageWidth = dc.GetPageWidth();
    const std::vector<int> widths = ColumnWidths(list, columns);
    int indent = 0;
    for (int i = 0; i + 1 < columns; ++i)
        indent += widths[static_cast<size_t>(i)] + 2;

    std::wstring header;
    for (int i = 0; i < columns; ++i)
        header += PadRight(HeaderText(list, i), widths[static_cast<size_t>(i)] + 2);
    Print(dc, y, lineHeight, header);
    Print(dc, y, lineHeight, std::wstring(header.size(), L'='));

    for (int row = 0; row < list.GetItemCount(); ++row)
    {
        std::wstring line;
        for (int i = 0; i < columns; ++i)
            line += PadRight(list.GetItemText(row, i), widths[static_cast<size_t>(i)] + 2);
        PrintWrapped(dc, y, lineHeight, line, pageWidth, indent);
    }
}

void PrintListReport(IReportLineSink& dc, const gui::CListCtrl& list, int& y)
{
    if (list.GetHeaderItemCount() != 4)
    {
        PrintListColumns(dc, list, y);
        return;
    }
    const int lineHeight = dc.GetLineHeight();
    const int pageWidth = dc.GetPageWidth();
    const std::vector<int> w = ColumnWidths(list, 4);
    // Columns 2 and 3 are cut to the wrap width when the page is too narrow
    // for the four; a wrap width below 2 would cut nothing off, so such a
    // page gets the lines whole.
    int wrap = 0;
    if (pageWidth < w[0] + w[1] + w[2] + w[3] + 8)
        wrap = (pageWidth - w[0] - w[1] - 4) / 2;
    const bool wrapping = wrap >= 2;

    std::wstring header;
    for (int i = 0; i < 4; ++i)
    {
        const std::wstring text = HeaderText(list, i);
        const int room = (i == 2 && wrapping) ? wrap : w[static_cast<size_t>(i)] + 2;
        header += PadRight(text, room);
    }
    Print(dc, y, lineHeight, header);
    Print(dc, y, lineHeight, std::wstring(header.size(), L'='));

    for (int row = 0; row < list.GetItemCount(); ++row)
    {
        std::wstring prefix = PadRight(list.GetItemText(row, 0), w[0] + 2) + PadRight(list.GetItemText(row, 1), w[1] + 2);
        std::wstring third = list.GetItemText(row, 2);
        std::wstring fourth = list.GetItemText(row, 3);
        if (!wrapping)
        {
            Print(dc, y, lineHeight, prefix + PadRight(third, w[2] + 2) + PadRight(fourth, w[3] + 2));
            continue;
        }
        while (!third.empty() || !fourth.empty())
        {
            const std::wstring a = TakeFront(third, wrap - 1);
            const std::wstring b = TakeFront(fourth, wrap - 1);
            Print(dc, y, lineHeight, prefix + PadRight(a, wrap) + PadRight(b, wrap));
            prefix = Blanks(Length(prefix));
        }
    }
}
