#include "ui/edits/TreasuryEdit.h"

#include "foundation/DiscriminatedRational.h"
#include "pricefmt/PriceDisplayTreasury.h"

namespace
{
constexpr std::uint8_t kPricePlaces = 7;

const CPriceDisplayTreasury& TreasuryDisplay()
{
    return CPriceDisplayTreasury::Instance();
}
}

CTreasuryEdit::CTreasuryEdit(double minimum, double maximum)
    : CNumEdit(minimum, maximum), m_value(minimum > 0 ? minimum : 0)
{
}

bool CTreasuryEdit::ReadTreasuryText(const std::wstring& text, double& value)
{
    if (!TreasuryDisplay().IsValidText(text))
        return false;
    CPriceDisplay::CPrice price;
    if (TreasuryDisplay().Parse(text, price))
    {
        value = price.ToDouble();
        return true;
    }
    // A valid text without digits: the grammar's whole part is then 0.
    const bool negative = !text.empty() && text[0] == L'-';
    std::wstring withWhole = text;
    withWhole.insert(negative ? 1 : 0, 1, L'0');
    if (!TreasuryDisplay().Parse(withWhole, price))
        return false;
    value = price.ToDouble();
    return true;
}

bool CTreasuryEdit::SetValue(double value)
{
    if (!IsInRange(value) || !CPriceDisplayTreasury::IsTreasuryDouble(value, kPricePlaces))
        return false;
    const std::wstring text = TreasuryDisplay().FormatDouble(value, kPricePlaces);
    m_value = value;
    m_lastValidText = text;
    if (m_control)
        m_control->SetText(text); // accepted by the change check, which reads the same value back
    return true;
}

bool CTreasuryEdit::IsValidText(const std::wstring& text) const
{
    double value = 0;
    return ReadTreasuryText(text, value) && IsInRange(value);
}

bool CTreasuryEdit::Increment(const std::wstring& text)
{
    double amount = 0;
    if (IsReadOnly() || !IsValidText(text) || !ReadTreasuryText(text, amount))
        return false;
    return SetValue(m_value + amount);
}

void CTreasuryEdit::SelectForEdit()
{
    if (!m_control)
        return;
    m_control->SetSel(0, -1);
    m_control->ScrollCaret();
}

void CTreasuryEdit::TypeKey(wchar_t key)
{
    if (!m_control || IsReadOnly())
        return;
    m_control->SetText(std::wstring(1, key));
    m_control->SetSel(1, 1);
    m_control->ScrollCaret();
}

void CTreasuryEdit::ToggleSign()
{
    if (!IsReadOnly())
        SetValue(-m_value);
}

wchar_t CTreasuryEdit::GetDecimalSeparator() const
{
    return TreasuryDisplay().GetSeparator();
}

void CTreasuryEdit::Clear()
{
    if (!IsReadOnly())
        SetValue(0);
}

void CTreasuryEdit::Reset()
{
    if (m_control && !IsReadOnly())
        m_control->Undo();
}

void CTreasuryEdit::RememberSelection()
{
    if (m_control)
        m_control->GetSel(m_selectionStart, m_selectionEnd);
}

bool CTreasuryEdit::OnUpdate()
{
    if (m_restoring || !m_control)
        return true;
    const std::wstring text = m_control->GetText();
    double value = 0;
    if (ReadTreasuryText(text, value) && IsInRange(value))
    {
        m_value = value;
        m_lastValidText = text;
        RememberSelection();
        return false;
    }
    m_restoring = true;
    m_control->SetText(m_lastValidText);
    m_restoring = false;
    m_control->SetSel(m_selectionStart, m_selectionEnd);
    m_control->ScrollCaret();
    return false;
}
