// The grid clipboard records: their bytes, the versions read, objects moved
// to the paste target, the errors of malformed data, and covered blocks
// applied at the target and cut at the grid's edge.
#include <QMimeData>

#include <gtest/gtest.h>

#include "grid/views/ClipboardHelper.h"
#include "tests/grid/GridTesting.h"
#include "tests/support/gui/GuiTest.h"

namespace clipboard_helper_test
{
using gridmodel::CGXRange;
using gridmodel::ROWCOL;
using namespace gridtest;

// Golden bytes are put together here field by field, as the formats say.
struct Bytes
{
    std::vector<uint8_t> b;
    Bytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes& Byte(uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    // The framework's wide string with a one-byte count (ASCII text).
    Bytes& Wide(const std::string& text)
    {
        Byte(0xFF).Byte(0xFE).Byte(0xFF).Byte(static_cast<uint8_t>(text.size()));
        for (char c : text)
            Byte(static_cast<uint8_t>(c)).Byte(0);
        return *this;
    }
    Bytes& Range(uint32_t top, uint32_t left, uint32_t bottom, uint32_t right)
    {
        return U32(top).U32(left).U32(bottom).U32(right).Byte(0).Byte(1);
    }
    // A test object's record under class tags: type id, "CGridDispObj" 2,
    // top, left, payload.
    Bytes& TaggedObject(uint32_t type, uint32_t top, uint32_t left, uint32_t payload)
    {
        U32(type).Byte(12);
        for (char c : std::string("CGridDispObj"))
            Byte(static_cast<uint8_t>(c));
        return U32(2).U32(top).U32(left).U32(payload);
    }
};

class CTestCreator : public CClipboardHelper::IDispObjectCreator
{
public:
    std::unique_ptr<CGridDispObj> Create(uint32_t typeId) override
    {
        if (typeId != kPricesInterestId)
            return nullptr;
        return std::make_unique<TestObject>(2, 2);
    }
};

// Takes objects onto the grid, refusing one that leaves it.
class CTestTaker : public CClipboardHelper::INewDispObjHandler
{
public:
    explicit CTestTaker(gridmodel::CGXGridCore& grid) : m_grid(grid) {}
    void Take(std::unique_ptr<CGridDispObj> object) override
    {
        object->SetGrid(&m_grid);
        if (!object->IsOnGrid())
            throw CClipboardHelper::XClipboardPasteError(CClipboardHelper::kDoesNotFit);
        taken.push_back({object->GetRange(), static_cast<TestObject&>(*object).payload});
    }
    std::vector<std::pair<CGXRange, uint32_t>> taken;

private:
    gridmodel::CGXGridCore& m_grid;
};

struct ClipboardHelperTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    GridWorkbookServices services;
    CZentryDoc document{services};
    CClipboardHelper helper{document};
    std::unique_ptr<gridmodel::CGXGridCore> grid = MakeGrid(20, 10);
    CTestCreator creator;

    std::wstring PasteError(const std::vector<uint8_t>& bytes, ROWCOL row = 5, ROWCOL col = 3)
    {
        CTestTaker taker(*grid);
        try
        {
            helper.ReadObjects(bytes.data(), bytes.size(), creator, taker, row, col);
        }
        catch (const CClipboardHelper::XClipboardPasteError& error)
        {
            return GetExceptionMessage(error);
        }
        return L"";
    }
};

TEST_F(ClipboardHelperTest, ObjectsRecordByteForByteAndAFailingObjectLeftOutWhole)
{
    TestObject first(2, 2);
    first.SetTopLeft(3, 4);
    first.payload = 7;
    TestObject failing(1, 1);
    failing.SetTopLeft(4, 1);
    failing.failRead = true;
    TestObject last(1, 1);
    last.SetTopLeft(5, 2);
    last.payload = 9;
    const std::vector<uint8_t> written = helper.WriteObjectsRecord({&first, &failing, &last}, 3, 1);
    const std::vector<uint8_t> expected = Bytes()
                                              .U32(102)
                                              .Wide("Quintrel Zentry Normal Clipboard Data")
                                              .U32(3)
                                              .U32(1)
                                              .U32(2)
                                              .TaggedObject(105, 3, 4, 7)
                                              .TaggedObject(105, 5, 2, 9)
                                              .b;
    EXPECT_EQ(written, expected);

    // Read back two rows lower: both objects, moved.
    CTestTaker taker(*grid);
    helper.ReadObjects(written.data(), written.size(), creator, taker, 5, 1);
    ASSERT_EQ(taker.taken.size(), 2u);
    EXPECT_EQ(taker.taken[0], std::make_pair(CGXRange(5, 4, 6, 5), 7u));
    EXPECT_EQ(taker.taken[1], std::make_pair(CGXRange(7, 2, 8, 3), 9u));

    QMimeData data;
    helper.WriteObjects(data, {&first}, 3, 1);
    EXPECT_TRUE(data.hasFormat(CClipboardHelper::InterestFormat()));
}

TEST_F(ClipboardHelperTest, VersionOneHundredAndOneHasNoTagAndUntaggedObjects)
{
    // The object's base record is then the grid's 18-byte range record.
    const std::vector<uint8_t> bytes =
        Bytes().U32(101).U32(2).U32(2).U32(1).U32(105).Range(2, 3, 3, 4).U32(5).b;
    CTestTaker taker(*grid);
    helper.ReadObjects(bytes.data(), bytes.size(), creator, taker, 4, 2);
    ASSERT_EQ(taker.taken.size(), 1u);
    EXPECT_EQ(taker.taken[0], std::make_pair(CGXRange(4, 3, 5, 4), 5u));
}

TEST_F(ClipboardHelperTest, MalformedRecordsEndThePasteWithTheirMessage)
{
    const Bytes head = Bytes().U32(102).Wide("Quintrel Zentry Normal Clipboard Data").U32(1).U32(1);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"other tag", Bytes().U32(102).Wide("Quintrel Zentry Covered Cells Clipboard Data").U32(1).U32(1).U32(0).b,
         CClipboardHelper::kUnrecognized},
        {"version 100", Bytes().U32(100).U32(1).U32(1).U32(0).b, CClipboardHelper::kIncompatible},
        {"version 103", Bytes().U32(103).b, CClipboardHelper::kIncompatible},
        {"unknown type", Bytes(head).U32(1).TaggedObject(999, 1, 1, 0).b, CClipboardHelper::kUnrecognized},
        {"cut object", Bytes(head).U32(1).U32(105).Byte(12).b, CClipboardHelper::kInvalid},
        {"count beyond the bytes", Bytes(head).U32(0x40000000).U32(105).b, CClipboardHelper::kInvalid},
        {"truncated header", Bytes().U32(102).Byte(0xFF).b, CClipboardHelper::kInvalid},
        {"off the grid", Bytes(head).U32(1).TaggedObject(105, 1, 1, 0).b, CClipboardHelper::kDoesNotFit},
    };
    for (const Case& c : cases)
        // The last case pastes at row 20: a two-row object leaves the grid.
        EXPECT_EQ(PasteError(c.bytes, std::string(c.what) == "off the grid" ? 20 : 5), c.message) << c.what;
}

TEST_F(ClipboardHelperTest, CoveredCellsRecordAndItsPasteCutAtTheBottomEdge)
{
    grid->SetCoveredCellsRowCol(2, 2, 3, 3);
    grid->SetCoveredCellsRowCol(3, 5, 4, 6);
    grid->SetCoveredCellsRowCol(9, 9, 9, 10);
    QMimeData data;
    ASSERT_TRUE(helper.WriteCoveredCells(data, CGXRange(1, 1, 5, 8), *grid));
    const QByteArray stored = data.data(CClipboardHelper::CoveredCellsFormat());
    const std::vector<uint8_t> bytes(stored.begin(), stored.end());
    EXPECT_EQ(bytes, Bytes()
                         .U32(102)
                         .Wide("Quintrel Zentry Covered Cells Clipboard Data")
                         .Range(1, 1, 5, 8)
                         .U32(2)
                         .Range(2, 2, 3, 3)
                         .Range(3, 5, 4, 6)
                         .b);
    uint32_t version = 0;
    CGXRange source;
    ASSERT_TRUE(CClipboardHelper::ReadCoveredCellsHeader(bytes.data(), bytes.size(), version, source));
    EXPECT_EQ(version, 102u);
    EXPECT_EQ(source, CGXRange(1, 1, 5, 8));

    // Pasted with its top-left at row 19: the second block is cut to row 20.
    CClipboardHelper::ReadCoveredCells(bytes.data(), bytes.size(), *grid, CGXRange(18, 1));
    CGXRange covered;
    ASSERT_TRUE(grid->GetCoveredCellsRowCol(19, 2, covered));
    EXPECT_EQ(covered, CGXRange(19, 2, 20, 3));
    ASSERT_TRUE(grid->GetCoveredCellsRowCol(20, 5, covered));
    EXPECT_EQ(covered, CGXRange(20, 5, 20, 6));

    // Version 0: nothing; a block count beyond the bytes changes nothing.
    const std::vector<uint8_t> none = Bytes().U32(0).b;
    EXPECT_FALSE(CClipboardHelper::ReadCoveredCellsHeader(none.data(), none.size(), version, source));
    const auto before = grid->GetParam()->GetCoveredCells();
    CClipboardHelper::ReadCoveredCells(none.data(), none.size(), *grid, CGXRange(1, 1));
    const std::vector<uint8_t> huge = Bytes().U32(101).Range(1, 1, 2, 2).U32(1000).Range(1, 1, 2, 2).b;
    EXPECT_THROW(CClipboardHelper::ReadCoveredCells(huge.data(), huge.size(), *grid, CGXRange(1, 1)),
                 CClipboardHelper::XClipboardPasteError);
    EXPECT_EQ(grid->GetParam()->GetCoveredCells(), before);

    // Nothing covered in the range: nothing worth offering.
    QMimeData empty;
    EXPECT_FALSE(helper.WriteCoveredCells(empty, CGXRange(12, 1, 14, 4), *grid));
}
}
