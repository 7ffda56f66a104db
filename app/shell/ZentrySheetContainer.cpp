#include "app/shell/ZentrySheetContainer.h"

#include <algorithm>
#include <limits>

#include "app/shell/WorkbookServices.h"

namespace
{
constexpr std::wstring_view kSheetPrefix = L"Sheet ";

// The number of a name "Sheet n" with decimal digits only; false for other
// names and numbers too large to count on from.
bool SheetNumberOf(const std::wstring& name, uint32_t& number)
{
    if (name.size() <= kSheetPrefix.size() || name.compare(0, kSheetPrefix.size(), kSheetPrefix) != 0)
        return false;
    uint64_t value = 0;
    for (size_t i = kSheetPrefix.size(); i < name.size(); ++i)
    {
        const wchar_t ch = name[i];
        if (ch < L'0' || ch > L'9')
            return false;
        value = value * 10 + static_cast<uint64_t>(ch - L'0');
        if (value >= std::numeric_limits<uint32_t>::max())
            return false;
    }
    number = static_cast<uint32_t>(value);
    return true;
}
}

int CZentrySheetContainer::IndexOf(const CBaseSheet* sheet) const
{
    for (size_t i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i].get() == sheet)
            return static_cast<int>(i);
    return -1;
}

bool CZentrySheetContainer::Move(size_t from, size_t to)
{
    if (from >= m_sheets.size() || to >= m_sheets.size())
        return false;
    std::unique_ptr<CBaseSheet> sheet = std::move(m_sheets[from]);
    m_sheets.erase(m_sheets.begin() + static_cast<std::ptrdiff_t>(from));
    m_sheets.insert(m_sheets.begin() + static_cast<std::ptrdiff_t>(to), std::move(sheet));
    return true;
}

bool CZentrySheetContainer::RemoveAt(size_t position)
{
    if (position >= m_sheets.size())
        return false;
    std::unique_ptr<CBaseSheet> sheet = std::move(m_sheets[position]);
    m_sheets.erase(m_sheets.begin() + static_cast<std::ptrdiff_t>(position));
    return true;
}

CBaseSheet* CZentrySheetContainer::AddSheet(uint8_t type, uint32_t flags)
{
    if (IsFull())
        return nullptr;
    const uint32_t number = ReserveSheetNumber();
    std::unique_ptr<CBaseSheet> sheet = m_services.CreateSheet(type, flags, number);
    return sheet ? Append(std::move(sheet)) : nullptr;
}

CBaseSheet* CZentrySheetContainer::Append(std::unique_ptr<CBaseSheet> sheet)
{
    m_sheets.push_back(std::move(sheet));
    return m_sheets.back().get();
}

uint32_t CZentrySheetContainer::NextSheetNumber() const
{
    uint32_t largest = 0;
    for (const auto& sheet : m_sheets)
        if (uint32_t number = 0; SheetNumberOf(sheet->GetName(), number))
            largest = std::max(largest, number);
    return largest + 1;
}

uint32_t CZentrySheetContainer::ReserveSheetNumber()
{
    m_lastSheetNumber = std::max(m_lastSheetNumber + 1, NextSheetNumber());
    return m_lastSheetNumber;
}
