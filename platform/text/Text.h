#pragma once
// Text at the byte boundary. In memory all text is std::wstring, one wchar_t a
// code point; at every byte boundary wide text is UTF-16LE and its sizes are
// counted in UTF-16 code units (a character above U+FFFF counts two).
// "ANSI" is Windows-1252, through our own table.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{
// The character a narrow conversion puts for what Windows-1252 cannot hold.
constexpr char kAnsiDefaultChar = '?';
// The character a decoder puts for malformed input.
constexpr wchar_t kReplacementChar = 0xFFFD;

// Number of UTF-16 code units the text takes.
size_t Utf16Length(std::wstring_view text) noexcept;
inline size_t Utf16ByteSize(std::wstring_view text) noexcept { return Utf16Length(text) * 2; }

// UTF-16LE bytes of the text, appended to out. Code points above U+FFFF become
// surrogate pairs; lone surrogate values are written as they are, so text read
// from UTF-16 round-trips unchanged.
void AppendUtf16LE(std::string& out, std::wstring_view text);
std::string ToUtf16LE(std::wstring_view text);
// Decodes count UTF-16 code units starting at bytes (count*2 bytes). Pairs of
// surrogates join; a lone surrogate stays as its own value.
std::wstring FromUtf16LE(const void* bytes, size_t unitCount);
// The same into out, whose capacity is kept.
void DecodeUtf16LE(const void* bytes, size_t unitCount, std::wstring& out);
std::u16string ToUtf16(std::wstring_view text);
std::wstring FromUtf16(std::u16string_view text);

// Ordinal comparison of the two texts' UTF-16 forms, unit by unit from the
// first: negative, 0 or positive. Case-sensitive and independent of the
// locale; nothing is allocated.
int CompareUtf16(std::wstring_view left, std::wstring_view right) noexcept;
// Whether the texts are equal when each character is taken in lower case
// (towlower); for host names and other names the user types.
bool EqualIgnoringCase(std::wstring_view left, std::wstring_view right) noexcept;
// The text with each character in lower case (towlower), for matching what
// the user types against names.
std::wstring ToLower(std::wstring_view text);
// The strict order of CompareUtf16, for ordered containers of names.
struct Utf16Less
{
    using is_transparent = void;
    bool operator()(std::wstring_view left, std::wstring_view right) const noexcept
    {
        return CompareUtf16(left, right) < 0;
    }
};

// Windows-1252. usedDefault (when given) is set when a character had no byte.
std::string ToAnsi(std::wstring_view text, bool* usedDefault = nullptr);
std::wstring FromAnsi(std::string_view bytes);
// True when the character has a Windows-1252 byte.
bool IsAnsiChar(wchar_t ch) noexcept;

// True when the character is a letter of any script (Unicode's classes, not
// the process locale's).
bool IsCharAlpha(wchar_t ch) noexcept;

// UTF-8. Lone surrogates and values beyond U+10FFFF encode as U+FFFD; each
// maximal malformed subsequence decodes to one U+FFFD.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view bytes);
size_t Utf8Length(std::wstring_view text) noexcept;

// Encoders into memory the caller provides, which must hold exactly the
// bytes the matching length gives (Utf16ByteSize, Utf8Length, one byte a
// character for ANSI). They allocate nothing, so text that is a secret leaves
// no copy behind in memory the caller does not wipe.
void EncodeUtf16LE(std::wstring_view text, uint8_t* out) noexcept;
void EncodeUtf8(std::wstring_view text, uint8_t* out) noexcept;
// usedDefault (when given) is set when a character had no byte.
void EncodeAnsi(std::wstring_view text, uint8_t* out, bool* usedDefault = nullptr) noexcept;
}
