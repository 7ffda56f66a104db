#include "features/macros/ExpandAll.h"

#include "features/macros/MacroGrid.h"

namespace ZqMacroActions
{
std::unique_ptr<ZqMacro::CAction> CExpandAll::CreateAction() const { return std::make_unique<CAction>(); }

std::unique_ptr<ZqMacro::CAction> CExpandAll::ReadAction(kx::CBitBucket&, const CSerializationContext&) const
{
    return std::make_unique<CAction>();
}

void CExpandAll::CAction::Execute(ZqMacro::IMacroGrid& grid, int32_t, int32_t)
{
    grid.PostToSplitterView(kToggleMessage, 0);
}
}
