#pragma once
// The font of the trading windows and the optional buy-side and sell-side
// background colours, the record "Appearance" of the tools-options file. The
// font is kept as its font record, by face name, size in points at the
// screen's resolution, bold and italic.

#include <optional>

#include "platform/windowing/Font.h"
#include "platform/windowing/SysColours.h"
#include "settings/PersistableObject.h"

class CAppearanceSettings : public IPersistableObject
{
public:
    // Arial at 10 points.
    CAppearanceSettings();

    std::wstring GetPersistName() const override { return L"Appearance"; }
    // A record without a size that reads keeps the current font.
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;

    const platform::CFont& GetFont() const noexcept { return m_font; }
    void GetLogFont(platform::LOGFONTW& font) const;
    void SetFont(const platform::LOGFONTW& font);
    bool GetBuyBackColour(COLORREF& colour) const;
    bool GetSellBackColour(COLORREF& colour) const;
    void SetBuyBackColour(bool set, COLORREF colour);
    void SetSellBackColour(bool set, COLORREF colour);

private:
    platform::CFont m_font;
    std::optional<COLORREF> m_buyBackColour;
    std::optional<COLORREF> m_sellBackColour;
};
