// Printing a grid to PDF: the pages the sizes and breaks give, the column
// headers repeated on every page, the cells' text on the page they fall on,
// and the print preview rendering the same pages.

#include <QDir>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/gridmodel/GXGridParam.h"
#include "platform/gui/GXGridPrinter.h"
#include "platform/gui/GXGridView.h"
#include "tests/support/gui/GuiTest.h"

namespace gx_grid_printer_test
{
using gridmodel::CGXRange;

QString RunPoppler(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfPages(const QString& path)
{
    const QString info = RunPoppler(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QString PdfPageText(const QString& path, int page)
{
    return RunPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"),
                                                    QString::number(page), QStringLiteral("-l"),
                                                    QString::number(page), path, QStringLiteral("-")});
}

struct GXGridPrinterTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    QTemporaryDir folder;
    gui::CGXGridView grid;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        grid.SetRowCount(300, gridmodel::kUpdateNone);
        grid.SetColCount(5, gridmodel::kUpdateNone);
        grid.SetValueRange(CGXRange(1, 1), L"first cell");
        grid.SetValueRange(CGXRange(300, 2), L"last cell");
    }
    void UsePdf(QPrinter& printer, const QString& path)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
    }
};

// A4 is 11.69 inches high; less the top and bottom margins of one inch each
// that leaves 9.69 inches, 930 pixels at 96 dpi; less the 20-pixel column
// header row, 910 pixels hold 45 rows of 20. 300 rows make 7 pages; the five
// 64-pixel columns fit across (8.27 - 1.5 inches is 650 pixels).
TEST_F(GXGridPrinterTest, PagesRepeatTheHeadersAndHoldEveryCell)
{
    const QString path = folder.filePath(QStringLiteral("grid.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    UsePdf(printer, path);
    gui::CGXGridPrinter printing(grid);
    ASSERT_EQ(printing.Print(printer), 7);
    ASSERT_EQ(PdfPages(path), 7);

    const QString first = PdfPageText(path, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("first cell"))) << first.toStdString();
    const QString last = PdfPageText(path, 7);
    EXPECT_TRUE(last.contains(QStringLiteral("last cell"))) << last.toStdString();
    EXPECT_FALSE(last.contains(QStringLiteral("first cell")));
    // The header row on every page, and the rows each page starts with.
    for (int page = 1; page <= 7; ++page)
    {
        const QString text = PdfPageText(path, page);
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("A\\s+B\\s+C\\s+D\\s+E")))) << page << text.left(300).toStdString();
    }
    EXPECT_TRUE(PdfPageText(path, 2).contains(QRegularExpression(QStringLiteral("\\b46\\b"))));
    EXPECT_TRUE(last.contains(QRegularExpression(QStringLiteral("\\b271\\b"))));
}

TEST_F(GXGridPrinterTest, BreaksAndHiddenRowsShapeThePages)
{
    gui::CGXGridPrinter printing(grid);
    // 910 pixels a page as above: a break after row 10 starts a page, and
    // the other 290 rows take 7 more.
    ASSERT_TRUE(grid.SetRowBreak(10));
    std::vector<gui::CGXGridPrinter::CPage> pages = printing.ComputePages(650, 930);
    ASSERT_EQ(pages.size(), 8u);
    EXPECT_EQ(pages[0].bottom, 10u);
    EXPECT_EQ(pages[1].top, 11u);
    EXPECT_EQ(pages[1].bottom, 55u);
    // Hidden rows take no room: hiding 45 rows saves a page.
    ASSERT_TRUE(grid.SetRowBreak(10, false));
    ASSERT_TRUE(grid.HideRows(100, 144));
    EXPECT_EQ(printing.ComputePages(650, 930).size(), 6u);
    // Columns that do not fit go to a second band of pages.
    EXPECT_EQ(printing.ComputePages(40 + 3 * 64, 930).size(), 12u);
}

TEST_F(GXGridPrinterTest, ThePreviewRendersTheSamePages)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    QPrintPreviewWidget preview(&printer);
    gui::CGXGridPrinter printing(grid);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, &preview,
                     [&](QPrinter* target) { printing.Print(*target); });
    preview.resize(500, 600);
    preview.show();
    preview.updatePreview();
    EXPECT_EQ(preview.pageCount(), 7);
    testsupport::GrabToPng(preview, "grid_print_preview");
}
}
