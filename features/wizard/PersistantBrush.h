#pragma once
// The brush of a layout cell style ("<Brush>"): solid (style 0) or hatched
// (style 2) with a hatch index, a colour and a background colour; solid
// white by default.

#include <cstdint>
#include <string>

#include "features/wizard/PersistantItem.h"

namespace nsWorkbookWiz
{
class CPersistantBrush : public CPersistantItem
{
public:
    static constexpr uint8_t kSolid = 0;
    static constexpr uint8_t kHatched = 2;
    static constexpr uint8_t kDiagonalCross = 5;

    explicit CPersistantBrush(const CPersistableDetails& details);

    std::wstring GetPersistName() const override { return L"<Brush>"; }
    void Load(const CPersistableDetails& details) override;

    uint8_t GetStyle() const noexcept { return m_style; }
    uint8_t GetHatch() const noexcept { return m_hatch; }
    uint32_t GetColour() const noexcept { return m_colour; }
    uint32_t GetBackColour() const noexcept { return m_backColour; }

private:
    uint8_t m_style = kSolid;
    uint8_t m_hatch = 0;
    uint32_t m_colour = 0xFFFFFF;
    uint32_t m_backColour = 0xFFFFFF;
};
}
