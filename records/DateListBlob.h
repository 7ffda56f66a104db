#pragma once
// Blob forms of partial dates and date lists, each a versioned section:
// - a partial date, version 1: the date as eight 16-bit fields, the flags as
//   a 32-bit word (25 bytes in all);
// - a date list, version 1: the count (32-bit), that many partial-date
//   sections, the separator as a blob string.
// Readers accept any version from 1 on, refuse version 0 and skip fields a
// newer writer appended.

#include <cstdint>

class CBlobField;
class CPartialDate;
class CDateList;

constexpr std::uint32_t GetSerialisedSize(const CPartialDate&) noexcept
{
    return 25;
}
bool WriteToBlob(CBlobField& blob, const CPartialDate& date);
// False, with the date unchanged, on a missing or short section or version 0.
bool ReadFromBlob(CBlobField& blob, CPartialDate& date);

// 9 + 25 per date + the separator's size in this blob's string encoding.
std::uint32_t GetSerialisedSize(const CBlobField& blob, const CDateList& list);
bool WriteToBlob(CBlobField& blob, const CDateList& list);
// Appends the dates read (the list is not cleared first), stops with false at
// the first date that does not read, and reads the separator last.
bool ReadFromBlob(CBlobField& blob, CDateList& list);
