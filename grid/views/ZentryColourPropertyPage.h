#pragma once
// The colour page of the cell format sheet: the interior (none, only the
// background colour, solid, one of the kit's patterns or a hatch) in the
// pattern and background colours, and the three-dimensional frame.

#include <memory>

#include "grid/views/ZentryPropertyPage.h"
#include "platform/gridmodel/GXStyle.h"

class CColourCombo;

class CZentryColourPropertyPage : public CZentryPropertyPage
{
public:
    static constexpr uint32_t kTemplate = 214;
    static constexpr int kPatternCombo = 51128;
    static constexpr int kPreview = 51130;
    static constexpr int kFrameFirst = 51131;
    static constexpr int kBackgroundCombo = 1902;
    static constexpr int kBackgroundButton = 1645;
    static constexpr int kPatternColourCombo = 1903;
    static constexpr int kPatternColourButton = 1646;
    // Entries of the pattern combo.
    static constexpr int kEntryCount = 42;
    static constexpr int kEntryNone = 0;
    static constexpr int kEntryHollow = 1;
    static constexpr int kEntrySolid = 2;
    static constexpr int kEntryFirstPattern = 3;
    static constexpr int kEntryFirstHatch = 36;
    // The frame value that leaves the frame out.
    static constexpr int kFrameNotIncluded = 3;

    CZentryColourPropertyPage();
    ~CZentryColourPropertyPage() override;

    void InitFromStyle(const gridmodel::CGXStyle& style) override;
    void ApplyToStyle(gridmodel::CGXStyle& style) override;

    const gridmodel::CGXBrush& GetBrush() const { return m_brush; }
    bool IsInteriorIncluded() const { return m_included; }
    int GetFrame() const { return m_frame; }
    // The entry that shows a brush (-1 for none).
    static int EntryOf(const gridmodel::CGXBrush& brush);

    void ReadControls();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void Update();

    gridmodel::CGXBrush m_brush{gridmodel::CGXBrush::hollow, 0, RGB(0, 0, 0), RGB(255, 255, 255)};
    bool m_included = false;
    int m_frame = kFrameNotIncluded;
    std::unique_ptr<CColourCombo> m_background;
    std::unique_ptr<CColourCombo> m_patternColour;
    class CPatternCombo;
    std::unique_ptr<CPatternCombo> m_patterns;
    class CPreview;
    std::unique_ptr<CPreview> m_preview;
};
