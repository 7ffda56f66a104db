#pragma once
// The text that a grid draws for a cell's value: the grid's formatting hook
// hands each cell's value text, the first number the grid passes with it and
// the cell's number format code to FormatGridCellText, with the two general
// settings that decide grouping and the place of units.

#include <functional>
#include <string>

// Number format codes of the grid that this formatting treats apart.
inline constexpr unsigned kGridFormatFixed = 2;
inline constexpr unsigned kGridFormatText = 22;
inline constexpr unsigned kGridFormatNumber = 23;
inline constexpr unsigned kGridFormatTreasury = 31;

struct CGridNumberSettings
{
    // The general setting "RightJustifyNumbers".
    bool RightJustifyNumbers = true;
    // The general setting "DisplayNumbersWithGroupSeparators".
    bool DisplayNumbersWithGroupSeparators = true;
};

// - Treasury prices (31): with firstNumber 1 the value text is read as a
//   number (at most 63 characters, as the C library reads it), made a price
//   with seven decimals and written in treasury notation; with any other
//   firstNumber, or a value that is no finite price, the value text is drawn
//   as it is.
// - Text numbers (22): the value text, grouped when the setting asks; with
//   RightJustifyNumbers and more than one character, the characters after
//   the last digit, decimal separator or group separator of the user's
//   number format move to the front in reverse order (12.5% becomes %12.5).
// - Any other code: the grid's own formatting of the value (gridFormatting),
//   grouped for codes 23 and 2 when the setting asks.
std::wstring FormatGridCellText(const std::wstring& valueText, int firstNumber, unsigned formatCode,
                                const CGridNumberSettings& settings,
                                const std::function<std::wstring()>& gridFormatting);
