#include "platform/text/Variant.h"

#include "platform/text/OleDateTime.h"
#include "platform/locale/UserLocale.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <limits>
#include <locale>
#include <string>
#include <vector>

namespace platform
{
namespace
{
struct NumberSymbols
{
    wchar_t decimal = L'.';
    wchar_t group = L',';
    // Digit group sizes from the right; the last one repeats. Empty: no groups.
    std::vector<int> grouping{3};
};

NumberSymbols GetNumberSymbols(LCID locale)
{
    NumberSymbols symbols;
    if (locale != LOCALE_USER_DEFAULT)
        return symbols;
    const std::locale user = GetUserDefaultLocale();
    const auto& punct = std::use_facet<std::numpunct<wchar_t>>(user);
    symbols.decimal = punct.decimal_point();
    // Without a grouping there is no group symbol, whatever character the
    // facet reports (the standard library reports "," for settings whose
    // group symbol is empty, also where "," is the decimal symbol).
    symbols.group = punct.grouping().empty() ? wchar_t{0} : punct.thousands_sep();
    symbols.grouping.clear();
    for (char size : punct.grouping())
    {
        if (size <= 0 || size == std::numeric_limits<char>::max())
            break;
        symbols.grouping.push_back(size);
    }
    return symbols;
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == 0xA0; }

std::wstring_view Trim(std::wstring_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The digits of an integer part written with group symbols, checked against
// the grouping: from the right every group has its full size, the leftmost
// one at least one digit.
bool RemoveGroups(std::wstring_view part, const NumberSymbols& symbols, std::string& digits)
{
    std::vector<size_t> groups;
    size_t run = 0;
    for (wchar_t c : part)
    {
        if (IsDigit(c))
        {
            digits.push_back(static_cast<char>(c));
            ++run;
        }
        else if (c == symbols.group && !symbols.grouping.empty())
        {
            groups.push_back(run);
            run = 0;
        }
        else
            return false;
    }
    if (groups.empty())
        return true;
    groups.push_back(run);
    size_t sizeIndex = 0;
    for (size_t i = groups.size() - 1; i > 0; --i)
    {
        const size_t wanted = static_cast<size_t>(symbols.grouping[sizeIndex]);
        if (groups[i] != wanted)
            return false;
        if (sizeIndex + 1 < symbols.grouping.size())
            ++sizeIndex;
    }
    return groups[0] >= 1 && groups[0] <= static_cast<size_t>(symbols.grouping[sizeIndex]);
}

// A number text in the locale's notation as plain ASCII: sign, digits, "."
// and fraction digits, "e" and exponent. False when it is no number.
bool NormaliseNumber(std::wstring_view text, const NumberSymbols& symbols, std::string& out, bool& integral)
{
    text = Trim(text);
    out.clear();
    if (!text.empty() && (text.front() == L'+' || text.front() == L'-'))
    {
        if (text.front() == L'-')
            out.push_back('-');
        text.remove_prefix(1);
    }
    size_t end = 0;
    while (end < text.size() && (IsDigit(text[end]) || text[end] == symbols.group))
        ++end;
    std::string digits;
    if (!RemoveGroups(text.substr(0, end), symbols, digits))
        return false;
    text.remove_prefix(end);
    std::string fraction;
    bool hasDecimal = false;
    if (!text.empty() && text.front() == symbols.decimal)
    {
        hasDecimal = true;
        text.remove_prefix(1);
        while (!text.empty() && IsDigit(text.front()))
        {
            fraction.push_back(static_cast<char>(text.front()));
            text.remove_prefix(1);
        }
    }
    if (digits.empty() && fraction.empty())
        return false;
    out += digits.empty() ? "0" : digits;
    if (hasDecimal && !fraction.empty())
        out += "." + fraction;
    integral = fraction.empty();
    if (!text.empty() && (text.front() == L'e' || text.front() == L'E'))
    {
        text.remove_prefix(1);
        out.push_back('e');
        if (!text.empty() && (text.front() == L'+' || text.front() == L'-'))
        {
            if (text.front() == L'-')
                out.push_back('-');
            text.remove_prefix(1);
        }
        if (text.empty() || !IsDigit(text.front()))
            return false;
        while (!text.empty() && IsDigit(text.front()))
        {
            out.push_back(static_cast<char>(text.front()));
            text.remove_prefix(1);
        }
        integral = false;
    }
    return text.empty();
}

// A value on its way between two types: exact when it is an integer.
struct Number
{
    bool exact = false;
    bool negative = false;
    uint64_t magnitude = 0; // when exact
    double value = 0;       // always
};

Number FromSigned(int64_t v)
{
    Number n;
    n.exact = true;
    n.negative = v < 0;
    n.magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    n.value = static_cast<double>(v);
    return n;
}

Number FromUnsigned(uint64_t v)
{
    Number n;
    n.exact = true;
    n.magnitude = v;
    n.value = static_cast<double>(v);
    return n;
}

Number FromDouble(double v)
{
    Number n;
    n.value = v;
    return n;
}

bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

bool ParseNumberText(std::wstring_view text, LCID locale, Number& number)
{
    std::string normal;
    bool integral = false;
    if (!NormaliseNumber(text, GetNumberSymbols(locale), normal, integral))
        return false;
    const char* first = normal.data();
    const char* last = normal.data() + normal.size();
    if (integral)
    {
        const bool negative = *first == '-';
        uint64_t magnitude = 0;
        const auto result = std::from_chars(negative ? first + 1 : first, last, magnitude);
        if (result.ec == std::errc() && result.ptr == last)
        {
            number.exact = true;
            number.negative = negative && magnitude != 0;
            number.magnitude = magnitude;
            number.value = negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
            return true;
        }
    }
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
        return false;
    number = FromDouble(value);
    return true;
}

bool ReadNumber(const VARIANT& v, LCID locale, Number& number)
{
    switch (v.vt)
    {
    case VT_EMPTY: number = FromSigned(0); return true;
    case VT_I1: number = FromSigned(v.cVal); return true;
    case VT_I2: number = FromSigned(v.iVal); return true;
    case VT_I4: number = FromSigned(v.lVal); return true;
    case VT_I8: number = FromSigned(v.llVal); return true;
    case VT_UI1: number = FromUnsigned(v.bVal); return true;
    case VT_UI2: number = FromUnsigned(v.uiVal); return true;
    case VT_UI4: number = FromUnsigned(v.ulVal); return true;
    case VT_UI8: number = FromUnsigned(v.ullVal); return true;
    case VT_BOOL: number = FromSigned(v.boolVal ? -1 : 0); return true;
    case VT_R4: number = FromDouble(v.fltVal); return std::isfinite(v.fltVal);
    case VT_R8:
    case VT_DATE: number = FromDouble(v.dblVal); return std::isfinite(v.dblVal);
    case VT_BSTR: return ParseNumberText(v.bstrVal, locale, number);
    default: return false;
    }
}

// The integer the number rounds to (half to even), when it lies in
// [minimum, maximum].
template <typename T> bool ToInteger(const Number& n, T& out)
{
    constexpr auto minimum = std::numeric_limits<T>::min();
    constexpr auto maximum = std::numeric_limits<T>::max();
    if (n.exact)
    {
        if (n.negative)
        {
            if constexpr (std::is_unsigned_v<T>)
                return false;
            else
            {
                if (n.magnitude > static_cast<uint64_t>(maximum) + 1)
                    return false;
                out = static_cast<T>(0 - n.magnitude);
                return true;
            }
        }
        if (n.magnitude > static_cast<uint64_t>(maximum))
            return false;
        out = static_cast<T>(n.magnitude);
        return true;
    }
    const double rounded = std::nearbyint(n.value);
    if (!(rounded >= static_cast<double>(minimum)) || !(rounded < static_cast<double>(maximum) + 1.0))
        return false;
    out = static_cast<T>(rounded);
    return true;
}

bool WriteNumber(const Number& n, VARTYPE type, VARIANT& out)
{
    switch (type)
    {
    case VT_I1: return ToInteger(n, out.cVal);
    case VT_I2: return ToInteger(n, out.iVal);
    case VT_I4: return ToInteger(n, out.lVal);
    case VT_I8: return ToInteger(n, out.llVal);
    case VT_UI1: return ToInteger(n, out.bVal);
    case VT_UI2: return ToInteger(n, out.uiVal);
    case VT_UI4: return ToInteger(n, out.ulVal);
    case VT_UI8: return ToInteger(n, out.ullVal);
    case VT_R8: out.dblVal = n.value; return true;
    case VT_R4:
        if (std::fabs(n.value) > std::numeric_limits<float>::max())
            return false;
        out.fltVal = static_cast<float>(n.value);
        return true;
    case VT_BOOL: out.boolVal = n.value != 0 ? VARIANT_TRUE : VARIANT_FALSE; return true;
    case VT_DATE:
        if (!(n.value > kOleDateLowerBound && n.value < kOleDateUpperBound))
            return false;
        out.date = n.value;
        return true;
    default: return false;
    }
}

std::wstring FormatDouble(double value, LCID locale)
{
    char text[40];
    std::snprintf(text, sizeof(text), "%.15G", value);
    std::wstring out;
    const wchar_t decimal = GetNumberSymbols(locale).decimal;
    for (const char* p = text; *p; ++p)
        out.push_back(*p == '.' ? decimal : static_cast<wchar_t>(*p));
    return out;
}

bool ToText(const VARIANT& v, LCID locale, uint16_t flags, std::wstring& out)
{
    switch (v.vt)
    {
    case VT_EMPTY: out.clear(); return true;
    case VT_BSTR: out = v.bstrVal; return true;
    case VT_I1: out = std::to_wstring(v.cVal); return true;
    case VT_I2: out = std::to_wstring(v.iVal); return true;
    case VT_I4: out = std::to_wstring(v.lVal); return true;
    case VT_I8: out = std::to_wstring(v.llVal); return true;
    case VT_UI1: out = std::to_wstring(v.bVal); return true;
    case VT_UI2: out = std::to_wstring(v.uiVal); return true;
    case VT_UI4: out = std::to_wstring(v.ulVal); return true;
    case VT_UI8: out = std::to_wstring(v.ullVal); return true;
    case VT_R4: out = FormatDouble(v.fltVal, locale); return true;
    case VT_R8: out = FormatDouble(v.dblVal, locale); return true;
    case VT_DATE: return VarBstrFromDate(v.date, locale, out);
    case VT_BOOL:
        if (flags & VARIANT_ALPHABOOL)
            out = v.boolVal ? L"True" : L"False";
        else
            out = v.boolVal ? L"-1" : L"0";
        return true;
    default: return false;
    }
}
}

VARIANT MakeStringVariant(std::wstring text)
{
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = std::move(text);
    return v;
}

bool VariantChangeType(VARIANT& value, VARTYPE type, LCID locale, uint16_t flags)
{
    VARIANT result;
    result.vt = type;
    if (value.vt == type)
        return true;
    if (type == VT_BSTR)
    {
        if (!ToText(value, locale, flags, result.bstrVal))
            return false;
    }
    else if (type == VT_DATE && value.vt == VT_BSTR)
    {
        if (!VarDateFromStr(value.bstrVal, locale, result.date))
            return false;
    }
    else if (type == VT_BOOL && value.vt == VT_BSTR)
    {
        const std::wstring_view text = Trim(value.bstrVal);
        if (EqualsIgnoringCase(text, L"True"))
            result.boolVal = VARIANT_TRUE;
        else if (EqualsIgnoringCase(text, L"False"))
            result.boolVal = VARIANT_FALSE;
        else
        {
            Number n;
            if (!ReadNumber(value, locale, n) || !WriteNumber(n, VT_BOOL, result))
                return false;
        }
    }
    else
    {
        Number n;
        if (!ReadNumber(value, locale, n) || !WriteNumber(n, type, result))
            return false;
    }
    value = std::move(result);
    return true;
}
}
