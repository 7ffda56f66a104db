#pragma once
// The text a user types to find an item of a scrolling object: keys typed
// within the timeout of each other build one text, a longer pause starts a
// new one. Backspace takes the last character off, Escape empties the text.

#include <cstdint>
#include <string>

#include "platform/time/WinTime.h"

namespace platform
{
class ISystemClock;
}

class CTypeAheadText
{
public:
    static constexpr uint64_t kDefaultTimeout = 1000;

    // The clock gives UTC now; the process clock when null.
    explicit CTypeAheadText(uint64_t timeoutMs = kDefaultTimeout, const platform::ISystemClock* clock = nullptr);

    // Adds a typed character and returns the text.
    const std::wstring& AddKey(wchar_t character);
    // Text typed and the last key no longer than the timeout ago.
    bool IsActive() const;
    void Clear() { m_text.clear(); }
    const std::wstring& GetText() const noexcept { return m_text; }
    uint64_t GetTimeout() const noexcept { return m_timeout; }
    void SetTimeout(uint64_t milliseconds) noexcept { m_timeout = milliseconds; }

private:
    // Milliseconds from the last key to now (0 when the clock went back).
    uint64_t ElapsedMs() const;
    uint64_t NowValue() const;

    std::wstring m_text;
    uint64_t m_timeout;
    const platform::ISystemClock* m_clock;
    // UTC of the last key in 100-ns units.
    uint64_t m_lastKey = 0;
};
