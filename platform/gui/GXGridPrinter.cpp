#include "platform/gui/GXGridPrinter.h"

#include <algorithm>
#include <functional>
#include <set>

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "platform/gridmodel/GXGridParam.h"
#include "platform/gui/GXGridView.h"
#include "platform/gui/PrintSetupDialog.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ModalLoops.h"

namespace gui
{
using gridmodel::CGXProperties;
using gridmodel::ROWCOL;

namespace
{
// Grid sizes are pixels of a 96 dpi screen.
constexpr double kGridDpi = 96.0;

// Cuts one axis into bands that fit the length: hidden lines are left out,
// a line longer than the length gets a band of its own, and a break after a
// line ends its band.
std::vector<std::pair<ROWCOL, ROWCOL>> PrintBands(ROWCOL count, int length, const std::function<int(ROWCOL)>& size,
                                                 const std::set<ROWCOL>& breaks)
{
    std::vector<std::pair<ROWCOL, ROWCOL>> bands;
    ROWCOL first = 0;
    ROWCOL last = 0;
    int used = 0;
    for (ROWCOL line = 1; line <= count; ++line)
    {
        const int s = size(line);
        if (s <= 0)
            continue;
        if (first != 0 && used + s > length)
        {
            bands.emplace_back(first, last);
            first = 0;
            used = 0;
        }
        if (first == 0)
            first = line;
        last = line;
        used += s;
        if (breaks.count(line) != 0)
        {
            bands.emplace_back(first, last);
            first = 0;
            used = 0;
        }
    }
    if (first != 0)
        bands.emplace_back(first, last);
    return bands;
}
}

int CGXGridPrinter::HeaderHeight() const
{
    return m_grid.GetParam()->GetProperties().GetPrintSwitch(CGXProperties::printColHeaders) ? m_grid.GetRowHeight(0)
                                                                                             : 0;
}

int CGXGridPrinter::HeaderWidth() const
{
    return m_grid.GetParam()->GetProperties().GetPrintSwitch(CGXProperties::printRowHeaders) ? m_grid.GetColWidth(0)
                                                                                             : 0;
}

std::pair<ROWCOL, ROWCOL> CGXGridPrinter::UsedExtent() const
{
    const gridmodel::CGXGridParam& param = *m_grid.GetParam();
    ROWCOL bottom = 1;
    ROWCOL right = 1;
    for (const auto& [key, style] : param.GetData().GetCells())
    {
        const bool shows = (style.GetIncludeValue() && !style.GetValue().empty()) || style.GetIncludeInterior() ||
                           style.GetIncludeBorders() || style.GetIncludeControl();
        if (!shows)
            continue;
        bottom = std::max(bottom, gridmodel::CGXData::KeyRow(key));
        right = std::max(right, gridmodel::CGXData::KeyCol(key));
    }
    for (const gridmodel::CGXRange& block : param.GetCoveredCells())
    {
        bottom = std::max(bottom, block.bottom);
        right = std::max(right, block.right);
    }
    return {std::min(bottom, m_grid.GetRowCount()), std::min(right, m_grid.GetColCount())};
}

std::vector<CGXGridPrinter::CPage> CGXGridPrinter::ComputePages(int width, int height) const
{
    const gridmodel::CGXGridParam& param = *m_grid.GetParam();
    const auto [usedRows, usedCols] = UsedExtent();
    const auto rows = PrintBands(usedRows, std::max(1, height - HeaderHeight()),
                                 [this](ROWCOL r) { return m_grid.GetRowHeight(r); }, param.GetRows().pageBreaks);
    const auto cols = PrintBands(usedCols, std::max(1, width - HeaderWidth()),
                                 [this](ROWCOL c) { return m_grid.GetColWidth(c); }, param.GetCols().pageBreaks);
    std::vector<CPage> pages;
    const bool acrossFirst = param.GetProperties().GetPrintSwitch(CGXProperties::printAcrossThenDown);
    if (acrossFirst)
    {
        for (const auto& r : rows)
            for (const auto& c : cols)
                pages.push_back(CPage{r.first, r.second, c.first, c.second});
    }
    else
    {
        for (const auto& c : cols)
            for (const auto& r : rows)
                pages.push_back(CPage{r.first, r.second, c.first, c.second});
    }
    return pages;
}

namespace
{
bool IsKitControl(uint32_t id)
{
    return id == GX_IDS_CTRL_EDIT || id == GX_IDS_CTRL_STATIC || id == GX_IDS_CTRL_COMBOBOX ||
           id == GX_IDS_CTRL_DATETIME;
}
}

void CGXGridPrinter::DrawPage(QPainter& painter, const CPage& page, double scale, const QRect& area, int number)
{
    const CGXProperties& properties = m_grid.GetParam()->GetProperties();
    const int top = HeaderHeight();
    const int left = HeaderWidth();
    // The printed size of the page's cells, for centring and the frame.
    int usedWidth = left;
    for (ROWCOL c = page.left; c <= page.right; ++c)
        usedWidth += std::max(0, m_grid.GetColWidth(c));
    int usedHeight = top;
    for (ROWCOL r = page.top; r <= page.bottom; ++r)
        usedHeight += std::max(0, m_grid.GetRowHeight(r));
    double offsetX = 0;
    double offsetY = 0;
    if (properties.GetPrintSwitch(CGXProperties::printCentreHorizontally))
        offsetX = std::max(0.0, (area.width() - usedWidth * scale) / 2);
    if (properties.GetPrintSwitch(CGXProperties::printCentreVertically))
        offsetY = std::max(0.0, (area.height() - usedHeight * scale) / 2);
    const bool blackWhite = properties.GetPrintSwitch(CGXProperties::printBlackWhite);
    const QColor lineColour = blackWhite ? QColor(Qt::black) : QColor(160, 160, 160);
    painter.save();
    painter.translate(area.left() + offsetX, area.top() + offsetY);
    painter.scale(scale, scale);
    // Text of 8 points at the grid's 96 dpi, in the scaled grid pixels.
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    const bool lines = properties.GetPrintSwitch(CGXProperties::printGridLines);
    auto* view = dynamic_cast<CGXGridView*>(&m_grid);
    auto cell = [&](const QRect& rect, ROWCOL row, ROWCOL col, bool header) {
        if (header && !blackWhite)
            painter.fillRect(rect, QColor(224, 224, 224));
        if (lines || header)
        {
            painter.setPen(lineColour);
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
        painter.setPen(Qt::black);
        // A cell of one of the program's own controls (a picture) is drawn
        // by its control; the kit's controls print their text.
        if (!header && view)
            if (CGXControl* control = view->GetControl(row, col); control && !IsKitControl(control->GetId()))
            {
                painter.save();
                control->Draw(painter, rect, row, col, m_grid.LookupStyleRowCol(row, col), m_grid.GetCellText(row, col),
                              false);
                painter.restore();
                return;
            }
        // Floating text prints with the cells it floats over.
        if (gridmodel::CGXRange floated; !header && m_grid.GetFloatedCellsRowCol(row, col, floated))
            return;
        const std::wstring text = m_grid.GetCellText(row, col);
        if (!text.empty())
            painter.drawText(rect.adjusted(2, 0, -2, 0),
                             (header ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, ToQString(text));
    };
    // Floating text prints over the cells it floats over (within the page),
    // after the row's cells.
    auto floats = [&](ROWCOL row, int y, int h) {
        for (const gridmodel::CGXRange& range : m_grid.GetFloatedCellsInRow(row, page.left, page.right))
        {
            int from = left;
            for (ROWCOL c = page.left; c < range.left; ++c)
                from += std::max(0, m_grid.GetColWidth(c));
            int width = 0;
            ROWCOL source = 0;
            for (ROWCOL c = std::max(range.left, page.left); c <= std::min(range.right, page.right); ++c)
            {
                width += std::max(0, m_grid.GetColWidth(c));
                if (source == 0 && !m_grid.GetCellText(row, c).empty())
                    source = c;
            }
            if (source == 0 || width <= 0)
                continue;
            const QRect area(from, y, width, h);
            const QRect inner = lines ? area.adjusted(1, 1, -1, -1) : area;
            painter.fillRect(inner, Qt::white);
            const gridmodel::CGXStyle style = m_grid.LookupStyleRowCol(row, source);
            Qt::Alignment alignment = Qt::AlignLeft;
            if (style.GetIncludeHorizontalAlignment() &&
                style.GetHorizontalAlignment() == gridmodel::GXHorizontalAlignment::centre)
                alignment = Qt::AlignHCenter;
            else if (style.GetIncludeHorizontalAlignment() &&
                     style.GetHorizontalAlignment() == gridmodel::GXHorizontalAlignment::right)
                alignment = Qt::AlignRight;
            painter.setPen(Qt::black);
            painter.drawText(area.adjusted(2, 0, -2, 0), alignment | Qt::AlignVCenter,
                             ToQString(m_grid.GetCellText(row, source)));
        }
    };
    // Column headers and row headers.
    int x = left;
    for (ROWCOL c = page.left; c <= page.right; ++c)
        if (const int w = m_grid.GetColWidth(c); w > 0)
        {
            if (top > 0)
                cell(QRect(x, 0, w, top), 0, c, true);
            x += w;
        }
    int y = top;
    for (ROWCOL r = page.top; r <= page.bottom; ++r)
        if (const int h = m_grid.GetRowHeight(r); h > 0)
        {
            if (left > 0)
                cell(QRect(0, y, left, h), r, 0, true);
            int cx = left;
            for (ROWCOL c = page.left; c <= page.right; ++c)
                if (const int w = m_grid.GetColWidth(c); w > 0)
                {
                    // Covered blocks and merged runs print as their top-left cell.
                    gridmodel::CGXRange block;
                    const bool inBlock = m_grid.GetCellRangeRowCol(r, c, block);
                    if (inBlock && (block.top != r || block.left != c))
                    {
                        cx += w;
                        continue;
                    }
                    int bw = w;
                    int bh = h;
                    if (inBlock)
                    {
                        for (ROWCOL k = c + 1; k <= std::min(block.right, page.right); ++k)
                            bw += m_grid.GetColWidth(k);
                        for (ROWCOL k = r + 1; k <= std::min(block.bottom, page.bottom); ++k)
                            bh += m_grid.GetRowHeight(k);
                    }
                    cell(QRect(cx, y, bw, bh), r, c, false);
                    cx += w;
                }
            floats(r, y, h);
            y += h;
        }
    if (properties.GetPrintSwitch(CGXProperties::printFrame))
    {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(0, 0, usedWidth, usedHeight).adjusted(0, 0, -1, -1));
    }
    painter.restore();
    // Header and footer texts in the margins.
    painter.save();
    const std::wstring headerText = properties.GetHeaderText();
    const std::wstring footerText = properties.GetFooterText();
    const QString pageText = QString::number(properties.GetFirstPageNumber() + number);
    if (!headerText.empty())
        painter.drawText(QRect(area.left(), 0, area.width(), area.top()), Qt::AlignCenter,
                         ToQString(headerText).replace(QStringLiteral("$P"), pageText));
    if (!footerText.empty())
        painter.drawText(QRect(area.left(), area.bottom(), area.width(), area.top()), Qt::AlignCenter,
                         ToQString(footerText).replace(QStringLiteral("$P"), pageText));
    painter.restore();
}

bool CGXGridPrinter::PrintPages(QPrinter& printer, QPainter& painter, bool& started, int& count)
{
    const CGXProperties& properties = m_grid.GetParam()->GetProperties();
    int32_t ml = 0;
    int32_t mt = 0;
    int32_t mr = 0;
    int32_t mb = 0;
    properties.GetMargins(ml, mt, mr, mb);
    printer.setFullPage(true);
    const double dpi = printer.resolution();
    const QRect paper = printer.pageLayout().fullRectPixels(printer.resolution());
    auto inch = [dpi](int32_t hundredths) { return static_cast<int>(hundredths * dpi / 100.0); };
    const QRect area = paper.adjusted(inch(ml), inch(mt), -inch(mr), -inch(mb));
    const double scale = dpi / kGridDpi;
    // Margins that leave less than a grid pixel of the page print nothing
    // (rather than a page for every cell).
    if (area.width() < scale || area.height() < scale)
        return true;
    const std::vector<CPage> pages = ComputePages(static_cast<int>(area.width() / scale),
                                                  static_cast<int>(area.height() / scale));
    int number = 0;
    for (const CPage& page : pages)
    {
        if (!started)
        {
            if (!painter.begin(&printer))
                return false;
            started = true;
        }
        else
            printer.newPage();
        DrawPage(painter, page, scale, area, number);
        ++number;
        ++count;
    }
    return true;
}

int CGXGridPrinter::Print(QPrinter& printer) { return Print({&m_grid}, printer); }

int CGXGridPrinter::Print(const std::vector<gridmodel::CGXGridCore*>& grids, QPrinter& printer)
{
    QPainter painter;
    bool started = false;
    int count = 0;
    for (gridmodel::CGXGridCore* grid : grids)
    {
        CGXGridPrinter printing(*grid);
        if (!printing.PrintPages(printer, painter, started, count))
            return 0;
    }
    if (started && !painter.end())
        return 0;
    return count;
}

bool CGXGridPrinter::PrintSetup(QPrinter& printer, QWidget* parent)
{
    CPrintSetupDialog dialog(printer, parent);
    return dialog.DoModal() == IDOK;
}

int CGXGridPrinter::PrintWithDialog(CGXGridView& grid, QPrinter& printer, bool showDialog)
{
    if (showDialog)
    {
        QPrintDialog dialog(&printer, &grid);
        if (ExecModal(dialog) != QDialog::Accepted)
            return 0;
    }
    CGXGridPrinter printing(grid);
    return printing.Print(printer);
}

int CGXGridPrinter::PrintPreview(CGXGridView& grid, QPrinter& printer)
{
    QPrintPreviewDialog dialog(&printer, &grid);
    CGXGridPrinter printing(grid);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&printing](QPrinter* target) { printing.Print(*target); });
    return ExecModal(dialog);
}
}
