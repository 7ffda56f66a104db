#pragma once
// The appearance page of the options sheet: the font of the trading windows,
// shown on a sample, and the optional background colours of buy and sell
// prices, each used only while its box is ticked. A colour that is not set
// is shown as its default in a disabled combo.

#include <cstdint>
#include <optional>

#include "platform/windowing/Font.h"
#include "platform/windowing/SysColours.h"
#include "settings/OptionPropertyPage.h"
#include "ui/controls/ColourCombo.h"

class CAppearanceSettings;

class CAppearancePropertyPage : public COptionPropertyPage
{
public:
    static constexpr uint32_t kTemplateId = 334;
    static constexpr int kFontButton = 1345;
    static constexpr int kSample = 1350;
    static constexpr int kBuyCombo = 1922;
    static constexpr int kBuyButton = 1923;
    static constexpr int kSellCombo = 1924;
    static constexpr int kSellButton = 1925;
    static constexpr int kUseBuyColour = 1926;
    static constexpr int kUseSellColour = 1927;
    // Shown while a colour is not set: light blue and light red.
    static constexpr COLORREF kDefaultBuyColour = 0xFAEFE4;
    static constexpr COLORREF kDefaultSellColour = 0xD7D6FE;

    explicit CAppearancePropertyPage(CAppearanceSettings& settings);

    bool IsModified() const override { return m_modified; }
    void Commit() override;

    // The sample takes the font: its face name in it, drawn in it.
    void ApplySampleFont(const platform::LOGFONTW& font);
    const std::optional<platform::LOGFONTW>& GetSampleFont() const noexcept { return m_sampleFont; }
    CColourCombo& GetBuyCombo() noexcept { return m_buyCombo; }
    CColourCombo& GetSellCombo() noexcept { return m_sellCombo; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void Changed();
    void ChooseFont();
    void EnableColour(CColourCombo& combo, int button, bool enable);

    CAppearanceSettings& m_settings;
    bool m_modified = false;
    std::optional<platform::LOGFONTW> m_sampleFont;
    CColourCombo m_buyCombo{kBuyCombo, kBuyButton};
    CColourCombo m_sellCombo{kSellCombo, kSellButton};
};
