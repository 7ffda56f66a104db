#include "features/chat/ChatOptionPropertyPage.h"

#include "features/chat/ChatSettings.h"
#include "platform/gui/QtText.h"
#include "ui/controls/LogFontQt.h"
#include "ui/lists/KXListCtrl.h"

#include <QFontDialog>
#include <QFontInfo>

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
    if (QWidget* sample = GetDlgItem(kSample))
    {
        gui::SetWindowTextOf(sample, font.lfFaceName);
        sample->setFont(QFontFromLogFont(font));
        sample->update();
    }
}

void CChatOptionPropertyPage::Changed()
{
    m_modified = true;
    SetModified(true);
}

void CChatOptionPropertyPage::ChooseFont()
{
    QFontDialog dialog(this);
    dialog.setOption(QFontDialog::DontUseNativeDialog, true);
    if (m_sampleFont)
    {
        QFont initial = QFontFromLogFont(*m_sampleFont);
        initial.setFamily(QFontInfo(initial).family());
        dialog.setCurrentFont(initial);
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    ApplySampleFont(LogFontFromQFont(dialog.selectedFont()));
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
