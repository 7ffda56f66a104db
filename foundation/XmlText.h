#pragma once
// Text helpers of the XML writer: escaping of attribute values and character
// content, the fixed date-time texts of XML records, and the conversion of one
// Windows-1252 byte into UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>

struct SYSTEMTIME;

// Date-time text kinds.
enum EXmlDateTimeKind : int
{
    XmlDateAndTime = 0, // "2009-03-07T08:05:09.045" (any kind but 1 and 2)
    XmlDate = 1,        // "2009-03-07"
    XmlTime = 2,        // "08:05:09"
};

// The characters FormatXmlDateTime writes at most into its buffer.
constexpr size_t kXmlDateTimeBufferLength = 24;

// The replacement of a character that XML needs escaped: '&', '<', '>', and
// '"' only outside character content (inText false). False for every other
// character.
bool EscapeXmlChar(wchar_t ch, const wchar_t*& replacement, size_t& length, bool inText) noexcept;

// Escapes '&', '<' and '>' in place; quotes and apostrophes stay.
void EscapeXmlText(std::wstring& text);

// The date-time text of the kind into a buffer of 24 characters, terminated.
// Returns the characters written, or a negative count (and an empty buffer)
// when the fields are so far out of their ranges that the text would not fit.
int FormatXmlDateTime(const SYSTEMTIME& time, int kind, wchar_t (&buffer)[kXmlDateTimeBufferLength]);
// The same text as a string; never cut, whatever the fields hold.
std::wstring FormatXmlDateTime(const SYSTEMTIME& time, int kind);

std::wstring XmlDateText(const SYSTEMTIME& time);
std::wstring XmlTimeText(const SYSTEMTIME& time);
std::wstring XmlDateTimeText(const SYSTEMTIME& time);

// UTF-8 of one Windows-1252 byte at or above 0x80, built in work; data and
// count point into it. False for a byte below 0x80 and for the five bytes that
// Windows-1252 leaves undefined.
bool Cp1252ToUtf8(uint8_t byte, const char*& data, size_t& count, std::string& work);
