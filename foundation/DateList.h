#pragma once
// A list of partial dates typed as one text with a separator, for date-list
// attributes: "15Mar2010, 16, 17" is 15, 16 and 17 March 2010, missing parts
// being taken from a reference date found in the same text. The blob form
// lives in records/DateListBlob.h.

#include <list>
#include <string>

#include "foundation/PartialDate.h"

class CDateList
{
public:
    CDateList() = default;
    explicit CDateList(std::wstring separator) : m_separator(std::move(separator)) {}

    const std::list<CPartialDate>& GetDates() const noexcept { return m_dates; }
    std::list<CPartialDate>& GetDates() noexcept { return m_dates; }
    const std::wstring& GetSeparator() const noexcept { return m_separator; }
    void SetSeparator(const std::wstring& separator) { m_separator = separator; }

    // Appends the dates of the text. White space, full stops and hyphens are
    // dropped first; the pieces between separators must not be empty. The
    // first piece that reads as a compact date with a four-digit year is the
    // reference date. A list that starts with a year is a list of years;
    // otherwise each piece is a day with month and year, a day with month, a
    // month with year, a day, or a year. False at the first piece that does
    // not read or is no calendar date; dates appended before it stay.
    bool Parse(const std::wstring& text);
    // The dates' texts joined by the separator.
    void Format(std::wstring& text) const;

private:
    std::list<CPartialDate> m_dates;
    std::wstring m_separator;
};
