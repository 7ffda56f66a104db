#include "foundation/XmlText.h"

#include "platform/text/Text.h"
#include "platform/time/WinTime.h"

#include <cstdio>
#include <cwchar>

bool EscapeXmlChar(wchar_t ch, const wchar_t*& replacement, size_t& length, bool inText) noexcept
{
    switch (ch)
    {
    case L'&':
        replacement = L"&amp;";
        length = 5;
        return true;
    case L'<':
        replacement = L"&lt;";
        length = 4;
        return true;
    case L'>':
        replacement = L"&gt;";
        length = 4;
        return true;
    case L'"':
        if (inText)
            return false;
        replacement = L"&quot;";
        length = 6;
        return true;
    default:
        return false;
    }
}

void EscapeXmlText(std::wstring& text)
{
    size_t extra = 0;
    const wchar_t* replacement;
    size_t length;
    for (wchar_t ch : text)
        if (EscapeXmlChar(ch, replacement, length, true))
            extra += length - 1;
    if (!extra)
        return;
    std::wstring escaped;
    escaped.reserve(text.size() + extra);
    for (wchar_t ch : text)
    {
        if (EscapeXmlChar(ch, replacement, length, true))
            escaped.append(replacement, length);
        else
            escaped.push_back(ch);
    }
    text.swap(escaped);
}

namespace
{
int FormatInto(const SYSTEMTIME& t, int kind, wchar_t* buffer, size_t size)
{
    switch (kind)
    {
    case XmlDate:
        return std::swprintf(buffer, size, L"%04d-%02d-%02d", t.wYear, t.wMonth, t.wDay);
    case XmlTime:
        return std::swprintf(buffer, size, L"%02d:%02d:%02d", t.wHour, t.wMinute, t.wSecond);
    default:
        return std::swprintf(buffer, size, L"%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.wYear, t.wMonth, t.wDay,
                             t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    }
}
}

int FormatXmlDateTime(const SYSTEMTIME& time, int kind, wchar_t (&buffer)[kXmlDateTimeBufferLength])
{
    const int count = FormatInto(time, kind, buffer, kXmlDateTimeBufferLength);
    if (count < 0)
        buffer[0] = L'\0';
    return count;
}

std::wstring FormatXmlDateTime(const SYSTEMTIME& time, int kind)
{
    // Eight 16-bit fields take at most 41 characters in the longest form.
    wchar_t buffer[64];
    const int count = FormatInto(time, kind, buffer, 64);
    return count > 0 ? std::wstring(buffer, static_cast<size_t>(count)) : std::wstring();
}

std::wstring XmlDateText(const SYSTEMTIME& time)
{
    return FormatXmlDateTime(time, XmlDate);
}

std::wstring XmlTimeText(const SYSTEMTIME& time)
{
    return FormatXmlDateTime(time, XmlTime);
}

std::wstring XmlDateTimeText(const SYSTEMTIME& time)
{
    return FormatXmlDateTime(time, XmlDateAndTime);
}

bool Cp1252ToUtf8(uint8_t byte, const char*& data, size_t& count, std::string& work)
{
    if (byte < 0x80)
        return false;
    // The five bytes without a character in Windows-1252.
    if (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D)
        return false;
    const char narrow = static_cast<char>(byte);
    const std::wstring wide = platform::FromAnsi(std::string_view(&narrow, 1));
    if (wide.size() != 1 || wide[0] == platform::kReplacementChar)
        return false;
    work = platform::ToUtf8(wide);
    if (work.empty() || work.size() > 6)
        return false;
    data = work.data();
    count = work.size();
    return true;
}
