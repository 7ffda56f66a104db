#pragma once
// A cell style of the wizard layout ("<Style>"): an optional font, alignment
// and brush, any number of borders, text and background colours (either may
// be "Transparent") and a 3D frame. A named style is an entry of the sheet
// settings' table, found by its "Id"; an unnamed style (a field item's, the
// invalid-combination style) that carries an "Id" is laid over the named
// style of that Id. Copies are deep.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "features/wizard/PersistantAlignment.h"
#include "features/wizard/PersistantBorder.h"
#include "features/wizard/PersistantBrush.h"
#include "features/wizard/PersistantFont.h"
#include "features/wizard/PersistantItem.h"

namespace gridmodel
{
class CGXStyle;
}

namespace nsWorkbookWiz
{
class CSheetSettings;

class CPersistantStyle : public CPersistantItem
{
public:
    // The colour value that means "no colour given".
    static constexpr uint32_t kNoColour = 0xFFFFFFFF;

    CPersistantStyle(const CPersistableDetails& details, bool named);
    CPersistantStyle(const CPersistantStyle& other);
    CPersistantStyle& operator=(const CPersistantStyle& other);
    ~CPersistantStyle() override;

    std::wstring GetPersistName() const override { return L"<Style>"; }
    void Load(const CPersistableDetails& details) override;

    // Lays this style over a cell style of the grid: the named style of its
    // Id first (an unnamed style only, when the tables are given), then its
    // borders (an Id takes the named border style's pen), font, alignment,
    // brush, text colour, background colour and frame. A transparent text or
    // background colour takes the cell style's own out, so that it inherits;
    // an absent one pins the colour the cell style had.
    void Apply(gridmodel::CGXStyle& style, const CSheetSettings* settings) const;

    const std::wstring& GetId() const noexcept { return m_id; }
    bool IsNamed() const noexcept { return m_named; }
    const CPersistantFont* GetFont() const noexcept { return m_font.get(); }
    const CPersistantAlignment* GetAlignment() const noexcept { return m_alignment.get(); }
    const CPersistantBrush* GetBrush() const noexcept { return m_brush.get(); }
    const std::vector<CPersistantBorder>& GetBorders() const noexcept { return m_borders; }
    uint32_t GetBackColour() const noexcept { return m_backColour; }
    uint32_t GetTextColour() const noexcept { return m_textColour; }
    bool IsBackTransparent() const noexcept { return m_backTransparent; }
    bool IsTextTransparent() const noexcept { return m_textTransparent; }
    bool HasFrame() const noexcept { return m_frameGiven; }
    // 0 normal, 1 raised, 2 inset.
    int32_t GetFrame() const noexcept { return m_frame; }

private:
    std::wstring m_id;
    std::unique_ptr<CPersistantFont> m_font;
    std::unique_ptr<CPersistantAlignment> m_alignment;
    std::unique_ptr<CPersistantBrush> m_brush;
    std::vector<CPersistantBorder> m_borders;
    uint32_t m_backColour = kNoColour;
    uint32_t m_textColour = kNoColour;
    bool m_backTransparent = false;
    bool m_textTransparent = false;
    bool m_frameGiven = false;
    int32_t m_frame = 0;
    bool m_named;
};
}
