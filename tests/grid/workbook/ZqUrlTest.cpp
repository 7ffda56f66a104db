#include "grid/workbook/ZqUrl.h"

#include <gtest/gtest.h>

#include "app/shell/WorkbookServices.h"
#include "grid/workbook/WorkbookSheets.h"
#include "platform/text/Text.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
// The workbook scheme comes from the program's resource package ("RU8").
class ZqUrlTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }
};

struct ZqUrlCase
{
    const wchar_t* text;
    const wchar_t* linkText;
    const wchar_t* host;
    const wchar_t* path;
    const wchar_t* name;
    int32_t openMode;
    int32_t sheet;
    const wchar_t* tabName = L"";
    const wchar_t* account = L"";
    const wchar_t* user = L"";
};
} // namespace

TEST_F(ZqUrlTest, ParsesLinksIntoTheirParts)
{
    const ZqUrlCase cases[] = {
        // Workbook URLs: host, path with "\", name, the scheme as the template spells it.
        {L"ru8://Account1/Desk/Prices/", L"RU8://Account1/Desk/Prices/", L"Account1", L"Desk\\Prices\\", L"Prices", 2,
         -1},
        {L"RU8://srv/a%20b/c.wb?USER=ann&ACCOUNT=Live&tabname=Rates&FRAME=new", L"RU8://srv/a b/c.wb", L"srv",
         L"a b\\c.wb", L"c.wb", 0, -1, L"Rates", L"Live", L"ann"},
        {L"RU8://srv\\home\\book#PAGE=4", L"RU8://srv/home/book", L"srv", L"home\\book", L"book", 2, 4},
        {L"RU8://srv", L"RU8://srv/", L"srv", L"", L"", 2, -1},
        // Options only: nothing is named; the current frame takes them, whatever FRAME says.
        {L"RU8:PAGE=3&FRAME=NEW", L"", L"", L"", L"", 1, 3},
        {L"RU8:?SHEET=2", L"", L"", L"", L"", 1, 2},
        {L"RU8:", L"", L"", L"", L"", 1, -1},
        {L"RU8:///", L"", L"", L"", L"", 1, -1},
        {L"RU8:Desk", L"", L"", L"Desk", L"", 1, -1},
        // Paths: normalised, options after "?", titled by the file name.
        {L"/a/./b/../c.ru8", L"c.ru8", L"", L"/a/c.ru8", L"c.ru8", 2, -1},
        {L"/../x.ru8", L"x.ru8", L"", L"/x.ru8", L"x.ru8", 2, -1},
        {L"../x.ru8", L"x.ru8", L"", L"../x.ru8", L"x.ru8", 2, -1},
        {L"a/../../b/x.ru8", L"x.ru8", L"", L"../b/x.ru8", L"x.ru8", 2, -1},
        {L"/books//prices.ru8?SHEET=2&FRAME=prompt", L"prices.ru8", L"", L"/books/prices.ru8", L"prices.ru8", 3, 2},
        {L"/b.ru8?PAGE=abc&NEW&FRAME=sideways", L"b.ru8", L"", L"/b.ru8", L"b.ru8", 2, 0},
        {L"/b.ru8?FRAME=replace&SHEET=7&SHEET=9", L"b.ru8", L"", L"/b.ru8", L"b.ru8", 1, 9},
        {L"/b.ru8?PAGE=99999999999", L"b.ru8", L"", L"/b.ru8", L"b.ru8", 2, 2147483647},
        // File URLs without a host (or localhost) become paths.
        {L"file:///books/Daily%20Prices.ru8?TABNAME=Gas", L"Daily Prices.ru8", L"", L"/books/Daily Prices.ru8",
         L"Daily Prices.ru8", 2, -1, L"Gas"},
        {L"FILE://localhost/books/../x.ru8", L"x.ru8", L"", L"/x.ru8", L"x.ru8", 2, -1},
        {L"file:/x.ru8", L"x.ru8", L"", L"/x.ru8", L"x.ru8", 2, -1},
        // An empty text names nothing and applies to the current frame.
        {L"", L"", L"", L"", L"", 1, -1},
    };
    for (const ZqUrlCase& c : cases)
    {
        SCOPED_TRACE(platform::ToUtf8(c.text));
        const CZqUrl link(c.text);
        EXPECT_EQ(link.linkText, c.linkText);
        EXPECT_EQ(link.host, c.host);
        EXPECT_EQ(link.path, c.path);
        EXPECT_EQ(link.name, c.name);
        EXPECT_EQ(link.openMode, c.openMode);
        EXPECT_EQ(link.sheet, c.sheet);
        EXPECT_EQ(link.tabName, c.tabName);
        EXPECT_EQ(link.account, c.account);
        EXPECT_EQ(link.user, c.user);
    }
}

TEST_F(ZqUrlTest, AnswersWhatTheLinkNames)
{
    const CZqUrl none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.openMode, CZqUrl::OpenNewFrame);
    EXPECT_EQ(none.sheet, -1);

    const CZqUrl server(L"RU8://Host9/Desk/Book?USER=bob");
    EXPECT_FALSE(server.IsFileLink());
    EXPECT_EQ(server.GetOpenName(), L"RU8://Host9/Desk/Book");
    EXPECT_EQ(server.GetAccountName(), L"Host9");
    EXPECT_EQ(CZqUrl(L"RU8://Host9/Book?ACCOUNT=Main").GetAccountName(), L"Main");

    const CZqUrl file(L"/books/x.ru8");
    EXPECT_TRUE(file.IsFileLink());
    EXPECT_EQ(file.GetOpenName(), L"/books/x.ru8");
    EXPECT_EQ(file.GetAccountName(), L"");

    // A link that names nothing but carries a path opens nothing.
    const CZqUrl bare(L"RU8:Desk");
    EXPECT_TRUE(bare.IsEmpty());
    EXPECT_FALSE(bare.IsFileLink());
    EXPECT_EQ(bare.GetOpenName(), L"");

    EXPECT_TRUE(CZqUrl::IsWorkbookLink(L"ru8:x"));
    EXPECT_TRUE(CZqUrl::IsWorkbookLink(L"RU8:"));
    EXPECT_FALSE(CZqUrl::IsWorkbookLink(L"RU8"));
    EXPECT_FALSE(CZqUrl::IsWorkbookLink(L"RU9:x"));
}

TEST_F(ZqUrlTest, RefusesTextThatIsNoWorkbookLink)
{
    testsupport::TempDir folder;
    const std::wstring existingFolder = platform::FromUtf8(folder.Path().string());
    const std::wstring malformed[] = {
        L"http://example.com/book.ru8",       // another scheme
        L"mailto:desk@example.com",           // another scheme without "//"
        L"file://server/share/book.ru8",      // a file on another host
        L"file:book.ru8",                     // a file URL without a full path
        L"RU8:/Desk",                         // a single "/"
        L"RU8://",                            // "//" with nothing after it
        L"RU8:///Desk/Book",                  // no host but a path
        existingFolder,                       // a folder
        L"file://" + existingFolder,          // a folder as a file URL
        L"file://" + std::wstring(2100, L'a') // longer than a path can be
    };
    for (const std::wstring& text : malformed)
    {
        SCOPED_TRACE(platform::ToUtf8(text.substr(0, 60)));
        EXPECT_THROW(CZqUrl{text}, XMalformedWorkbookLink);
    }
}

TEST_F(ZqUrlTest, WorkbookServicesTellLocalFilesFromServerWorkbooks)
{
    CWorkbookSheetServices services{CAccountRelocationServices{}};
    std::wstring path;
    EXPECT_TRUE(services.IsLocalFileLink(L"file:///spaces/Morning.rw8?SHEET=1", path));
    EXPECT_EQ(path, L"/spaces/Morning.rw8");
    path.clear();
    EXPECT_FALSE(services.IsLocalFileLink(L"RU8://host/Morning.rw8", path));
    EXPECT_EQ(path, L"");
    EXPECT_THROW(services.IsLocalFileLink(L"ftp://host/Morning.rw8", path), XMalformedWorkbookLink);
}
