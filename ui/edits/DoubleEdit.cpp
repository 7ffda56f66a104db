#include "ui/edits/DoubleEdit.h"

#include <algorithm>
#include <limits>

namespace
{
// Set while a decimal edit rewrites its own text, so that the change it makes
// is not judged again. One for every decimal edit of the process (window
// thread only).
bool g_rewriting = false;

class CRewriting
{
public:
    CRewriting() { g_rewriting = true; }
    ~CRewriting() { g_rewriting = false; }
    CRewriting(const CRewriting&) = delete;
    CRewriting& operator=(const CRewriting&) = delete;
};

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Leading zeros of a number text being typed: all zeros become one zero (none
// after a backspace), zeros before other digits go, one zero stays before the
// separator and one is put before a leading separator. The caret follows.
void NormaliseLeadingZeros(std::wstring& text, int& caret, bool backspace)
{
    if (text.empty())
        return;
    const size_t sign = text[0] == L'-' ? 1 : 0;
    const size_t first = text.find_first_not_of(L'0', sign);
    if (first == std::wstring::npos)
    {
        caret = static_cast<int>(sign) + (backspace ? 0 : 1);
        if (static_cast<size_t>(caret) <= text.size())
            text.resize(static_cast<size_t>(caret));
        else
            text.append(static_cast<size_t>(caret) - text.size(), L'0');
        return;
    }
    if (first > sign)
    {
        size_t count = first - sign;
        if (!IsDigit(text[first]))
            --count; // one zero stays before the separator
        text.erase(sign, count);
        if (static_cast<size_t>(caret) >= sign + count)
            caret -= static_cast<int>(count);
        else
            caret = static_cast<int>(sign) + (backspace ? 0 : 1);
        return;
    }
    if (!IsDigit(text[sign]))
    {
        text.insert(sign, 1, L'0');
        caret = static_cast<int>(sign) + 1;
    }
}

// The digits after the first separator, up to the next character that is
// not a digit.
size_t DecimalsOf(const std::wstring& text, wchar_t separator)
{
    const size_t at = text.find(separator);
    if (at == std::wstring::npos)
        return 0;
    size_t count = 0;
    for (size_t i = at + 1; i < text.size() && IsDigit(text[i]); ++i)
        ++count;
    return count;
}

// A sanitised number text (digits and separators behind at most a leading
// sign) with at most that many decimals, rounded half up on the first digit
// dropped (away from zero), as price texts are read; true when a dropped
// digit was not 0, so that the value changed.
bool RoundDecimals(std::wstring& text, wchar_t separator, int decimals)
{
    const size_t at = text.find(separator);
    const size_t kept = static_cast<size_t>(std::max(decimals, 0));
    if (at == std::wstring::npos || text.size() - at - 1 <= kept)
        return false;
    const std::wstring dropped = text.substr(at + 1 + kept);
    const bool up = dropped[0] >= L'5';
    const bool changed = dropped.find_first_not_of(L'0') != std::wstring::npos;
    text.resize(kept == 0 ? at : at + 1 + kept);
    if (!up)
        return changed;
    for (size_t position = text.size(); position-- > 0;)
    {
        wchar_t& digit = text[position];
        if (digit == separator)
            continue;
        if (position == 0 && digit == L'-')
        {
            text.insert(1, 1, L'1');
            return changed;
        }
        if (!IsDigit(digit))
            return changed;
        if (digit != L'9')
        {
            ++digit;
            return changed;
        }
        digit = L'0';
    }
    text.insert(0, 1, L'1');
    return changed;
}

// The number of zeros a multiplier key types; 0 for other keys.
size_t MultiplierZeros(wchar_t key)
{
    switch (key)
    {
    case L'H':
    case L'h':
        return 2;
    case L'K':
    case L'k':
    case L'T':
    case L't':
        return 3;
    case L'M':
    case L'm':
        return 6;
    default:
        return 0;
    }
}
}

bool ExpandLargeVolumeShortcut(wchar_t key, std::wstring& text, const std::wstring& before,
                               const std::wstring& after, int& caret)
{
    const size_t zeros = MultiplierZeros(key);
    if (zeros == 0)
        return false;
    text = before + std::wstring(zeros, L'0') + after;
    caret += static_cast<int>(zeros);
    return true;
}

void SanitiseNumberText(std::wstring& text, const CLocaleNumberBase& locale)
{
    const wchar_t separator = locale.GetDecimalSeparator();
    std::replace(text.begin(), text.end(), L'.', separator);
    // A sign only in front: one anywhere else ends the number as any other
    // character does.
    const size_t sign = !text.empty() && text[0] == L'-' ? 1 : 0;
    const size_t end = text.find_first_not_of(std::wstring(L"0123456789") + separator, sign);
    if (end != std::wstring::npos)
        text.resize(end);
}

void TruncateDecimals(std::wstring& text, const CLocaleNumberBase& locale, int decimals)
{
    const wchar_t separator = locale.GetDecimalSeparator();
    const size_t first = text.find(separator);
    if (first == std::wstring::npos)
        return;
    const size_t second = text.find(separator, first + 1);
    if (second != std::wstring::npos)
        text.resize(second);
    const size_t kept = static_cast<size_t>(std::max(decimals, 0));
    if (text.size() - first - 1 > kept)
        text.resize(first + 1 + kept);
}

void SanitiseAndTruncateNumberText(std::wstring& text, const CLocaleNumberBase& locale, int decimals)
{
    SanitiseNumberText(text, locale);
    TruncateDecimals(text, locale, decimals);
}

CDoubleEdit::CDoubleEdit() : CDoubleEdit(0, 0, 4, -kDefaultBound, kDefaultBound)
{
}

CDoubleEdit::CDoubleEdit(double initial, int minimumDecimals, int maximumDecimals, double minimum, double maximum)
    : CNumEdit(minimum, maximum), m_resetValue(initial), m_value(initial), m_minimumDecimals(minimumDecimals),
      m_maximumDecimals(maximumDecimals), m_locale(CreateLocaleNumberFormat(0))
{
}

void CDoubleEdit::SetDecimals(int minimumDecimals, int maximumDecimals)
{
    m_minimumDecimals = minimumDecimals;
    m_maximumDecimals = maximumDecimals;
    UpdateText();
}

void CDoubleEdit::SetLocale(std::unique_ptr<CLocaleNumberBase> locale)
{
    if (locale)
        m_locale = std::move(locale);
}

double CDoubleEdit::ReadText(const std::wstring& text) const
{
    double value = 0;
    return m_locale->ParseDouble(text, value) ? value : 0.0;
}

void CDoubleEdit::SetTextAndSelection(const std::wstring& text, int start, int end)
{
    m_control->SetText(text);
    m_control->SetSel(start, end);
    m_control->ScrollCaret();
}

void CDoubleEdit::SelectAll()
{
    m_control->SetSel(0, -1);
    m_control->ScrollCaret();
}

bool CDoubleEdit::SetValues(double resetValue, double value)
{
    if (!IsInRange(resetValue) || !IsInRange(value))
        return false;
    m_resetValue = resetValue;
    m_value = value;
    UpdateText();
    SelectForEdit();
    return true;
}

bool CDoubleEdit::IsValidText(const std::wstring& text) const
{
    std::wstring cleaned = text;
    SanitiseAndTruncateNumberText(cleaned, *m_locale, m_maximumDecimals);
    return cleaned == text;
}

bool CDoubleEdit::Increment(const std::wstring& text)
{
    double amount = 0;
    if (IsReadOnly() || !m_locale->ParseDouble(text, amount))
        return false;
    const double sum = m_value + amount;
    if (!IsInRange(sum))
    {
        if (m_control)
            SelectAll();
        return false;
    }
    if (m_control)
    {
        // The sign comes or goes at the front: the selection moves with the digits.
        int start = 0, end = 0;
        m_control->GetSel(start, end);
        if (m_value < 0 && sum >= 0)
            m_control->SetSel(std::max(start - 1, 0), std::max(end - 1, 0));
        else if (m_value >= 0 && sum < 0)
            m_control->SetSel(start + 1, end + 1);
    }
    m_value = sum;
    UpdateText();
    return true;
}

void CDoubleEdit::SelectForEdit()
{
    if (!m_control)
        return;
    unsigned count = m_selectLength;
    if (count == 0)
    {
        SelectAll();
        return;
    }
    std::wstring text;
    int decimals = 0;
    m_locale->FormatDouble(m_value, m_maximumDecimals, m_maximumDecimals, text, decimals, false);
    if (decimals > 0 && static_cast<unsigned>(decimals) < count)
        ++count; // the selection spans the separator
    const long start = static_cast<long>(text.size()) - static_cast<long>(count);
    m_control->SetSel(start <= 0 ? 0 : static_cast<int>(start), -1);
    m_control->ScrollCaret();
}

void CDoubleEdit::TypeKey(wchar_t key)
{
    if (!m_control || IsReadOnly() || key == 0)
        return;
    int start = 0, end = 0;
    m_control->GetSel(start, end);
    const wchar_t separator = m_locale->GetDecimalSeparator();
    if (key == L'-')
    {
        const std::wstring text = m_control->GetText();
        if (text.empty())
        {
            m_control->SetText(L"-");
            m_control->SetSel(1, 1);
        }
        else if (text[0] == L'-')
        {
            if (start == 0)
                m_control->SetSel(1, end);
        }
        else
        {
            m_control->SetText(L"-" + text);
            m_control->SetSel(start + 1, end + 1);
        }
        m_control->ScrollCaret();
    }
    else if (key == L'.' || key == separator)
    {
        const std::wstring typed = start == 0 ? std::wstring{L'0', separator} : std::wstring(1, separator);
        if (!TakesMoreDecimals(typed))
            m_control->ReplaceSel(typed);
    }
    else
    {
        if (!TakesMoreDecimals(std::wstring(1, key)))
            m_control->ReplaceSel(std::wstring(1, key));
    }
}

void CDoubleEdit::ToggleSign()
{
    if (!m_control || IsReadOnly())
        return;
    const std::wstring text = m_control->GetText();
    int start = 0, end = 0;
    m_control->GetSel(start, end);
    std::wstring toggled;
    if (!text.empty() && text[0] == L'-')
    {
        toggled = text.substr(1);
        start = std::max(start - 1, 0);
        end = std::max(end - 1, 0);
    }
    else
    {
        toggled = L"-" + text;
        ++start;
        ++end;
    }
    if (IsInRange(ReadText(toggled)))
        SetTextAndSelection(toggled, start, end);
}

void CDoubleEdit::Clear()
{
    if (!m_control || IsReadOnly())
        return;
    m_value = 0;
    UpdateText();
    SelectAll();
}

void CDoubleEdit::Reset()
{
    if (!m_control || IsReadOnly())
        return;
    m_value = m_resetValue;
    UpdateText();
    SelectAll();
}

void CDoubleEdit::UpdateText()
{
    if (!m_control)
        return;
    int start = 0, end = 0;
    m_control->GetSel(start, end);
    std::wstring text;
    int decimals = 0;
    m_locale->FormatDouble(m_value, m_minimumDecimals, m_maximumDecimals, text, decimals, false);
    SetTextAndSelection(text, start, end);
}

bool CDoubleEdit::TypeSignedKey(wchar_t key)
{
    if (!m_control || IsReadOnly())
        return false;
    const wchar_t separator = m_locale->GetDecimalSeparator();
    if (IsDigit(key) || key == separator || key == L'.')
    {
        const std::wstring typed(1, IsDigit(key) ? key : separator);
        if (TakesMoreDecimals(typed))
            return false;
        m_control->ReplaceSel(typed);
        return true;
    }
    if (key != L'+' && key != L'-')
        return false;
    const std::wstring text = m_control->GetText();
    if (text.empty())
    {
        m_control->SetText(L"-");
        m_control->SetSel(1, 1);
        return true;
    }
    if (text == L"-")
    {
        m_control->SetText(L"");
        return true;
    }
    if (!IsInRange(-m_value))
    {
        SelectAll();
        return false;
    }
    int start = 0, end = 0;
    m_control->GetSel(start, end);
    if (text[0] == L'-')
        SetTextAndSelection(text.substr(1), std::max(start - 1, 0), std::max(end - 1, 0));
    else
        SetTextAndSelection(L"-" + text, start + 1, end + 1);
    return true;
}

void CDoubleEdit::OnChar(wchar_t key, unsigned repeat)
{
    if (!m_control || IsReadOnly())
        return;
    repeat = std::clamp(repeat, 1u, 64u);
    const std::wstring text = m_control->GetText();
    const int length = static_cast<int>(text.size());
    int start = 0, end = 0;
    m_control->GetSel(start, end);
    start = std::clamp(start, 0, length);
    end = std::clamp(end < 0 ? length : end, start, length);
    std::wstring before = text.substr(0, static_cast<size_t>(start));
    const std::wstring after = text.substr(static_cast<size_t>(end));
    const wchar_t separator = m_locale->GetDecimalSeparator();

    std::wstring composed;
    if (IsDigit(key))
    {
        if (!after.empty() && after[0] == L'-')
            return; // digits never go in front of the sign
        const std::wstring typed(repeat, key);
        int caret;
        if (text == L"0")
        {
            composed = typed;
            caret = static_cast<int>(repeat);
        }
        else
        {
            composed = before + typed + after;
            caret = start + static_cast<int>(repeat);
        }
        NormaliseLeadingZeros(composed, caret, false);
        start = end = caret;
    }
    else if (key == L'-')
    {
        if (!text.empty() && text[0] == L'-')
        {
            composed = text;
            if (end == 0)
                start = end = 1;
            else if (start == 0)
                start = 1;
        }
        else
        {
            composed = L"-" + text;
            ++start;
            ++end;
        }
    }
    else if (key == L'+')
    {
        if (text.empty() || text[0] != L'-')
            return;
        composed = text.substr(1);
        start = std::max(start - 1, 0);
        end = std::max(end - 1, 0);
    }
    else if (key == 8) // backspace
    {
        int caret;
        if (start != end)
        {
            composed = before + after;
            caret = start;
        }
        else
        {
            caret = std::max(start - static_cast<int>(repeat), 0);
            composed = before.substr(0, static_cast<size_t>(caret)) + after;
        }
        NormaliseLeadingZeros(composed, caret, true);
        start = end = caret;
    }
    else if (m_multiplierKeys && MultiplierZeros(key) != 0)
    {
        const size_t zeros = MultiplierZeros(key);
        composed = before + std::wstring(zeros, L'0') + after;
        int caret = start + static_cast<int>(zeros);
        NormaliseLeadingZeros(composed, caret, false);
        start = end = caret;
    }
    else if (key == separator || key == L'.')
    {
        if ((!after.empty() && after[0] == L'-') || before.find(separator) != std::wstring::npos)
            return;
        std::wstring rest = after;
        if (const size_t old = rest.find(separator); old != std::wstring::npos)
            rest.erase(old, 1);
        if (before.empty() || before == L"-")
        {
            before += L'0';
            ++start;
        }
        before += separator;
        composed = before + rest;
        start = end = start + 1;
    }
    else
    {
        return; // letters, punctuation and control characters are dropped
    }
    // A digit or separator that would give more decimals than the edit takes
    // is refused: what was typed is never cut silently.
    if ((IsDigit(key) || key == separator || key == L'.') &&
        DecimalsOf(composed, separator) > static_cast<size_t>(std::max(m_maximumDecimals, 0)))
        return;
    if (IsInRange(ReadText(composed)))
        SetTextAndSelection(composed, start, end);
}

bool CDoubleEdit::TakesMoreDecimals(const std::wstring& typed) const
{
    const std::wstring text = m_control->GetText();
    const int length = static_cast<int>(text.size());
    int start = 0, end = 0;
    m_control->GetSel(start, end);
    start = std::clamp(start, 0, length);
    end = std::clamp(end < 0 ? length : end, start, length);
    const std::wstring result =
        text.substr(0, static_cast<size_t>(start)) + typed + text.substr(static_cast<size_t>(end));
    return DecimalsOf(result, m_locale->GetDecimalSeparator()) > static_cast<size_t>(std::max(m_maximumDecimals, 0));
}

void CDoubleEdit::OnChange()
{
    if (!m_control || g_rewriting || IsReadOnly())
        return;
    std::wstring text = m_control->GetText();
    // Decimals beyond those the edit takes (a pasted text) are rounded, and
    // the rounded text is selected so that the change shows.
    SanitiseAndTruncateNumberText(text, *m_locale, std::numeric_limits<int>::max());
    const bool rounded = RoundDecimals(text, m_locale->GetDecimalSeparator(), m_maximumDecimals);
    const double value = ReadText(text);
    CRewriting rewriting;
    if (IsInRange(value))
    {
        m_value = value;
        int start = 0, end = 0;
        m_control->GetSel(start, end);
        if (rounded)
            SetTextAndSelection(text, 0, -1);
        else
            SetTextAndSelection(text, start, end);
    }
    else
    {
        UpdateText();
        SelectAll();
    }
}
