#include "platform/files/DibFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace dib_file_test
{
using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A bitmap file by its fields: the file header, a 40-byte info header, then
// what follows it (masks, colour table) and the rows. The pixel offset is
// where the rows start unless given.
struct File
{
    int32_t width = 1, height = 1;
    uint32_t planes = 1, bits = 24, compression = 0, coloursUsed = 0;
    Bytes afterHeader;
    Bytes rows;
    int64_t pixelOffset = -1;

    Bytes Make() const
    {
        Bytes b = {'B', 'M'};
        const uint32_t start = static_cast<uint32_t>(14 + 40 + afterHeader.size());
        Put32(b, static_cast<uint32_t>(start + rows.size()));
        Put32(b, 0);
        Put32(b, pixelOffset < 0 ? start : static_cast<uint32_t>(pixelOffset));
        Put32(b, 40);
        Put32(b, static_cast<uint32_t>(width));
        Put32(b, static_cast<uint32_t>(height));
        Put16(b, planes);
        Put16(b, bits);
        Put32(b, compression);
        Put32(b, static_cast<uint32_t>(rows.size()));
        Put32(b, 2835);
        Put32(b, 2835);
        Put32(b, coloursUsed);
        Put32(b, 0);
        b.insert(b.end(), afterHeader.begin(), afterHeader.end());
        b.insert(b.end(), rows.begin(), rows.end());
        return b;
    }
};

// Red, green, blue, white as colour table entries (blue, green, red, 0).
const Bytes kFourColours = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};

bool Decode(const Bytes& bytes, platform::DibImage& image)
{
    return platform::DecodeDibFile(bytes.data(), bytes.size(), image);
}

TEST(DibFileTest, DecodesTheDepthsItKnowsTopRowFirst)
{
    platform::DibImage image;
    // 8 bits, 2 x 2: the bottom row (red, green) is stored first.
    File eight{2, 2, 1, 8, 0, 4, kFourColours, {0, 1, 0, 0, 2, 3, 0, 0}};
    ASSERT_TRUE(Decode(eight.Make(), image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00}));

    // 24 bits, 3 x 2, rows padded to 12 bytes.
    File rgb{3, 2, 1, 24, 0, 0, {}, {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,
                                     10, 20, 30, 40, 50, 60, 70, 80, 90, 0, 0, 0}};
    ASSERT_TRUE(Decode(rgb.Make(), image));
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFF1E140A, 0xFF3C3228, 0xFF5A5046, 0xFFFF0000, 0xFF00FF00,
                                                   0xFF0000FF}));

    // 1 bit, 9 pixels: bits from the top bit down.
    File mono{9, 1, 1, 1, 0, 0, {0, 0, 0, 0, 255, 255, 255, 0}, {0xAA, 0x80, 0, 0}};
    ASSERT_TRUE(Decode(mono.Make(), image));
    EXPECT_EQ(image.pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(image.pixels[1], 0xFF000000u);
    EXPECT_EQ(image.pixels[8], 0xFFFFFFFFu);

    // 4 bits with three colours used: index 3 lies past the table and shows black.
    File four{3, 1, 1, 4, 0, 3, {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0}, {0x12, 0x30, 0, 0}};
    ASSERT_TRUE(Decode(four.Make(), image));
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF000000}));

    // 16 bits with 5-6-5 masks after the header.
    File masked{2, 1, 1, 16, 3, 0, {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}, {0x00, 0xF8, 0x1F, 0x00}};
    ASSERT_TRUE(Decode(masked.Make(), image));
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF}));

    // 32 bits: the fourth byte is not alpha.
    File wide{1, 1, 1, 32, 0, 0, {}, {10, 20, 30, 0}};
    ASSERT_TRUE(Decode(wide.Make(), image));
    EXPECT_EQ(image.pixels, std::vector<uint32_t>{0xFF1E140A});
}

TEST(DibFileTest, RefusesWhatItCannotDecodeWithTheImageEmpty)
{
    const File good{2, 2, 1, 8, 0, 4, kFourColours, {0, 1, 0, 0, 2, 3, 0, 0}};
    struct Case
    {
        const char* name;
        File file;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, auto change) {
        File f = good;
        change(f);
        cases.push_back({name, f});
    };
    add("offset past the data", [](File& f) { f.pixelOffset = 4000; });
    add("offset 0", [](File& f) { f.pixelOffset = 0; });
    add("offset inside the colour table", [](File& f) { f.pixelOffset = 60; });
    add("short rows", [](File& f) { f.rows.resize(6); });
    add("huge width", [](File& f) { f.width = 100000; });
    add("huge area", [](File& f) { f.width = f.height = 8192; });
    add("negative height", [](File& f) { f.height = -2; });
    add("zero width", [](File& f) { f.width = 0; });
    add("two planes", [](File& f) { f.planes = 2; });
    add("more colours than 8 bits hold", [](File& f) { f.coloursUsed = 257; });
    add("colour table past the bytes", [](File& f) { f.afterHeader.resize(8); });
    add("run-length compression", [](File& f) { f.compression = 1; });
    add("16 bits without masks", [](File& f) { f.bits = 16; });
    add("2 bits", [](File& f) { f.bits = 2; });
    add("masks on 24 bits", [](File& f) { f.bits = 24, f.compression = 3; });
    add("masks with holes", [](File& f) {
        f.bits = 32, f.compression = 3;
        f.afterHeader = {0x0F, 0xF0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF};
        f.rows.assign(8, 0);
    });
    for (const Case& c : cases)
    {
        platform::DibImage image;
        image.pixels = {1, 2, 3};
        EXPECT_FALSE(Decode(c.file.Make(), image)) << c.name;
        EXPECT_TRUE(image.IsEmpty()) << c.name;
    }

    Bytes bytes = good.Make();
    platform::DibImage image;
    ASSERT_TRUE(Decode(bytes, image));
    bytes[0] = 'X';
    EXPECT_FALSE(Decode(bytes, image));
    for (size_t cut : {size_t(0), size_t(18), size_t(19), size_t(40), bytes.size() - 1})
        EXPECT_FALSE(platform::DecodeDibFile(good.Make().data(), cut, image)) << cut;
    EXPECT_FALSE(platform::DecodeDibFile(nullptr, 100, image));
}
}
