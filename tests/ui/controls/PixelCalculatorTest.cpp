#include "ui/controls/PixelCalculator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
using Pixel = std::array<uint8_t, 3>; // blue, green, red

class FaceColour : public platform::ISysColourSource
{
public:
    explicit FaceColour(COLORREF face) : m_face(face), m_previous(platform::SetSysColourSource(this)) {}
    ~FaceColour() override { platform::SetSysColourSource(m_previous); }
    COLORREF GetSysColor(int) const override { return m_face; }

private:
    COLORREF m_face;
    const platform::ISysColourSource* m_previous;
};

Pixel Computed(const CPixelCalculator& calculator, Pixel in)
{
    Pixel out{};
    calculator.Compute(in.data(), out.data());
    return out;
}

TEST(PixelCalculator, HotPicturesAreDarkerAndDeeper)
{
    const CPixelCalculatorHot hot;
    EXPECT_EQ((Pixel{97, 97, 97}), Computed(hot, {128, 128, 128}));
    EXPECT_EQ((Pixel{0, 255, 97}), Computed(hot, {0, 255, 128}));
}

TEST(PixelCalculator, DisabledPicturesOnAGreyFaceAreLightGreys)
{
    FaceColour face(RGB(192, 192, 192));
    const CPixelCalculatorDisabled disabled;
    struct Case
    {
        Pixel in;
        uint8_t grey;
    };
    for (const Case& test : {Case{{0, 0, 0}, 180}, Case{{255, 255, 255}, 255}, Case{{100, 100, 100}, 180},
                             Case{{200, 200, 200}, 225}, Case{{0, 0, 255}, 180}, Case{{0, 255, 0}, 195}})
        EXPECT_EQ((Pixel{test.grey, test.grey, test.grey}), Computed(disabled, test.in)) << int(test.grey);
}

TEST(PixelCalculator, DisabledPicturesTakeTheHueOfAColouredFace)
{
    FaceColour face(RGB(236, 233, 216)); // hue 51
    const CPixelCalculatorDisabled disabled;
    // Pure red: lightness raised to 0.6, saturation lowered to 0.1, hue 51.
    EXPECT_EQ((Pixel{142, 160, 163}), Computed(disabled, {0, 0, 255}));
    // White keeps its lightness and has no saturation to lower.
    EXPECT_EQ((Pixel{255, 255, 255}), Computed(disabled, {255, 255, 255}));
}

TEST(PixelCalculator, HueLightnessSaturation)
{
    double h, l, s;
    RgbToHsl(1.0, 0.0, 1.0, h, l, s); // magenta: the hue may come out negative
    EXPECT_DOUBLE_EQ(-60.0, h);
    EXPECT_DOUBLE_EQ(0.5, l);
    EXPECT_DOUBLE_EQ(1.0, s);
    RgbToHsl(0.5, 0.5, 0.5, h, l, s);
    EXPECT_EQ(0.0, h);
    EXPECT_EQ(0.0, s);
    for (const auto& [r, g, b] :
         {std::array{1.0, 0.0, 1.0}, std::array{0.2, 0.4, 0.6}, std::array{0.9, 0.85, 0.1}, std::array{0.3, 0.7, 0.65}})
    {
        RgbToHsl(r, g, b, h, l, s);
        double r2, g2, b2;
        HslToRgb(h, l, s, r2, g2, b2);
        EXPECT_NEAR(r, r2, 1e-9);
        EXPECT_NEAR(g, g2, 1e-9);
        EXPECT_NEAR(b, b2, 1e-9);
    }
}

TEST(PixelCalculator, AppliedToEveryPixelButTheTransparentOnes)
{
    // Two rows of two pixels, rows padded to 8 bytes; silver is transparent.
    std::vector<uint8_t> source = {192, 192, 192, 128, 128, 128, 0xEE, 0xEE, 255, 255, 255, 192, 192, 192, 0xEE, 0xEE};
    std::vector<uint8_t> target = source;
    CBitmapPixels in{2, 2, 24, 8, source.data()};
    CBitmapPixels out{2, 2, 24, 8, target.data()};
    ApplyPixelCalculator(in, out, CPixelCalculatorHot(), RGB(192, 192, 192));
    EXPECT_EQ((std::vector<uint8_t>{192, 192, 192, 97, 97, 97, 0xEE, 0xEE, 255, 255, 255, 192, 192, 192, 0xEE, 0xEE}),
              target);

    CBitmapPixels wide = in;
    wide.bitsPerPixel = 32;
    EXPECT_THROW(ApplyPixelCalculator(wide, out, CPixelCalculatorHot(), RGB(192, 192, 192)), XIncorrectBitDepth);
    // A target laid out otherwise is left alone.
    std::vector<uint8_t> other(16, 1);
    CBitmapPixels narrow{1, 2, 24, 8, other.data()};
    ApplyPixelCalculator(in, narrow, CPixelCalculatorHot(), RGB(0, 0, 0));
    EXPECT_EQ(std::vector<uint8_t>(16, 1), other);
}
}
