// Trading objects inserted together: stacked down or across from the
// starting cell, all placed or none.
#include <gtest/gtest.h>

#include "grid/interests/InterestContext.h"
#include "grid/views/GridDispObjMapper.h"
#include "grid/workbook/CreateInterestCollection.h"
#include "platform/gui/GXGridView.h"
#include "tests/grid/GridTesting.h"
#include "tests/support/FakeWorkbookServices.h"
#include "tests/support/gui/GuiTest.h"

namespace create_interest_collection_test
{
using gridmodel::CGXRange;
using gridmodel::ROWCOL;

// Makes rows x cols test objects; the row limit is what the template would
// give a longer object.
class CFakeTemplate : public ITradingObjectTemplate
{
public:
    CFakeTemplate(ROWCOL rows, ROWCOL cols, bool orientation, ROWCOL rowLimit)
        : m_rows(rows), m_cols(cols), m_orientation(orientation), m_rowLimit(rowLimit)
    {
    }
    uint32_t GetTypeId() const override { return kPricesInterestId; }
    bool GetOrientation() const override { return m_orientation; }
    ROWCOL GetRowLimit() const override { return m_rowLimit; }
    std::unique_ptr<CGridDispObj> CreateObject(gui::CGXGridView& grid, ROWCOL row, ROWCOL col,
                                               CInterestContext&) const override
    {
        auto object = std::make_unique<gridtest::TestObject>(m_rows, m_cols);
        object->SetGrid(&grid);
        object->SetTopLeft(row, col);
        return object;
    }

private:
    ROWCOL m_rows;
    ROWCOL m_cols;
    bool m_orientation;
    ROWCOL m_rowLimit;
};

// The properties dialog as a test answers it: three templates, then OK
// with the across box as given.
class CFakeEditInterestDialog : public IEditInterestDialogRunner
{
public:
    bool Run(Accounts::CAccountList*, IInstrumentSourceRegistry&, uint32_t templateId, uint32_t typeId,
             CCreateInterestCollection& collection, gui::CGXGridView&) override
    {
        seen = {templateId, typeId};
        for (int i = 0; i < 3; ++i)
            collection.Append(std::make_unique<CFakeTemplate>(3, 2, true, 5));
        try
        {
            return collection.CreateObjects(across);
        }
        catch (const CGridDispObj::XRangeOffGrid& error)
        {
            offGrid = error.GetRange();
            return false;
        }
    }
    bool across = false;
    std::pair<uint32_t, uint32_t> seen;
    CGXRange offGrid;
};

struct CreateInterestCollectionTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    gui::CGXGridView grid;
    CGridDispObjMapper mapper;
    testsupport::FakeSources sources;
    CInterestContext context{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    CFakeEditInterestDialog dialog;
    IEditInterestDialogRunner* previous = nullptr;

    void SetUp() override
    {
        grid.SetRowCount(20);
        grid.SetColCount(10);
        mapper.SetGrid(&grid);
        grid.EmptyUndoRedoLists();
        previous = SetEditInterestDialogRunner(&dialog);
    }
    void TearDown() override { SetEditInterestDialogRunner(previous); }

    std::vector<CGXRange> Placed() const
    {
        std::vector<CGXRange> ranges;
        for (const auto& object : mapper.GetObjects())
            ranges.push_back(object.second->GetRange());
        return ranges;
    }
};

TEST_F(CreateInterestCollectionTest, TemplatesStackDownOrAcross)
{
    struct Case
    {
        bool across;
        ROWCOL startCol;
        std::vector<CGXRange> expected;
    };
    const Case cases[] = {
        {false, 2, {CGXRange(5, 2, 7, 3), CGXRange(8, 2, 10, 3), CGXRange(11, 2, 13, 3)}},
        {true, 2, {CGXRange(5, 2, 7, 3), CGXRange(5, 4, 7, 5), CGXRange(5, 6, 7, 7)}},
    };
    for (const Case& c : cases)
    {
        mapper.RemoveObjectsInRanges({CGXRange::Table()});
        dialog.across = c.across;
        CCreateInterestCollection collection(context, sources, mapper, 5, c.startCol, grid);
        EXPECT_TRUE(collection.EditAndCreate(105));
        EXPECT_EQ(dialog.seen, std::make_pair(113u, 105u));
        EXPECT_EQ(Placed(), c.expected) << c.across;
    }
}

TEST_F(CreateInterestCollectionTest, RowLimitSpacesTemplatesWithoutOrientation)
{
    CCreateInterestCollection collection(context, sources, mapper, 1, 1, grid);
    collection.Append(std::make_unique<CFakeTemplate>(2, 1, false, 4));
    collection.Append(std::make_unique<CFakeTemplate>(2, 1, false, 4));
    ASSERT_TRUE(collection.CreateObjects(false));
    EXPECT_EQ(Placed(), (std::vector<CGXRange>{CGXRange(1, 1, 2, 1), CGXRange(6, 1, 7, 1)}));
}

TEST_F(CreateInterestCollectionTest, NothingPlacedWhenTheSecondLiesOffTheGrid)
{
    struct Case
    {
        bool across;
        ROWCOL row;
        ROWCOL col;
        uint32_t typeId;
        CGXRange offGrid;
    };
    // The second of three objects passes the last row (20) or column (10).
    const Case cases[] = {{false, 16, 1, 103, CGXRange(19, 1, 21, 2)}, {true, 1, 8, 109, CGXRange(1, 10, 3, 11)}};
    for (const Case& c : cases)
    {
        dialog.across = c.across;
        CCreateInterestCollection collection(context, sources, mapper, c.row, c.col, grid);
        EXPECT_FALSE(collection.EditAndCreate(c.typeId));
        EXPECT_EQ(dialog.offGrid, c.offGrid);
        EXPECT_TRUE(Placed().empty());
        EXPECT_EQ(grid.GetParam()->GetUndoList().size(), 0u);
    }
}

TEST_F(CreateInterestCollectionTest, TemplateListAndDialogTemplates)
{
    CCreateInterestCollection collection(context, sources, mapper, 1, 1, grid);
    collection.Append(std::make_unique<CFakeTemplate>(1, 1, true, 1));
    EXPECT_NE(collection.GetAt(0), nullptr);
    EXPECT_EQ(collection.GetAt(1), nullptr);
    EXPECT_FALSE(collection.RemoveAt(1));
    EXPECT_TRUE(collection.RemoveAt(0));
    EXPECT_EQ(collection.GetCount(), 0u);
    const std::pair<uint32_t, uint32_t> templates[] = {{103, 114}, {105, 113}, {110, 113}, {107, 239},
                                                       {109, 239}, {112, 239}, {111, 0}};
    for (const auto& [type, dialogTemplate] : templates)
        EXPECT_EQ(CCreateInterestCollection::GetDialogTemplateId(type), dialogTemplate) << type;
    // Without a dialog nothing opens.
    SetEditInterestDialogRunner(nullptr);
    EXPECT_FALSE(collection.EditAndCreate(105));
}
}
