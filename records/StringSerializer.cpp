#include "records/StringSerializer.h"

#include "platform/text/Text.h"

void AnsiStringSerializer::EncodeInto(std::wstring_view text, uint8_t* out) const
{
    platform::EncodeAnsi(text, out);
}

void AnsiStringSerializer::Decode(const uint8_t* bytes, size_t size, std::wstring& out) const
{
    out = platform::FromAnsi(std::string_view(reinterpret_cast<const char*>(bytes), size));
}

size_t AnsiStringSerializer::GetEncodedSize(std::wstring_view text) const
{
    // One byte a character: what the code page lacks becomes one '?'.
    return text.size();
}

void UTF8StringSerializer::EncodeInto(std::wstring_view text, uint8_t* out) const
{
    platform::EncodeUtf8(text, out);
}

void UTF8StringSerializer::Decode(const uint8_t* bytes, size_t size, std::wstring& out) const
{
    out = platform::FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes), size));
}

size_t UTF8StringSerializer::GetEncodedSize(std::wstring_view text) const
{
    return platform::Utf8Length(text);
}

void UTF16StringSerializer::EncodeInto(std::wstring_view text, uint8_t* out) const
{
    platform::EncodeUtf16LE(text, out);
}

void UTF16StringSerializer::Decode(const uint8_t* bytes, size_t size, std::wstring& out) const
{
    platform::DecodeUtf16LE(bytes, size / 2, out);
}

size_t UTF16StringSerializer::GetEncodedSize(std::wstring_view text) const
{
    return platform::Utf16ByteSize(text);
}

std::unique_ptr<StringSerializerI> CreateStringSerializer(int32_t code)
{
    switch (code)
    {
    case StringEncodingAnsi: return std::make_unique<AnsiStringSerializer>();
    case StringEncodingUtf8: return std::make_unique<UTF8StringSerializer>();
    case StringEncodingUtf16: return std::make_unique<UTF16StringSerializer>();
    default: return nullptr;
    }
}
