#pragma once
// The font page of the cell format sheet: face, style (weight and italic),
// size, strike-out, underline, orientation and text colour, each of which can
// be left unset so that the cell keeps what its base styles give it.

#include <memory>

#include "grid/views/ZentryPropertyPage.h"
#include "platform/gridmodel/GXStyle.h"

class CColourCombo;
class QComboBox;

class CZentryFontPropertyPage : public CZentryPropertyPage
{
public:
    static constexpr uint32_t kTemplate = 215;
    static constexpr int kFaceBox = 51119;
    static constexpr int kStyleCombo = 51120;
    static constexpr int kSizeCombo = 51121;
    static constexpr int kStrikeOut = 51122;
    static constexpr int kUnderline = 51123;
    static constexpr int kPreview = 51124;
    static constexpr int kOrientation = 51125;
    static constexpr int kColourCombo = 1647;
    static constexpr int kColourButton = 1198;

    CZentryFontPropertyPage();
    explicit CZentryFontPropertyPage(const gridmodel::CGXFont& font);
    ~CZentryFontPropertyPage() override;

    void InitFromStyle(const gridmodel::CGXStyle& style) override;
    void ApplyToStyle(gridmodel::CGXStyle& style) override;

    const gridmodel::CGXFont& GetFont() const { return m_font; }
    bool HasTextColour() const { return m_hasColour; }
    COLORREF GetTextColour() const { return m_colour; }

    // The style-combo entry a font selects (-1 for none), and the weight and
    // italic an entry stands for.
    static int StyleEntryOf(const gridmodel::CGXFont& font);
    static void ApplyStyleEntry(int entry, gridmodel::CGXFont& font);

    // Reads every control into the page's values and redraws the preview.
    void ReadControls();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    bool OnKillActive() override;

private:
    QComboBox* Combo(int id) const;
    void UpdatePreview();

    gridmodel::CGXFont m_font;
    COLORREF m_colour = 0;
    bool m_hasColour = false;
    std::unique_ptr<CColourCombo> m_colourCombo;
    bool m_filling = false;
};
