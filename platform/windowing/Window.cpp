#include "platform/windowing/Window.h"

#include <atomic>
#include <climits>
#include <cstdint>

namespace platform
{
namespace
{
class PlainDesktopMetrics : public IWindowMetricsSource
{
public:
    Size GetDialogBaseUnits() const override { return {8, 16}; }
    int GetVerticalScrollBarWidth() const override { return 17; }
    int GetHorizontalScrollBarHeight() const override { return 17; }
    int GetBorderHeight() const override { return 1; }
    Size GetMaximumTrackSize() const override { return {1932, 1092}; }
    bool GetDragFullWindows(bool& on) const override
    {
        on = true;
        return true;
    }
};

const PlainDesktopMetrics g_plainMetrics;
std::atomic<const IWindowMetricsSource*> g_metrics{&g_plainMetrics};
}

bool IsWindowRect(const Rect& rect) noexcept
{
    const int64_t width = int64_t{rect.right} - rect.left;
    const int64_t height = int64_t{rect.bottom} - rect.top;
    return width > 0 && height > 0 && width <= kLargestWindowExtent && height <= kLargestWindowExtent;
}

int MulDiv(int a, int b, int c) noexcept
{
    if (c == 0)
        return -1;
    const int64_t product = static_cast<int64_t>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const uint64_t magnitude = product < 0 ? 0 - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
    const uint64_t divisor = c < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
    const uint64_t quotient = (magnitude + divisor / 2) / divisor;
    if (quotient > static_cast<uint64_t>(INT_MAX) + (negative ? 1 : 0))
        return -1;
    return negative ? static_cast<int>(0 - static_cast<int64_t>(quotient)) : static_cast<int>(quotient);
}

const IWindowMetricsSource& GetWindowMetrics()
{
    return *g_metrics.load();
}

const IWindowMetricsSource* SetWindowMetricsSource(const IWindowMetricsSource* source) noexcept
{
    const IWindowMetricsSource* previous = g_metrics.exchange(source ? source : &g_plainMetrics);
    return previous == &g_plainMetrics ? nullptr : previous;
}
}
