#pragma once
// An edit that takes only unsigned whole numbers within a range (0 to 9 when
// made). A change that leaves a text of anything but digits, or a number out
// of the range, is undone: the last valid text comes back with the caret
// after it. The empty text counts as 0.

#include <cstdint>
#include <string>

#include "platform/gui/Edit.h"

class CNumericEdit : public gui::CEdit
{
public:
    explicit CNumericEdit(QWidget* parent = nullptr);

    void SetRange(int32_t minimum, int32_t maximum);
    // Digits only, and a value within the range; digits past what 32 bits
    // hold are out of range.
    bool IsValidText(const std::wstring& text) const;
    // The value shown, 0 for an invalid text.
    int32_t GetValue() const;
    // Shows the value when it is valid; else nothing changes.
    void SetValue(int64_t value);
    void Increment() { SetValue(static_cast<int64_t>(GetValue()) + 1); }
    void Decrement() { SetValue(static_cast<int64_t>(GetValue()) - 1); }
    void SelectAll();

    const std::wstring& GetLastValidText() const { return m_lastValid; }

protected:
    void OnUpdate() override;

private:
    std::wstring m_lastValid;
    int32_t m_maximum = 9;
    int32_t m_minimum = 0;
};
