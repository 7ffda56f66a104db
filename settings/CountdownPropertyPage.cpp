#include "settings/CountdownPropertyPage.h"

#include "platform/gui/DateTimeCtrl.h"
#include "settings/ConnectionsPropertyPage.h"
#include "settings/CountdownSettings.h"
#include "ui/edits/IntEditWnd.h"

#include <cmath>

uint32_t TimeOfDayToMilliseconds(const SYSTEMTIME& time)
{
    // The fraction of the day, to the nearest whole second.
    double fraction = (time.wHour * 3600.0 + time.wMinute * 60.0 + time.wSecond + time.wMilliseconds / 1000.0) /
                      86400.0;
    fraction += 0.5 / 86400.0;
    return static_cast<uint32_t>(std::floor(fraction * 86400.0)) * 1000u;
}

SYSTEMTIME MillisecondsToTimeOfDay(uint32_t ms)
{
    const uint32_t seconds = (ms / 1000u) % 86400u;
    SYSTEMTIME time{};
    // A date the picker accepts; only the time of day counts.
    time.wYear = 2000;
    time.wMonth = 1;
    time.wDay = 1;
    time.wHour = static_cast<uint16_t>(seconds / 3600u);
    time.wMinute = static_cast<uint16_t>(seconds / 60u % 60u);
    time.wSecond = static_cast<uint16_t>(seconds % 60u);
    return time;
}

CCountdownPropertyPage::CCountdownPropertyPage(CCountdownSettings& settings,
                                               const CConnectionsPropertyPage* connections)
    : COptionPropertyPage(kTemplateId), m_settings(settings), m_connections(connections)
{
}

bool CCountdownPropertyPage::OnInitDialog()
{
    COptionPropertyPage::OnInitDialog();
    m_filling = true;
    gui::CheckDlgButton(this, kEnable, m_settings.GetCountdownEnabled());
    gui::CheckDlgButton(this, kWarningDialog, m_settings.GetWarningDlgOn());
    gui::CheckDlgButton(this, kFlash, m_settings.GetFlashOn());
    const std::pair<int, uint32_t> seconds[] = {{kWarningSeconds, m_settings.GetWarningDlgValue()},
                                                {kFlashSeconds, m_settings.GetWarningFlashValue()}};
    for (const auto& [id, ms] : seconds)
    {
        const auto value = static_cast<int32_t>(ms / 1000u);
        auto* edit = new CIntEditWnd(value, kMinimumSeconds, kMaximumSeconds, this);
        if (!SubclassDlgItem(id, *edit))
        {
            delete edit;
            continue;
        }
        edit->GetEdit().UpdateText();
        (id == kWarningSeconds ? m_warningSeconds : m_flashSeconds) = edit;
    }
    m_defaultTime = new gui::CDateTimeCtrl(this, true);
    if (SubclassDlgItem(kDefaultTime, *m_defaultTime))
    {
        m_defaultTime->SetFormat(L"HH:mm:ss");
        m_defaultTime->SetTime(MillisecondsToTimeOfDay(m_settings.GetDefaultValue()));
    }
    else
    {
        delete m_defaultTime;
        m_defaultTime = nullptr;
    }
    gui::CheckDlgButton(this, kAlwaysUpdate, m_settings.GetAlwaysUpdate());
    gui::CheckDlgButton(this, kUseDefault, !m_settings.GetAlwaysUpdate());
    m_filling = false;
    EnableControls();
    return true;
}

bool CCountdownPropertyPage::OnSetActive()
{
    EnableControls();
    return COptionPropertyPage::OnSetActive();
}

bool CCountdownPropertyPage::IsAvailable() const
{
    return !m_connections || m_connections->WithholdsOrRemovesPrices();
}

void CCountdownPropertyPage::EnableControls()
{
    const bool available = IsAvailable();
    const auto enable = [this](int id, bool on) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(on);
    };
    enable(kEnable, available);
    if (QWidget* note = GetDlgItem(kDisabledNote))
        note->setVisible(!available);
    const bool active = available && gui::IsDlgButtonChecked(this, kEnable) == 1;
    for (const int id : {kWarningDialog, kFlash, kAlwaysUpdate, kUseDefault})
        enable(id, active);
    for (const int id : kLabels)
        enable(id, active);
    enable(kWarningSeconds, active && gui::IsDlgButtonChecked(this, kWarningDialog) == 1);
    enable(kFlashSeconds, active && gui::IsDlgButtonChecked(this, kFlash) == 1);
    enable(kDefaultTime, active && gui::IsDlgButtonChecked(this, kAlwaysUpdate) != 1);
}

void CCountdownPropertyPage::MarkChanged()
{
    m_modified = true;
    SetModified(true);
}

void CCountdownPropertyPage::CheckSecondsChanged(int id)
{
    if (m_filling)
        return;
    const bool warning = id == kWarningSeconds;
    const CIntEditWnd* edit = warning ? m_warningSeconds : m_flashSeconds;
    if (!edit)
        return;
    const uint32_t stored = warning ? m_settings.GetWarningDlgValue() : m_settings.GetWarningFlashValue();
    if (static_cast<uint32_t>(edit->GetEdit().GetValue()) * 1000u != stored)
        MarkChanged();
}

bool CCountdownPropertyPage::OnCommand(int id, int code)
{
    switch (id)
    {
    case kEnable:
    case kWarningDialog:
    case kFlash:
    case kAlwaysUpdate:
    case kUseDefault:
        if (code == gui::BN_CLICKED)
        {
            if (id == kAlwaysUpdate || id == kUseDefault)
            {
                gui::CheckDlgButton(this, kAlwaysUpdate, id == kAlwaysUpdate);
                gui::CheckDlgButton(this, kUseDefault, id == kUseDefault);
            }
            MarkChanged();
            EnableControls();
        }
        return true;
    case kWarningSeconds:
    case kFlashSeconds:
        if (code == gui::EN_CHANGE)
            CheckSecondsChanged(id);
        return true;
    case kDefaultTime:
        if (code == gui::DTN_DATETIMECHANGE && !m_filling && m_defaultTime)
        {
            SYSTEMTIME time{};
            if (m_defaultTime->GetTime(time) && TimeOfDayToMilliseconds(time) != m_settings.GetDefaultValue())
                MarkChanged();
        }
        return true;
    default: return COptionPropertyPage::OnCommand(id, code);
    }
}

void CCountdownPropertyPage::SaveToSettings()
{
    if (!IsWindowCreated())
        return;
    m_settings.SetCountdownEnabled(gui::IsDlgButtonChecked(this, kEnable) == 1);
    m_settings.SetWarningDlgOn(gui::IsDlgButtonChecked(this, kWarningDialog) == 1);
    m_settings.SetFlashOn(gui::IsDlgButtonChecked(this, kFlash) == 1);
    m_settings.SetAlwaysUpdate(gui::IsDlgButtonChecked(this, kAlwaysUpdate) == 1);
    if (m_warningSeconds)
        m_settings.SetWarningDlgValue(static_cast<uint32_t>(m_warningSeconds->GetEdit().GetValue()) * 1000u);
    if (m_flashSeconds)
        m_settings.SetWarningFlashValue(static_cast<uint32_t>(m_flashSeconds->GetEdit().GetValue()) * 1000u);
    SYSTEMTIME time{};
    if (m_defaultTime && m_defaultTime->GetTime(time))
        m_settings.SetDefaultValue(TimeOfDayToMilliseconds(time));
    m_modified = false;
}

void CCountdownPropertyPage::OnOK()
{
    if (m_modified)
        SaveToSettings();
    COptionPropertyPage::OnOK();
}
