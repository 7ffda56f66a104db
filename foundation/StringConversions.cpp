#include "foundation/StringConversions.h"

#include "platform/framework/Archive.h"
#include "platform/text/Guid.h"
#include "platform/text/Text.h"

#include <cstring>
#include <cwchar>

namespace
{
std::wstring_view WideView(const wchar_t* text, int count)
{
    if (!text || count == 0)
        return {};
    if (count < 0)
        return std::wstring_view(text);
    return std::wstring_view(text, static_cast<size_t>(count));
}

std::string_view NarrowView(const char* text, int count)
{
    if (!text || count == 0)
        return {};
    if (count < 0)
        return std::string_view(text);
    return std::string_view(text, static_cast<size_t>(count));
}
}

std::string ToNarrowString(const std::wstring& text) { return platform::ToAnsi(text); }

std::string ToNarrowString(const wchar_t* text, int count) { return platform::ToAnsi(WideView(text, count)); }

std::wstring ToWideString(const std::string& text) { return platform::FromAnsi(text); }

std::wstring ToWideString(const char* text, int count) { return platform::FromAnsi(NarrowView(text, count)); }

std::wstring TextFromBytes(const void* bytes, size_t size)
{
    const auto* data = static_cast<const unsigned char*>(bytes);
    if (size > 1 && data[0] == 0xFF && data[1] == 0xFE)
        return platform::FromUtf16LE(data + 2, (size - 2) / 2);
    return platform::FromAnsi(std::string_view(reinterpret_cast<const char*>(data), data ? size : 0));
}

void ToAnsiBytes(const wchar_t* text, std::vector<char>& out) { ToAnsiBytes(text, -1, out); }

void ToAnsiBytes(const wchar_t* text, int count, std::vector<char>& out)
{
    const std::string bytes = platform::ToAnsi(WideView(text, count));
    std::vector<char> result(bytes.begin(), bytes.end());
    if (count < 0 && text)
        result.push_back('\0');
    out.swap(result);
}

int ToAnsiBytes(const wchar_t* text, char* buffer)
{
    if (!text)
        return 0;
    const std::string bytes = platform::ToAnsi(WideView(text, -1));
    std::memcpy(buffer, bytes.c_str(), bytes.size() + 1);
    return static_cast<int>(bytes.size() + 1);
}

void ToWideChars(const char* text, int count, std::vector<wchar_t>& out)
{
    const std::wstring wide = platform::FromAnsi(NarrowView(text, count));
    std::vector<wchar_t> result(wide.begin(), wide.end());
    out.swap(result);
}

void ToWideChars(const char* text, std::vector<wchar_t>& out) { ToWideChars(text, -1, out); }

void ToUtf8(const wchar_t* text, int count, std::string& out) { out = platform::ToUtf8(WideView(text, count)); }

void ToUtf8(const wchar_t* text, int count, std::vector<char>& out)
{
    const std::string bytes = platform::ToUtf8(WideView(text, count));
    std::vector<char> result(bytes.begin(), bytes.end());
    out.swap(result);
}

void ToUtf8(const std::wstring& text, std::string& out) { out = platform::ToUtf8(text); }

void ToUtf8(const std::wstring& text, std::vector<char>& out)
{
    ToUtf8(text.data(), static_cast<int>(text.size()), out);
}

std::string ToUtf8(std::wstring_view text) { return platform::ToUtf8(text); }

void FromUtf8(const char* text, int count, std::wstring& out) { out = platform::FromUtf8(NarrowView(text, count)); }

void FromUtf8(const std::vector<char>& bytes, std::wstring& out)
{
    out = platform::FromUtf8(std::string_view(bytes.data(), bytes.size()));
}

std::wstring FromUtf8(std::string_view bytes) { return platform::FromUtf8(bytes); }

int GetUtf8Size(const wchar_t* text, int count)
{
    return static_cast<int>(platform::Utf8Length(WideView(text, count)));
}

int GetUtf8Size(const std::wstring& text) { return static_cast<int>(platform::Utf8Length(text)); }

bool IsAnsiRepresentable(const wchar_t* text, int count)
{
    if (!text && count != 0)
        return false; // nothing to convert: the conversion fails
    bool usedDefault = false;
    platform::ToAnsi(WideView(text, count), &usedDefault);
    return !usedDefault;
}

bool IsAnsiRepresentable(const wchar_t* text)
{
    if (!text)
        return false;
    return IsAnsiRepresentable(text, -1);
}

bool IsAnsiRepresentable(const std::wstring& text)
{
    return IsAnsiRepresentable(text.data(), static_cast<int>(text.size()));
}

int ConvertChars(const wchar_t* source, int sourceCount, char* destination, int destinationCount)
{
    std::wstring_view view = WideView(source, sourceCount);
    size_t needed = view.size() + (sourceCount < 0 && source ? 1 : 0);
    if (destinationCount <= 0)
        return static_cast<int>(needed);
    if (!destination || needed > static_cast<size_t>(destinationCount))
        return 0; // the platform fails rather than writing a partial result
    const std::string bytes = platform::ToAnsi(view);
    std::memcpy(destination, bytes.data(), bytes.size());
    if (needed > bytes.size())
        destination[bytes.size()] = '\0';
    return static_cast<int>(needed);
}

int ConvertChars(const char* source, int sourceCount, wchar_t* destination, int destinationCount)
{
    std::string_view view = NarrowView(source, sourceCount);
    size_t needed = view.size() + (sourceCount < 0 && source ? 1 : 0);
    if (destinationCount <= 0)
        return static_cast<int>(needed);
    if (!destination || needed > static_cast<size_t>(destinationCount))
        return 0;
    const std::wstring wide = platform::FromAnsi(view);
    std::wmemcpy(destination, wide.data(), wide.size());
    if (needed > wide.size())
        destination[wide.size()] = L'\0';
    return static_cast<int>(needed);
}

std::wstring GuidToString(const GUID& guid) { return platform::FromAnsi(platform::GuidToText(guid)); }

void GuidToString(const GUID& guid, std::string& out) { out = platform::GuidToText(guid); }

bool GuidFromString(std::wstring_view text, GUID& guid)
{
    for (wchar_t ch : text)
        if (static_cast<uint32_t>(ch) > 0x7F)
            return false;
    return GuidFromString(std::string_view(platform::ToAnsi(text)), guid);
}

bool GuidFromString(std::string_view text, GUID& guid)
{
    const auto parsed = platform::GuidFromText(text);
    if (!parsed)
        return false;
    guid = *parsed;
    return true;
}

size_t GetWideByteSize(const std::wstring& text) { return platform::Utf16ByteSize(text); }

std::string MakeString(const char* text, int count) { return std::string(NarrowView(text, count)); }

std::string MakeString(const char* text) { return MakeString(text, -1); }

std::wstring MakeString(const wchar_t* text, int count) { return std::wstring(WideView(text, count)); }

std::wstring MakeString(const wchar_t* text) { return MakeString(text, -1); }

void ReadByteVector(platform::Archive& archive, std::vector<char>& out)
{
    const auto prefix = archive.ReadStringPrefix();
    if (prefix.length == 0 || prefix.wide)
        return;
    const std::string bytes = archive.ReadBounded(prefix.length);
    std::vector<char> result(bytes.begin(), bytes.end());
    out.swap(result);
}
