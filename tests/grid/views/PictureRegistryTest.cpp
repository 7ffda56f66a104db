// The workbook's pictures: ids that are never given twice, names, pictures
// in use, the list's texts, the stored forms with their bounds, and frames
// of an image strip drawn and measured.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPainter>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "grid/views/ZentryPictureReg.h"
#include "platform/gui/BoundedImage.h"
#include "platform/files/ResourcePackage.h"
#include "tests/grid/GridTesting.h"
#include "tests/grid/interests/ArchiveBytes.h"
#include "tests/grid/views/PictureTesting.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/lists/KXListCtrl.h"

using namespace gridtest;
using namespace picturetest;
using PictureCause = platform::ArchiveError::Cause;

namespace
{
class PictureRegistry : public ::testing::Test
{
protected:
    PictureRegistry() { testsupport::EnsureGuiApplication(); }

    // A stored picture: the ZenPic part around a CPicture part.
    static ArchiveBytes StoredPicture(uint32_t version, int32_t frames, const std::vector<uint8_t>& image, int32_t id,
                                      const std::wstring& name)
    {
        ArchiveBytes bytes;
        bytes.Tag("ZenPic", 1).Tag("CPicture", version);
        if (version > 2)
            bytes.U32(static_cast<uint32_t>(frames));
        bytes.U32(static_cast<uint32_t>(image.size())).Append(image).U32(static_cast<uint32_t>(id)).Wide(name);
        return bytes;
    }
    static ArchiveBytes StoredRegistry(int32_t nextId, uint32_t count)
    {
        ArchiveBytes bytes;
        bytes.Tag("ZenPixReg", 1).U32(static_cast<uint32_t>(nextId)).U32(count);
        return bytes;
    }
    PictureCause Read(CZentryPictureReg& registry, const std::vector<uint8_t>& bytes)
    {
        return gridtest::Load(bytes, [&](platform::Archive& a) {
            Tagged context(2);
            registry.Serialize(a, context);
        });
    }

    CZentryPictureReg m_registry;
};
}

TEST_F(PictureRegistry, IdsGrowAndSurviveStoreAndLoad)
{
    EXPECT_EQ(m_registry.Create(L"a", 1)->GetId(), 1);
    EXPECT_EQ(m_registry.Create(L"b", 1)->GetId(), 2);
    EXPECT_EQ(m_registry.Create(L"c", 1)->GetId(), 3);
    EXPECT_EQ(m_registry.Create(L"a", 1), nullptr);
    EXPECT_TRUE(m_registry.Remove(2));
    EXPECT_EQ(m_registry.Create(L"d", 1)->GetId(), 4);

    const auto bytes = gridtest::Store([&](platform::Archive& a) {
        Tagged context;
        m_registry.Serialize(a, context);
    });
    CZentryPictureReg read;
    ASSERT_EQ(Read(read, bytes), PictureCause::none);
    EXPECT_EQ(read.GetNextId(), 5);
    EXPECT_EQ(read.FindByName(L"d")->GetId(), 4);
    EXPECT_EQ(read.Lookup(2), nullptr);
    EXPECT_EQ(read.Create(L"e", 1)->GetId(), 5);
}

TEST_F(PictureRegistry, TheEmptyPictureIsFoundButNeverListedOrStored)
{
    for (const auto& picture : {m_registry.Lookup(-1), m_registry.FindByName(L"Empty")})
    {
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetId(), -1);
        EXPECT_FALSE(picture->HasImage());
    }
    EXPECT_TRUE(m_registry.GetPictures().empty());
    const auto bytes = gridtest::Store([&](platform::Archive& a) {
        Tagged context;
        m_registry.Serialize(a, context);
    });
    EXPECT_EQ(bytes, StoredRegistry(1, 0).bytes);
}

// A stored counter below 1 gives 1 next (the empty picture's -1 is never
// given); one at the top of the range leaves no id, and nothing is made.
TEST_F(PictureRegistry, StoredCountersOutsideTheIdsGiveNoIdTwice)
{
    const std::pair<int32_t, int32_t> cases[] = {{-5, 1}, {0, 1}, {7, 7}};
    for (const auto& [stored, next] : cases)
    {
        CZentryPictureReg read;
        ASSERT_EQ(Read(read, StoredRegistry(stored, 0).bytes), PictureCause::none) << stored;
        EXPECT_EQ(read.Create(L"a", 1)->GetId(), next) << stored;
    }
    CZentryPictureReg full;
    ASSERT_EQ(Read(full, StoredRegistry(INT32_MAX, 0).bytes), PictureCause::none);
    EXPECT_EQ(full.Create(L"a", 1), nullptr);
    EXPECT_TRUE(full.GetPictures().empty());
}

TEST_F(PictureRegistry, RenamingAndRemoving)
{
    const int32_t a = m_registry.Create(L"a", 1)->GetId();
    m_registry.Create(L"b", 1);
    EXPECT_FALSE(m_registry.Rename(a, L"a"));
    EXPECT_FALSE(m_registry.Rename(a, L"b"));
    EXPECT_FALSE(m_registry.Rename(99, L"z"));
    EXPECT_TRUE(m_registry.Rename(a, L"z"));
    EXPECT_EQ(m_registry.FindByName(L"z")->GetId(), a);
    EXPECT_FALSE(m_registry.ContainsName(L"a"));

    // A picture held by anything else is in use and stays.
    auto held = m_registry.Lookup(a);
    EXPECT_FALSE(m_registry.Remove(a));
    held.reset();
    EXPECT_TRUE(m_registry.Remove(a));
    EXPECT_FALSE(m_registry.Remove(a));
}

TEST_F(PictureRegistry, AFileThatDoesNotLoadAddsNothingButUsesItsId)
{
    testsupport::TempDir dir;
    const std::wstring missing = (dir.Path() / "missing.gif").wstring();
    EXPECT_EQ(m_registry.AddFromFile(L"x", missing, 1), nullptr);
    EXPECT_TRUE(m_registry.GetPictures().empty());
    EXPECT_FALSE(m_registry.ContainsName(L"x"));
    EXPECT_EQ(m_registry.GetNextId(), 2);
}

TEST_F(PictureRegistry, ListRowsAndTheirTexts)
{
    CKXListCtrl list;
    ASSERT_TRUE(m_registry.Create(L"one", 1)->LoadFromBytes(std::vector<uint8_t>(TinyGif())));
    m_registry.Create(L"two", 3);
    auto held = m_registry.FindByName(L"two");
    m_registry.Create(L"three", 1);
    m_registry.FillListControl(list);
    ASSERT_EQ(list.GetItemCount(), 3);
    // Rows beyond the pictures go.
    ASSERT_TRUE(m_registry.Remove(3));
    m_registry.FillListControl(list);
    ASSERT_EQ(list.GetItemCount(), 2);
    const int inUse = list.FindColumn(L"In use");
    const int size = list.FindColumn(L"Size");
    const int count = list.FindColumn(L"Image Count");
    const int name = list.FindColumn(L"Picture Name");
    ASSERT_GE(std::min({inUse, size, count, name}), 0);
    EXPECT_EQ(list.GetItemData(0), 1);
    EXPECT_EQ(list.GetItemText(0, inUse), L"No");
    EXPECT_EQ(list.GetItemText(0, size), L"1 KB");
    EXPECT_EQ(list.GetItemText(0, name), L"one");
    EXPECT_EQ(list.GetItemData(1), 2);
    EXPECT_EQ(list.GetItemText(1, inUse), L"Yes");
    EXPECT_EQ(list.GetItemText(1, size), L"0 KB");
    EXPECT_EQ(list.GetItemText(1, count), L"3");
}

TEST(PictureSizeText, KibRoundedUp)
{
    const std::pair<size_t, const wchar_t*> cases[] = {
        {0, L"0 KB"}, {1, L"1 KB"}, {1024, L"1 KB"}, {1025, L"2 KB"}, {0xA00000, L"10240 KB"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(PictureSizeText(bytes), text) << bytes;
}

TEST_F(PictureRegistry, OlderPictureVersionsLoadWithOneFrame)
{
    // Versions 1 and 2 hold no frame count; a stored count below 1 reads as 1.
    const std::tuple<uint32_t, int32_t, int> cases[] = {{1, 0, 1}, {2, 0, 1}, {3, 4, 4}, {3, 0, 1}, {3, -5, 1}};
    for (const auto& [version, frames, expected] : cases)
    {
        CZentryPictureReg read;
        const auto bytes = StoredRegistry(8, 1).Append(StoredPicture(version, frames, TinyGif(), 7, L"logo").bytes);
        ASSERT_EQ(Read(read, bytes.bytes), PictureCause::none) << version;
        const auto picture = read.Lookup(7);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetFrameCount(), expected) << version << " " << frames;
        EXPECT_EQ(picture->GetName(), L"logo");
        EXPECT_TRUE(picture->HasImage());
    }
}

TEST_F(PictureRegistry, BadRecordsAreRefused)
{
    auto truncated = StoredRegistry(2, 1);
    truncated.Tag("ZenPic", 1).Tag("CPicture", 3).U32(1).U32(100).Append({1, 2, 3});
    auto oversized = StoredRegistry(2, 1);
    oversized.Tag("ZenPic", 1).Tag("CPicture", 3).U32(1).U32(0xA00001);
    const std::pair<std::vector<uint8_t>, PictureCause> cases[] = {
        // Fewer image bytes than announced.
        {truncated.bytes, PictureCause::badSchema},
        {oversized.bytes, PictureCause::badSchema},
        // More pictures announced than bytes remain.
        {StoredRegistry(2, 0x10000000).bytes, PictureCause::badSchema},
        {ArchiveBytes().Tag("ZenPixReg", 2).U32(1).U32(0).bytes, PictureCause::badSchema},
        {ArchiveBytes().Tag("ZenPixRex", 1).U32(1).U32(0).bytes, PictureCause::badSchema},
        {StoredRegistry(2, 1).Append(StoredPicture(4, 1, TinyGif(), 1, L"x").bytes).bytes, PictureCause::badSchema},
        // Two pictures of one name.
        {StoredRegistry(3, 2)
             .Append(StoredPicture(3, 1, {}, 1, L"x").bytes)
             .Append(StoredPicture(3, 1, {}, 2, L"x").bytes)
             .bytes,
         PictureCause::badSchema},
        // The largest id, which leaves none to give next.
        {StoredRegistry(2, 1).Append(StoredPicture(3, 1, {}, INT32_MAX, L"x").bytes).bytes, PictureCause::badSchema},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        CZentryPictureReg read;
        read.Create(L"kept", 1);
        EXPECT_EQ(Read(read, cases[i].first), cases[i].second) << i;
        EXPECT_TRUE(read.ContainsName(L"kept")) << i;
    }
}

TEST_F(PictureRegistry, BytesThatDoNotDecodeAreKeptWithoutAnImage)
{
    const std::vector<uint8_t> junk(1500, 0x42);
    const auto bytes = StoredRegistry(2, 1).Append(StoredPicture(3, 1, junk, 1, L"odd").bytes);
    CZentryPictureReg read;
    ASSERT_EQ(Read(read, bytes.bytes), PictureCause::none);
    const auto picture = read.Lookup(1);
    EXPECT_FALSE(picture->HasImage());
    EXPECT_EQ(picture->GetBytes(), junk);
    int width = 0, height = 0;
    EXPECT_FALSE(picture->GetSizeInPixels(nullptr, width, height));
    // Stored again unchanged.
    const auto again = gridtest::Store([&](platform::Archive& a) {
        Tagged context;
        read.Serialize(a, context);
    });
    EXPECT_EQ(again, bytes.bytes);
}

TEST(PictureDecoding, ImagesTooLargeToDecodeAreRefused)
{
    testsupport::EnsureGuiApplication();
    // A BMP header announcing 30000 x 30000 pixels, with no pixels after it.
    ArchiveBytes bmp;
    bmp.Append({'B', 'M'}).U32(54).U32(0).U32(54).U32(40).U32(30000).U32(30000);
    bmp.Append({1, 0, 32, 0}).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
    EXPECT_TRUE(DecodePictureBytes(bmp.bytes).isNull());
    CPicture picture;
    EXPECT_FALSE(picture.LoadFromBytes(bmp.bytes));
    EXPECT_TRUE(picture.GetBytes().empty());
    EXPECT_TRUE(picture.LoadFromBytes(TinyGif()));
}

// What a file holds, not what its header declares, decides: an icon whose
// entry declares 16 x 16 pixels and wraps a 5000 x 5000 PNG is refused, as is
// a plain PNG of that size; one of 4096 x 4096 (64 MiB) still decodes.
TEST(PictureDecoding, TheImageDecodedIsHeldToTheLimit)
{
    testsupport::EnsureGuiApplication();
    const std::vector<uint8_t> large = testsupport::ZeroPng(5000, 5000, 2);
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool decodes;
    } cases[] = {
        {"icon wrapping a large PNG", testsupport::IconWrapping(large), false},
        {"large PNG", large, false},
        {"icon wrapping a small PNG", testsupport::IconWrapping(testsupport::ZeroPng(16, 16, 2)), true},
        {"PNG at the limit", testsupport::ZeroPng(4096, 4096, 0), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!DecodePictureBytes(c.bytes).isNull(), c.decodes) << c.what;
}

// The work of decoding a progressive JPEG is bounded by its scans: one whose
// AC scan is repeated past the bound is refused before any of it is decoded
// (so at once, whatever its size), while one as an encoder writes it, and one
// at the bound, decode.
TEST(PictureDecoding, ProgressiveJpegScansAreBounded)
{
    testsupport::EnsureGuiApplication();
    const std::vector<uint8_t> written = ProgressiveJpeg(400, 300);
    ASSERT_GT(JpegScans(written).size(), 2u);
    EXPECT_EQ(DecodePictureBytes(written).size(), QSize(400, 300));
    const std::vector<uint8_t> atBound = ProgressiveJpeg(400, 300, gui::kMostJpegScans);
    ASSERT_EQ(JpegScans(atBound).size(), gui::kMostJpegScans);
    EXPECT_EQ(DecodePictureBytes(atBound).size(), QSize(400, 300));

    const std::vector<uint8_t> beyond = ProgressiveJpeg(400, 300, gui::kMostJpegScans + 1);
    const std::vector<uint8_t> repeated = ProgressiveJpeg(400, 300, 1000);
    ASSERT_EQ(JpegScans(repeated).size(), 1000u);
    QElapsedTimer decoding;
    decoding.start();
    EXPECT_TRUE(DecodePictureBytes(beyond).isNull());
    EXPECT_TRUE(DecodePictureBytes(repeated).isNull());
    EXPECT_LT(decoding.elapsed(), 1000);
}

namespace
{
// The most resident memory the process held while work ran, beyond what it
// held when the work began.
uint64_t PeakGrowthBytes(const std::function<void()>& work)
{
    const auto status = [](const char* field) {
        std::ifstream in("/proc/self/status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind(field, 0) == 0)
                return std::stoull(line.substr(std::strlen(field))) * 1024;
        return 0ull;
    };
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
    const uint64_t before = status("VmRSS:");
    work();
    const uint64_t peak = status("VmHWM:");
    return peak > before ? peak - before : 0;
}
}

// A progressive JPEG is decoded with a buffer of all its coefficients beside
// its pixels (two bytes a coefficient, one for each pixel of each component):
// both together are held to half as much again as the decoding bound, so
// that one at the bound's size is refused while a baseline JPEG of that size
// still decodes.
TEST(PictureDecoding, ProgressiveJpegCoefficientsCountAgainstTheBound)
{
    testsupport::EnsureGuiApplication();
    const std::vector<uint8_t> baseline = ColourJpeg(4000, 4000, false);
    const std::vector<uint8_t> progressive = ColourJpeg(4000, 4000, true);
    ASSERT_LE(gui::DecodedImageBytes(4000, 4000), CPicture::kMaxDecodedBytes);
    constexpr uint64_t kSlack = 16ull << 20;

    QSize decoded;
    const uint64_t baselinePeak = PeakGrowthBytes([&] { decoded = DecodePictureBytes(baseline).size(); });
    EXPECT_EQ(decoded, QSize(4000, 4000));
    EXPECT_LT(baselinePeak, CPicture::kMaxDecodedBytes + kSlack);

    const uint64_t progressivePeak = PeakGrowthBytes([&] { decoded = DecodePictureBytes(progressive).size(); });
    EXPECT_TRUE(decoded.isEmpty());
    EXPECT_LT(progressivePeak, CPicture::kMaxDecodedBytes + kSlack);

    // Smaller progressive pictures, whose coefficients and pixels fit, decode:
    // a 12-megapixel photograph within 100 MB.
    EXPECT_EQ(DecodePictureBytes(ColourJpeg(2000, 1500, true)).size(), QSize(2000, 1500));
    const std::vector<uint8_t> photograph = ColourJpeg(4000, 3000, true);
    const uint64_t photographPeak = PeakGrowthBytes([&] { decoded = DecodePictureBytes(photograph).size(); });
    EXPECT_EQ(decoded, QSize(4000, 3000));
    EXPECT_LT(photographPeak, 100'000'000u);
}

// A workbook's pictures share one decoding budget of two full-size images:
// the third loads without an image, its bytes kept to be stored again; a
// picture added from a file beyond the budget is refused.
TEST_F(PictureRegistry, PicturesShareOneDecodingBudget)
{
    const std::vector<uint8_t> full = testsupport::ZeroPng(4096, 4096, 0);
    auto stored = StoredRegistry(4, 3);
    for (int32_t id = 1; id <= 3; ++id)
        stored.Append(StoredPicture(3, 1, full, id, L"p" + std::to_wstring(id)).bytes);
    CZentryPictureReg read;
    ASSERT_EQ(Read(read, stored.bytes), PictureCause::none);
    EXPECT_TRUE(read.Lookup(1)->HasImage());
    EXPECT_TRUE(read.Lookup(2)->HasImage());
    EXPECT_FALSE(read.Lookup(3)->HasImage());
    EXPECT_EQ(read.Lookup(3)->GetBytes(), full);
    EXPECT_EQ(read.GetDecodeBudget(), 0u);

    testsupport::TempDir dir;
    const std::filesystem::path small = dir.Path() / "small.png";
    const std::vector<uint8_t> smallPng = testsupport::ZeroPng(8, 8, 2);
    std::ofstream(small, std::ios::binary).write(reinterpret_cast<const char*>(smallPng.data()),
                                                 static_cast<std::streamsize>(smallPng.size()));
    EXPECT_EQ(read.AddFromFile(L"small", small.wstring(), 1), nullptr);
    EXPECT_NE(m_registry.AddFromFile(L"small", small.wstring(), 1), nullptr);
}

TEST(PictureFrames, OneFrameOfAStripIsMeasuredAndDrawn)
{
    testsupport::EnsureGuiApplication();
    const std::vector<QRgb> colours = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    CPicture picture(4);
    ASSERT_TRUE(picture.LoadFromBytes(BandsPng(400, 20, colours)));
    QImage target(100, 20, QImage::Format_RGB32);
    int width = 0, height = 0;
    ASSERT_TRUE(picture.GetSizeInPixels(&target, width, height));
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 20);

    // Frame 2 is the third quarter; a frame beyond the count draws frame 0.
    const std::pair<int, QRgb> frames[] = {{2, colours[2]}, {0, colours[0]}, {7, colours[0]}};
    for (const auto& [frame, colour] : frames)
    {
        target.fill(Qt::white);
        {
            QPainter painter(&target);
            ASSERT_TRUE(picture.Draw(painter, frame, gui::RECT{0, 0, 100, 20}));
        }
        EXPECT_EQ(target.pixel(5, 10), colour) << frame;
        EXPECT_EQ(target.pixel(95, 10), colour) << frame;
    }
    // The whole strip, at its natural size for an all-zero rectangle.
    QImage strip(400, 20, QImage::Format_RGB32);
    strip.fill(Qt::white);
    {
        QPainter painter(&strip);
        ASSERT_TRUE(picture.Draw(painter, -1, gui::RECT{}));
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(strip.pixel(i * 100 + 50, 10), colours[i]) << i;
}

TEST(PictureResources, AnImageOfTheResourcePackageLoadsWithItsBytes)
{
    testsupport::EnsureGuiApplication();
    ASSERT_TRUE(testsupport::UseResourcePackageText("ProductVersion \"1\"\n"
                                                    "IMAGE 7\n"
                                                    "  \"4 2 2 1\"\n"
                                                    "  \"r c #FF0000\"\n"
                                                    "  \"b c #0000FF\"\n"
                                                    "  \"rrbb\"\n"
                                                    "  \"rrbb\"\n"
                                                    "END\n"));
    CPicture picture(2);
    EXPECT_FALSE(picture.LoadFromResource(8));
    ASSERT_TRUE(picture.LoadFromResource(7));
    int width = 0, height = 0;
    ASSERT_TRUE(picture.GetSizeInPixels(nullptr, width, height));
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    // The bytes are an image file of their own, stored and read again.
    CPicture again;
    EXPECT_TRUE(again.LoadFromBytes(picture.GetBytes()));
    platform::SetResourcePackage(nullptr);
}
