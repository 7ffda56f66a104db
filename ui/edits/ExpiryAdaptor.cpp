#include "ui/edits/ExpiryAdaptor.h"

#include <algorithm>
#include <optional>

#include "records/ZQRecord.h"
#include "ui/edits/WindowsDTAbsoluteAdaptor.h"
#include "ui/edits/WindowsDTRelativeAdaptor.h"

namespace
{
// The time that many seconds later; none when either end has no date.
std::optional<CSystemTime> Later(const SYSTEMTIME& time, uint32_t seconds)
{
    try
    {
        return CSystemTime(time) + CSystemTimeSpan(static_cast<int64_t>(seconds) * 10000000);
    }
    catch (const CSystemTime::XBadConversion&)
    {
        return std::nullopt;
    }
}
}

std::unique_ptr<CExpiryAdaptor> CreateExpiryAdaptor(platform::IDateTimeControl& control, int kind)
{
    if (kind == 1)
        return std::make_unique<CWindowsDTAbsoluteAdaptor>(control);
    return std::make_unique<CWindowsDTRelativeAdaptor>(control);
}

bool CWindowsDTRelativeAdaptor::Setup(uint32_t minimum, uint32_t maximum, uint32_t initial, const SYSTEMTIME& base,
                                      bool unbounded)
{
    const auto outside = [](uint32_t s) { return s < 1 || s > kLongest; };
    if ((!unbounded && (outside(minimum) || outside(maximum))) || maximum < minimum)
        return false;
    const uint32_t lower = minimum == 0 ? 1 : minimum;
    const uint32_t upper = maximum > kLongest ? kLongest : maximum;
    // An unbounded set-up beyond a day could give a lowest duration above the
    // highest one.
    if (upper < lower)
        return false;
    m_unbounded = unbounded;
    m_control->SetFormat(L"HH:mm:ss");
    m_lower = lower;
    m_upper = upper;
    m_base = base;
    m_base.wHour = m_base.wMinute = m_base.wSecond = m_base.wMilliseconds = 0;
    m_control->SetRange(Later(m_base, m_lower), Later(m_base, m_upper));
    return SetDuration(initial);
}

bool CWindowsDTRelativeAdaptor::SetDuration(uint32_t seconds)
{
    if (!m_unbounded && (seconds < m_lower || seconds > m_upper))
        return false;
    const uint32_t shown = std::clamp(seconds, m_lower, m_upper);
    const std::optional<CSystemTime> time = Later(m_base, shown);
    return time && m_control->SetTime(*time);
}

uint32_t CWindowsDTRelativeAdaptor::GetDuration()
{
    SYSTEMTIME shown{};
    if (!m_control->GetTime(shown))
        return 0;
    return SecondsBetween(shown, m_base);
}

bool CWindowsDTAbsoluteAdaptor::Setup(uint32_t minimum, uint32_t maximum, uint32_t initial, const SYSTEMTIME& base,
                                      bool unbounded)
{
    const auto outside = [this](uint32_t s) { return s < m_lower || s > kLongest; };
    if ((!unbounded && (outside(minimum) || outside(maximum))) || maximum < minimum || initial < minimum ||
        initial > maximum)
        return false;
    const uint32_t lower = minimum == 0 ? 1 : minimum;
    const uint32_t upper = maximum > kLongest ? kLongest : maximum;
    // Every moment is worked out before anything changes: the seconds are
    // added in UTC, then the sum is taken to local time.
    const std::optional<CSystemTime> latest = Later(base, upper);
    const std::optional<CSystemTime> shown = Later(base, initial);
    CSystemTime localBase, localLatest, localShown;
    try
    {
        if (!latest || !shown)
            return false;
        localBase = CSystemTime::UtcToLocal(base);
        localLatest = CSystemTime::UtcToLocal(*latest);
        localShown = CSystemTime::UtcToLocal(*shown);
    }
    catch (const CSystemTime::XBadConversion&)
    {
        return false;
    }
    m_unbounded = unbounded;
    m_control->SetFormat(L"dd/MM/yyyy HH:mm:ss");
    m_lower = lower;
    m_upper = upper;
    m_base = localBase;
    m_control->SetRange(std::nullopt, localLatest);
    m_control->SetTime(localShown);
    return true;
}
