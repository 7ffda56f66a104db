#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/ListCtrl.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/lists/ListReport.h"
#include "ui/edits/RichEditText.h"

namespace list_report_test
{
// Keeps every line with its position.
class RecordingSink : public IReportLineSink
{
public:
    explicit RecordingSink(int pageWidth) : page(pageWidth) {}
    int GetLineHeight() const override { return 10; }
    int GetPageWidth() const override { return page; }
    void DrawLine(int x, int y, const std::wstring& text) override
    {
        EXPECT_EQ(x, 0);
        ys.push_back(y);
        lines.push_back(text);
    }
    int page;
    std::vector<int> ys;
    std::vector<std::wstring> lines;
};

class ListReportTest : public testing::Test
{
protected:
    void Columns(const std::vector<std::wstring>& headers)
    {
        for (size_t i = 0; i < headers.size(); ++i)
        {
            gui::LVCOLUMN column;
            column.mask = gui::LVCF_TEXT;
            column.text = headers[i];
            list.InsertColumn(static_cast<int>(i), column);
        }
    }
    void Row(const std::vector<std::wstring>& texts)
    {
        const int row = list.InsertItem(list.GetItemCount(), texts[0]);
        for (size_t i = 1; i < texts.size(); ++i)
            list.SetItemText(row, static_cast<int>(i), texts[i]);
    }
    std::vector<std::wstring> Print(int pageWidth, int y = 5)
    {
        RecordingSink sink(pageWidth);
        PrintListReport(sink, list, y);
        EXPECT_EQ(y, 5 + 10 * static_cast<int>(sink.lines.size()));
        return sink.lines;
    }

    // The application comes before the first widget.
    bool application = (testsupport::EnsureGuiApplication(), true);
    gui::CListCtrl list;
};

TEST_F(ListReportTest, FourColumnsFitOrWrapTheirLastTwoColumns)
{
    Columns({L"Id", L"Side", L"Instrument", L"Price"});
    Row({L"1", L"Buy", L"Bund", L"101.5"});
    Row({L"22", L"Sell", L"Schatz Dec", L"99.25"});
    Row({L"3", L"Buy", L"", L""});
    EXPECT_EQ(GetColumnTextWidth(list, 2), 10);

    // 2 + 4 + 10 + 5 + 8 = 29 characters fit a page of 29.
    const std::vector<std::wstring> fitting{
        L"Id  Side  Instrument  Price  ",
        L"=============================",
        L"1   Buy   Bund        101.5  ",
        L"22  Sell  Schatz Dec  99.25  ",
        L"3   Buy                      ",
    };
    EXPECT_EQ(Print(29), fitting);

    // A page of 20: wrap width (20 - 2 - 4 - 4) / 2 = 5, pieces of 4; the
    // header of column 2 is longer than its room and takes no blanks; a row
    // with both cut columns empty prints nothing.
    const std::vector<std::wstring> wrapped{
        L"Id  Side  InstrumentPrice  ",
        L"===========================",
        L"1   Buy   Bund 101. ",
        L"               5    ",
        L"22  Sell  Scha 99.2 ",
        L"          tz D 5    ",
        L"          ec        ",
    };
    EXPECT_EQ(Print(20), wrapped);

    // Wrap widths of 1 and below cut nothing: the lines are printed whole.
    EXPECT_EQ(Print(12), fitting);
    EXPECT_EQ(Print(0), fitting);
}

TEST_F(ListReportTest, OtherListsUseTheGenericLayout)
{
    Columns({L"A", L"B", L"Comment"});
    Row({L"x", L"yy", L"a long comment text here"});
    // Indent 3 + 4 = 7; a page of 20 is more than 10 wider.
    const std::vector<std::wstring> wrapped{
        L"A  B   Comment                   ",
        L"=================================",
        L"x  yy  a long commen",
        L"       t text here  ",
    };
    EXPECT_EQ(Print(20), wrapped);
    // A page of 17 is not: the row is printed whole.
    const std::vector<std::wstring> whole{wrapped[0], wrapped[1], L"x  yy  a long comment text here  "};
    EXPECT_EQ(Print(17), whole);

    const gui::CListCtrl empty;
    RecordingSink sink(80);
    int y = 0;
    PrintListReport(sink, empty, y);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(y, 0);
    EXPECT_EQ(GetColumnTextWidth(empty, 0), 0);
    EXPECT_EQ(PadRight(L"abcdef", 3), L"abcdef");
}

TEST_F(ListReportTest, PainterSinkMeasuresTheFixedPitchFont)
{
    QImage page(800, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font(QStringLiteral("Courier"));
    font.setFixedPitch(true);
    font.setPixelSize(16);
    painter.setFont(font);
    CPainterLineSink sink(painter);
    const QFontMetrics metrics(font);
    EXPECT_EQ(sink.GetLineHeight(), metrics.height());
    EXPECT_EQ(sink.GetPageWidth(), 800 / metrics.averageCharWidth());
    sink.DrawLine(0, 0, L"=====");
    painter.end();
    bool inked = false;
    for (int x = 0; x < 40 && !inked; ++x)
        for (int y = 0; y < metrics.height() && !inked; ++y)
            inked = page.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(inked);
}

TEST(RichEditTextTest, SelectionWithCarriageReturnsCutAtTheFirstNul)
{
    testsupport::EnsureGuiApplication();
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("first line\nsecond"));
    edit.selectAll();
    EXPECT_EQ(GetRichEditSelectedText(edit), L"first line\rsecond");

    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(6);
    cursor.setPosition(13, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    EXPECT_EQ(GetRichEditSelectedText(edit), L"line\rse");

    edit.setPlainText(QString::fromStdWString(std::wstring(L"ab\0cd", 5)));
    edit.selectAll();
    EXPECT_EQ(GetRichEditSelectedText(edit), L"ab");
    edit.moveCursor(QTextCursor::End);
    EXPECT_EQ(GetRichEditSelectedText(edit), L"");
}
}
