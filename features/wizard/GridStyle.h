#pragma once
// The five cell style presets of a price sheet: 0 "Grid Background" (merged
// into the grid's standard style), 1 "Detail Area" (the field items), 2 "Row
// Headers", 3 "Column Headers" (the field headers and the corner fields of a
// split sheet) and 4, a hatched interior the builder does not use. The border
// pen that draws the header presets' borders is not stored, and assignment
// keeps the target's own.

#include <cstddef>
#include <vector>

#include "platform/gridmodel/GXStyle.h"

namespace platform
{
class Archive;
}
namespace gridmodel
{
class CGXGridCore;
}

namespace nsWorkbookWiz::nsDisplayOptions
{
class CGridStyle
{
public:
    enum EPreset : size_t
    {
        kGridBackground = 0,
        kDetailArea = 1,
        kRowHeaders = 2,
        kColumnHeaders = 3,
        kHatched = 4,
    };
    static constexpr size_t kPresetCount = 5;

    CGridStyle();
    CGridStyle(const CGridStyle&) = default;
    CGridStyle& operator=(const CGridStyle& other);
    virtual ~CGridStyle() = default;

    size_t GetPresetCount() const noexcept { return m_presets.size(); }
    // The preset at the index; another index throws std::out_of_range.
    gridmodel::CGXStyle& GetPreset(size_t index) { return m_presets.at(index); }
    const gridmodel::CGXStyle& GetPreset(size_t index) const { return m_presets.at(index); }
    const gridmodel::CGXPen& GetBorderPen() const noexcept { return m_borderPen; }
    // Lays the preset over the style (its attributes override the style's).
    void ApplyStyle(size_t index, gridmodel::CGXStyle& style) const;
    // Merges preset 0 into the grid's standard style, with text wrapping
    // off, and hands the grid its changed styles.
    void ApplyBaseStyle(gridmodel::CGXGridCore& grid) const;

    // The record "PSWGridStyle" version 1: the preset count (5), then each
    // preset in the grid model's stored style form. Reading replaces the
    // presets with every stored one, however many; a count larger than the
    // bytes that remain can hold is refused with the bad-schema error.
    void Serialize(platform::Archive& archive);

private:
    std::vector<gridmodel::CGXStyle> m_presets;
    gridmodel::CGXPen m_borderPen{gridmodel::CGXPen::solidLine, 1, 0};
};
}
