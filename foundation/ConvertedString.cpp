#include "foundation/ConvertedString.h"

#include "foundation/SystemTime.h"
#include "foundation/ValueText.h"
#include "platform/text/OleDateTime.h"
#include "platform/text/Variant.h"

#include <climits>
#include <ctime>
#include <cwchar>

CConvertedString CConvertedString::FromSystemTime(const CSystemTime& time)
{
    return CConvertedString(time.FormatCompact());
}

CConvertedString CConvertedString::FromCTime(int64_t time)
{
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm fields{};
    wchar_t buffer[128] = L"";
    if (::localtime_r(&t, &fields))
        std::wcsftime(buffer, 128, L"%d-%b-%Y %H:%M:%S", &fields);
    return CConvertedString(buffer);
}

CConvertedString CConvertedString::FromOleDate(const platform::OleDateTime& date)
{
    return CConvertedString(date.Format(L"%d-%b-%Y %H:%M:%S"));
}

bool CConvertedString::FromDouble(double value, int minDecimals, int maxDecimals)
{
    std::wstring text;
    const bool ok = FormatDoubleWithUserLocale(value, minDecimals, maxDecimals, text);
    m_text = ok ? text : std::wstring();
    m_result = ok ? 1 : 0;
    return ok;
}

bool CConvertedString::ToInt(int32_t& value) const
{
    const long long wide = std::wcstoll(m_text.c_str(), nullptr, 10);
    value = static_cast<int32_t>(wide > INT32_MAX ? INT32_MAX : wide < INT32_MIN ? INT32_MIN : wide);
    return true;
}

bool CConvertedString::ToDouble(double& value) const
{
    value = std::wcstod(m_text.c_str(), nullptr);
    return true;
}

bool CConvertedString::ToBool(bool& value) const
{
    if (m_text == L"1")
        value = true;
    else if (m_text == L"0")
        value = false;
    else
        return false;
    return true;
}

bool CConvertedString::ToString(std::wstring& text) const
{
    text = m_text;
    return true;
}

bool CConvertedString::ToSystemTime(SYSTEMTIME& st) const
{
    double date = 0;
    if (platform::VarDateFromStr(m_text, LOCALE_USER_DEFAULT, date))
    {
        SYSTEMTIME parsed;
        if (!platform::OleDateTime(date).GetAsSystemTime(parsed))
            return false;
        st = parsed;
        return true;
    }
    CSystemTime time;
    if (!time.Parse(m_text))
        return false;
    st = time;
    return true;
}
