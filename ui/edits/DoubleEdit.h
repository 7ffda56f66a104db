#pragma once
// The decimal number edit. It shows its value with the user's decimal
// separator, composes every keystroke itself and drops any keystroke whose
// result would leave the accepted range or take more decimals than the edit
// shows; '.' types the regional separator. Text pasted or typed otherwise is
// read back by the change handler: decimals beyond the maximum are rounded
// half up on the first one dropped, and a text so changed is selected; out
// of range it is replaced by the previous value, all selected; text that
// does not read as a number counts as 0.

#include "foundation/LocaleNumberBase.h"
#include "ui/edits/NumEdit.h"

#include <memory>
#include <string>

class CDoubleEdit : public CNumEdit
{
public:
    static constexpr double kDefaultBound = 9.22e14;

    // Bounds ±9.22e14, 0 to 4 decimals, value 0.
    CDoubleEdit();
    // The initial value is also the value that Reset returns to.
    CDoubleEdit(double initial, int minimumDecimals, int maximumDecimals, double minimum, double maximum);

    double GetValue() const override { return m_value; }
    // The value shown so far becomes the one Reset returns to.
    bool SetValue(double value) override { return SetValues(m_value, value); }
    // The text is what a user may have typed: digits and separator behind at
    // most a leading sign, with at most the maximum of decimals.
    bool IsValidText(const std::wstring& text) const override;
    bool Increment(const std::wstring& text) override;
    void SetSelectLength(unsigned count) override { m_selectLength = count; }
    // Selects all text, or the last select-length characters of it (the
    // separator counted when decimals are among them).
    void SelectForEdit() override;
    void TypeKey(wchar_t key) override;
    void ToggleSign() override;
    wchar_t GetDecimalSeparator() const override { return m_locale->GetDecimalSeparator(); }
    void Clear() override;
    void Reset() override;
    // Shows the value with the decimals configured, keeping the selection.
    void UpdateText() override;

    // False, changing nothing, unless both are in range.
    bool SetValues(double resetValue, double value);
    // The numbers of decimals shown from now on; the text is shown again.
    void SetDecimals(int minimumDecimals, int maximumDecimals);
    // Replaces the number formatter (and the separators read and written).
    void SetLocale(std::unique_ptr<CLocaleNumberBase> locale);
    const CLocaleNumberBase& GetLocale() const { return *m_locale; }
    // With the multiplier keys, H, K, T and M type 2, 3, 3 and 6 zeros.
    void SetMultiplierKeys(bool on) { m_multiplierKeys = on; }
    // A second form of keypad typing; false when the key changed nothing.
    bool TypeSignedKey(wchar_t key);

    // The control's notifications: a typed character (always handled here,
    // never passed on to the control), and a change of its text.
    void OnChar(wchar_t key, unsigned repeat);
    void OnChange();

private:
    // The text read as a number; 0 when it does not read.
    double ReadText(const std::wstring& text) const;
    // Whether the text typed in place of the selection would give more
    // decimals than the edit takes.
    bool TakesMoreDecimals(const std::wstring& typed) const;
    void SetTextAndSelection(const std::wstring& text, int start, int end);
    void SelectAll();

    double m_resetValue = 0;
    double m_value = 0;
    int m_minimumDecimals = 0;
    int m_maximumDecimals = 4;
    unsigned m_selectLength = 0;
    bool m_multiplierKeys = false;
    std::unique_ptr<CLocaleNumberBase> m_locale;
};

// Turns '.' into the formatter's decimal separator and cuts the text to its
// leading run of digits and separators behind at most one leading '-'.
void SanitiseNumberText(std::wstring& text, const CLocaleNumberBase& locale);
// Cuts the text before a second decimal separator and keeps at most that many
// decimals (no rounding).
void TruncateDecimals(std::wstring& text, const CLocaleNumberBase& locale, int decimals);
void SanitiseAndTruncateNumberText(std::wstring& text, const CLocaleNumberBase& locale, int decimals);
// The large-volume shortcuts: H (h) puts "00", K, T (k, t) "000" and M (m)
// "000000" between the text before and after the selection and moves the
// caret past them; true for these letters. Any other key: false, text and
// caret unchanged.
bool ExpandLargeVolumeShortcut(wchar_t key, std::wstring& text, const std::wstring& before,
                               const std::wstring& after, int& caret);
