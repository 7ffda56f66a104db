#pragma once
// The integer edit with bounds of its own. Digits and editing keys go to the
// control; letters and punctuation are dropped; '+' and '-' change the sign
// of the value. Text that does not read as an integer within the bounds is
// replaced by the previous value, all selected; an empty text becomes 0.

#include "platform/windowing/EditControl.h"

#include <cstdint>
#include <string>

class CIntEdit
{
public:
    CIntEdit() = default;
    // The initial value is also the value that Reset returns to.
    CIntEdit(int32_t initial, int32_t minimum, int32_t maximum);
    CIntEdit(const CIntEdit&) = delete;
    CIntEdit& operator=(const CIntEdit&) = delete;

    // The control the edit works on (not owned); it must outlive its use.
    void Attach(platform::IEditControl& control) { m_control = &control; }

    // Stores the settings without touching the control.
    void Configure(int32_t initial, int32_t minimum, int32_t maximum);
    // False, changing nothing, unless both lie within the bounds.
    bool SetValues(int32_t resetValue, int32_t value);
    // The value shown so far becomes the one Reset returns to.
    bool SetValue(int32_t value) { return SetValues(m_value, value); }
    int32_t GetValue() const { return m_value; }
    int32_t GetMinimum() const { return m_minimum; }
    int32_t GetMaximum() const { return m_maximum; }

    // Shows the value (when the text differs), all selected when it is 0.
    void UpdateText();
    void Clear();
    void Reset();
    // One key of an on-screen keypad: a digit, '+' or '-'.
    bool TypeKey(wchar_t key);
    bool Step(int32_t amount);
    // Takes the leading digits of the text as the value.
    bool CommitText();

    // The control's notifications: a typed character (true when handled
    // here; otherwise the control applies it), and a change of its text.
    bool OnChar(wchar_t key);
    void OnChange();

private:
    bool IsReadOnly() const { return m_control && m_control->IsReadOnly(); }
    bool InBounds(int64_t value) const { return value >= m_minimum && value <= m_maximum; }
    void SelectAll();
    // The sign change of '+' and '-'; false when the result is out of bounds.
    bool ChangeSign();

    platform::IEditControl* m_control = nullptr;
    int32_t m_resetValue = 0;
    int32_t m_value = 0;
    int32_t m_minimum = INT32_MIN;
    int32_t m_maximum = INT32_MAX;
};
