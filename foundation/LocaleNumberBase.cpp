#include "foundation/LocaleNumberBase.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <limits>

#include "foundation/Locale.h"
#include "foundation/PrecisionDouble.h"
#include "platform/locale/UserLocale.h"

namespace
{
// The most decimals a formatter writes; a double has no more to show.
constexpr int kMaxDecimals = 340;

std::atomic<bool> g_displayNumbersWithGroupSeparators{false};

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

bool IsSign(wchar_t c)
{
    return c == L'-' || c == L'+';
}

// An optional leading sign, then one or more digits.
bool IsSignedDigits(const std::wstring& text)
{
    const size_t first = !text.empty() && IsSign(text[0]) ? 1 : 0;
    return text.size() > first && std::all_of(text.begin() + first, text.end(), IsDigit);
}

// Reads IsSignedDigits text as a 64-bit integer; false when it does not fit.
bool ReadInt64(const std::wstring& text, std::int64_t& value)
{
    std::string narrow(text.begin(), text.end());
    const char* first = narrow.data();
    if (*first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, narrow.data() + narrow.size(), value);
    return error == std::errc() && end == narrow.data() + narrow.size();
}
}

bool CLocaleNumberBase::ParseDouble(const std::wstring& text, double& value) const
{
    if (text.empty())
        return false;
    const wchar_t group = GetThousandsSeparator();
    std::wstring copy;
    copy.reserve(text.size());
    for (const wchar_t c : text)
        if (c != group)
            copy += c;
    size_t decimals = 0;
    const size_t separator = copy.rfind(GetDecimalSeparator());
    if (separator != std::wstring::npos)
    {
        decimals = copy.size() - separator - 1;
        copy.erase(separator, 1);
    }
    // The integer with the separator taken out, then scaled: the C library's
    // own decimal point never matters. Only a leading sign is taken (not one
    // behind a leading separator, as in ".-5") and a second decimal separator
    // is refused.
    if (!IsSignedDigits(copy) || (separator == 0 && IsSign(copy[0])))
        return false;
    // Zero digits give 0, but only without a sign ("-0" is no number).
    if (copy.find_first_not_of(L"+-0") == std::wstring::npos)
    {
        if (IsSign(copy[0]))
            return false;
        value = 0;
        return true;
    }
    std::string narrow(copy.begin(), copy.end());
    narrow += "e-" + std::to_string(decimals);
    const double v = std::strtod(narrow.c_str(), nullptr);
    if (!std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool CLocaleNumberBase::ParseRational(const std::wstring& text, unsigned maxDecimals, Rational& value) const
{
    if (text.empty())
        return false;
    std::wstring digits = text;
    size_t kept = 0;
    bool roundAway = false;
    const size_t separator = text.rfind(GetDecimalSeparator());
    if (separator != std::wstring::npos)
    {
        const std::wstring fraction = text.substr(separator + 1);
        if (!std::all_of(fraction.begin(), fraction.end(), IsDigit))
            return false;
        kept = std::min<size_t>(maxDecimals, fraction.size());
        roundAway = fraction.size() > kept && fraction[kept] >= L'5';
        digits = text.substr(0, separator) + fraction.substr(0, kept);
    }
    // The denominator must fit in 64 bits, and so must the numerator.
    if (!IsSignedDigits(digits) || kept > 18)
        return false;
    std::int64_t numerator = 0;
    if (!ReadInt64(digits, numerator))
        return false;
    if (roundAway)
    {
        using Limits = std::numeric_limits<std::int64_t>;
        const bool negative = text[0] == L'-';
        if (numerator == (negative ? Limits::min() : Limits::max()))
            return false;
        numerator += negative ? -1 : 1;
    }
    value.numerator = numerator;
    value.denominator = static_cast<std::int64_t>(Quintrel_Numeric::PowerOfTen(static_cast<unsigned>(kept)));
    return true;
}

bool CLocaleNumberBase::FormatDouble(double x, int minDecimals, int maxDecimals, std::wstring& text, int& decimals,
                                     bool group) const
{
    minDecimals = std::clamp(minDecimals, 0, kMaxDecimals);
    maxDecimals = std::clamp(maxDecimals, 0, kMaxDecimals);
    std::wstring result;
    if (!std::isfinite(x))
    {
        result = std::isnan(x) ? L"nan" : x < 0 ? L"-inf" : L"inf";
        text = result;
        decimals = 0;
        return true;
    }
    if (std::fabs(x) < Quintrel_Numeric::kDoubleTolerance)
    {
        result = L"0";
    }
    else
    {
        // The value rounded to maxDecimals by the C library's fixed-point
        // conversion, which gives "0.05" for 0.05: the leading zero the
        // desktop conversion left to the caller is already there.
        char buffer[std::numeric_limits<double>::max_exponent10 + kMaxDecimals + 8];
        const auto converted =
            std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::fixed, maxDecimals);
        const wchar_t separator = GetDecimalSeparator();
        bool allZero = true;
        for (const char* p = buffer; p != converted.ptr; ++p)
        {
            result += *p == '.' ? separator : static_cast<wchar_t>(*p);
            allZero = allZero && (*p == '0' || *p == '.');
        }
        // A value that rounds to zero shows no sign.
        if (x < 0 && !allZero)
            result.insert(result.begin(), L'-');
    }
    decimals = TrimDecimals(minDecimals, maxDecimals, result);
    if (group && g_displayNumbersWithGroupSeparators.load(std::memory_order_relaxed))
        ApplyGrouping(result);
    text = result;
    return true;
}

bool CLocaleNumberBase::Format(double x, int minDecimals, int maxDecimals, std::wstring& text, bool group) const
{
    int decimals = 0;
    return FormatDouble(x, minDecimals, maxDecimals, text, decimals, group);
}

int CLocaleNumberBase::TrimDecimals(int minDecimals, int maxDecimals, std::wstring& text) const
{
    minDecimals = std::max(minDecimals, 0);
    maxDecimals = std::max(maxDecimals, 0);
    const wchar_t separatorChar = GetDecimalSeparator();
    const int separator = FindDecimalSeparator(text);
    if (separator < 0)
    {
        if (minDecimals > 0)
        {
            text += separatorChar;
            text.append(static_cast<size_t>(minDecimals), L'0');
        }
        return minDecimals;
    }
    int count = static_cast<int>(text.size()) - separator - 1;
    if (count > maxDecimals)
    {
        text.resize(static_cast<size_t>(separator + 1 + maxDecimals));
        count = maxDecimals;
    }
    else if (count < minDecimals)
    {
        text.append(static_cast<size_t>(minDecimals - count), L'0');
        return minDecimals;
    }
    while (!text.empty())
    {
        const wchar_t last = text.back();
        if (static_cast<int>(text.size()) - 1 == separator)
        {
            text.pop_back();
            break;
        }
        if (last != L'0' || count <= minDecimals)
            break;
        text.pop_back();
        --count;
    }
    return count;
}

void CLocaleNumberBase::ApplyGrouping(std::wstring& text) const
{
    const wchar_t symbol = GetUserNumberLocale().GetThousandsSeparator();
    if (symbol != 0)
        InsertDigitGroups(text, platform::GetUserMonetaryGrouping(), symbol);
}

int CLocaleNumberBase::FindDecimalSeparator(const std::wstring& text) const
{
    const size_t index = text.rfind(GetDecimalSeparator());
    return index == std::wstring::npos ? -1 : static_cast<int>(index);
}

int CLocaleNumberBase::CountDecimals(const std::wstring& text) const
{
    const int index = FindDecimalSeparator(text);
    return index < 0 ? 0 : static_cast<int>(text.size()) - index - 1;
}

std::size_t FindNumberEnd(const std::wstring& text)
{
    const size_t index = text.find_first_not_of(L"-0123456789");
    return index == std::wstring::npos ? text.size() : index;
}

void InsertDigitGroups(std::wstring& text, const std::wstring& grouping, wchar_t symbol)
{
    int sizes[3] = {0, 0, 0};
    std::swscanf(grouping.empty() ? L"3;0" : grouping.c_str(), L"%i;%i;%i", &sizes[0], &sizes[1], &sizes[2]);
    if (sizes[0] <= 0)
        return;
    const size_t end = FindNumberEnd(text);
    size_t sizeIndex = 0;
    int count = 0;
    std::wstring reversed;
    reversed.reserve(text.size() + text.size() / 2);
    for (size_t i = text.size(); i-- > 0;)
    {
        reversed += text[i];
        if (i >= end)
            continue;
        if (++count == sizes[sizeIndex] && i > 0 && text[i - 1] != L'-')
        {
            reversed += symbol;
            count = 0;
            if (sizeIndex < 2 && sizes[sizeIndex + 1] > 0)
                ++sizeIndex;
        }
    }
    text.assign(reversed.rbegin(), reversed.rend());
}

std::unique_ptr<CLocaleNumberBase> CreateLocaleNumberFormat(int kind)
{
    switch (kind)
    {
    case 0:
        return std::make_unique<CLocale<std::numpunct<wchar_t>>>(platform::GetUserDefaultLocale());
    case 1:
        return std::make_unique<CLocale<std::moneypunct<wchar_t>>>(platform::GetUserDefaultLocale());
    default:
        return nullptr;
    }
}

CLocaleNumberBase& GetUserNumberLocale()
{
    static CLocale<std::numpunct<wchar_t>> locale(platform::GetUserDefaultLocale());
    return locale;
}

CLocaleNumberBase& GetUserCurrencyLocale()
{
    static CLocale<std::moneypunct<wchar_t>> locale(platform::GetUserDefaultLocale());
    return locale;
}

void InitUserLocales()
{
    GetUserNumberLocale();
    GetUserCurrencyLocale();
}

void ReloadUserLocales()
{
    GetUserNumberLocale().Reload();
    GetUserCurrencyLocale().Reload();
}

void SetDisplayNumbersWithGroupSeparators(bool on)
{
    g_displayNumbersWithGroupSeparators.store(on, std::memory_order_relaxed);
}

bool GetDisplayNumbersWithGroupSeparators()
{
    return g_displayNumbersWithGroupSeparators.load(std::memory_order_relaxed);
}

std::wstring FormatDoubleText(double x, int maxDecimals)
{
    std::wstring text;
    CreateLocaleNumberFormat(0)->Format(x, 0, maxDecimals, text, true);
    return text;
}
