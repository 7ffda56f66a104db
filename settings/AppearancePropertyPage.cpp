#include "settings/AppearancePropertyPage.h"

#include "platform/gui/QtText.h"
#include "settings/AppearanceSettings.h"
#include "ui/lists/KXListCtrl.h"
#include "ui/controls/LogFontQt.h"

CAppearancePropertyPage::CAppearancePropertyPage(CAppearanceSettings& settings)
    : COptionPropertyPage(kTemplateId), m_settings(settings)
{
}

bool CAppearancePropertyPage::OnInitDialog()
{
    COptionPropertyPage::OnInitDialog();
    platform::LOGFONTW font;
    m_settings.GetLogFont(font);
    ApplySampleFont(font);

    COLORREF buy = kDefaultBuyColour;
    const bool buySet = m_settings.GetBuyBackColour(buy);
    m_buyCombo.Initialise(*this, buySet ? buy : kDefaultBuyColour);
    gui::CheckDlgButton(this, kUseBuyColour, buySet);
    EnableColour(m_buyCombo, kBuyButton, buySet);

    COLORREF sell = kDefaultSellColour;
    const bool sellSet = m_settings.GetSellBackColour(sell);
    m_sellCombo.Initialise(*this, sellSet ? sell : kDefaultSellColour);
    gui::CheckDlgButton(this, kUseSellColour, sellSet);
    EnableColour(m_sellCombo, kSellButton, sellSet);
    return true;
}

void CAppearancePropertyPage::ApplySampleFont(const platform::LOGFONTW& font)
{
    m_sampleFont = font;
    ShowFontSample(GetDlgItem(kSample), font);
}

void CAppearancePropertyPage::EnableColour(CColourCombo& combo, int button, bool enable)
{
    combo.setEnabled(enable);
    EnableDlgItem(this, button, enable);
}

void CAppearancePropertyPage::Changed()
{
    m_modified = true;
    SetModified(true);
}

void CAppearancePropertyPage::ChooseFont()
{
    platform::LOGFONTW chosen;
    if (!ChooseFontRecord(this, m_sampleFont ? &*m_sampleFont : nullptr, chosen))
        return;
    ApplySampleFont(chosen);
    Changed();
}

bool CAppearancePropertyPage::OnCommand(int id, int code)
{
    switch (id)
    {
    case kFontButton:
        if (code == gui::BN_CLICKED)
            ChooseFont();
        return true;
    case kUseBuyColour:
    case kUseSellColour:
        if (code == gui::BN_CLICKED)
        {
            const bool buy = id == kUseBuyColour;
            EnableColour(buy ? m_buyCombo : m_sellCombo, buy ? kBuyButton : kSellButton,
                         gui::IsDlgButtonChecked(this, id) == 1);
            Changed();
        }
        return true;
    case kBuyCombo:
    case kSellCombo:
        if (code == gui::CBN_SELCHANGE)
        {
            const bool buy = id == kBuyCombo;
            COLORREF stored = 0;
            const bool set = buy ? m_settings.GetBuyBackColour(stored) : m_settings.GetSellBackColour(stored);
            const auto selected =
                static_cast<COLORREF>(GetComboSelectedData(buy ? m_buyCombo : m_sellCombo));
            if (!set || selected != stored)
                Changed();
        }
        return true;
    default: return COptionPropertyPage::OnCommand(id, code);
    }
}

void CAppearancePropertyPage::Commit()
{
    if (!m_modified)
        return;
    if (m_sampleFont)
        m_settings.SetFont(*m_sampleFont);
    const bool buy = gui::IsDlgButtonChecked(this, kUseBuyColour) == 1;
    m_settings.SetBuyBackColour(buy, buy ? static_cast<COLORREF>(GetComboSelectedData(m_buyCombo)) : 0);
    const bool sell = gui::IsDlgButtonChecked(this, kUseSellColour) == 1;
    m_settings.SetSellBackColour(sell, sell ? static_cast<COLORREF>(GetComboSelectedData(m_sellCombo)) : 0);
    m_modified = false;
}
