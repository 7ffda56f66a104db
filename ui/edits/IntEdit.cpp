#include "ui/edits/IntEdit.h"

#include "platform/text/Text.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cwctype>

namespace
{
// Set while an integer edit rewrites its own text; cleared by the change
// notification that the rewrite causes. One for every integer edit of the
// process (window thread only).
bool g_intRewriting = false;

// Punctuation the integer edit drops.
constexpr wchar_t kDropped[] = L"\\|\u00AC`!\"\u00A3$%^&*()_={}[]:;@'~#<,>.?/ ";
}

CIntEdit::CIntEdit(int32_t initial, int32_t minimum, int32_t maximum)
{
    Configure(initial, minimum, maximum);
}

void CIntEdit::Configure(int32_t initial, int32_t minimum, int32_t maximum)
{
    m_resetValue = m_value = initial;
    m_minimum = minimum;
    m_maximum = maximum;
}

void CIntEdit::SelectAll()
{
    m_control->SetSel(0, -1);
    m_control->ScrollCaret();
}

bool CIntEdit::SetValues(int32_t resetValue, int32_t value)
{
    if (!InBounds(resetValue) || !InBounds(value))
        return false;
    m_resetValue = resetValue;
    m_value = value;
    if (m_control)
    {
        UpdateText();
        SelectAll();
    }
    return true;
}

void CIntEdit::UpdateText()
{
    if (!m_control)
        return;
    const std::wstring text = std::to_wstring(m_value);
    if (text != m_control->GetText())
    {
        int start = 0, end = 0;
        m_control->GetSel(start, end);
        m_control->SetText(text);
        m_control->SetSel(start, end);
        m_control->ScrollCaret();
    }
    if (m_value == 0)
        m_control->SetSel(0, -1);
}

void CIntEdit::Clear()
{
    if (IsReadOnly())
        return;
    m_value = 0;
    UpdateText();
}

void CIntEdit::Reset()
{
    if (!m_control || IsReadOnly())
        return;
    m_value = m_resetValue;
    UpdateText();
    SelectAll();
}

bool CIntEdit::ChangeSign()
{
    const int64_t candidate = -static_cast<int64_t>(m_value);
    if (!InBounds(candidate))
    {
        SelectAll();
        return false;
    }
    m_value = static_cast<int32_t>(candidate);
    int start = 0, end = 0;
    m_control->GetSel(start, end);
    UpdateText();
    if (m_value < 0)
        m_control->SetSel(start + 1, end + 1);
    else
        m_control->SetSel(std::max(start - 1, 0), std::max(end - 1, 0));
    m_control->ScrollCaret();
    return true;
}

bool CIntEdit::TypeKey(wchar_t key)
{
    if (!m_control || IsReadOnly())
        return false;
    if (key == L'+' || key == L'-')
        return ChangeSign();
    if (key >= L'0' && key <= L'9')
    {
        m_control->ReplaceSel(std::wstring(1, key));
        return true;
    }
    return false;
}

bool CIntEdit::Step(int32_t amount)
{
    if (!m_control || IsReadOnly())
        return false;
    const int64_t sum = static_cast<int64_t>(m_value) + amount;
    if (!InBounds(sum))
    {
        SelectAll();
        return false;
    }
    int start = 0, end = 0;
    m_control->GetSel(start, end);
    if (m_value < 0 && sum >= 0)
        m_control->SetSel(std::max(start - 1, 0), std::max(end - 1, 0));
    else if (m_value >= 0 && sum < 0)
        m_control->SetSel(start + 1, end + 1);
    m_value = static_cast<int32_t>(sum);
    UpdateText();
    return true;
}

bool CIntEdit::CommitText()
{
    if (!m_control)
        return false;
    // The leading digits after blanks and a sign, as the run-time library
    // reads them (0 when there are none); beyond 32 bits the nearest bound.
    const std::wstring text = m_control->GetText();
    size_t position = 0;
    while (position < text.size() && std::iswspace(static_cast<wint_t>(text[position])))
        ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == L'-' || text[position] == L'+'))
        negative = text[position++] == L'-';
    int64_t magnitude = 0;
    for (; position < text.size() && text[position] >= L'0' && text[position] <= L'9'; ++position)
        magnitude = std::min<int64_t>(magnitude * 10 + (text[position] - L'0'), int64_t{1} << 32);
    const int64_t value = std::clamp<int64_t>(negative ? -magnitude : magnitude, INT32_MIN, INT32_MAX);
    if (!InBounds(value))
        return false;
    m_value = static_cast<int32_t>(value);
    UpdateText();
    SelectAll();
    return true;
}

bool CIntEdit::OnChar(wchar_t key)
{
    if (!m_control)
        return false;
    if (!IsReadOnly() && (key == L'+' || key == L'-'))
    {
        ChangeSign();
        return true;
    }
    if (platform::IsCharAlpha(key) || std::wstring_view(kDropped).find(key) != std::wstring_view::npos)
        return true; // dropped
    return false;
}

void CIntEdit::OnChange()
{
    if (!m_control)
        return;
    if (g_intRewriting || IsReadOnly())
    {
        g_intRewriting = false;
        return;
    }
    const std::wstring text = m_control->GetText();
    if (text.empty())
    {
        m_value = 0;
        g_intRewriting = true;
        UpdateText();
        return;
    }
    int32_t value = 0;
    if (boost::conversion::try_lexical_convert(text, value) && InBounds(value))
    {
        m_value = value;
        UpdateText();
        return;
    }
    UpdateText();
    SelectAll();
}
