#pragma once
// The user attribute (id 16961) through which trading objects colour price
// cells: a text colour, a background colour, whether each is used, and a
// hashed-out marking. It is never stored with a style (its record is empty)
// and its value text describes it.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gridmodel/GXAbstractUserAttribute.h"

namespace gridmodel
{
class CGXStyle;
}

class CGXPriceColourAttribute : public gridmodel::CGXAbstractUserAttribute
{
public:
    static constexpr uint16_t kUserAttributeId = 16961;
    static constexpr const char* kClassName = "CGXPriceColourAttribute";

    CGXPriceColourAttribute() = default;
    CGXPriceColourAttribute(uint32_t textColour, uint32_t backgroundColour, bool useTextColour,
                            bool useBackgroundColour, bool hashedOut);

    // The same colours and flags; the clone repaints its background when it
    // uses a background colour.
    std::unique_ptr<gridmodel::CGXAbstractUserAttribute> Clone() const override;
    std::string GetClassName() const override { return kClassName; }
    // The description: the colours used and the marking, or "No colours".
    std::wstring GetValue() const override;
    // The text is ignored.
    gridmodel::CGXAbstractUserAttribute& SetValue(const std::wstring&) override { return *this; }
    void Serialize(platform::Archive&) override {}
    // Equal colours and flags.
    bool IsEqual(const gridmodel::CGXAbstractUserAttribute& other) const override;

    uint32_t GetTextColour() const noexcept { return m_textColour; }
    uint32_t GetBackgroundColour() const noexcept { return m_backgroundColour; }
    bool UsesTextColour() const noexcept { return m_useTextColour; }
    bool UsesBackgroundColour() const noexcept { return m_useBackgroundColour; }
    bool IsHashedOut() const noexcept { return m_hashedOut; }

    // Whether a price control must repaint the cell's background: set from
    // the use of the background colour, recomputed by Apply.
    bool GetEraseBackground() const noexcept { return m_eraseBackground; }
    // Colours the style: a solid interior of the background colour (no
    // repaint needed when the interior had that colour already), the text
    // colour, and for a hashed-out price a backward-diagonal hatch in the
    // inverse of the interior's colour over it.
    void Apply(gridmodel::CGXStyle& style);

    // The hatch style of hashed-out prices (backward diagonal lines).
    static constexpr uint8_t kHatchBackwardDiagonal = 3;

    // Sets the style's attribute of these colours and flags, as
    // SetUserAttribute with a new attribute does; the attributes are made
    // once for each thread and shared by the styles given them.
    static void Put(gridmodel::CGXStyle& style, uint32_t textColour, uint32_t backgroundColour, bool useTextColour,
                    bool useBackgroundColour, bool hashedOut);
    // The same for colours the price colour settings chose: each is used
    // unless it is kInvalidColour.
    static void PutChosen(gridmodel::CGXStyle& style, uint32_t textColour, uint32_t backgroundColour, bool hashedOut);

    // Registers the class so that styles holding it read back.
    static void Register();

private:
    uint32_t m_textColour = 0;
    uint32_t m_backgroundColour = 0xFFFFFF;
    bool m_useBackgroundColour = false;
    bool m_useTextColour = false;
    bool m_hashedOut = false;
    bool m_eraseBackground = false;
};
