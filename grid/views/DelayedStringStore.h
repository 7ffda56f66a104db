#pragma once
// Collects typed characters and hands the text to a callback once typing
// pauses for the delay: each key restarts the delay, so a burst of keys
// delivers one text. Backspace takes off the last character, escape empties
// the text. The watch list's type-to-find search uses it.
//
// Window thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "actions/HiddenTimerWnd.h"

class CDelayedStringStore
{
public:
    using Callback = std::function<void(const std::wstring& text)>;
    static constexpr uint32_t kTimerId = 1;

    CDelayedStringStore(platform::IWindowThreadLoop& loop, Callback callback, uint32_t delayMs);

    // The typed-text rule: backspace takes the last character off, Escape
    // empties the text, any other character is appended.
    static void ApplyTypedKey(std::wstring& text, wchar_t key);
    void AddKey(wchar_t key);
    void OnTimer(uint32_t timerId);
    bool IsPending() const noexcept { return m_pending; }

private:
    CHiddenTimerWnd m_timer;
    std::wstring m_text;
    Callback m_callback;
    uint32_t m_delayMs;
    bool m_pending = false;
};
