#include "foundation/BitBucket.h"

#include "platform/framework/Archive.h"
#include "platform/time/WinTime.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <functional>

using kx::CBitBucket;

namespace
{
using testsupport::ByteVector;

CBitBucket FromBytes(const std::vector<uint8_t>& bytes)
{
    return CBitBucket(bytes.data(), bytes.data() + bytes.size());
}
}

TEST(BitBucket, StringFormsFollowTheCodec)
{
    struct Case
    {
        const char* name;
        std::function<void(CBitBucket&)> setUp;
        std::vector<uint8_t> bytes;
    };
    const std::vector<uint8_t> utf16 = ByteVector({0x04, 0, 0, 0, 0x61, 0, 0x62, 0});
    const std::vector<uint8_t> ansi = ByteVector({0x02, 0, 0, 0, 0x61, 0x62});
    const Case cases[] = {
        {"default", [](CBitBucket&) {}, utf16},
        {"stored version before the current one", [](CBitBucket& b) { b.SetCodecForVersion(1, 3); }, ansi},
        {"stored version at the current one", [](CBitBucket& b) { b.SetCodecForVersion(3, 3); }, utf16},
        {"ansi", [](CBitBucket& b) { b.SetCodec(kx::kStringEncodingAnsi); }, ansi},
    };
    for (const Case& c : cases)
    {
        CBitBucket bucket;
        c.setUp(bucket);
        ASSERT_TRUE(bucket.WriteStdString(L"ab")) << c.name;
        EXPECT_EQ(c.bytes, bucket.GetBytes()) << c.name;
        std::wstring back;
        EXPECT_TRUE(bucket.ReadString(back)) << c.name;
        EXPECT_EQ(L"ab", back) << c.name;
    }
    // The version constructors choose the same way.
    EXPECT_EQ(kx::kStringEncodingAnsi, CBitBucket(1u, 3u).GetCodec().GetWriteEncoding());
    EXPECT_EQ(kx::kStringEncodingUtf16, CBitBucket(4u, 3u).GetCodec().GetReadEncoding());
}

TEST(BitBucket, AnsiStringsWidenHighBytesAndUtf16IgnoresAnOddByte)
{
    CBitBucket ansi = FromBytes(ByteVector({0x01, 0, 0, 0, 0x80}));
    ansi.SetCodec(kx::kStringEncodingAnsi);
    std::wstring text;
    ASSERT_TRUE(ansi.ReadStdString(text));
    EXPECT_EQ(std::wstring(1, L'\u20AC'), text);

    CBitBucket odd = FromBytes(ByteVector({0x03, 0, 0, 0, 0x41, 0, 0x42}));
    ASSERT_TRUE(odd.ReadString(text));
    EXPECT_EQ(L"A", text);
    EXPECT_EQ(7u, odd.GetReadPosition());
}

TEST(BitBucket, ShortReadsFailAndLeaveThePositionAlone)
{
    // A count of 10 with only 6 bytes behind it.
    CBitBucket bucket = FromBytes(ByteVector({0x0A, 0, 0, 0, 1, 2, 3, 4, 5, 6}));
    std::wstring text = L"kept";
    EXPECT_FALSE(bucket.ReadString(text));
    EXPECT_EQ(L"kept", text);
    EXPECT_EQ(0u, bucket.GetReadPosition());
    std::vector<uint8_t> blob;
    EXPECT_FALSE(bucket.ReadBlob(blob));
    CBitBucket nested;
    EXPECT_FALSE(bucket.ReadBucket(nested));
    EXPECT_EQ(0u, bucket.GetReadPosition());

    CBitBucket three = FromBytes(ByteVector({1, 2, 3}));
    uint32_t word = 0;
    EXPECT_FALSE(three.Read(&word, 4));
    EXPECT_EQ(0u, three.GetReadPosition());
    EXPECT_FALSE(three.ReadBlob(blob)); // fewer than 4 bytes for the count

    CBitBucket empty;
    EXPECT_TRUE(empty.Read(nullptr, 0));
}

TEST(BitBucket, NestedBucketsAndByteStrings)
{
    CBitBucket inner(kx::kStringEncodingAnsi);
    ASSERT_TRUE(inner.WriteString(L"x"));
    CBitBucket outer;
    ASSERT_TRUE(outer.WriteSizedBytes(inner));
    ASSERT_TRUE(outer.WriteBlob(ByteVector({9, 8})));
    ASSERT_TRUE(outer.WriteSizedBytes(std::vector<uint8_t>()));
    EXPECT_EQ(ByteVector({5, 0, 0, 0, 1, 0, 0, 0, 'x', 2, 0, 0, 0, 9, 8, 0, 0, 0, 0}), outer.GetBytes());

    outer.SetCodec(kx::kStringEncodingAnsi);
    CBitBucket read;
    ASSERT_TRUE(outer.ReadBucket(read));
    EXPECT_EQ(0u, read.GetReadPosition());
    EXPECT_EQ(&outer.GetCodec(), &read.GetCodec()); // the codec is shared
    std::wstring text;
    ASSERT_TRUE(read.ReadString(text));
    EXPECT_EQ(L"x", text);
    std::vector<uint8_t> blob;
    ASSERT_TRUE(outer.ReadBlob(blob));
    EXPECT_EQ(ByteVector({9, 8}), blob);

    // A count of 0 consumes its 4 bytes and leaves the other bucket alone.
    CBitBucket untouched = FromBytes(ByteVector({7}));
    EXPECT_TRUE(outer.ReadBucket(untouched));
    EXPECT_EQ(19u, outer.GetReadPosition());
    EXPECT_EQ(ByteVector({7}), untouched.GetBytes());
}

TEST(BitBucket, SkipTruncateAndResizeStayInside)
{
    CBitBucket bucket = FromBytes(ByteVector({1, 2, 3, 4}));
    bucket.Skip(3);
    EXPECT_EQ(3u, bucket.GetReadPosition());
    bucket.Skip(10);
    EXPECT_EQ(4u, bucket.GetReadPosition());
    bucket.TruncateBy(1);
    EXPECT_EQ(ByteVector({1, 2, 3}), bucket.GetBytes());
    EXPECT_EQ(3u, bucket.GetReadPosition());
    ASSERT_TRUE(bucket.Resize(5));
    EXPECT_EQ(ByteVector({1, 2, 3, 0, 0}), bucket.GetBytes());
    bucket.TruncateBy(99);
    EXPECT_EQ(0u, bucket.GetSize());
    EXPECT_EQ(0u, bucket.GetReadPosition());
}

TEST(BitBucket, ArchiveFormRoundTripsAndRefusesImpossibleCounts)
{
    CBitBucket bucket = FromBytes(ByteVector({0xAA, 0xBB, 0xCC}));
    bucket.Skip(2);
    platform::MemoryStream stream;
    {
        platform::Archive store(stream, platform::Archive::Mode::store);
        bucket.WriteToArchive(store);
        EXPECT_THROW(CBitBucket().ReadFromArchive(store), platform::ArchiveError);
    }
    EXPECT_EQ(ByteVector({3, 0, 0, 0, 0xAA, 0xBB, 0xCC}), stream.Bytes());
    stream.SeekToBegin();
    platform::Archive load(stream, platform::Archive::Mode::load);
    CBitBucket back = FromBytes(ByteVector({1}));
    back.ReadFromArchive(load);
    EXPECT_EQ(bucket.GetBytes(), back.GetBytes());
    EXPECT_EQ(0u, back.GetReadPosition());
    EXPECT_THROW(back.WriteToArchive(load), platform::ArchiveError);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case refused[] = {
        {"count of zero", ByteVector({0, 0, 0, 0, 1})},
        {"count of the whole file", ByteVector({6, 0, 0, 0, 1, 2})},
        {"count beyond what remains", ByteVector({3, 0, 0, 0, 1, 2})},
        {"huge count", ByteVector({0xFF, 0xFF, 0xFF, 0x7F, 1})},
    };
    for (const Case& c : refused)
    {
        platform::MemoryStream damaged(c.bytes);
        platform::Archive archive(damaged, platform::Archive::Mode::load);
        CBitBucket target = FromBytes(ByteVector({1, 2}));
        target.ReadFromArchive(archive);
        EXPECT_EQ(0u, target.GetSize()) << c.name;
    }
}

TEST(BitBucket, DateTimesAreOleDates)
{
    SYSTEMTIME noon{};
    noon.wYear = 2009;
    noon.wMonth = 3;
    noon.wDay = 5;
    noon.wHour = 12;
    CBitBucket bucket;
    ASSERT_TRUE(bucket.WriteSystemTime(noon));
    // 39877.5 days after 1899-12-30.
    EXPECT_EQ(ByteVector({0x00, 0x00, 0x00, 0x00, 0xB0, 0x78, 0xE3, 0x40}), bucket.GetBytes());
    SYSTEMTIME back{};
    ASSERT_TRUE(bucket.ReadSystemTime(back));
    EXPECT_EQ(2009, back.wYear);
    EXPECT_EQ(12, back.wHour);
    EXPECT_FALSE(bucket.ReadSystemTime(back)); // nothing left
    SYSTEMTIME invalid{};
    EXPECT_FALSE(bucket.WriteSystemTime(invalid));
    EXPECT_EQ(8u, bucket.GetSize());
}
