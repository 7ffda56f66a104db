#pragma once
// A date as a user typed it in a short form: a full calendar date plus flags
// saying which parts were given, so that it prints back in the same form
// (15Mar2010, Mar2010, 15Mar, ...). Used by date-list attributes; see
// CDateList. The blob form lives in records/DateListBlob.h.

#include <cstdint>
#include <string>

#include "foundation/SystemTime.h"

class CPartialDate
{
public:
    // Which parts the user gave.
    enum : std::uint32_t
    {
        DayGiven = 0x02,
        MonthGiven = 0x10,
        // Four digits, or read as a full year.
        FourDigitYear = 0x20,
        TwoDigitYear = 0x40,
        OneDigitYear = 0x80,
        // Day, month and a four-digit year.
        FullDate = DayGiven | MonthGiven | FourDigitYear,
    };

    // A cleared date: every field and the flags 0.
    CPartialDate() = default;
    CPartialDate(const SYSTEMTIME& date, std::uint32_t flags) : m_date(date), m_flags(flags) {}

    const CSystemTime& GetDate() const noexcept { return m_date; }
    std::uint32_t GetFlags() const noexcept { return m_flags; }

    // Each parser returns false on any text it does not accept, leaving what
    // it had not yet set. Texts of 10 or more characters are refused by the
    // three forms with a month name.
    // The integer value 1..31 becomes the day; adds DayGiven.
    bool ParseDay(const std::wstring& text);
    // A year that IsYearAccepted with yearFlags: 100 and above is stored as it
    // is and adds FourDigitYear; 10..99 and 1..9 are stored as 2000 plus the
    // value and add TwoDigitYear or OneDigitYear.
    bool ParseYear(const std::wstring& text, std::uint32_t yearFlags);
    // Day, three-letter month name, year 1901..2099 ("15Mar2010"): FullDate.
    bool ParseDayMonthYear(const std::wstring& text);
    // Month name and a year accepted by yearFlags, stored as it is ("Mar2010"):
    // flags MonthGiven | FourDigitYear.
    bool ParseMonthYear(const std::wstring& text, std::uint32_t yearFlags);
    // Day and month name ("15Mar"): flags DayGiven | MonthGiven.
    bool ParseDayMonth(const std::wstring& text);

    // The given parts one after the other: the day, the month's name with a
    // capital first letter, the year in as many digits as it was given.
    void Format(std::wstring& text) const;

private:
    CSystemTime m_date;
    std::uint32_t m_flags = 0;
};

// True when (FourDigitYear is set and 1901 <= year <= 2099), or
// (TwoDigitYear and 1 <= year <= 99), or (OneDigitYear and 1 <= year <= 9).
bool IsYearAccepted(int year, std::uint32_t yearFlags) noexcept;
bool IsValidDayNumber(int number) noexcept;
// Year, month and day form a valid OLE date (years 100 to 9999, a day that
// exists in its month).
bool IsValidCalendarDate(const SYSTEMTIME& date) noexcept;
// [day] month-name year without blanks ("15Mar2010", "Mar2010", "2010"): the
// last four characters are the year (1901..2099), the three before them the
// month name, anything before those the day. Missing parts are 1. On success
// date becomes a cleared time with that year, month and day.
bool ParseCompactDate(const std::wstring& text, SYSTEMTIME& date);

// Builds the month-name tables: the C runtime's abbreviated month names ("%b",
// at most 4 characters, lower case) in its locale at that moment. Called once
// at start-up; the tables are built on first use when it was not.
void InitMonthNameTables();
// The start-up table's name (lower case); false outside 1..12.
bool MonthNameFromNumber(int month, std::wstring& name);
// Looks the lower-cased text up in the start-up table, then in the English
// one ("jan".."dec"); number is 1-based.
bool MonthNumberFromName(const std::wstring& text, int& number);

void RemoveWhiteSpace(std::wstring& text);
void RemoveDotsAndHyphens(std::wstring& text);
