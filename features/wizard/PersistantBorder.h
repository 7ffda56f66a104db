#pragma once
// One border of a layout cell style ("<Border>" inside a style), or a named
// border style ("<BorderStyle>", a child of the top element) that borders
// refer to by its "Id". A border that does not load validly keeps the unset
// pen and draws nothing.

#include <cstdint>
#include <string>

#include "features/wizard/PersistantItem.h"

namespace nsWorkbookWiz
{
class CPersistantBorder : public CPersistantItem
{
public:
    // Pen styles: the line styles 0 (solid) to 5 (none), and unset.
    static constexpr uint8_t kPenUnset = 7;
    static constexpr uint8_t kPenNone = 5;

    CPersistantBorder(const CPersistableDetails& details, bool named);

    std::wstring GetPersistName() const override { return L"<BorderStyle>"; }
    void Load(const CPersistableDetails& details) override;

    const std::wstring& GetId() const noexcept { return m_id; }
    // 0 left, 1 right, 2 top, 3 bottom.
    int32_t GetSide() const noexcept { return m_side; }
    uint8_t GetPenStyle() const noexcept { return m_penStyle; }
    uint16_t GetPenWidth() const noexcept { return m_penWidth; }
    uint32_t GetPenColour() const noexcept { return m_penColour; }
    bool IsNamed() const noexcept { return m_named; }
    bool IsValid() const noexcept { return m_valid; }

private:
    std::wstring m_id;
    int32_t m_side = 0;
    uint8_t m_penStyle = kPenUnset;
    uint16_t m_penWidth = 1;
    uint32_t m_penColour = 0;
    bool m_named;
    bool m_valid = false;
};
}
