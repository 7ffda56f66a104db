#include "features/wizard/WizardTopLevelAttribute.h"

#include "platform/framework/Archive.h"

namespace nsWorkbookWiz
{
CWizardTopLevelAttribute::CWizardTopLevelAttribute(int32_t top, int32_t left, int32_t bottom, int32_t right)
{
    SetRange(top, left, bottom, right);
}

std::unique_ptr<gridmodel::CGXAbstractUserAttribute> CWizardTopLevelAttribute::Clone() const
{
    return std::make_unique<CWizardTopLevelAttribute>(*this);
}

void CWizardTopLevelAttribute::SetRange(int32_t top, int32_t left, int32_t bottom, int32_t right)
{
    m_top = top;
    m_left = left;
    m_bottom = bottom;
    m_right = right;
    UpdateText();
}

void CWizardTopLevelAttribute::UpdateText()
{
    m_text = L"Top: " + std::to_wstring(m_top) + L"; Left: " + std::to_wstring(m_left) + L"; Bottom: " +
             std::to_wstring(m_bottom) + L"; Right: " + std::to_wstring(m_right);
}

void CWizardTopLevelAttribute::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring())
    {
        archive << kVersion << m_top << m_left << m_bottom << m_right;
        return;
    }
    int32_t version = 0;
    archive >> version;
    if (version == kVersion)
        archive >> m_top >> m_left >> m_bottom >> m_right;
    UpdateText();
}

void CWizardTopLevelAttribute::Register()
{
    RegisterClass(kClassName, [] { return std::make_unique<CWizardTopLevelAttribute>(); });
}
}
