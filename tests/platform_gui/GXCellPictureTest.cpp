// Picture cells: "#BMP(n)" texts drawn as the package's bitmap n, fitted to
// the cell by its alignment; texts naming no bitmap stay text.

#include <QImage>

#include <gtest/gtest.h>

#include "platform/gui/GXGridView.h"
#include "tests/support/gui/GuiTest.h"
#include "platform/files/ResourcePackage.h"

namespace
{
using gridmodel::CGXStyle;
using gridmodel::GXHorizontalAlignment;
using gridmodel::GXVerticalAlignment;

TEST(GXCellPicture, OnlyWellFormedTextsArePictures)
{
    struct Case
    {
        const wchar_t* text;
        bool picture;
        uint32_t id;
    };
    for (const Case& c : {Case{L"#BMP(241)", true, 241}, Case{L"#BMP(0)", true, 0},
                          Case{L"#BMP(4294967)", true, 4294967}, Case{L"#BMP()", false, 0},
                          Case{L"#BMP(12a)", false, 0}, Case{L"#BMP(-1)", false, 0}, Case{L"#bmp(1)", false, 0},
                          Case{L"#BMP(1", false, 0}, Case{L"#BMP(1) ", false, 0}, Case{L" #BMP(1)", false, 0},
                          Case{L"#BMP(12345678901)", false, 0}, Case{L"", false, 0}})
    {
        uint32_t id = 0;
        EXPECT_EQ(gui::ParseCellPictureText(c.text, id), c.picture) << std::wstring(c.text).size();
        if (c.picture)
            EXPECT_EQ(id, c.id);
    }
}

TEST(GXCellPicture, PicturesFitTheCellByItsAlignment)
{
    struct Case
    {
        const char* name;
        QSize picture;
        QSize cell;
        GXHorizontalAlignment horizontal;
        GXVerticalAlignment vertical;
        QRect expected; // relative to the cell at (10, 20)
    };
    const auto H = GXHorizontalAlignment::centre;
    const auto V = GXVerticalAlignment::centre;
    const Case cases[] = {
        {"wide cell, centred", {32, 16}, {100, 20}, H, V, {30, 0, 40, 20}},
        {"tall cell, middle (halves truncated)", {32, 16}, {30, 40}, H, V, {0, 13, 30, 15}},
        {"right and bottom", {16, 16}, {50, 30}, GXHorizontalAlignment::right, GXVerticalAlignment::bottom,
         {20, 0, 30, 30}},
        {"odd sizes keep the proportions", {3, 2}, {10, 50}, GXHorizontalAlignment::left, GXVerticalAlignment::top,
         {0, 0, 9, 6}},
        {"an empty cell has no room", {16, 16}, {0, 20}, H, V, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        style.SetHorizontalAlignment(c.horizontal).SetVerticalAlignment(c.vertical);
        const QRect placed = gui::CellPictureRect(QRect(QPoint(10, 20), c.cell), c.picture, style);
        EXPECT_EQ(placed, c.expected.isNull() ? QRect() : c.expected.translated(10, 20));
    }
    // No alignment at all is left and top.
    EXPECT_EQ(gui::CellPictureRect(QRect(0, 0, 100, 20), QSize(16, 16), CGXStyle()), QRect(0, 0, 20, 20));
}

TEST(GXCellPicture, TextsWithoutABitmapStayText)
{
    testsupport::CGuiApplication app;
    ASSERT_TRUE(testsupport::UseResourcePackageText("ProductVersion \"0\"\n"
                                                    "BITMAP 7\n  \"1 1 1 1\"\n  \"b c #0000FF\"\n  \"b\"\nEND\n"));
    gui::CGXGridView grid;
    grid.SetRowCount(3, gridmodel::kUpdateNone);
    grid.SetColCount(3, gridmodel::kUpdateNone);
    grid.SetDefaultRowHeight(20, gridmodel::kUpdateNone);
    grid.SetDefaultColWidth(20, gridmodel::kUpdateNone);
    grid.resize(200, 200);
    grid.SyncLayout();
    grid.show();
    grid.SetValueRange(gridmodel::CGXRange(1, 1), L"#BMP(7)");
    grid.SetValueRange(gridmodel::CGXRange(2, 1), L"#BMP(8)");
    testsupport::ProcessEvents();
    const QImage image = grid.viewport()->grab().toImage();
    const QRect picture = grid.CalcRectFromRowCol(1, 1);
    EXPECT_EQ(QColor(image.pixel(picture.center())), QColor(0, 0, 255));
    // The picture fits its narrow cell: no tip, no floating over the next.
    EXPECT_EQ(grid.GetCellTipText(1, 1), L"");
    EXPECT_EQ(grid.CalcTextWidth(L"#BMP(7)", CGXStyle()), 0);
    // Bitmap 8 is missing: its text is shown and, cut off, tipped.
    EXPECT_EQ(gui::CellPicture(L"#BMP(8)").isNull(), true);
    EXPECT_EQ(grid.GetCellTipText(2, 1), L"#BMP(8)");
    EXPECT_GT(grid.CalcTextWidth(L"#BMP(8)", CGXStyle()), 20);
    platform::SetResourcePackage(nullptr);
}
}
