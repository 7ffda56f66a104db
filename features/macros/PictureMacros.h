#pragma once
// The workbook's macros as picture objects see them: a macro found by name
// in the macro manager, run on the picture's grid and told of the picture's
// life events (the macro manager finds and chooses them). The grid a macro runs on finds the
// picture objects of the grid's sheet, so a step can set a picture's frame
// (1 while the rows or columns it toggles are hidden).

#include <memory>
#include <string>

#include "features/macros/MacroGridCore.h"
#include "features/macros/MacroRef.h"
#include "grid/views/PictureMacro.h"

namespace ZqMacro
{
// A macro grid over a grid core that finds the picture objects of the sheet
// the grid shows.
class CPictureMacroGrid : public CMacroGridCore
{
public:
    using CMacroGridCore::CMacroGridCore;
    ~CPictureMacroGrid() override;

    IMacroPicture* FindPicture(int32_t row, int32_t column) override;

private:
    std::unique_ptr<IMacroPicture> m_picture;
};

class CPictureMacro : public IPictureMacro
{
public:
    explicit CPictureMacro(CMacroRef::NamedMacroPtr named) : m_reference(std::move(named)) {}

    // Empty once the macro has been deleted from its manager.
    std::wstring GetName() const override { return m_reference.GetName(); }
    void Run(gridmodel::CGXGridCore& grid, int32_t column, int32_t row) override;
    void NotifyGridEvent(gridmodel::CGXGridCore& grid, int32_t column, int32_t row, PictureMacroEvent event) override;

    const CMacroRef& GetReference() const noexcept { return m_reference; }

private:
    CMacroRef m_reference;
};
}
