// Printing a grid to PDF: the pages the sizes and breaks give, the column
// headers repeated on every page, the cells' text on the page they fall on,
// and the print preview rendering the same pages.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include "platform/gridmodel/GXGridParam.h"
#include "platform/gui/GXGridPrinter.h"
#include "platform/gui/GXGridView.h"
#include "platform/gui/GXHeaderFooterDialog.h"
#include "platform/gui/GXPrintPropertiesDialog.h"
#include "platform/gui/PrintSetupDialog.h"
#include "tests/support/AnsweringPrompter.h"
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
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        grid.SetRowCount(300, gridmodel::kUpdateNone);
        grid.SetColCount(5, gridmodel::kUpdateNone);
        grid.SetValueRange(CGXRange(1, 1), L"first cell");
        grid.SetValueRange(CGXRange(300, 2), L"last cell");
        grid.SetValueRange(CGXRange(300, 5), L"last column");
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

// What prints ends at the last row and column that show something on paper:
// a value, an interior, borders, a control of its own or a covered block;
// an empty value or a font alone shows nothing.
TEST_F(GXGridPrinterTest, ThePrintedCellsEndWhereTheGridShowsSomething)
{
    gui::CGXGridView sheet;
    sheet.SetRowCount(200, gridmodel::kUpdateNone);
    sheet.SetColCount(50, gridmodel::kUpdateNone);
    gui::CGXGridPrinter printing(sheet);
    using Extent = std::pair<gridmodel::ROWCOL, gridmodel::ROWCOL>;
    EXPECT_EQ(printing.UsedExtent(), (Extent{1, 1}));
    EXPECT_EQ(printing.ComputePages(650, 930).size(), 1u);
    struct Step
    {
        const char* what;
        std::function<void()> change;
        Extent extent;
    } steps[] = {
        {"empty value", [&] { sheet.SetValueRange(CGXRange(40, 40), L""); }, {1, 1}},
        {"font", [&] {
             gridmodel::CGXStyle bold;
             bold.SetFont(gridmodel::CGXFont().SetBold(true));
             sheet.SetStyleRange(CGXRange(50, 45), &bold);
         }, {1, 1}},
        {"value", [&] { sheet.SetValueRange(CGXRange(6, 7), L"x"); }, {6, 7}},
        {"interior", [&] {
             gridmodel::CGXStyle filled;
             filled.SetInterior(gridmodel::CGXBrush::Solid(RGB(255, 0, 0)));
             sheet.SetStyleRange(CGXRange(9, 2), &filled);
         }, {9, 7}},
        {"control", [&] {
             gridmodel::CGXStyle control;
             control.SetControl(gui::GX_IDS_CTRL_STATIC);
             sheet.SetStyleRange(CGXRange(3, 11), &control);
         }, {9, 11}},
        {"covered block", [&] { sheet.SetCoveredCellsRowCol(12, 1, 14, 3); }, {14, 11}},
    };
    for (const Step& step : steps)
    {
        step.change();
        EXPECT_EQ(printing.UsedExtent(), step.extent) << step.what;
    }
    // 14 rows and 11 columns of 64 fit one page of 930 by 800 pixels.
    EXPECT_EQ(printing.ComputePages(800, 930).size(), 1u);
}

// Dark pixels of a PDF's first page rendered in grey.
int PdfDarkPixels(const QString& path)
{
    QTemporaryDir out;
    const QString stem = out.filePath(QStringLiteral("page"));
    RunPoppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                                            QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                            QStringLiteral("-gray"), QStringLiteral("-singlefile"), QStringLiteral("-png"),
                                            path, stem});
    const QImage image(stem + QStringLiteral(".png"));
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return image.isNull() ? -1 : dark;
}

// A merged run prints once, as one cell; a wide text prints whole over the
// empty cells it floats over (clipped to its own cell while nothing floats).
TEST_F(GXGridPrinterTest, MergedRunsAndFloatingTextPrintAsTheyShow)
{
    gridmodel::CGXStyle merging;
    merging.SetMergeCell(gridmodel::GX_MERGE_HORIZONTAL);
    grid.SetStyleRange(CGXRange(2, 1, 2, 5), &merging);
    for (gridmodel::ROWCOL c = 1; c <= 3; ++c)
        grid.SetValueRange(CGXRange(2, c), L"together");
    grid.SetValueRange(CGXRange(4, 1), L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    const QString plain = folder.filePath(QStringLiteral("plain.pdf"));
    const QString spans = folder.filePath(QStringLiteral("spans.pdf"));
    for (const QString& path : {plain, spans})
    {
        QPrinter printer(QPrinter::HighResolution);
        UsePdf(printer, path);
        gui::CGXGridPrinter printing(grid);
        ASSERT_EQ(printing.Print(printer), 7);
        grid.SetMergeCellsMode(gridmodel::CGXGridCore::gxnMergeDelayEval, false);
        grid.SetFloatCellsMode(gridmodel::CGXGridCore::gxnFloatDelayEval, false);
    }
    EXPECT_EQ(PdfPageText(plain, 1).count(QStringLiteral("together")), 3);
    EXPECT_EQ(PdfPageText(spans, 1).count(QStringLiteral("together")), 1);
    const int clipped = PdfDarkPixels(plain);
    const int floated = PdfDarkPixels(spans);
    ASSERT_GT(clipped, 0);
    // Three letters fit a cell; the thirty show when the text floats.
    EXPECT_GT(floated, clipped + 50) << clipped << " " << floated;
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

QLineEdit* PrintDialogEdit(const gui::CDialog& dialog, int id) { return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id)); }
QAbstractButton* PrintDialogButton(const gui::CDialog& dialog, int id)
{
    return qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id));
}

// The print properties dialog shows the grid's settings, refuses a margin out
// of range without closing, and changes the settings only on OK; the grid
// then prints as they say.
TEST_F(GXGridPrinterTest, PrintPropertiesDialogChangesTheSettingsOnlyOnOk)
{
    using Dlg = gui::CGXPrintPropertiesDialog;
    testsupport::AnsweringPrompter prompter;
    gridmodel::CGXProperties& properties = grid.GetParam()->GetProperties();
    const gridmodel::CGXProperties before = properties;

    Dlg cancelled(properties);
    QTimer::singleShot(0, [&] {
        PrintDialogButton(cancelled, Dlg::kColHeaders)->click();
        PrintDialogEdit(cancelled, Dlg::kMarginLeft)->setText(QStringLiteral("10"));
        PrintDialogButton(cancelled, gui::IDCANCEL)->click();
    });
    ASSERT_EQ(cancelled.DoModal(), gui::IDCANCEL);
    EXPECT_EQ(properties, before);

    Dlg dialog(properties);
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
        // The settings as they stand.
        EXPECT_TRUE(PrintDialogButton(dialog, Dlg::kRowHeaders)->isChecked());
        EXPECT_TRUE(PrintDialogButton(dialog, Dlg::kColHeaders)->isChecked());
        EXPECT_FALSE(PrintDialogButton(dialog, Dlg::kFrame)->isChecked());
        EXPECT_TRUE(PrintDialogButton(dialog, Dlg::kDownThenAcross)->isChecked());
        EXPECT_EQ(PrintDialogEdit(dialog, Dlg::kMarginTop)->text(), QStringLiteral("100"));
        PrintDialogButton(dialog, Dlg::kColHeaders)->click();
        PrintDialogButton(dialog, Dlg::kFrame)->click();
        PrintDialogButton(dialog, Dlg::kCentreHorizontally)->click();
        PrintDialogButton(dialog, Dlg::kAcrossThenDown)->click();
        PrintDialogButton(dialog, Dlg::kSaveAsDefault)->click();
        PrintDialogEdit(dialog, Dlg::kMarginLeft)->setText(QStringLiteral("401"));
        PrintDialogButton(dialog, gui::IDOK)->click();
        stayedOpen = dialog.IsModalLoopRunning() && dialog.isVisible();
        PrintDialogEdit(dialog, Dlg::kMarginLeft)->setText(QStringLiteral("50"));
        testsupport::GrabToPng(dialog, "grid_print_properties");
        PrintDialogButton(dialog, gui::IDOK)->click();
    });
    ASSERT_EQ(dialog.DoModal(), gui::IDOK);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"Please enter an integer between 0 and 400.");
    EXPECT_TRUE(dialog.GetSaveAsDefault());
    using gridmodel::CGXProperties;
    EXPECT_FALSE(properties.GetPrintSwitch(CGXProperties::printColHeaders));
    EXPECT_TRUE(properties.GetPrintSwitch(CGXProperties::printRowHeaders));
    EXPECT_TRUE(properties.GetPrintSwitch(CGXProperties::printFrame));
    EXPECT_TRUE(properties.GetPrintSwitch(CGXProperties::printCentreHorizontally));
    EXPECT_TRUE(properties.GetPrintSwitch(CGXProperties::printAcrossThenDown));
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    properties.GetMargins(left, top, right, bottom);
    EXPECT_EQ(std::vector<int32_t>({left, top, right, bottom}), std::vector<int32_t>({50, 100, 75, 100}));

    // Without the header row 46 rows of 20 pixels fit the 930 of a page.
    const QString path = folder.filePath(QStringLiteral("settings.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    UsePdf(printer, path);
    gui::CGXGridPrinter printing(grid);
    ASSERT_EQ(printing.Print(printer), 7);
    const QString first = PdfPageText(path, 1);
    EXPECT_FALSE(first.contains(QRegularExpression(QStringLiteral("A\\s+B\\s+C\\s+D\\s+E")))) << first.toStdString();
    EXPECT_TRUE(PdfPageText(path, 2).contains(QRegularExpression(QStringLiteral("^\\s*47\\b"),
                                                                QRegularExpression::MultilineOption)));

    // Margins that leave no room on the paper print nothing.
    properties.SetMargins(400, 100, 400, 100);
    printer.setPageSize(QPageSize(QPageSize::A6));
    EXPECT_EQ(printing.Print(printer), 0);
}

// The print setup dialog shows the printer's paper and orientation and
// changes them, and the printer, only on OK; the grid then prints on that
// paper.
TEST_F(GXGridPrinterTest, PrintSetupChangesThePrinterPaperAndOrientationOnlyOnOk)
{
    using Dlg = gui::CPrintSetupDialog;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    auto combo = [](const Dlg& dialog, int id) { return qobject_cast<QComboBox*>(dialog.GetDlgItem(id)); };

    Dlg cancelled(printer);
    QTimer::singleShot(0, [&] {
        combo(cancelled, Dlg::kPaper)->setCurrentText(QPageSize(QPageSize::Letter).name());
        PrintDialogButton(cancelled, Dlg::kLandscape)->click();
        PrintDialogButton(cancelled, gui::IDCANCEL)->click();
    });
    ASSERT_EQ(cancelled.DoModal(), gui::IDCANCEL);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);

    Dlg dialog(printer);
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print Setup"));
        EXPECT_EQ(combo(dialog, Dlg::kPaper)->currentText(), QPageSize(QPageSize::A4).name());
        EXPECT_TRUE(PrintDialogButton(dialog, Dlg::kPortrait)->isChecked());
        // The installed printers, then PDF files.
        QComboBox* printers = combo(dialog, Dlg::kPrinter);
        ASSERT_GE(printers->count(), 1);
        EXPECT_EQ(printers->itemText(printers->count() - 1), QStringLiteral("PDF file"));
        printers->setCurrentIndex(printers->count() - 1);
        combo(dialog, Dlg::kPaper)->setCurrentText(QPageSize(QPageSize::Letter).name());
        PrintDialogButton(dialog, Dlg::kLandscape)->click();
        testsupport::GrabToPng(dialog, "print_setup");
        PrintDialogButton(dialog, gui::IDOK)->click();
    });
    ASSERT_EQ(dialog.DoModal(), gui::IDOK);
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);

    // Letter across is 11 inches wide and 8.5 high.
    const QString path = folder.filePath(QStringLiteral("letter.pdf"));
    printer.setOutputFileName(path);
    gui::CGXGridPrinter printing(grid);
    ASSERT_GT(printing.Print(printer), 0);
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"))
                                             .match(RunPoppler(QStringLiteral("pdfinfo"), {path}));
    ASSERT_TRUE(size.hasMatch());
    EXPECT_NEAR(size.captured(1).toDouble(), 792.0, 1.0);
    EXPECT_NEAR(size.captured(2).toDouble(), 612.0, 1.0);
}

// The header and footer texts and the first page number from the dialog
// print on every page, "$P" as the page's number.
TEST_F(GXGridPrinterTest, HeaderAndFooterDialogTextsPrintWithThePageNumbers)
{
    using Dlg = gui::CGXHeaderFooterDialog;
    testsupport::AnsweringPrompter prompter;
    gridmodel::CGXProperties& properties = grid.GetParam()->GetProperties();
    Dlg dialog(properties);
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(PrintDialogEdit(dialog, Dlg::kFirstPage)->text(), QStringLiteral("1"));
        PrintDialogEdit(dialog, Dlg::kHeader)->setText(QStringLiteral("Closing prices, page $P"));
        PrintDialogEdit(dialog, Dlg::kFooter)->setText(QStringLiteral("Desk copy"));
        PrintDialogEdit(dialog, Dlg::kFirstPage)->setText(QStringLiteral("five"));
        PrintDialogButton(dialog, gui::IDOK)->click();
        PrintDialogEdit(dialog, Dlg::kFirstPage)->setText(QStringLiteral("5"));
        testsupport::GrabToPng(dialog, "grid_header_footer");
        PrintDialogButton(dialog, gui::IDOK)->click();
    });
    ASSERT_EQ(dialog.DoModal(), gui::IDOK);
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(properties.GetHeaderText(), L"Closing prices, page $P");
    EXPECT_EQ(properties.GetFooterText(), L"Desk copy");
    EXPECT_EQ(properties.GetFirstPageNumber(), 5);

    const QString path = folder.filePath(QStringLiteral("headed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    UsePdf(printer, path);
    gui::CGXGridPrinter printing(grid);
    ASSERT_EQ(printing.Print(printer), 7);
    for (const auto& [page, number] : {std::pair{1, "5"}, std::pair{7, "11"}})
    {
        const QString text = PdfPageText(path, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Closing prices, page ") + QLatin1String(number))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Desk copy")));
    }
}
}
