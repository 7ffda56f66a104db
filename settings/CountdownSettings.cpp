#include "settings/CountdownSettings.h"

#include "settings/PersistableDetails.h"
#include "settings/SettingsValues.h"

using namespace SettingsValues;

void CCountdownSettings::Load(const CPersistableDetails& details)
{
    ReadBool(details, L"CountdownEnabled", m_countdownEnabled);
    ReadBool(details, L"WarningDlgOn", m_warningDlgOn);
    ReadBool(details, L"FlashOn", m_flashOn);
    ReadBool(details, L"AlwaysUpdate", m_alwaysUpdate);
    ReadUnsigned(details, L"DefaultValue", m_defaultValue);
    ReadUnsigned(details, L"WarningDlgValue", m_warningDlgValue);
    ReadUnsigned(details, L"WarningFlashValue", m_warningFlashValue);
}

void CCountdownSettings::Save(CPersistableDetails& details)
{
    WriteBool(details, L"CountdownEnabled", m_countdownEnabled);
    WriteBool(details, L"WarningDlgOn", m_warningDlgOn);
    WriteBool(details, L"FlashOn", m_flashOn);
    WriteInt(details, L"WarningDlgValue", m_warningDlgValue);
    WriteInt(details, L"WarningFlashValue", m_warningFlashValue);
    WriteBool(details, L"AlwaysUpdate", m_alwaysUpdate);
    WriteInt(details, L"DefaultValue", m_defaultValue);
}
