#pragma once
// The cell attribute that marks a grid as a price sheet the wizard built and
// records the cells it covers: stored in cell (0, 0) under user attribute
// 3393. Its text is "Top: t; Left: l; Bottom: b; Right: r".

#include <cstdint>
#include <string>

#include "platform/gridmodel/GXAbstractUserAttribute.h"
#include "platform/gridmodel/GXRange.h"

namespace nsWorkbookWiz
{
class CWizardTopLevelAttribute : public gridmodel::CGXAbstractUserAttribute
{
public:
    static constexpr const char* kClassName = "CWizardTopLevelAttribute";
    static constexpr uint16_t kUserAttributeId = 3393;
    static constexpr int32_t kVersion = 1;

    CWizardTopLevelAttribute() { UpdateText(); }
    CWizardTopLevelAttribute(int32_t top, int32_t left, int32_t bottom, int32_t right);
    CWizardTopLevelAttribute(const CWizardTopLevelAttribute&) = default;
    CWizardTopLevelAttribute& operator=(const CWizardTopLevelAttribute&) = default;

    std::unique_ptr<CGXAbstractUserAttribute> Clone() const override;
    std::string GetClassName() const override { return kClassName; }
    std::wstring GetValue() const override { return m_text; }
    // Keeps the range: the text form cannot set it.
    CGXAbstractUserAttribute& SetValue(const std::wstring&) override { return *this; }
    // Version 1, then top, left, bottom and right; another stored version
    // leaves the range as it was.
    void Serialize(platform::Archive& archive) override;

    void SetRange(int32_t top, int32_t left, int32_t bottom, int32_t right);
    int32_t GetTop() const noexcept { return m_top; }
    int32_t GetLeft() const noexcept { return m_left; }
    int32_t GetBottom() const noexcept { return m_bottom; }
    int32_t GetRight() const noexcept { return m_right; }

    // Registers the class name for reading stored styles.
    static void Register();

private:
    void UpdateText();

    int32_t m_top = 0;
    int32_t m_left = 0;
    int32_t m_bottom = 0;
    int32_t m_right = 0;
    std::wstring m_text;
};
}
