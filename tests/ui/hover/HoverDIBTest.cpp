#include "ui/hover/HoverDIB.h"
#include "ui/hover/HoverDIBCache.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "tests/support/gui/GuiTest.h"

namespace
{
// System colours of the tests, installed for one test's lifetime.
class TestColours : public platform::ISysColourSource
{
public:
    TestColours() : m_previous(platform::SetSysColourSource(this)) {}
    ~TestColours() override { platform::SetSysColourSource(m_previous); }
    COLORREF GetSysColor(int index) const override
    {
        const auto colour = colours.find(index);
        return colour == colours.end() ? RGB(0, 0, 0) : colour->second;
    }

    std::map<int, COLORREF> colours = {
        {platform::COLOR_BTNFACE, RGB(200, 200, 200)},
        {platform::COLOR_BTNSHADOW, RGB(100, 100, 100)},
        {platform::COLOR_BTNHIGHLIGHT, RGB(250, 250, 250)},
        {platform::COLOR_3DDKSHADOW, RGB(40, 40, 40)},
        {platform::COLOR_BTNTEXT, RGB(0, 0, 0)},
        {platform::COLOR_HIGHLIGHT, RGB(0, 100, 200)},
        {platform::COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
    };

private:
    const platform::ISysColourSource* m_previous;
};

std::unique_ptr<CHoverDIB> Filled(int width, int height, COLORREF colour)
{
    auto image = std::make_unique<CHoverDIB>();
    EXPECT_TRUE(image->Create(width, height));
    image->Fill(colour);
    return image;
}

TEST(HoverDIB, RowsAreBottomUpBlueGreenRedPaddedToFourBytes)
{
    struct Case
    {
        int width, stride;
    };
    for (const Case& test : {Case{1, 4}, Case{16, 48}, Case{5, 16}})
    {
        CHoverDIB image;
        ASSERT_TRUE(image.Create(test.width, 3));
        EXPECT_EQ(test.stride, image.GetStride());
        EXPECT_EQ(static_cast<uint32_t>(3 * test.stride), image.GetHeader().biSizeImage);
        EXPECT_EQ(3, image.GetHeader().biHeight);
        EXPECT_EQ(24, image.GetHeader().biBitCount);
    }
    CHoverDIB image;
    ASSERT_TRUE(image.Create(2, 2));
    image.SetPixel(0, 1, RGB(1, 2, 3));
    const uint8_t* bytes = image.GetPixels();
    EXPECT_EQ(3, bytes[3]); // blue first, in the bottom line's second pixel
    EXPECT_EQ(2, bytes[4]);
    EXPECT_EQ(1, bytes[5]);

    for (const auto& [width, height] : {std::pair{0, 5}, std::pair{5, -1}, std::pair{CHoverDIB::kMaximumSide + 1, 1}})
    {
        EXPECT_FALSE(image.Create(width, height));
        EXPECT_FALSE(image.HasPixels());
    }
}

TEST(HoverDIB, GreyStretchAndTint)
{
    struct Case
    {
        COLORREF colour;
        int grey;
    };
    for (const Case& test :
         {Case{RGB(255, 0, 0), 72}, Case{RGB(0, 255, 0), 145}, Case{RGB(0, 0, 255), 36}, Case{RGB(255, 255, 255), 255}})
    {
        auto image = Filled(2, 2, test.colour);
        image->ToGreyscale();
        EXPECT_EQ(RGB(test.grey, test.grey, test.grey), image->GetPixel(1, 1)) << test.grey;
    }

    auto even = Filled(3, 2, RGB(90, 90, 90));
    even->StretchContrast();
    EXPECT_EQ(RGB(0, 0, 0), even->GetPixel(1, 2));
    auto uneven = Filled(3, 2, RGB(30, 20, 10)); // blue 10, green 20, red 30
    uneven->StretchContrast();
    EXPECT_EQ(RGB(255, 127, 0), uneven->GetPixel(0, 0));

    CHoverDIB tinted;
    tinted.Create(2, 1);
    tinted.SetPixel(0, 0, RGB(0, 0, 0));
    tinted.SetPixel(0, 1, RGB(255, 255, 255));
    tinted.Tint(RGB(0, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(RGB(0, 0, 0), tinted.GetPixel(0, 0));
    EXPECT_EQ(RGB(254, 254, 254), tinted.GetPixel(0, 1));
    tinted.Tint(RGB(200, 100, 0), RGB(0, 100, 200)); // a light colour darker than the dark one
    EXPECT_EQ(RGB(200, 100, 0), tinted.GetPixel(0, 0));
    EXPECT_EQ(RGB(2, 100, 198), tinted.GetPixel(0, 1));
}

TEST(HoverDIB, BlendsTowardsAColourThroughAMask)
{
    TestColours colours;
    auto image = Filled(2, 1, RGB(100, 100, 100));
    CHoverDIB mask;
    mask.Create(2, 1);
    mask.SetPixel(0, 0, RGB(255, 255, 255));
    mask.SetPixel(0, 1, RGB(0, 0, 0));
    image->BlendTowards(mask, RGB(10, 20, 30));
    EXPECT_EQ(RGB(99, 99, 99), image->GetPixel(0, 0)); // white keeps almost the value
    EXPECT_EQ(RGB(10, 20, 30), image->GetPixel(0, 1));

    // Disabled text goes half way between the text and the face colour.
    auto text = Filled(2, 1, RGB(200, 200, 200));
    text->BlendText(mask, false, false);
    EXPECT_EQ(RGB(100, 100, 100), text->GetPixel(0, 1));
    text->BlendText(mask, true, true);
    EXPECT_EQ(RGB(255, 255, 255), text->GetPixel(0, 1));

    // A mask of another size changes nothing.
    auto kept = Filled(2, 1, RGB(100, 100, 100));
    CHoverDIB small;
    small.Create(1, 1);
    kept->BlendTowards(small, RGB(0, 0, 0));
    kept->BlendTowards(CHoverDIB(), RGB(0, 0, 0));
    EXPECT_EQ(RGB(100, 100, 100), kept->GetPixel(0, 1));
}

TEST(HoverDIB, FlipsRows)
{
    CHoverDIB image;
    image.Create(1, 3);
    for (int row = 0; row < 3; ++row)
        image.SetPixel(row, 0, RGB(row, 0, 0));
    image.FlipVertical();
    EXPECT_EQ(RGB(2, 0, 0), image.GetPixel(0, 0));
    EXPECT_EQ(RGB(1, 0, 0), image.GetPixel(1, 0));
    EXPECT_EQ(RGB(0, 0, 0), image.GetPixel(2, 0));
    image.FlipVertical();
    EXPECT_EQ(RGB(0, 0, 0), image.GetPixel(0, 0));

    auto line = Filled(4, 1, RGB(9, 8, 7));
    line->FlipVertical();
    EXPECT_EQ(RGB(9, 8, 7), line->GetPixel(0, 3));
}

TEST(HoverDIB, FaceAndDisabledLooksFollowTheSystemColours)
{
    TestColours colours;
    // The middle takes the face colour exactly, whatever the drawing's colour.
    CHoverDIB drawing;
    drawing.Create(3, 3);
    drawing.Fill(RGB(128, 128, 128));
    drawing.SetPixel(0, 0, RGB(0, 0, 0));
    drawing.SetPixel(2, 2, RGB(255, 255, 255));
    drawing.MapToFace(false);
    EXPECT_EQ(RGB(200, 200, 200), drawing.GetPixel(1, 1));
    EXPECT_EQ(RGB(40, 40, 40), drawing.GetPixel(0, 0));
    EXPECT_EQ(RGB(249, 249, 249), drawing.GetPixel(2, 2));

    auto white = Filled(4, 4, RGB(255, 255, 255));
    white->Emboss();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(RGB(200, 200, 200), white->GetPixel(row, column));

    // A dark pixel becomes shadow with a highlight one pixel to the right and
    // one line below it on the screen (row 0 is the bottom line).
    auto shape = Filled(3, 3, RGB(255, 255, 255));
    shape->SetPixel(1, 0, RGB(0, 0, 0));
    shape->Emboss();
    EXPECT_EQ(RGB(100, 100, 100), shape->GetPixel(1, 0));
    EXPECT_EQ(RGB(250, 250, 250), shape->GetPixel(0, 1));
    EXPECT_EQ(RGB(200, 200, 200), shape->GetPixel(1, 1));
    EXPECT_EQ(RGB(200, 200, 200), shape->GetPixel(2, 1));
}

TEST(HoverDIB, DownsamplesBlocksAndRefusesSizesThatDoNotFit)
{
    CHoverDIB source;
    source.Create(4, 2);
    source.Fill(RGB(0, 0, 0));
    source.SetPixel(0, 0, RGB(100, 40, 4));
    source.SetPixel(1, 1, RGB(200, 0, 8));
    source.SetPixel(1, 3, RGB(255, 255, 255));
    auto reduced = Filled(2, 1, RGB(1, 1, 1));
    reduced->Downsample(source);
    EXPECT_EQ(RGB(75, 10, 3), reduced->GetPixel(0, 0));
    EXPECT_EQ(RGB(63, 63, 63), reduced->GetPixel(0, 1));

    // Wider than the source (factor 0), or the source too short for the
    // blocks: nothing changes.
    auto wide = Filled(8, 1, RGB(1, 1, 1));
    wide->Downsample(source);
    EXPECT_EQ(RGB(1, 1, 1), wide->GetPixel(0, 7));
    auto tall = Filled(2, 2, RGB(1, 1, 1));
    tall->Downsample(source);
    EXPECT_EQ(RGB(1, 1, 1), tall->GetPixel(1, 1));
}

TEST(HoverDIB, CopiesAtTheSourcesSize)
{
    CHoverDIB copy;
    EXPECT_FALSE(copy.CopyFrom(CHoverDIB()));
    auto source = Filled(5, 2, RGB(7, 8, 9));
    copy.Create(1, 1);
    ASSERT_TRUE(copy.CopyFrom(*source));
    EXPECT_EQ(5, copy.GetWidth());
    EXPECT_EQ(RGB(7, 8, 9), copy.GetPixel(1, 4));
}

TEST(HoverDIB, StoredLooksAreFoundByTheirKey)
{
    CHoverDIB rendered;
    bool found = true;
    ASSERT_TRUE(rendered.OpenOrCreate(L"button|hot|16x16", 16, 16, found));
    EXPECT_FALSE(found);
    rendered.Fill(RGB(1, 2, 3));
    rendered.StoreInCache();
    rendered.SetPixel(0, 0, RGB(9, 9, 9)); // the caller's image, not the cached copy

    CHoverDIB again;
    ASSERT_TRUE(again.OpenOrCreate(L"button|hot|16x16", 4, 4, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(16, again.GetWidth());
    EXPECT_EQ(RGB(1, 2, 3), again.GetPixel(0, 0));
    EXPECT_EQ(L"button|hot|16x16", again.GetKey());

    const int size = CHoverDIBCache::Instance().GetSize();
    CHoverDIB unkeyed;
    unkeyed.Create(2, 2);
    unkeyed.StoreInCache();
    EXPECT_EQ(size, CHoverDIBCache::Instance().GetSize());
    CHoverDIBCache::Instance().Clear();
}

std::wstring Key(int i)
{
    wchar_t text[8];
    swprintf(text, 8, L"k%03d", i);
    return text;
}

TEST(HoverDIBCache, PurgesTheLeastUsedOnceFiftyWereAdded)
{
    CHoverDIBCache cache;
    for (int i = 0; i < 300; ++i)
        cache.Add(Key(i), std::make_unique<CHoverDIB>());
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(nullptr, cache.Lookup(Key(0)));
    EXPECT_EQ(4, cache.GetHitCount(Key(0)));

    // The check runs before the add: the 301st image does not purge.
    cache.Add(L"x", std::make_unique<CHoverDIB>());
    EXPECT_EQ(301, cache.GetSize());
    // The next one does: of the images never looked up, the first by key goes.
    cache.Add(L"y", std::make_unique<CHoverDIB>());
    EXPECT_EQ(301, cache.GetSize());
    EXPECT_EQ(nullptr, cache.Lookup(Key(1)));
    EXPECT_NE(nullptr, cache.Lookup(Key(0)));

    for (int i = 0; i < 49; ++i)
        cache.Add(L"z" + Key(i), std::make_unique<CHoverDIB>());
    EXPECT_EQ(350, cache.GetSize());
    cache.Add(L"last", std::make_unique<CHoverDIB>());
    EXPECT_EQ(301, cache.GetSize());
    EXPECT_NE(nullptr, cache.Lookup(L"last"));
}

TEST(HoverDIBCache, ForcedPurgeAndRemoval)
{
    CHoverDIBCache cache;
    for (int i = 0; i <= 301; ++i) // the last add purges k000
        cache.Add(Key(i), std::make_unique<CHoverDIB>());
    for (int i = 302; i <= 305; ++i)
        cache.Add(Key(i), std::make_unique<CHoverDIB>());
    ASSERT_EQ(305, cache.GetSize());
    for (int i = 1; i <= 300; ++i)
        cache.Lookup(Key(i));
    cache.Purge(false); // only 5 added since the last purge
    EXPECT_EQ(305, cache.GetSize());
    cache.Purge(true);
    EXPECT_EQ(300, cache.GetSize());
    for (int i = 301; i <= 305; ++i)
        EXPECT_EQ(0, cache.GetHitCount(Key(i)));
    EXPECT_EQ(2, cache.GetHitCount(Key(300)));

    EXPECT_FALSE(cache.Remove(L"absent"));
    EXPECT_EQ(300, cache.GetSize());
    EXPECT_TRUE(cache.Remove(Key(7)));
    EXPECT_EQ(299, cache.GetSize());
    cache.Clear();
    EXPECT_EQ(0, cache.GetSize());
    EXPECT_EQ(nullptr, cache.Lookup(Key(8)));
}

TEST(HoverDIBCache, KeysSortByUtf16Units)
{
    const CHoverDIBCache::CKeyOrder less;
    EXPECT_TRUE(less(L"A", L"B"));
    EXPECT_TRUE(less(L"A", L"AB"));
    EXPECT_FALSE(less(L"AB", L"AB"));
    // A character beyond U+FFFF starts with a surrogate and sorts below U+FFFD.
    EXPECT_TRUE(less(L"\U0001F600", L"\uFFFD"));
    EXPECT_TRUE(less(L"\U0001F600", L"\U0001F601"));
}
}

namespace
{
TEST(HoverDIB, DrawsTheSameWithOrWithoutADeviceBitmap)
{
    testsupport::EnsureGuiApplication();
    CHoverDIB image;
    ASSERT_TRUE(image.Create(3, 2));
    image.Fill(RGB(255, 255, 255));
    image.SetPixel(0, 0, RGB(200, 0, 0));
    image.SetPixel(1, 2, RGB(0, 0, 200));
    auto drawn = [&image] {
        QImage target(4, 3, QImage::Format_RGB32);
        target.fill(Qt::black);
        QPainter painter(&target);
        EXPECT_TRUE(image.Draw(painter, 1, 0, 2, 2, 2, 1));
        return target;
    };
    const QImage fromPixels = drawn();
    image.MakeDeviceBitmap();
    ASSERT_TRUE(image.HasDeviceBitmap());
    EXPECT_EQ(drawn(), fromPixels);
    // Rows are stored bottom up: row 1 is the top row as the image shows.
    EXPECT_EQ(fromPixels.pixel(3, 1), qRgb(0, 0, 200));
    EXPECT_EQ(fromPixels.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(fromPixels.pixel(1, 1), qRgb(0, 0, 0)) << "nothing outside the rectangle";

    CHoverDIB empty;
    QImage target(1, 1, QImage::Format_RGB32);
    QPainter painter(&target);
    EXPECT_FALSE(empty.Draw(painter, 0, 0, 1, 1, 0, 0));
}
}
