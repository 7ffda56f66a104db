#pragma once
// Printing a grid: the cells the grid uses (from the first cell to the last
// row and column that show something) cut into pages that fit the printer's
// page within the grid's margins (rows down, then the next band of columns
// across, or across first when the print settings say so), with the column
// headers repeated at the top of every page and the row headers at its left
// as the settings ask, a new page after every page break of the grid, hidden
// rows and columns left out, and the header and footer texts; the page's
// cells framed, centred and without grey as the settings ask. The same pages
// go to a printer, a PDF file or a print preview. Also the print commands of
// a grid window: print setup, print with or without the print dialog and the
// print preview.

#include <cstdint>
#include <utility>
#include <vector>

#include <QRect>

#include "platform/gridmodel/GXGridCore.h"

class QPainter;
class QPrinter;
class QWidget;

namespace gui
{
class CGXGridView;

// The framework's print commands.
inline constexpr uint32_t ID_FILE_PRINT_SETUP = 57606;
inline constexpr uint32_t ID_FILE_PRINT = 57607;
inline constexpr uint32_t ID_FILE_PRINT_DIRECT = 57608;
inline constexpr uint32_t ID_FILE_PRINT_PREVIEW = 57609;

class CGXGridPrinter
{
public:
    // One page: the first and last row and column of grid cells it holds.
    struct CPage
    {
        gridmodel::ROWCOL top, bottom, left, right;
    };

    explicit CGXGridPrinter(gridmodel::CGXGridCore& grid) : m_grid(grid) {}

    // The last row and column that print something: a cell with a value, an
    // interior, borders or a control of its own, or a covered block; at
    // least the first cell (an empty grid prints its first cell).
    std::pair<gridmodel::ROWCOL, gridmodel::ROWCOL> UsedExtent() const;
    // The pages of the used cells for a printable area of that many grid
    // pixels.
    std::vector<CPage> ComputePages(int width, int height) const;
    // Prints every page on the printer (begun and ended here); answers the
    // number of pages, 0 when the printer could not start.
    int Print(QPrinter& printer);
    // The pages of every grid, in order, as one print job (each grid with
    // its own margins, header, footer and page numbers); answers the number
    // of pages, 0 when the printer could not start or no grid had a page.
    static int Print(const std::vector<gridmodel::CGXGridCore*>& grids, QPrinter& printer);

    // The print commands of a grid window: the print setup dialog (printer,
    // paper and orientation), the print dialog and then printing (or
    // printing at once), and the preview.
    static bool PrintSetup(QPrinter& printer, QWidget* parent);
    static int PrintWithDialog(CGXGridView& grid, QPrinter& printer, bool showDialog);
    static int PrintPreview(CGXGridView& grid, QPrinter& printer);

private:
    // The grid's pages on the painter, begun on the printer by the first
    // page printed (started tells whether a page was printed before);
    // false when the painter could not begin.
    bool PrintPages(QPrinter& printer, QPainter& painter, bool& started, int& count);
    void DrawPage(QPainter& painter, const CPage& page, double scale, const QRect& area, int number);
    int HeaderHeight() const;
    int HeaderWidth() const;

    gridmodel::CGXGridCore& m_grid;
};
}
