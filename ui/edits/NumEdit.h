#pragma once
// The number edit that an on-screen keypad or an owner drives: the accepted
// range and twelve operations that the decimal edit and the treasury price
// edit each implement in their own way. An edit works on the edit control
// attached to it; its owner passes the control's notifications on.
// While the control is read-only Increment, TypeKey, ToggleSign, Clear and
// Reset do nothing (Increment answers false).

#include "platform/windowing/EditControl.h"

#include <string>

class CNumEdit
{
public:
    CNumEdit() = default;
    CNumEdit(double minimum, double maximum) : m_minimum(minimum), m_maximum(maximum) {}
    CNumEdit(const CNumEdit&) = delete;
    CNumEdit& operator=(const CNumEdit&) = delete;
    virtual ~CNumEdit() = default;

    // The control the edit works on (not owned); it must outlive its use.
    void Attach(platform::IEditControl& control) { m_control = &control; }
    platform::IEditControl* GetControl() const { return m_control; }

    // A typed number made fit for a cell: '.' becomes the decimal separator,
    // only '-', digits and the (first) separator stay, and the digits after
    // the separator are cut to maxDecimals.
    static std::wstring CleanNumberText(const std::wstring& text, wchar_t decimalSeparator, unsigned maxDecimals);

    // Within the bounds, allowing a difference of 1e-7 at either end.
    bool IsInRange(double x) const;
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    // New bounds; the value is left as it is.
    void SetRange(double minimum, double maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }

    virtual double GetValue() const = 0;
    virtual bool SetValue(double value) = 0;
    virtual bool IsValidText(const std::wstring& text) const = 0;
    // Adds the number the text reads as.
    virtual bool Increment(const std::wstring& text) = 0;
    virtual void SetSelectLength(unsigned count) = 0;
    // Selects the part of the text that a user edits next.
    virtual void SelectForEdit() = 0;
    // One key of an on-screen keypad.
    virtual void TypeKey(wchar_t key) = 0;
    virtual void ToggleSign() = 0;
    virtual wchar_t GetDecimalSeparator() const = 0;
    virtual void Clear() = 0;
    virtual void Reset() = 0;
    virtual void UpdateText() = 0;

protected:
    // True when a control is attached and it is read-only.
    bool IsReadOnly() const { return m_control && m_control->IsReadOnly(); }

    platform::IEditControl* m_control = nullptr;
    double m_minimum = 0;
    double m_maximum = 0;
};
