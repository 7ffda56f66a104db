#include "grid/views/ScrollBarAttribute.h"

#include "grid/interests/ScrollInterestRegistry.h"
#include "platform/gridmodel/GXStyle.h"

std::unique_ptr<gridmodel::CGXAbstractUserAttribute> CScrollBarAttribute::Clone() const
{
    return std::make_unique<CScrollBarAttribute>(*this);
}

std::wstring CScrollBarAttribute::GetValue() const { return std::to_wstring(m_host); }

CScrollBarCtrlWnd* CScrollBarAttribute::FindHost(const gridmodel::CGXStyle& style)
{
    const auto* attribute = dynamic_cast<const CScrollBarAttribute*>(style.GetUserAttribute(kUserAttributeId));
    if (!attribute || attribute->m_host == 0)
        return nullptr;
    return GetScrollInterestRegistry().FindHost(attribute->m_host);
}

void CScrollBarAttribute::Register()
{
    RegisterClass(kClassName, [] { return std::make_unique<CScrollBarAttribute>(); });
}
