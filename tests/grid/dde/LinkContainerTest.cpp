#include <gtest/gtest.h>

#include "grid/dde/LinkContainer.h"
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXData.h"

namespace
{
using gridmodel::CGXRange;

std::vector<uint8_t> StoredContainer(const CLinkContainer& links)
{
    platform::MemoryStream stream;
    {
        platform::Archive archive(stream, platform::Archive::Mode::store);
        links.Store(archive);
    }
    return stream.Bytes();
}

void LoadContainer(CLinkContainer& links, const std::vector<uint8_t>& bytes)
{
    platform::MemoryStream stream(bytes.data(), bytes.size());
    platform::Archive archive(stream, platform::Archive::Mode::load);
    links.Load(archive);
}

// The tag form: a one-byte length, the tag, then the 32-bit version.
void PutLinkTag(std::vector<uint8_t>& bytes, uint32_t version)
{
    const std::string tag = "LinkContainer";
    bytes.push_back(static_cast<uint8_t>(tag.size()));
    bytes.insert(bytes.end(), tag.begin(), tag.end());
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(version >> (8 * i)));
}

void PutLinkU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutFormula(std::vector<uint8_t>& bytes, const std::string& ascii)
{
    for (char ch : ascii + "\n")
    {
        bytes.push_back(static_cast<uint8_t>(ch));
        bytes.push_back(0);
    }
}

void PutCell(std::vector<uint8_t>& bytes, uint32_t row, uint32_t col)
{
    for (uint32_t value : {row, col, row, col})
        PutLinkU32(bytes, value);
    bytes.push_back(0);
    bytes.push_back(1);
}

// A whole record: the tag, the formula count, and each formula with its
// cells.
using StoredLinks = std::vector<std::pair<std::string, std::vector<std::pair<uint32_t, uint32_t>>>>;
std::vector<uint8_t> LinkRecord(const StoredLinks& formulas)
{
    std::vector<uint8_t> bytes;
    PutLinkTag(bytes, 1);
    PutLinkU32(bytes, static_cast<uint32_t>(formulas.size()));
    for (const auto& [formula, cells] : formulas)
    {
        PutFormula(bytes, formula);
        PutLinkU32(bytes, static_cast<uint32_t>(cells.size()));
        for (const auto& [row, col] : cells)
            PutCell(bytes, row, col);
    }
    return bytes;
}

TEST(LinkContainer, InsertRemoveAndCollect)
{
    CLinkContainer links;
    EXPECT_TRUE(links.Insert(L"={A|T!R1C1}", CGXRange(2, 2)));
    EXPECT_FALSE(links.Insert(L"={A|T!R1C1}", CGXRange(2, 2)));
    EXPECT_FALSE(links.Insert(L"={A|T!R9C9}", CGXRange(2, 2)));
    EXPECT_EQ(L"={A|T!R1C1}", *links.FindFormulaAt(CGXRange(2, 2)));
    EXPECT_EQ(nullptr, links.FindRanges(L"={A|T!R9C9}"));
    // A formula with a line feed could not be read back from the file.
    EXPECT_FALSE(links.Insert(L"={A|T\n!R1C1}", CGXRange(5, 5)));
    EXPECT_FALSE(links.Insert(L"", CGXRange(5, 5)));

    for (CGXRange cell : {CGXRange(1, 1), CGXRange(3, 3), CGXRange(1, 3), CGXRange(4, 1)})
        EXPECT_TRUE(links.Insert(L"={A|T!R2C2}", cell));
    CLinkEntryList block;
    links.Collect(CGXRange(1, 1, 3, 3), block);
    ASSERT_EQ(4u, block.size());
    EXPECT_EQ(CGXRange(1, 1), block[0].second);
    EXPECT_EQ(CGXRange(1, 3), block[1].second);
    EXPECT_EQ(CGXRange(2, 2), block[2].second);
    EXPECT_EQ(CGXRange(3, 3), block[3].second);

    gridmodel::CGXRangeList overlapping;
    overlapping.push_back(CGXRange(1, 1, 2, 2));
    overlapping.push_back(CGXRange(2, 2, 3, 3));
    CLinkEntryList once;
    links.Collect(overlapping, once);
    EXPECT_EQ(3u, once.size());
    CLinkEntryList rows;
    links.Collect(CGXRange::Rows(4, 4), rows);
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(CGXRange(4, 1), rows[0].second);

    EXPECT_TRUE(links.Remove(CGXRange(2, 2)));
    EXPECT_EQ(nullptr, links.FindRanges(L"={A|T!R1C1}"));
    EXPECT_EQ(1u, links.GetFormulas().size());
    EXPECT_FALSE(links.Remove(CGXRange(2, 2)));
}

// Every link is made for one cell of a grid: a range of any other shape,
// one a grid cannot have, or one read so from a workbook, is not linked.
TEST(LinkContainer, OnlyCellsAGridCanHaveAreLinked)
{
    CGXRange unset(3, 3);
    unset.valid = false;
    const struct
    {
        const char* what;
        CGXRange range;
        bool linked;
    } cases[] = {
        {"a block", CGXRange(1, 1, 2, 2), false},
        {"whole rows", CGXRange::Rows(4, 4), false},
        {"the whole table", CGXRange::Table(), false},
        {"an unset range", unset, false},
        {"row 0", CGXRange(0, 1), false},
        {"column 0", CGXRange(1, 0), false},
        {"beyond the last row", CGXRange(gridmodel::CGXData::kMaxRowCount + 1, 1), false},
        {"beyond the last column", CGXRange(1, gridmodel::CGXData::kMaxColCount + 1), false},
        {"the last cell", CGXRange(gridmodel::CGXData::kMaxRowCount, gridmodel::CGXData::kMaxColCount), true},
    };
    for (const auto& c : cases)
    {
        CLinkContainer links;
        EXPECT_EQ(c.linked, links.Insert(L"={A|T!R1C1}", c.range)) << c.what;
        EXPECT_EQ(c.linked, !links.IsEmpty()) << c.what;
    }

    // Read from a workbook: the block is dropped, the cell is kept.
    std::vector<uint8_t> stored;
    PutLinkTag(stored, 1);
    PutLinkU32(stored, 1);
    PutFormula(stored, "={A|T!R1C1}");
    PutLinkU32(stored, 2);
    for (uint32_t value : {1u, 1u, 16384u, 1024u})
        PutLinkU32(stored, value);
    stored.push_back(0);
    stored.push_back(1);
    PutCell(stored, 5, 6);
    CLinkContainer read;
    LoadContainer(read, stored);
    ASSERT_EQ(1u, read.GetFormulas().size());
    EXPECT_EQ(CLinkContainer::RangeSet{CGXRange(5, 6)}, read.GetFormulas().begin()->second);
}

TEST(LinkContainer, StoredFormMatchesHandBuiltBytesAndReadsBack)
{
    CLinkContainer links;
    links.Insert(L"={A|T!R1C1}", CGXRange(3, 2));
    links.Insert(L"={B|T!R1C1}", CGXRange(1, 1));
    links.Insert(L"={B|T!R1C1}", CGXRange(2, 1));

    const std::vector<uint8_t> expected = LinkRecord({{"={A|T!R1C1}", {{3, 2}}}, {"={B|T!R1C1}", {{1, 1}, {2, 1}}}});
    EXPECT_EQ(expected, StoredContainer(links));

    CLinkContainer read;
    LoadContainer(read, expected);
    EXPECT_EQ(links.GetFormulas(), read.GetFormulas());
    EXPECT_EQ(L"={B|T!R1C1}", *read.FindFormulaAt(CGXRange(2, 1)));
}

TEST(LinkContainer, MalformedRecordsFailWithTheArchiveError)
{
    std::vector<uint8_t> version2;
    PutLinkTag(version2, 2);
    PutLinkU32(version2, 0);
    std::vector<uint8_t> hugeCount;
    PutLinkTag(hugeCount, 1);
    PutLinkU32(hugeCount, 0xFFFFFFFF);
    std::vector<uint8_t> hugeRanges;
    PutLinkTag(hugeRanges, 1);
    PutLinkU32(hugeRanges, 1);
    PutFormula(hugeRanges, "={A|T!R1C1}");
    PutLinkU32(hugeRanges, 0x10000000);
    std::vector<uint8_t> unended;
    PutLinkTag(unended, 1);
    PutLinkU32(unended, 1);
    unended.insert(unended.end(), {'=', 0, '{', 0});
    std::vector<uint8_t> badKind = LinkRecord({{"={A|T!R1C1}", {{1, 1}}}});
    badKind[badKind.size() - 2] = 9;
    for (const auto& bytes : {version2, hugeCount, hugeRanges, unended, badKind})
    {
        CLinkContainer links;
        EXPECT_THROW(LoadContainer(links, bytes), platform::ArchiveError);
    }

    // A cell stored twice keeps its first formula.
    const std::vector<uint8_t> twice = LinkRecord({{"={A|T!R1C1}", {{1, 1}}}, {"={B|T!R1C1}", {{1, 1}}}});
    CLinkContainer links;
    LoadContainer(links, twice);
    EXPECT_EQ(1u, links.GetFormulas().size());
    EXPECT_EQ(L"={A|T!R1C1}", *links.FindFormulaAt(CGXRange(1, 1)));
}
}
