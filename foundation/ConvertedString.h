#pragma once
// A value's text, made from a value or turned back into one: date-times in
// the system's compact and display forms, doubles in the user's format, and
// the plain conversions of a text to an integer, a double, a bool or a
// date-time.

#include <cstdint>
#include <string>

struct SYSTEMTIME;
class CSystemTime;
namespace platform
{
class OleDateTime;
}

class CConvertedString
{
public:
    CConvertedString() = default;
    explicit CConvertedString(const std::wstring& text) : m_text(text) {}
    virtual ~CConvertedString() = default;

    // "%04d%02d%02d %02d:%02d:%02d.%03d".
    static CConvertedString FromSystemTime(const CSystemTime& time);
    // The local time formatted "%d-%b-%Y %H:%M:%S".
    static CConvertedString FromCTime(int64_t time);
    static CConvertedString FromOleDate(const platform::OleDateTime& date);
    // The double in the user's format with minimum and maximum decimals; the
    // text is empty when the formatter fails. Returns the formatter's result.
    bool FromDouble(double value, int minDecimals, int maxDecimals);

    // The plain decimal conversion (no digits give 0); always true.
    bool ToInt(int32_t& value) const;
    // The C runtime's conversion; always true.
    bool ToDouble(double& value) const;
    // "1" is true, "0" false; any other text fails, output unchanged.
    bool ToBool(bool& value) const;
    bool ToString(std::wstring& text) const;
    // A date the user's locale reads, else the system's own date-time forms.
    bool ToSystemTime(SYSTEMTIME& st) const;

    const std::wstring& GetText() const noexcept { return m_text; }
    int32_t GetResult() const noexcept { return m_result; }

private:
    std::wstring m_text;
    int32_t m_result = 0;
};
