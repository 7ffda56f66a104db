#pragma once
// The rows of a report-style list printed as a plain text table, one line of
// text per printed line, on a page that the caller has opened with a
// fixed-pitch font. A list of four columns (the deal editor's report) keeps
// its first two columns whole and, when the page is too narrow, cuts the
// last two into pieces printed on following lines under their own columns;
// any other list gets a generic layout whose long lines continue indented to
// the start of the last column. Positions and widths are in characters of
// the font, except y and the line height, which are in device units.

#include <string>

class QPainter;
namespace gui
{
class CListCtrl;
}

// Where the report's lines go.
class IReportLineSink
{
public:
    virtual ~IReportLineSink() = default;
    // The font's character height, in device units.
    virtual int GetLineHeight() const = 0;
    // The page's width in characters of the font.
    virtual int GetPageWidth() const = 0;
    virtual void DrawLine(int x, int y, const std::wstring& text) = 0;
};

// A painter on a printer page (or any other device) with its font selected:
// lines are drawn with their tops at y.
class CPainterLineSink : public IReportLineSink
{
public:
    explicit CPainterLineSink(QPainter& painter) : m_painter(painter) {}
    int GetLineHeight() const override;
    // The width of the painter's clip box (the whole window when it does
    // not clip) over the font's average character width.
    int GetPageWidth() const override;
    void DrawLine(int x, int y, const std::wstring& text) override;

private:
    QPainter& m_painter;
};

// The header, an underline of "=" and every row from y; y ends below the
// last line.
void PrintListReport(IReportLineSink& dc, const gui::CListCtrl& list, int& y);
// The generic layout. A list without columns prints nothing.
void PrintListColumns(IReportLineSink& dc, const gui::CListCtrl& list, int& y);
// One line cut to the page width, the rest continuing on further lines
// indented by indent blanks, when the page is more than 10 characters wider
// than the indent; otherwise the whole line however long.
void PrintWrapped(IReportLineSink& dc, int& y, int lineHeight, const std::wstring& text, int pageWidth, int indent);
// The length of the column's longest item text (the header not counted); 0
// for an empty list.
int GetColumnTextWidth(const gui::CListCtrl& list, int column);
// The text followed by blanks up to width characters; longer text unchanged.
std::wstring PadRight(const std::wstring& text, int width);
