#pragma once
// The one set of functions through which text crosses between wide and narrow.
// "ANSI" is Windows-1252: a character it cannot hold becomes '?', which only
// IsAnsiRepresentable reports. UTF-8 decoding puts U+FFFD for malformed input.
// Counts are in units of the text they describe; a count of -1 means "up to the
// terminating NUL". No function throws for bad text: failures give empty results.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct GUID;
namespace platform
{
class Archive;
}

// ANSI, wide to narrow.
std::string ToNarrowString(const std::wstring& text);
std::string ToNarrowString(const wchar_t* text, int count = -1);

// ANSI, narrow to wide. A null pointer or a count of 0 gives an empty string.
std::wstring ToWideString(const std::string& text);
std::wstring ToWideString(const char* text, int count);

// ANSI bytes into a vector (replaced). From a NUL-terminated source, or with
// count -1, the vector ends with the NUL byte.
void ToAnsiBytes(const wchar_t* text, std::vector<char>& out);
void ToAnsiBytes(const wchar_t* text, int count, std::vector<char>& out);
// Copies the text and its terminator into a buffer the caller made large
// enough; returns the bytes written, terminator included (0, and nothing
// written, for a null text).
int ToAnsiBytes(const wchar_t* text, char* buffer);

// ANSI units into a vector (replaced), no terminator; a null source empties it.
void ToWideChars(const char* text, int count, std::vector<wchar_t>& out);
void ToWideChars(const char* text, std::vector<wchar_t>& out);

// The text of a stored byte run: the UTF-16 units after a leading byte-order
// mark FF FE when the run is longer than one byte and starts with it, else the
// bytes as ANSI text. An odd last byte after the mark is dropped.
std::wstring TextFromBytes(const void* bytes, size_t size);

// UTF-8. The target's previous content is replaced.
void ToUtf8(const wchar_t* text, int count, std::string& out);
void ToUtf8(const wchar_t* text, int count, std::vector<char>& out);
void ToUtf8(const std::wstring& text, std::string& out);
void ToUtf8(const std::wstring& text, std::vector<char>& out);
std::string ToUtf8(std::wstring_view text);
void FromUtf8(const char* text, int count, std::wstring& out);
void FromUtf8(const std::vector<char>& bytes, std::wstring& out);
std::wstring FromUtf8(std::string_view bytes);
int GetUtf8Size(const wchar_t* text, int count);
int GetUtf8Size(const std::wstring& text);

// True when the text converts to ANSI without a default character; false for
// a null text (with a count other than 0).
bool IsAnsiRepresentable(const wchar_t* text, int count);
bool IsAnsiRepresentable(const wchar_t* text);
bool IsAnsiRepresentable(const std::wstring& text);

// Buffer conversions between the widths (ANSI). Return the units written, or
// the units needed when the destination count is 0.
int ConvertChars(const wchar_t* source, int sourceCount, char* destination, int destinationCount);
int ConvertChars(const char* source, int sourceCount, wchar_t* destination, int destinationCount);

// GUID text: 36 characters, lower-case hexadecimal, groups 8-4-4-4-12, no braces.
std::wstring GuidToString(const GUID& guid);
void GuidToString(const GUID& guid, std::string& out);
bool GuidFromString(std::wstring_view text, GUID& guid);
bool GuidFromString(std::string_view text, GUID& guid);

// Bytes of a wide string in a blob: UTF-16 code units times 2, no terminator.
size_t GetWideByteSize(const std::wstring& text);

// New strings of the same width. A null pointer or a count of 0 gives an empty
// string; -1 (narrow) or any negative count (wide) means NUL-terminated.
std::string MakeString(const char* text, int count);
std::string MakeString(const char* text);
std::wstring MakeString(const wchar_t* text, int count);
std::wstring MakeString(const wchar_t* text);

// Reads a byte vector stored like a narrow framework string: its length prefix,
// then that many bytes. The vector is left as it was for an empty or wide string.
void ReadByteVector(platform::Archive& archive, std::vector<char>& out);
