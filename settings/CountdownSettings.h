#pragma once
// The countdown withdraw's user settings, the record "Countdown" of the
// tools-options file: whether the countdown is on, the warning dialog and
// flashing with their times, whether a time set on a countdown object also
// becomes the default, and the default countdown time (milliseconds).

#include <cstdint>

#include "settings/PersistableObject.h"

class CCountdownSettings : public IPersistableObject
{
public:
    std::wstring GetPersistName() const override { return L"Countdown"; }
    // Reads the keys that are present; a number that is not decimal text
    // keeps the current value.
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;

    bool GetCountdownEnabled() const noexcept { return m_countdownEnabled; }
    void SetCountdownEnabled(bool on) noexcept { m_countdownEnabled = on; }
    bool GetWarningDlgOn() const noexcept { return m_warningDlgOn; }
    void SetWarningDlgOn(bool on) noexcept { m_warningDlgOn = on; }
    bool GetFlashOn() const noexcept { return m_flashOn; }
    void SetFlashOn(bool on) noexcept { m_flashOn = on; }
    bool GetAlwaysUpdate() const noexcept { return m_alwaysUpdate; }
    void SetAlwaysUpdate(bool on) noexcept { m_alwaysUpdate = on; }
    uint32_t GetDefaultValue() const noexcept { return m_defaultValue; }
    void SetDefaultValue(uint32_t ms) noexcept { m_defaultValue = ms; }
    uint32_t GetWarningDlgValue() const noexcept { return m_warningDlgValue; }
    void SetWarningDlgValue(uint32_t ms) noexcept { m_warningDlgValue = ms; }
    uint32_t GetWarningFlashValue() const noexcept { return m_warningFlashValue; }
    void SetWarningFlashValue(uint32_t ms) noexcept { m_warningFlashValue = ms; }

private:
    bool m_countdownEnabled = true;
    bool m_warningDlgOn = true;
    bool m_flashOn = true;
    bool m_alwaysUpdate = true;
    uint32_t m_defaultValue = 600000;
    uint32_t m_warningDlgValue = 120000;
    uint32_t m_warningFlashValue = 10000;
};
