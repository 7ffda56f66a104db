#pragma once
// Small text helpers: stored text bytes to wide text, and word wrapping for
// message boxes.

#include <cstddef>
#include <cstdint>
#include <string>

// Bytes starting with FF FE (and more than one byte long) are the UTF-16
// units after the mark; any other bytes are ANSI.
void DecodeTextBytes(const uint8_t* bytes, size_t count, std::wstring& text);

// The text without the blanks (space, tab, CR, LF, vertical tab, form feed)
// at its start and end.
std::wstring TrimBlanks(const std::wstring& text);

// Breaks lines before words so that lines stay under 62 characters; a word
// longer than that is never cut.
std::wstring WrapText(const std::wstring& text);
