#include "grid/views/DelayedStringStore.h"

CDelayedStringStore::CDelayedStringStore(platform::IWindowThreadLoop& loop, Callback callback, uint32_t delayMs)
    : m_timer(loop), m_callback(std::move(callback)), m_delayMs(delayMs)
{
}

void CDelayedStringStore::ApplyTypedKey(std::wstring& text, wchar_t key)
{
    if (key == L'\b')
    {
        if (!text.empty())
            text.pop_back();
    }
    else if (key == 27)
        text.clear();
    else
        text.push_back(key);
}

void CDelayedStringStore::AddKey(wchar_t key)
{
    ApplyTypedKey(m_text, key);
    m_timer.SetCallbackTimer(kTimerId, m_delayMs, [this](uint32_t id) { OnTimer(id); });
    m_pending = true;
}

void CDelayedStringStore::OnTimer(uint32_t timerId)
{
    m_timer.KillCallbackTimer(timerId);
    // The text is taken first: the callback may type again.
    const std::wstring text = std::move(m_text);
    m_text.clear();
    m_pending = false;
    if (m_callback)
        m_callback(text);
}
