#include "ui/controls/PixelCalculator.h"

#include <algorithm>
#include <cmath>

namespace
{
uint8_t ToChannel(double fraction)
{
    return static_cast<uint8_t>(std::clamp(std::trunc(255.0 * fraction), 0.0, 255.0));
}
}

void CPixelCalculatorHot::Compute(const uint8_t in[3], uint8_t out[3]) const
{
    for (int channel = 0; channel < 3; ++channel)
        out[channel] = ToChannel(std::pow(in[channel] / 255.0, m_exponent));
}

CPixelCalculatorDisabled::CPixelCalculatorDisabled() : CPixelCalculator(0.5)
{
    const COLORREF face = platform::GetSysColor(platform::COLOR_BTNFACE);
    RgbToHsl(GetRValue(face) / 255.0, GetGValue(face) / 255.0, GetBValue(face) / 255.0, m_faceHue, m_faceLightness,
             m_faceSaturation);
}

void CPixelCalculatorDisabled::Compute(const uint8_t in[3], uint8_t out[3]) const
{
    const double blue = in[0] / 255.0;
    const double green = in[1] / 255.0;
    const double red = in[2] / 255.0;
    if (m_faceHue != 0.0)
    {
        double hue, lightness, saturation;
        RgbToHsl(red, green, blue, hue, lightness, saturation);
        lightness = std::max(lightness, 0.6);
        saturation = std::min(saturation, 0.1);
        double r, g, b;
        HslToRgb(m_faceHue, lightness, saturation, r, g, b);
        out[0] = ToChannel(b);
        out[1] = ToChannel(g);
        out[2] = ToChannel(r);
        return;
    }
    const double luma = (0.299 * in[2] + 0.587 * in[1] + 0.114 * in[0]) / 255.0;
    const uint8_t grey = std::max<uint8_t>(ToChannel(std::pow(luma, m_exponent)), kGreyFloor);
    out[0] = out[1] = out[2] = grey;
}

void RgbToHsl(double red, double green, double blue, double& hue, double& lightness, double& saturation)
{
    const double highest = std::max({red, green, blue});
    const double lowest = std::min({red, green, blue});
    lightness = (highest + lowest) / 2;
    if (highest == lowest)
    {
        hue = saturation = 0.0;
        return;
    }
    const double delta = highest - lowest;
    if (red == highest)
        hue = 60.0 * (green - blue) / delta;
    else if (green == highest)
        hue = 60.0 * (blue - red) / delta + 120.0;
    else
        hue = 60.0 * (red - green) / delta + 240.0;
    if (lightness == 0.0)
        saturation = 0.0;
    else if (lightness <= 0.5)
        saturation = delta / (2 * lightness);
    else
        saturation = delta / (2 - 2 * lightness);
}

double HueToChannel(double position, double p, double q)
{
    if (position < 1.0 / 6)
        return p + (q - p) * 6 * position;
    if (position < 1.0 / 2)
        return q;
    if (position < 2.0 / 3)
        return p + (q - p) * 6 * (2.0 / 3 - position);
    return p;
}

void HslToRgb(double hue, double lightness, double saturation, double& red, double& green, double& blue)
{
    const double q = lightness < 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
    const double p = 2 * lightness - q;
    const double h = hue / 360;
    const auto wrap = [](double position) {
        if (position < 0)
            return position + 1;
        if (position > 1)
            return position - 1;
        return position;
    };
    red = HueToChannel(wrap(h + 1.0 / 3), p, q);
    green = HueToChannel(wrap(h), p, q);
    blue = HueToChannel(wrap(h - 1.0 / 3), p, q);
}

void ApplyPixelCalculator(const CBitmapPixels& source, CBitmapPixels& target, const CPixelCalculator& calculator,
                          COLORREF transparent)
{
    if (source.bitsPerPixel != 24)
        throw XIncorrectBitDepth();
    if (!source.bits || !target.bits)
        return;
    if (target.bitsPerPixel != 24 || target.width != source.width || target.height != source.height ||
        target.widthBytes != source.widthBytes || source.width < 0 || source.height < 0 ||
        source.widthBytes < 3 * source.width)
        return;
    const uint8_t key[3] = {GetBValue(transparent), GetGValue(transparent), GetRValue(transparent)};
    for (int row = 0; row < source.height; ++row)
    {
        const uint8_t* in = source.bits + static_cast<size_t>(row) * source.widthBytes;
        uint8_t* out = target.bits + static_cast<size_t>(row) * target.widthBytes;
        for (int column = 0; column < source.width; ++column, in += 3, out += 3)
            if (!std::equal(in, in + 3, key))
                calculator.Compute(in, out);
    }
}
