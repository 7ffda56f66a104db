#include "features/macros/MacroRef.h"

namespace ZqMacro
{
std::wstring CMacroRef::GetName() const
{
    return m_named && m_named->GetMacro() ? m_named->GetName() : std::wstring();
}

void CMacroRef::Run(IMacroGrid* grid, int32_t column, int32_t row) const
{
    if (m_named && m_named->GetMacro())
        m_named->GetMacro()->Run(grid, column, row);
}

void CMacroRef::NotifyGridEvent(IMacroGrid& grid, int32_t column, int32_t row, MacroGridEvent event) const
{
    if (m_named && m_named->GetMacro())
        m_named->GetMacro()->NotifyGridEvent(grid, column, row, event);
}
}
