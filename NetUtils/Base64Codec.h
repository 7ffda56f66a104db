#pragma once
// Standard Base64 (RFC 4648: the alphabet A-Z a-z 0-9 + /, '=' padding, no
// line breaks). The codec keeps its last result in a buffer of its own that
// grows in steps of 4096 bytes and is zero-filled whenever it is reset, so a
// result is always followed by at least one zero byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CBase64Codec
{
public:
    CBase64Codec() = default;

    // Encodes count bytes into the text buffer.
    void Encode(const void* bytes, size_t count);
    // Encodes the text's UTF-16LE bytes, without terminator.
    void EncodeText(const std::wstring& text);
    // The encoded ASCII text and its length (no terminator counted).
    const char* GetEncoded(size_t& length) const;

    // Decodes count text bytes into the data buffer. Blanks, the control
    // characters 7 to 13 and zero bytes are dropped wherever they stand.
    // False, with an empty result, for any other character outside the
    // alphabet, text after the padding, or a final group of one character.
    bool Decode(const void* text, size_t count);
    // Decodes the wide text's UTF-16LE bytes: the zero high bytes of its
    // ASCII characters are dropped like white space.
    bool DecodeText(const std::wstring& text);
    // The decoded bytes and their count.
    const uint8_t* GetDecoded(size_t& length) const;

private:
    static void Reset(std::vector<uint8_t>& buffer, size_t need);

    std::vector<uint8_t> m_data;
    size_t m_dataLength = 0;
    std::vector<uint8_t> m_text;
    size_t m_textLength = 0;
};
