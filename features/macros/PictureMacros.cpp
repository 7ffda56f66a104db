#include "features/macros/PictureMacros.h"

#include "features/macros/MacroManager.h"
#include "grid/views/GridDispPicture.h"
#include "grid/views/TradingGridWindow.h"
#include "grid/workbook/GridSheet.h"
#include "platform/gridmodel/GXGridCore.h"

namespace ZqMacro
{
namespace
{
// A picture object's state as a step sets it: frame 1 while hidden.
class CPictureFrameState : public IMacroPicture
{
public:
    explicit CPictureFrameState(CGridDispPicture& picture) : m_picture(picture) {}
    void SetState(bool hidden) override { m_picture.SetFrame(hidden ? 1 : 0); }

private:
    CGridDispPicture& m_picture;
};
}

CPictureMacroGrid::~CPictureMacroGrid() = default;

IMacroPicture* CPictureMacroGrid::FindPicture(int32_t row, int32_t column)
{
    m_picture.reset();
    const auto* window = dynamic_cast<const ITradingGridWindow*>(&GetCore());
    CGridSheet* sheet = window ? window->GetSheet() : nullptr;
    if (!sheet || row < 0 || column < 0)
        return nullptr;
    auto* picture = dynamic_cast<CGridDispPicture*>(
        sheet->GetDispObjAt(static_cast<gridmodel::ROWCOL>(row), static_cast<gridmodel::ROWCOL>(column)));
    if (!picture)
        return nullptr;
    m_picture = std::make_unique<CPictureFrameState>(*picture);
    return m_picture.get();
}

void CPictureMacro::Run(gridmodel::CGXGridCore& grid, int32_t column, int32_t row)
{
    CPictureMacroGrid macroGrid(grid);
    m_reference.Run(&macroGrid, column, row);
}

void CPictureMacro::NotifyGridEvent(gridmodel::CGXGridCore& grid, int32_t column, int32_t row,
                                    PictureMacroEvent event)
{
    CPictureMacroGrid macroGrid(grid);
    m_reference.NotifyGridEvent(macroGrid, column, row, static_cast<MacroGridEvent>(event));
}

std::shared_ptr<IPictureMacro> CMacroManager::FindMacro(const std::wstring& name) const
{
    if (name.empty())
        return nullptr;
    CMacroRef::NamedMacroPtr named = Lookup(name);
    return named ? std::make_shared<CPictureMacro>(std::move(named)) : nullptr;
}

bool CMacroManager::ChooseMacro(QWidget* parent, std::shared_ptr<IPictureMacro>& macro)
{
    CMacroRef reference;
    if (const auto* current = dynamic_cast<const CPictureMacro*>(macro.get()))
        reference = current->GetReference();
    if (!ChooseMacro(parent, reference))
        return false;
    macro = reference.Get() ? std::make_shared<CPictureMacro>(reference.Get()) : nullptr;
    return true;
}
}
