#pragma once
// A single-line edit control over a plain string for code that works through
// platform::IEditControl. Every change of the text reports at once to the
// owner's handlers, update first, then change, as the platform's controls do;
// Type plays a user's keystroke: the owner's character handler first, and a
// key it leaves goes into the text as the control would put it, then the key
// goes up.

#include "platform/windowing/EditControl.h"

#include <algorithm>
#include <functional>
#include <string>

namespace testsupport
{
class FakeEditControl : public platform::IEditControl
{
public:
    std::wstring GetText() const override { return m_text; }
    void SetText(const std::wstring& text) override { Change(text, 0, 0); }
    void GetSel(int& start, int& end) const override
    {
        start = m_start;
        end = m_end;
    }
    void SetSel(int start, int end) override
    {
        const int length = static_cast<int>(m_text.size());
        if (end < 0)
            end = length;
        start = std::clamp(start, 0, length);
        end = std::clamp(end, 0, length);
        m_start = std::min(start, end);
        m_end = std::max(start, end);
    }
    void ReplaceSel(const std::wstring& text) override
    {
        const int caret = m_start + static_cast<int>(text.size());
        Change(m_text.substr(0, static_cast<size_t>(m_start)) + text + m_text.substr(static_cast<size_t>(m_end)), caret,
               caret);
    }
    void ScrollCaret() override { ++scrolls; }
    bool IsReadOnly() const override { return readOnly; }
    bool Undo() override
    {
        const std::wstring previous = m_undoText;
        Change(previous, 0, static_cast<int>(previous.size()));
        return true;
    }

    void Type(wchar_t key)
    {
        if (!(onChar && onChar(key)) && !readOnly)
        {
            if (key == 8)
            {
                if (m_start == m_end && m_start > 0)
                    --m_start;
                ReplaceSel(L"");
            }
            else if (key >= 0x20)
                ReplaceSel(std::wstring(1, key));
        }
        if (onKeyUp)
            onKeyUp();
    }
    void Type(const std::wstring& keys)
    {
        for (const wchar_t key : keys)
            Type(key);
    }
    // Text and selection set without any notification, as a starting point.
    void Preset(const std::wstring& text, int start, int end)
    {
        m_text = text;
        SetSel(start, end);
    }

    std::function<void()> onUpdate;
    std::function<void()> onChange;
    // True when the owner handled the key.
    std::function<bool(wchar_t)> onChar;
    std::function<void()> onKeyUp;
    bool readOnly = false;
    int scrolls = 0;

private:
    void Change(const std::wstring& text, int start, int end)
    {
        m_undoText = m_text;
        m_text = text;
        SetSel(start, end);
        if (onUpdate)
            onUpdate();
        if (onChange)
            onChange();
    }

    std::wstring m_text;
    std::wstring m_undoText;
    int m_start = 0;
    int m_end = 0;
};
}
