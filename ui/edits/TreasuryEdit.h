#pragma once
// The number edit for prices in treasury notation (whole part and 32nds with
// an optional eighth of a 32nd: 99-16+ is 99 and 16.5/32). The user types
// freely; whenever the text changes the edit keeps the change only when the
// whole text is a treasury price within the accepted range, and otherwise
// puts back the last accepted text and caret. The value and the text always
// change together.

#include "ui/edits/NumEdit.h"

#include <string>

class CTreasuryEdit : public CNumEdit
{
public:
    // The value starts at the minimum when that is above 0, else at 0.
    CTreasuryEdit(double minimum, double maximum);

    double GetValue() const override { return m_value; }
    // Shows a value in range that is a whole number of 128ths; false,
    // changing nothing, for any other value (it has no treasury text).
    bool SetValue(double value) override;
    // A treasury text (one still being typed included) whose value is in range.
    bool IsValidText(const std::wstring& text) const override;
    bool Increment(const std::wstring& text) override;
    void SetSelectLength(unsigned) override {}
    void SelectForEdit() override;
    // The text becomes the key alone, the caret after it.
    void TypeKey(wchar_t key) override;
    void ToggleSign() override;
    wchar_t GetDecimalSeparator() const override;
    void Clear() override;
    // The control's own undo.
    void Reset() override;
    void UpdateText() override {}

    // The control's notifications. OnUpdate judges every change of the text
    // and answers whether the owner's parent should hear of it too (only for
    // the put-back's own change). A key or mouse button going up remembers
    // the selection, where a refused keystroke puts the caret back.
    bool OnUpdate();
    void OnKeyUp() { RememberSelection(); }
    void OnLButtonUp() { RememberSelection(); }

    // The value of a treasury text, its whole part 0 when it has no digits
    // ("" and "-" read as 0, "+" as 2/128); false for other texts.
    static bool ReadTreasuryText(const std::wstring& text, double& value);

private:
    void RememberSelection();

    double m_value;
    std::wstring m_lastValidText;
    bool m_restoring = false;
    int m_selectionStart = -1;
    int m_selectionEnd = -1;
};
