#pragma once
// The borders page of the cell format sheet: eight line styles, a button per
// border (left, right, top, bottom) that is on or off with a pen, and the
// border colour.

#include <array>
#include <memory>

#include "grid/views/ZentryPropertyPage.h"
#include "platform/gridmodel/GXStyle.h"

class CColourCombo;

class CZentryBordersPropertyPage : public CZentryPropertyPage
{
public:
    static constexpr uint32_t kTemplate = 216;
    // The outline button (kept as the template has it) and the four borders.
    static constexpr int kOutlineButton = 51136;
    static constexpr int kLeftButton = 51137;
    static constexpr int kRightButton = 51138;
    static constexpr int kTopButton = 51139;
    static constexpr int kBottomButton = 51140;
    static constexpr int kFirstStyleButton = 51141;
    static constexpr int kStyleCount = 8;
    static constexpr int kColourCombo = 1648;
    static constexpr int kColourButton = 1649;

    CZentryBordersPropertyPage();
    ~CZentryBordersPropertyPage() override;

    void InitFromStyle(const gridmodel::CGXStyle& style) override;
    void ApplyToStyle(gridmodel::CGXStyle& style) override;

    // The line style table's pen (all black).
    static gridmodel::CGXPen StylePen(int index);
    bool IsBorderOn(int buttonId) const { return m_on[Slot(buttonId)]; }
    const gridmodel::CGXPen& GetBorderPen(int buttonId) const { return m_pens[Slot(buttonId)]; }
    int GetCurrentBorder() const { return m_current; }
    int GetSelectedStyle() const { return m_selectedStyle; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static size_t Slot(int buttonId) { return static_cast<size_t>(buttonId - kOutlineButton); }
    void ColourCurrent();
    void ShowButtons();
    COLORREF ComboColour() const;

    // Buttons 51136 to 51140.
    std::array<bool, 5> m_on{};
    std::array<gridmodel::CGXPen, 5> m_pens;
    std::array<gridmodel::CGXPen, kStyleCount> m_stylePens;
    int m_current = kLeftButton;
    int m_selectedStyle = 0;
    std::unique_ptr<CColourCombo> m_colour;
    class CBorderButton;
    std::array<std::unique_ptr<CBorderButton>, 5 + kStyleCount> m_buttons;
};
