// The stored forms of the grid model (ArchiveForm.md) byte for byte, written
// here field by field from that description, and malformed input refused
// without touching the object being read.
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXClipboard.h"
#include "platform/gridmodel/GXFormulaSheet.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXGridParam.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gx_archive_test
{
using namespace gridmodel;
using Bytes = std::vector<uint8_t>;

Bytes& U8(Bytes& b, uint8_t v)
{
    b.push_back(v);
    return b;
}
Bytes& U16(Bytes& b, uint16_t v)
{
    U8(b, static_cast<uint8_t>(v));
    return U8(b, static_cast<uint8_t>(v >> 8));
}
Bytes& U32(Bytes& b, uint32_t v)
{
    U16(b, static_cast<uint16_t>(v));
    return U16(b, static_cast<uint16_t>(v >> 16));
}
// A short wide string: the wide marker, a one-byte length, UTF-16LE units.
Bytes& Wide(Bytes& b, const std::string& ascii)
{
    U8(b, 0xFF);
    U16(b, 0xFFFE);
    U8(b, static_cast<uint8_t>(ascii.size()));
    for (char c : ascii)
        U16(b, static_cast<uint8_t>(c));
    return b;
}
Bytes& Narrow(Bytes& b, const std::string& ascii)
{
    U8(b, static_cast<uint8_t>(ascii.size()));
    b.insert(b.end(), ascii.begin(), ascii.end());
    return b;
}

Bytes Store(const CGXGridParam& param)
{
    platform::MemoryStream stream;
    platform::Archive ar(stream, platform::Archive::Mode::store);
    param.Write(ar);
    return stream.Detach();
}

void Load(CGXGridParam& param, const Bytes& bytes)
{
    platform::MemoryStream stream(bytes);
    platform::Archive ar(stream, platform::Archive::Mode::load);
    param.Read(ar);
}

bool RefusedAsBadSchema(CGXGridParam& param, const Bytes& bytes)
{
    try
    {
        Load(param, bytes);
    }
    catch (const platform::ArchiveError& error)
    {
        return error.GetCause() == platform::ArchiveError::Cause::badSchema;
    }
    return false;
}

// A grid of two rows and one column whose cell (1, 1) holds "ab", with the
// base styles emptied so that only their names remain.
CGXGridParam& SmallGrid(CGXGridCore& grid)
{
    grid.SetRowCount(2);
    grid.SetColCount(1);
    grid.SetValueRange(CGXRange(1, 1), L"ab");
    CGXStylesMap& map = grid.GetParam()->GetStylesMap();
    for (uint16_t id : map.GetStyleIds())
        map.LookupStyle(id)->Free();
    return *grid.GetParam();
}

Bytes SmallGridBytes()
{
    Bytes b;
    Narrow(b, "GXGridParam");
    U32(b, 1);
    U8(b, 0); // plain data
    U32(b, 2);
    U32(b, 1);
    U32(b, 1); // one cell: (1, 1), value "ab"
    U32(b, 1);
    U32(b, 1);
    U32(b, 1);
    Wide(b, "ab");
    U32(b, 0); // no row styles
    U32(b, 0); // no column styles
    // Rows: no headers, nothing frozen, 20 high, no sizes, hidden rows or breaks.
    U32(b, 0);
    U32(b, 0);
    U32(b, 20);
    U32(b, 0);
    U32(b, 0);
    U32(b, 0);
    // Columns: 64 wide, the header column 40.
    U32(b, 0);
    U32(b, 0);
    U32(b, 64);
    U32(b, 1);
    U32(b, 0);
    U32(b, 40);
    U32(b, 0);
    U32(b, 0);
    U32(b, 0); // no covered blocks
    U32(b, 0); // merge mode
    U32(b, 0); // floating mode
    U8(b, 0x0E); // undo on, rows and columns may be dragged
    U8(b, 1);    // values shown
    U32(b, 0xFF);
    U32(b, 0xFF);
    U32(b, 0xFF);
    Wide(b, ""); // sheet name
    U32(b, 3);
    U16(b, 1);
    Wide(b, "Standard");
    U32(b, 0);
    U16(b, 2);
    Wide(b, "Row Header");
    U32(b, 0);
    U16(b, 3);
    Wide(b, "Column Header");
    U32(b, 0);
    U32(b, 0); // user attribute names
    U32(b, 0); // control names
    U32(b, 0x1F); // every display switch
    U32(b, 0x0B); // row headers, column headers and grid lines print
    U32(b, 5);
    U32(Wide(b, "Grid Lines"), 0xC0C0C0);
    U32(Wide(b, "Fixed Lines"), 0);
    U32(Wide(b, "Tracking Line"), 0);
    U32(Wide(b, "Dragging Line"), 0x800000);
    U32(Wide(b, "Background"), 0xFFFFFF);
    U32(b, 75);
    U32(b, 100);
    U32(b, 75);
    U32(b, 100);
    Wide(b, "");
    Wide(b, "");
    U32(b, 1);
    return b;
}

TEST(GXArchive, TheParameterObjectIsStoredInItsDocumentedForm)
{
    CGXGridCore grid;
    const Bytes golden = SmallGridBytes();
    EXPECT_EQ(Store(SmallGrid(grid)), golden);

    CGXGridParam read;
    EXPECT_FALSE(read.IsInit());
    Load(read, golden);
    // Set up as it was saved: a view takes it as it stands.
    EXPECT_TRUE(read.IsInit());
    EXPECT_EQ(read.GetData().GetRowCount(), 2u);
    EXPECT_EQ(read.GetData().FindStyleRowCol(1, 1)->GetValue(), L"ab");
    EXPECT_EQ(Store(read), golden);
}

TEST(GXArchive, AStyleRecordCarriesEachAttributeInBitOrder)
{
    CGXStyle style;
    style.SetValue(L"x")
        .SetControl(52512)
        .SetReadOnly(true)
        .SetFont(CGXFont().SetWeight(700).SetSize(10.5))
        .SetInterior(CGXBrush(CGXBrush::pattern, 7, RGB(1, 2, 3), RGB(4, 5, 6)))
        .SetBorders(borderTop, CGXPen(CGXPen::dash, 2, RGB(9, 0, 0)))
        .SetHorizontalAlignment(GXHorizontalAlignment::right)
        .SetBaseStyle(3)
        .SetUserAttribute(52792, L"2");
    Bytes b;
    U32(b, 1 | 4 | 8 | 64 | 256 | 512 | 2048 | 16384 | 32768);
    Wide(b, "x");
    U32(b, 52512);
    U8(b, 1);
    U16(b, 2 | 32); // weight and size
    U32(b, 700);
    for (uint8_t byte : {0, 0, 0, 0, 0, 0, 0x25, 0x40}) // 10.5 as a double
        U8(b, byte);
    U8(b, 3);
    U8(b, 7);
    U32(b, 0x030201);
    U32(b, 0x060504);
    U8(b, 4); // top border
    U8(b, 1);
    U16(b, 2);
    U32(b, 9);
    U8(b, 2);
    U16(b, 3);
    U32(b, 1);
    U16(b, 52792);
    Narrow(b, "CGXUserAttribute");
    U32(b, 6);
    Wide(b, "2");

    platform::MemoryStream stream;
    platform::Archive out(stream, platform::Archive::Mode::store);
    style.Write(out);
    EXPECT_EQ(stream.Bytes(), b);
    stream.SeekToBegin();
    platform::Archive in(stream, platform::Archive::Mode::load);
    CGXStyle read;
    read.Read(in);
    EXPECT_EQ(read, style);
}

TEST(GXArchive, MalformedParameterRecordsAreRefusedAndChangeNothing)
{
    // A grid that differs from what is read, so that any change shows.
    CGXGridCore grid;
    grid.SetRowCount(3);
    grid.SetColCount(3);
    grid.SetValueRange(CGXRange(2, 2), L"kept");
    grid.SetCoveredCellsRowCol(1, 1, 2, 2);
    CGXGridParam& param = *grid.GetParam();
    const Bytes before = Store(param);
    const Bytes golden = SmallGridBytes();

    // Every truncation.
    for (size_t size = 0; size < golden.size(); ++size)
    {
        SCOPED_TRACE(size);
        ASSERT_TRUE(RefusedAsBadSchema(param, Bytes(golden.begin(), golden.begin() + size)));
        ASSERT_EQ(Store(param), before);
    }
    // Counts and lengths beyond the bytes, and values out of their ranges.
    struct Case
    {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"tag", 1, {'X'}},
        {"version", 12, {2}},
        {"data kind", 16, {2}},
        {"rows beyond a grid's bound", 17, {0x01, 0x40, 0x00, 0x00}},
        {"columns beyond a grid's bound", 21, {0x01, 0x04, 0x00, 0x00}},
        {"cell count", 25, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"cell beyond the rows", 29, {3}},
        {"value length", 44, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"row styles count", 49, {0x00, 0x00, 0x00, 0x10}},
        {"frozen beyond the rows", 61, {3}},
        {"hidden count", 73, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"view mode", 126, {3}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes bad = golden;
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + c.offset);
        EXPECT_TRUE(RefusedAsBadSchema(param, bad));
        EXPECT_EQ(Store(param), before);
    }
    EXPECT_FALSE(param.IsInit()) << "a refused record sets nothing up";
}

TEST(GXArchive, FormulaDataKeepsItsKindAndFormulas)
{
    CGXGridCore grid;
    auto sheet = std::make_unique<CGXFormulaSheet>();
    sheet->StoreRowCount(2);
    sheet->StoreColCount(2);
    grid.GetParam()->SetData(std::move(sheet));
    grid.SetValueRange(CGXRange(1, 1), L"4");
    grid.SetValueRange(CGXRange(1, 2), L"=A1*2");
    const Bytes stored = Store(*grid.GetParam());
    CGXGridCore read;
    Load(*read.GetParam(), stored);
    ASSERT_TRUE(read.GetParam()->IsFormulaSheet());
    EXPECT_EQ(read.GetValueRowCol(1, 2), L"8");
    EXPECT_EQ(Store(*read.GetParam()), stored);
}

Bytes BlockBytes()
{
    Bytes b;
    U32(b, 1); // rows
    U32(b, 2); // columns
    U32(b, 1); // version
    U32(b, 3); // copied from (3, 4)
    U32(b, 4);
    U8(b, 1);
    U32(b, 1);
    Wide(b, "a");
    U8(b, 0);
    return b;
}

TEST(GXArchive, TheClipboardBlockAndItsText)
{
    CGXGridCore grid;
    grid.SetRowCount(5);
    grid.SetColCount(5);
    grid.SetValueRange(CGXRange(3, 4), L"a");
    grid.SetValueRange(CGXRange(3, 5), L"b");
    // A block with a style in its first cell only.
    CGXGridCore source;
    source.SetRowCount(5);
    source.SetColCount(5);
    source.SetValueRange(CGXRange(3, 4), L"a");
    EXPECT_EQ(source.CopyToBlock(CGXRange(3, 4, 3, 5)), BlockBytes());
    EXPECT_EQ(grid.CopyToText(CGXRange(3, 4, 3, 5)), L"a\tb\r\n");

    const Bytes block = BlockBytes();
    ASSERT_TRUE(grid.PasteBlock(block.data(), block.size(), 1, 1));
    EXPECT_EQ(grid.CopyToText(CGXRange(1, 1, 1, 2)), L"a\t\r\n");
    ASSERT_TRUE(grid.PasteText(L"x\ty\r\nz", 4, 1));
    EXPECT_EQ(grid.CopyToText(CGXRange(4, 1, 5, 2)), L"x\ty\r\nz\t\r\n");
}

TEST(GXArchive, MalformedClipboardBlocksAreRefusedAndPasteNothing)
{
    CGXGridCore grid;
    grid.SetRowCount(5);
    grid.SetColCount(5);
    grid.SetValueRange(CGXRange(1, 1), L"kept");
    const Bytes before = Store(*grid.GetParam());
    const Bytes golden = BlockBytes();
    std::vector<Bytes> bad;
    for (size_t size = 0; size < golden.size(); ++size)
        bad.emplace_back(golden.begin(), golden.begin() + size);
    Bytes trailing = golden;
    trailing.push_back(0);
    bad.push_back(trailing);
    Bytes huge = golden;
    huge[0] = huge[1] = huge[4] = huge[5] = 0xFF; // 65535 x 65535 cells in a few bytes
    bad.push_back(huge);
    Bytes version = golden;
    version[8] = 2;
    bad.push_back(version);
    for (const auto& bytes : bad)
    {
        SCOPED_TRACE(bytes.size());
        try
        {
            grid.PasteBlock(bytes.data(), bytes.size(), 1, 1);
            ADD_FAILURE() << "accepted";
        }
        catch (const platform::ArchiveError& error)
        {
            EXPECT_EQ(error.GetCause(), platform::ArchiveError::Cause::badSchema);
        }
        EXPECT_EQ(Store(*grid.GetParam()), before);
    }
}
}
