#pragma once
// The pixel functions from which the true-colour toolbar computes its hot and
// disabled button images out of one 24-bit bitmap: hot pictures are the same
// pictures with darker, deeper colours; disabled ones are pale and tinted
// with the button-face colour. Pixels of the transparent colour are left
// alone, so the image mask still works.

#include "platform/windowing/SysColours.h"

#include <cstdint>

// A bitmap's pixel memory: rows of widthBytes bytes, pixels of bitsPerPixel.
struct CBitmapPixels
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int widthBytes = 0;
    uint8_t* bits = nullptr;
};

// The source bitmap is not 24 bits per pixel.
class XIncorrectBitDepth
{
};

// A function of one pixel, three bytes blue, green, red. Deleted as its
// concrete type.
class CPixelCalculator
{
public:
    explicit CPixelCalculator(double exponent) : m_exponent(exponent) {}
    CPixelCalculator(const CPixelCalculator&) = default;
    CPixelCalculator& operator=(const CPixelCalculator&) = default;

    virtual void Compute(const uint8_t in[3], uint8_t out[3]) const = 0;

protected:
    ~CPixelCalculator() = default;

    double m_exponent;
};

// Each channel c becomes 255 × (c / 255)^1.4, truncated: darker and deeper,
// white and black unchanged.
class CPixelCalculatorHot : public CPixelCalculator
{
public:
    CPixelCalculatorHot() : CPixelCalculator(1.4) {}
    void Compute(const uint8_t in[3], uint8_t out[3]) const override;
};

// Pale pictures in the hue of the button face (COLOR_BTNFACE when made):
// lightness at least 0.6 and saturation at most 0.1. A face without hue
// gives greys of 255 × luma^0.5, no darker than 180.
class CPixelCalculatorDisabled : public CPixelCalculator
{
public:
    static constexpr int kGreyFloor = 180;

    CPixelCalculatorDisabled();
    void Compute(const uint8_t in[3], uint8_t out[3]) const override;

private:
    double m_faceHue;
    double m_faceLightness;
    double m_faceSaturation;
};

// Colours as hue (degrees, possibly negative), lightness and saturation, from
// and to channels given as fractions of 255.
void RgbToHsl(double red, double green, double blue, double& hue, double& lightness, double& saturation);
void HslToRgb(double hue, double lightness, double saturation, double& red, double& green, double& blue);
double HueToChannel(double position, double p, double q);

// Writes the calculator's result for every pixel of the source that is not of
// the transparent colour into the same place of the target. Throws
// XIncorrectBitDepth when the source is not 24 bits per pixel; does nothing
// when either has no pixel memory or the two are not laid out alike.
void ApplyPixelCalculator(const CBitmapPixels& source, CBitmapPixels& target, const CPixelCalculator& calculator,
                          COLORREF transparent);
