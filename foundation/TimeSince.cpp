#include "foundation/TimeSince.h"

#include <cstdint>

#include "foundation/SystemTime.h"
#include "foundation/ValueText.h"

namespace
{
void AppendSpanPart(std::wstring& text, uint64_t count, const wchar_t* unit, const wchar_t* one, const wchar_t* many)
{
    if (count == 0)
        return;
    if (!text.empty())
        text += L", ";
    text += std::to_wstring(count) + unit + (count == 1 ? one : many);
}
}

void FormatTimeSince(const SYSTEMTIME& time, const SYSTEMTIME& reference, std::wstring& text)
{
    text.clear();
    const CSystemTime from(time);
    const CSystemTime to(reference);
    const uint64_t ms = from <= to ? from.MillisecondsUntil(to) : to.MillisecondsUntil(from);
    const uint64_t seconds = ms / 1000;
    const uint64_t hours = seconds / 3600;
    if (hours < 24)
    {
        const uint64_t minutes = seconds / 60 % 60;
        AppendSpanPart(text, hours, L" hour", L"", L"s");
        AppendSpanPart(text, minutes, L" min", L"", L"s");
        if (hours == 0)
            AppendSpanPart(text, seconds % 60, L" sec", L"ond", L"onds");
        return;
    }
    int64_t local = 0;
    if (LocalSystemTimeToCTime(time, local))
        FormatCTimeWithLocale(local, text);
}
