// What each kind of field item writes into the cells of a price block: live
// prices and details through the block's interest collector, fixed text, and
// the collapse buttons with the macros they run.

#include "features/wizard/FieldItemKindRegistry.h"

#include "app/shell/ZentryDoc.h"
#include "features/macros/ExpandAll.h"
#include "features/macros/ExpandGrid.h"
#include "features/macros/Macro.h"
#include "features/macros/MacroManager.h"
#include "features/macros/PictureMacros.h"
#include "features/wizard/InterestCollector.h"
#include "grid/views/GridDispPicture.h"
#include "grid/views/PictureFormatter.h"
#include "grid/views/ZentryPictureReg.h"
#include "grid/workbook/GridSheet.h"
#include "platform/gridmodel/GXGridCore.h"

namespace nsWorkbookWiz
{
namespace
{
constexpr uint32_t kAlignHorizontal = 256;
constexpr uint32_t kAlignVertical = 0x100000;
constexpr uint32_t kRatioFlags = 0x10000;
constexpr const wchar_t* kCollapseGridMacro = L"WizGenerated - CollapseGrid ";
constexpr const wchar_t* kCollapseAllMacro = L"WizGenerated - CollapseAll";

// The generated macro of that name, made with the step when the manager has
// no macro of exactly that name. A name taken in another letter case keeps
// the macro that has it.
ZqMacro::CMacroRef::NamedMacroPtr FindOrMakeMacro(ZqMacro::CMacroManager& manager, const std::wstring& name,
                                                  std::unique_ptr<ZqMacro::CAction> step)
{
    ZqMacro::CMacroRef::NamedMacroPtr found = manager.Lookup(name);
    if (!found || found->GetName() != name)
    {
        auto macro = std::make_unique<ZqMacro::CMacro>();
        macro->InsertStep(0, std::move(step));
        manager.Add(name, std::move(macro));
        found = manager.Lookup(name);
    }
    return found;
}

// A collapse button at the cell: the picture of the document's registry,
// placed on the grid's sheet, running the named macro. Nothing without a
// document or picture.
void MakeCollapseButton(gridmodel::CGXGridCore& grid, CInterestCollector& collector, gridmodel::ROWCOL row,
                        gridmodel::ROWCOL col, int32_t pictureId, bool formatted, const std::wstring& macroName,
                        const std::function<std::unique_ptr<ZqMacro::CAction>()>& makeStep)
{
    CZentryDoc* document = collector.GetDocument();
    if (!document)
        return;
    auto* pictures = dynamic_cast<CZentryPictureReg*>(&document->GetPictures());
    const CZentryPictureReg::PicturePtr picture = pictures ? pictures->Lookup(pictureId) : nullptr;
    if (!picture)
        return;
    auto* manager = dynamic_cast<ZqMacro::CMacroManager*>(&document->GetMacros());
    auto button = std::make_unique<CGridDispPicture>(
        pictures, dynamic_cast<IPictureMacroCollection*>(&document->GetMacros()), &grid, row, col, picture);
    if (formatted)
    {
        button->GetFormatters().Clear();
        button->GetFormatters().Add(std::make_unique<CPictureAlignFormatter>(kAlignHorizontal, kAlignVertical));
        button->GetFormatters().Add(std::make_unique<CPictureRatioFormatter>(kRatioFlags));
    }
    // Every button's column takes the picture's width, its row at least the
    // picture's height.
    int width = 0;
    int height = 0;
    if (picture->GetSizeInPixels(nullptr, width, height))
    {
        grid.SetColWidth(col, col, width);
        if (grid.GetRowHeight(row) < height)
            grid.SetRowHeight(row, row, height);
    }
    CGridDispPicture* placed = button.get();
    CGridSheet* sheet = CInterestCollector::FindSheet(document, grid);
    if (!sheet)
        return;
    sheet->AddDispObj(std::move(button));
    if (!manager)
        return;
    if (ZqMacro::CMacroRef::NamedMacroPtr macro = FindOrMakeMacro(*manager, macroName, makeStep()))
        placed->SetMacro(std::make_shared<ZqMacro::CPictureMacro>(std::move(macro)));
}
}

void CPersistantInterestFieldItem::Apply(gridmodel::CGXGridCore& grid, CInterestCollector& collector,
                                         const CInstLocator& locator, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                                         gridmodel::ROWCOL rows) const
{
    // An item without a field number writes its style only.
    if (!m_hasFieldNumber)
        return;
    collector.AddField(grid, locator, m_kind, m_fieldNumber, m_sequenceItemMask,
                       CInterestCollector::Options{m_mergeOwnWithTradable != 0, m_partialOwnColouring != 0,
                                                   m_excludeOwn != 0},
                       row, rows, col);
}

void CPersistantTextFieldItem::Apply(gridmodel::CGXGridCore& grid, CInterestCollector&, const CInstLocator&,
                                     gridmodel::ROWCOL row, gridmodel::ROWCOL col, gridmodel::ROWCOL) const
{
    gridmodel::CGXStyle style;
    style.SetValue(m_text);
    grid.SetStyleRange(gridmodel::CGXRange(row, col), &style, gridmodel::modifyOverride);
}

void CPersistantCollapseFieldItem::Apply(gridmodel::CGXGridCore& grid, CInterestCollector& collector,
                                         const CInstLocator&, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                                         gridmodel::ROWCOL rows) const
{
    // The button's cells lose any border and frame of their own.
    gridmodel::CGXStyle borders;
    const gridmodel::CGXPen pen;
    for (const gridmodel::GXBorderType border :
         {gridmodel::borderLeft, gridmodel::borderRight, gridmodel::borderTop, gridmodel::borderBottom})
        borders.SetBorders(border, pen);
    borders.SetDraw3dFrame(gridmodel::GX3dFrame{});
    grid.SetStyleRange(gridmodel::CGXRange(row, col, row + rows, col), &borders, gridmodel::modifyExclude);

    const uint32_t count = GetRowsToCollapse(rows);
    if (count == 0)
        return;
    MakeCollapseButton(grid, collector, row, col, m_pictureId, true, kCollapseGridMacro + std::to_wstring(count),
                       [count] {
                           return std::make_unique<ZqMacroActions::CExpandGrid::CAction>(
                               1, static_cast<int32_t>(count), true, false, true);
                       });
}

void CPersistentCollapseAllFieldItem::Apply(gridmodel::CGXGridCore& grid, CInterestCollector& collector,
                                            const CInstLocator&, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                                            gridmodel::ROWCOL) const
{
    MakeCollapseButton(grid, collector, row, col, m_pictureId, false, kCollapseAllMacro,
                       [] { return std::make_unique<ZqMacroActions::CExpandAll::CAction>(); });
}
}
