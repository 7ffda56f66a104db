#include "ui/edits/NumericEdit.h"

CNumericEdit::CNumericEdit(QWidget* parent) : gui::CEdit(parent) {}

void CNumericEdit::SetRange(int32_t minimum, int32_t maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

bool CNumericEdit::IsValidText(const std::wstring& text) const
{
    int64_t value = 0;
    for (wchar_t c : text)
    {
        if (c < L'0' || c > L'9')
            return false;
        // Past 32 bits the number is out of range, whatever follows.
        if (value <= INT32_MAX)
            value = value * 10 + (c - L'0');
    }
    return value >= m_minimum && value <= m_maximum;
}

int32_t CNumericEdit::GetValue() const
{
    const std::wstring text = GetText();
    if (!IsValidText(text))
        return 0;
    int32_t value = 0;
    for (wchar_t c : text)
        value = value * 10 + (c - L'0');
    return value;
}

void CNumericEdit::SetValue(int64_t value)
{
    if (value < INT32_MIN || value > INT32_MAX)
        return;
    const std::wstring text = std::to_wstring(value);
    if (!IsValidText(text))
        return;
    m_lastValid = text;
    SetText(text);
}

void CNumericEdit::SelectAll()
{
    setFocus();
    SetSel(0, -1);
    ScrollCaret();
}

void CNumericEdit::OnUpdate()
{
    const std::wstring text = GetText();
    if (!IsValidText(text) && IsValidText(m_lastValid))
    {
        const std::wstring restored = m_lastValid;
        SetText(restored);
        const int end = static_cast<int>(restored.size());
        SetSel(end, end);
        ScrollCaret();
        return;
    }
    m_lastValid = text;
}
