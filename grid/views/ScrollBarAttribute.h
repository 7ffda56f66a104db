#pragma once
// The user attribute through which a scroll-bar strip cell names the host
// window of its scrolling object. It holds the host's number in the scroll
// registry, never a pointer, so a cell that outlives its host (a copied or
// saved cell, a destroyed object) finds nothing. Saved without content: a
// loaded attribute names no host.

#include <cstdint>

#include "platform/gridmodel/GXAbstractUserAttribute.h"

class CScrollBarCtrlWnd;

namespace gridmodel
{
class CGXStyle;
}

class CScrollBarAttribute : public gridmodel::CGXAbstractUserAttribute
{
public:
    static constexpr const char* kClassName = "CScrollBarAttribute";
    static constexpr uint16_t kUserAttributeId = 107;

    CScrollBarAttribute() = default;
    explicit CScrollBarAttribute(uint32_t hostHandle) : m_host(hostHandle) {}

    std::unique_ptr<CGXAbstractUserAttribute> Clone() const override;
    std::string GetClassName() const override { return kClassName; }
    // The host's number, printed as an unsigned decimal.
    std::wstring GetValue() const override;
    // Changes nothing.
    CGXAbstractUserAttribute& SetValue(const std::wstring&) override { return *this; }
    // Writes and reads nothing.
    void Serialize(platform::Archive&) override {}

    uint32_t GetHostHandle() const noexcept { return m_host; }
    // The live host the style's attribute names, or null.
    static CScrollBarCtrlWnd* FindHost(const gridmodel::CGXStyle& style);

    static void Register();

private:
    uint32_t m_host = 0;
};
