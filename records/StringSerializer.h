#pragma once
// The string encodings of a blob. Each serializer is stateless: it turns wide
// text into the bytes a blob carries and back, and measures the bytes it
// would write without writing them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The encoding codes shared with the servers; 0 means none chosen.
enum EStringEncoding : int32_t
{
    StringEncodingNone = 0,
    StringEncodingAnsi = 1,  // Windows-1252
    StringEncodingUtf8 = 2,
    StringEncodingUtf16 = 3, // UTF-16LE, no byte-order mark, no terminator
};

class StringSerializerI
{
public:
    virtual ~StringSerializerI() = default;
    // The whole text, embedded NUL characters included, replacing out.
    void Encode(std::wstring_view text, std::vector<uint8_t>& out) const
    {
        out.resize(GetEncodedSize(text));
        EncodeInto(text, out.data());
    }
    // The same bytes into memory of exactly GetEncodedSize bytes; nothing is
    // allocated on the way (secrets are encoded into wiped buffers this way).
    virtual void EncodeInto(std::wstring_view text, uint8_t* out) const = 0;
    // Every decoded character, replacing out.
    virtual void Decode(const uint8_t* bytes, size_t size, std::wstring& out) const = 0;
    // Exactly the number of bytes Encode produces.
    virtual size_t GetEncodedSize(std::wstring_view text) const = 0;
    virtual EStringEncoding GetEncoding() const = 0;
};

// Characters without a Windows-1252 byte become '?'.
class AnsiStringSerializer : public StringSerializerI
{
public:
    void EncodeInto(std::wstring_view text, uint8_t* out) const override;
    void Decode(const uint8_t* bytes, size_t size, std::wstring& out) const override;
    size_t GetEncodedSize(std::wstring_view text) const override;
    EStringEncoding GetEncoding() const override { return StringEncodingAnsi; }
};

class UTF8StringSerializer : public StringSerializerI
{
public:
    void EncodeInto(std::wstring_view text, uint8_t* out) const override;
    void Decode(const uint8_t* bytes, size_t size, std::wstring& out) const override;
    size_t GetEncodedSize(std::wstring_view text) const override;
    EStringEncoding GetEncoding() const override { return StringEncodingUtf8; }
};

// Decoding takes the byte count halved, rounded down, as the unit count.
class UTF16StringSerializer : public StringSerializerI
{
public:
    void EncodeInto(std::wstring_view text, uint8_t* out) const override;
    void Decode(const uint8_t* bytes, size_t size, std::wstring& out) const override;
    size_t GetEncodedSize(std::wstring_view text) const override;
    EStringEncoding GetEncoding() const override { return StringEncodingUtf16; }
};

// The serializer of a code, or null for a code other than 1, 2 or 3.
std::unique_ptr<StringSerializerI> CreateStringSerializer(int32_t code);
