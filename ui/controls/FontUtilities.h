#pragma once
// Font helpers of the kit: the default dialog font, fonts created or copied
// from a font record, comparing and copying records, and the one-line text
// form in which settings store a font:
//   height,width,escapement,orientation,weight,italic,underline,strikeout,
//   charset,outprecision,clipprecision,quality,pitchandfamily,face name
// (five signed decimals, eight bytes as 0-255, then the face name to the end
// of the text, commas and blanks included). None of them throws.

#include <string>

#include "platform/windowing/Font.h"

// The 8-point "MS Shell Dlg" font at the screen's resolution.
bool CreateDefaultDialogFont(platform::CFont& font);
// Replaces the object's font (if any) by one made from the record.
bool CreateFontFromLogFont(const platform::LOGFONTW& logFont, platform::CFont& font);
// Replaces the target's font by one made from the source's record; false when
// the source holds no font.
bool CopyFont(const platform::CFont& source, platform::CFont& target);
bool GetLogFont(const platform::CFont& font, platform::LOGFONTW& logFont);
// The text form of the font's record; false when the object holds no font.
bool FontToText(const platform::CFont& font, std::wstring& text);
// Replaces the object's font (if any) by one made from the text form; false,
// with the object unchanged, for a text without its thirteen numbers.
bool FontFromText(const std::wstring& text, platform::CFont& font);
void CopyLogFont(const platform::LOGFONTW& source, platform::LOGFONTW& target);
// The thirteen numbers equal and the face names equal with case.
bool LogFontsEqual(const platform::LOGFONTW& left, const platform::LOGFONTW& right);
bool CreateFontFromFields(platform::CFont& font, int32_t height, int32_t width, int32_t escapement,
                          int32_t orientation, int32_t weight, uint8_t italic, uint8_t underline, uint8_t strikeOut,
                          uint8_t charSet, uint8_t outPrecision, uint8_t clipPrecision, uint8_t quality,
                          uint8_t pitchAndFamily, const wchar_t* face);

// The text form of a record.
std::wstring LogFontToText(const platform::LOGFONTW& logFont);
// Reads the text form into a record that starts all zero. Numbers that read
// are kept even when a later one fails; the face name keeps at most 31
// characters. True when all thirteen numbers were read.
bool LogFontFromText(const std::wstring& text, platform::LOGFONTW& logFont);
