#include "platform/windowing/SysColours.h"

#include <atomic>

namespace platform
{
namespace
{
class ClassicColours : public ISysColourSource
{
public:
    COLORREF GetSysColor(int index) const override
    {
        switch (index)
        {
        case COLOR_WINDOW:
            return RGB(255, 255, 255);
        case COLOR_WINDOWTEXT:
            return RGB(0, 0, 0);
        case COLOR_HIGHLIGHT:
            return RGB(51, 153, 255);
        case COLOR_HIGHLIGHTTEXT:
            return RGB(255, 255, 255);
        case COLOR_BTNFACE:
            return RGB(240, 240, 240);
        case COLOR_BTNSHADOW:
            return RGB(160, 160, 160);
        case COLOR_GRAYTEXT:
            return RGB(109, 109, 109);
        case COLOR_BTNTEXT:
            return RGB(0, 0, 0);
        case COLOR_BTNHIGHLIGHT:
            return RGB(255, 255, 255);
        case COLOR_3DDKSHADOW:
            return RGB(105, 105, 105);
        case COLOR_3DLIGHT:
            return RGB(227, 227, 227);
        default:
            return RGB(0, 0, 0);
        }
    }
};

const ClassicColours g_classic;
std::atomic<const ISysColourSource*> g_colourSource{&g_classic};
}

COLORREF GetSysColor(int index)
{
    return g_colourSource.load()->GetSysColor(index);
}

const ISysColourSource* SetSysColourSource(const ISysColourSource* source) noexcept
{
    const ISysColourSource* previous = g_colourSource.exchange(source ? source : &g_classic);
    return previous == &g_classic ? nullptr : previous;
}
}
