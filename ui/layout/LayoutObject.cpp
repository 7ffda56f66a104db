#include "ui/layout/LayoutObject.h"

namespace Layout
{
bool CShowWindow::Visit(platform::IWindow* window)
{
    if (window)
        window->ShowWindow(m_show);
    return true;
}

bool CEnableWindow::Visit(platform::IWindow* window)
{
    if (window)
        window->EnableWindow(m_enable);
    return true;
}

uint32_t CObject::GetMinimumWidth(const CLayoutContext& context, uint32_t) const
{
    return GetHorizontal(context).minimum;
}

uint32_t CObject::GetMinimumHeight(const CLayoutContext& context, uint32_t) const
{
    return GetVertical(context).minimum;
}
}
