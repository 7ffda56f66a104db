#pragma once
// The text forms of live links (the link service keeps the spreadsheet
// exchange's forms): items that name cell ranges (R2C3,
// R2C3:R10C5; partners may write other letters, Z1S1 or L1C1), the text a
// range travels as (TAB between cells, CR LF after every row, "#N/A" for an
// empty cell), link formulas ("={application|topic!item}"), the bytes of the
// "Link" clipboard form, and the workbook file a partner's topic names.

#include <cstdint>
#include <string>
#include <vector>

bool FormatDdeNumber(uint32_t number, std::wstring& text);
bool FormatDdeRangeItem(wchar_t rowLetter, wchar_t colLetter, uint32_t top, uint32_t left, uint32_t bottom,
                        uint32_t right, std::wstring& text);
bool FormatDdeCellItem(wchar_t rowLetter, uint32_t row, wchar_t colLetter, uint32_t col, std::wstring& text);
bool ParseDdeCellRef(const std::wstring& text, uint32_t& row, uint32_t& col);
bool ParseDdeRangeItem(const std::wstring& item, uint32_t& top, uint32_t& left, uint32_t& bottom, uint32_t& right);
bool GetDdeItemLetters(const std::wstring& item, wchar_t& rowLetter, wchar_t& colLetter);

// The cell texts are in row-major order.
bool RenderDdeRangeText(const std::vector<std::wstring>& cells, uint32_t rows, uint32_t cols, std::wstring& text);
bool ParseDdeRangeText(const std::wstring& text, uint32_t rows, uint32_t cols, std::vector<std::wstring>& cells);

bool MakeLinkFormula(const std::wstring& application, const std::wstring& topic, const std::wstring& item,
                     std::wstring& formula);
bool ParseLinkFormula(const std::wstring& formula, std::wstring& application, std::wstring& topic,
                      std::wstring& item);
bool GetLinkFormulaItem(const std::wstring& formula, std::wstring& item);

// The "Link" clipboard bytes: application, topic and item as ANSI text, each
// ended by a NUL, then one more NUL. Reading takes at most the bytes given
// and is true only when all three are there and not empty.
std::string WriteLinkBytes(const std::wstring& application, const std::wstring& topic, const std::wstring& item);
bool ReadLinkBytes(const std::string& bytes, std::wstring& application, std::wstring& topic, std::wstring& item);
// The clipboard type that carries them.
inline constexpr const char* kLinkMimeType = "application/x-zentry8-link";

// The workbook file of a spreadsheet topic (path "[" file "]" sheet): true
// when one is named.
bool WorkbookFileFromTopic(const std::wstring& topic, std::wstring& file);
