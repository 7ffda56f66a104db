#include "features/chat/ChatOptionPropertyPage.h"

#include "features/chat/ChatSettings.h"
#include "platform/gui/QtText.h"
#include "ui/controls/LogFontQt.h"
#include "ui/lists/KXListCtrl.h"


namespace nsChat
{
CChatOptionPropertyPage::CChatOptionPropertyPage(CChatSettings& settings)
    : COptionPropertyPage(kTemplateId), m_settings(settings)
{
}

bool CChatOptionPropertyPage::OnInitDialog()
{
    COptionPropertyPage::OnInitDialog();
    m_textCombo.Initialise(*this, m_settings.GetTextColour());
    m_backgroundCombo.Initialise(*this, m_settings.GetBackgroundColour());
    platform::LOGFONTW font;
    m_settings.GetLogFont(font);
    ApplySampleFont(font);
    gui::CheckDlgButton(this, kFlash, m_settings.GetFlashOnNewMsg());
    gui::CheckDlgButton(this, kRestore, m_settings.GetRestoreWindowOnNewMsg());
    return true;
}

void CChatOptionPropertyPage::ApplySampleFont(const platform::LOGFONTW& font)
{
    m_sampleFont = font;
    ShowFontSample(GetDlgItem(kSample), font);
}

void CChatOptionPropertyPage::Changed()
{
    m_modified = true;
    SetModified(true);
}

void CChatOptionPropertyPage::ChooseFont()
{
    platform::LOGFONTW chosen;
    if (!ChooseFontRecord(this, m_sampleFont ? &*m_sampleFont : nullptr, chosen))
        return;
    ApplySampleFont(chosen);
    Changed();
}

bool CChatOptionPropertyPage::OnCommand(int id, int code)
{
    switch (id)
    {
    case kFontButton:
        if (code == gui::BN_CLICKED)
            ChooseFont();
        return true;
    case kFlash:
    case kRestore:
        if (code == gui::BN_CLICKED)
            Changed();
        return true;
    case kTextCombo:
    case kBackgroundCombo:
        if (code == gui::CBN_SELCHANGE)
            Changed();
        return true;
    default: return COptionPropertyPage::OnCommand(id, code);
    }
}

void CChatOptionPropertyPage::Commit()
{
    if (!m_modified)
        return;
    m_settings.SetTextColour(static_cast<COLORREF>(GetComboSelectedData(m_textCombo)));
    m_settings.SetBackgroundColour(static_cast<COLORREF>(GetComboSelectedData(m_backgroundCombo)));
    if (m_sampleFont)
        m_settings.SetFont(*m_sampleFont);
    m_settings.SetFlashOnNewMsg(gui::IsDlgButtonChecked(this, kFlash) == 1);
    m_settings.SetRestoreWindowOnNewMsg(gui::IsDlgButtonChecked(this, kRestore) == 1);
    m_modified = false;
}
}
