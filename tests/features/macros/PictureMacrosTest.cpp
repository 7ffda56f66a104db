// Picture objects running the workbook's macros: found by name, run on the
// picture's sheet, and the expand-grid step setting the picture's frame
// when the sheet hears that a macro ran.

#include "features/macros/ExpandGrid.h"
#include "features/macros/Macro.h"
#include "features/macros/MacroManager.h"
#include "features/macros/PictureMacros.h"
#include "grid/views/GridDispPicture.h"
#include "grid/views/TradingGridWindow.h"
#include "grid/views/ZentryPictureReg.h"
#include "grid/workbook/GridSheet.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXGridParam.h"

#include <gtest/gtest.h>
#include "features/macros/ActionTypeRegistry.h"

namespace
{
// A grid core showing a sheet.
class CPictureMacroSheetGrid : public gridmodel::CGXGridCore, public ITradingGridWindow
{
public:
    explicit CPictureMacroSheetGrid(CGridSheet& shown) : sheet(shown)
    {
        SetParam(&sheet.GetParam(), false);
        SetRowCount(10, gridmodel::kUpdateNone);
        SetColCount(5, gridmodel::kUpdateNone);
        sheet.AttachGrid(this);
    }
    ~CPictureMacroSheetGrid() override { sheet.AttachGrid(nullptr); }
    CGridSheet* GetSheet() const override { return &sheet; }
    gridmodel::ROWCOL GetLastVisibleRow() const override { return 10; }
    gridmodel::ROWCOL GetLastVisibleCol() const override { return 5; }
    bool IsDocumentModified() const override { return false; }
    void SetDocumentModified(bool) override {}
    void PostRecalcSheet(bool) override {}

    CGridSheet& sheet;
};

struct PictureMacros : ::testing::Test
{
    PictureMacros()
    {
        auto macro = std::make_unique<ZqMacro::CMacro>();
        macro->InsertStep(0, std::make_unique<ZqMacroActions::CExpandGrid::CAction>());
        manager.Add(L"Toggle", std::move(macro));
    }

    ZqMacro::CActionTypeRegistry types;
    ZqMacro::CMacroManager manager{types, [] {}};
    IPictureMacroCollection& macros = manager;
    CZentryPictureReg registry;
    CGridSheet sheet{0};
    CPictureMacroSheetGrid grid{sheet};
};
}

// A workbook document holds its macros as its macro set; the grid view, the
// object factory and the wizard find the pictures' collection in that set.
TEST_F(PictureMacros, TheWorkbooksMacroSetIsThePicturesCollection)
{
    IMacroSet& set = manager;
    auto* collection = dynamic_cast<IPictureMacroCollection*>(&set);
    ASSERT_NE(collection, nullptr);
    CGridDispPicture picture(&registry, collection, &grid, 2, 2, registry.Create(L"p", 2));
    ASSERT_EQ(picture.GetMacros(), collection);
    picture.SetMacro(collection->FindMacro(L"Toggle"));
    ASSERT_NE(picture.GetMacro(), nullptr);
    EXPECT_EQ(picture.GetMacroName(), L"Toggle");
}

TEST_F(PictureMacros, FoundByNameAndGoneWhenDeleted)
{
    auto macro = macros.FindMacro(L"toggle");
    ASSERT_NE(macro, nullptr);
    EXPECT_EQ(macro->GetName(), L"Toggle");
    EXPECT_EQ(macros.FindMacro(L"Missing"), nullptr);
    EXPECT_EQ(macros.FindMacro(L""), nullptr);
    ASSERT_TRUE(manager.Remove(L"Toggle"));
    EXPECT_EQ(macro->GetName(), L"");
    macro->Run(grid, 2, 2);
    EXPECT_FALSE(grid.IsRowHidden(3));
}

TEST_F(PictureMacros, ARunTogglesRowsAndTheRefreshSetsThePicturesFrame)
{
    auto object = std::make_unique<CGridDispPicture>(&registry, &macros, &grid, 2, 2, registry.Create(L"p", 2));
    CGridDispPicture& picture = *object;
    sheet.AddDispObj(std::move(object));
    picture.SetMacro(macros.FindMacro(L"Toggle"));
    picture.GetMacro()->Run(grid, 2, 2);
    EXPECT_TRUE(grid.IsRowHidden(3));
    picture.Refresh();
    EXPECT_EQ(picture.GetFrame(), 1);
    picture.GetMacro()->Run(grid, 2, 2);
    EXPECT_FALSE(grid.IsRowHidden(3));
    picture.Refresh();
    EXPECT_EQ(picture.GetFrame(), 0);
}
