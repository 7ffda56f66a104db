#pragma once
// The automation variant: one value of a small set of types, and the
// conversions between them under the rules of a locale. Texts convert to
// numbers, truth values and dates the way the platform reads user text:
// blanks around the value, a leading sign, the locale's decimal symbol, its
// group symbol between groups of three digits, an exponent; numbers become
// integers by rounding half to even. Locale 2057 (English, United Kingdom)
// has fixed rules: "." decimal, "," group, day/month/year dates; the user's
// default locale takes its symbols and date order from the C library.

#include <cstdint>
#include <string>
#include <string_view>

using VARTYPE = uint16_t;
using LCID = uint32_t;
using VARIANT_BOOL = int16_t;

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R4 = 4;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_DATE = 7;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_I1 = 16;
constexpr VARTYPE VT_UI1 = 17;
constexpr VARTYPE VT_UI2 = 18;
constexpr VARTYPE VT_UI4 = 19;
constexpr VARTYPE VT_I8 = 20;
constexpr VARTYPE VT_UI8 = 21;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
// English, United Kingdom: the fixed rules of values read from XML.
constexpr LCID LOCALE_EN_GB = 2057;

// Conversion flag: a truth value becomes "True" or "False" rather than -1 or 0.
constexpr uint16_t VARIANT_ALPHABOOL = 0x02;

struct VARIANT
{
    VARTYPE vt = VT_EMPTY;
    union
    {
        int64_t llVal = 0;
        uint64_t ullVal;
        int32_t lVal;
        uint32_t ulVal;
        int16_t iVal;
        uint16_t uiVal;
        int8_t cVal;
        uint8_t bVal;
        float fltVal;
        double dblVal;
        // An OLE date: days since 1899-12-30, the time of day as the fraction.
        double date;
        VARIANT_BOOL boolVal;
    };
    std::wstring bstrVal;
};

namespace platform
{
VARIANT MakeStringVariant(std::wstring text);

// Changes the variant's type in place under the locale's rules. False, with
// the variant unchanged, when the value does not convert (no number, out of
// the target's range, an unsupported type).
bool VariantChangeType(VARIANT& value, VARTYPE type, LCID locale, uint16_t flags = 0);

// Reads a date text under the locale: a date, a time, or a date followed by a
// time. Dates are three numbers joined by one of "/", "-" or "." in the
// locale's order (day/month/year for 2057) or year first when the first has
// four digits, or a day, an English month name and a year ("07-Mar-2009",
// "7 March 2009", "March 7, 2009"); a two-digit year is 1930 to 2029. Times
// are hours:minutes[:seconds] with an optional AM or PM. A time alone falls on
// 1899-12-30, a date alone at midnight. False when the text is no date (also
// for a day beyond its month).
bool VarDateFromStr(std::wstring_view text, LCID locale, double& date);

// The date as text in the locale's numeric order ("07/03/2009 08:05:09" for
// 2057): the time is left out at midnight, the date on 1899-12-30.
bool VarBstrFromDate(double date, LCID locale, std::wstring& text);

}
