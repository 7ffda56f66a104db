#include "ui/edits/NumEdit.h"

#include <cmath>

bool CNumEdit::IsInRange(double x) const
{
    constexpr double kTolerance = 1e-7;
    return (x >= m_minimum || std::fabs(x - m_minimum) < kTolerance) &&
           (x <= m_maximum || std::fabs(m_maximum - x) < kTolerance);
}

std::wstring CNumEdit::CleanNumberText(const std::wstring& text, wchar_t decimalSeparator, unsigned maxDecimals)
{
    std::wstring cleaned;
    bool separator = false;
    unsigned decimals = 0;
    for (wchar_t c : text)
    {
        if (c == L'.')
            c = decimalSeparator;
        if (c == decimalSeparator)
        {
            if (separator)
                continue;
            separator = true;
            cleaned += c;
        }
        else if (c == L'-' || (c >= L'0' && c <= L'9'))
        {
            if (separator && c != L'-')
            {
                if (decimals >= maxDecimals)
                    continue;
                ++decimals;
            }
            cleaned += c;
        }
    }
    // Without decimals the separator has nothing to mark.
    if (separator && maxDecimals == 0 && !cleaned.empty() && cleaned.back() == decimalSeparator)
        cleaned.pop_back();
    return cleaned;
}
