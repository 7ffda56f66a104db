#include "foundation/DateList.h"

#include <vector>

namespace
{
// The text cut at every separator; false when a piece before a separator is
// empty (an empty separator, two in a row or a leading one). The rest after
// the last separator is the last piece, even when empty.
bool SplitPieces(const std::wstring& text, const std::wstring& separator, std::vector<std::wstring>& pieces)
{
    if (separator.empty())
        return false;
    size_t start = 0;
    for (size_t found; (found = text.find(separator, start)) != std::wstring::npos; start = found + separator.size())
    {
        if (found == start)
            return false;
        pieces.push_back(text.substr(start, found - start));
    }
    pieces.push_back(text.substr(start));
    return true;
}

constexpr std::uint32_t kAnyYear = CPartialDate::FourDigitYear | CPartialDate::TwoDigitYear | CPartialDate::OneDigitYear;
}

bool CDateList::Parse(const std::wstring& text)
{
    std::wstring cleaned = text;
    RemoveWhiteSpace(cleaned);
    RemoveDotsAndHyphens(cleaned);
    std::vector<std::wstring> pieces;
    if (!SplitPieces(cleaned, m_separator, pieces))
        return false;

    SYSTEMTIME reference;
    bool haveReference = false;
    for (const std::wstring& piece : pieces)
        if ((haveReference = ParseCompactDate(piece, reference)))
            break;
    if (!haveReference)
        return false;

    enum class Mode
    {
        First,
        Years,
        General
    } mode = Mode::First;
    for (const std::wstring& piece : pieces)
    {
        CPartialDate date(reference, CPartialDate::FullDate);
        bool read = false;
        // A list that starts with a four-digit year is a list of years.
        if (mode == Mode::First && date.ParseYear(piece, CPartialDate::FourDigitYear))
        {
            read = true;
            mode = Mode::Years;
        }
        else if (mode == Mode::Years)
        {
            read = date.ParseYear(piece, kAnyYear);
        }
        else
        {
            mode = Mode::General;
            read = date.ParseDayMonthYear(piece) || date.ParseDayMonth(piece) ||
                   date.ParseMonthYear(piece, CPartialDate::FourDigitYear) || date.ParseDay(piece) ||
                   date.ParseYear(piece, CPartialDate::FourDigitYear);
        }
        if (!read || !IsValidCalendarDate(date.GetDate()))
            return false;
        m_dates.push_back(date);
    }
    return true;
}

void CDateList::Format(std::wstring& text) const
{
    text.clear();
    std::wstring piece;
    for (const CPartialDate& date : m_dates)
    {
        if (&date != &m_dates.front())
            text += m_separator;
        date.Format(piece);
        text += piece;
    }
}
