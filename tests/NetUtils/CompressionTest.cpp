#include "NetUtils/ChunkCompressor.h"
#include "NetUtils/Zlib.h"
#include "NetUtils/ZlibEfficient.h"
#include "foundation/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

using Compression::CZlib;
using Compression::CZlibEfficient;

namespace
{
constexpr uint32_t kChunk = 0x40000;

// Compressible but not trivial: text-like runs with a slowly changing
// pattern.
std::vector<uint8_t> Compressible(size_t n)
{
    std::vector<uint8_t> v(n);
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i)
    {
        if (i % 64 == 0)
            x = x * 1103515245u + 12345u;
        v[i] = static_cast<uint8_t>('a' + (x >> 16) % 7 + (i % 3));
    }
    return v;
}

// Incompressible bytes from a 64-bit linear congruential generator.
std::vector<uint8_t> Noise(size_t n, uint64_t seed = 88172645463325252ull)
{
    std::vector<uint8_t> v(n);
    for (auto& b : v)
    {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        b = static_cast<uint8_t>(seed >> 56);
    }
    return v;
}
}

TEST(ZlibBound, FollowsTheFormulaAndSaturates)
{
    EXPECT_EQ(CZlib::Bound(0), 13u);
    EXPECT_EQ(CZlib::Bound(1000), 1014u);
    EXPECT_EQ(CZlib::Bound(262144), 262419u);
    EXPECT_EQ(CZlib::Bound(0xFFFFFFF0u), 0xFFFFFFFFu);
    // Never below what zlib itself may need.
    for (uint32_t n : {0u, 1u, 300u, 65536u, 262144u, 1u << 26})
        EXPECT_GE(CZlib::Bound(n), compressBound(n)) << n;
}

TEST(ZlibEfficient, MaximumSizesAndInPlaceMargins)
{
    const CZlibEfficient method(7, kChunk);
    EXPECT_EQ(method.GetMaxCompressedSize(1000), 1014u);
    EXPECT_EQ(method.GetMaxCompressedSize(kChunk), 262419u);
    EXPECT_EQ(method.GetInPlaceMargin(kChunk), 262419u);
    EXPECT_EQ(method.GetMaxCompressedSize(kChunk + 1), 262434u);
    EXPECT_EQ(method.GetInPlaceMargin(kChunk + 1), 262433u);
    // Four whole chunks: 4 x Bound(chunk) + 1.
    EXPECT_EQ(method.GetMaxCompressedSize(4 * kChunk), 4u * 262419u + 1u);
    EXPECT_EQ(method.GetMaxCompressedSize(0xFFFFFFFFu), 0xFFFFFFFFu);

    const CZlib plain(7);
    EXPECT_EQ(plain.GetMaxCompressedSize(kChunk + 1), CZlib::Bound(kChunk + 1));
    EXPECT_EQ(plain.GetInPlaceMargin(kChunk + 1), CZlib::Bound(kChunk + 1));
}

TEST(ZlibEfficient, LevelsAreShiftedByOneAndClamped)
{
    const struct
    {
        int32_t given;
        int32_t zlib;
    } cases[] = {{-5, 0}, {0, 0}, {1, 0}, {2, 1}, {7, 6}, {10, 9}, {11, 9}, {1000, 9}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(CZlib(c.given).GetLevel(), c.zlib) << c.given;
        EXPECT_EQ(CZlibEfficient(c.given, 16).GetLevel(), c.zlib) << c.given;
    }
}

TEST(ZlibEfficient, ZeroChunkSizeIsRefused)
{
    try
    {
        CZlibEfficient method(7, 0);
        FAIL() << "constructed";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(GetExceptionMessage(e), L"ChunkSize may not be zero.");
    }
}

TEST(ZlibEfficient, SmallBodiesAreOneOrdinaryStream)
{
    const CZlibEfficient method(7, kChunk);
    const auto body = Compressible(5000);
    std::vector<uint8_t> out(method.GetMaxCompressedSize(5000));
    uint32_t length = static_cast<uint32_t>(out.size());
    ASSERT_TRUE(method.Compress(body.data(), 5000, out.data(), length));
    EXPECT_LT(length, 5000u);

    // Exactly what compress2 at level 6 makes.
    std::vector<uint8_t> reference(compressBound(5000));
    uLongf referenceLength = reference.size();
    ASSERT_EQ(compress2(reference.data(), &referenceLength, body.data(), 5000, 6), Z_OK);
    ASSERT_EQ(length, referenceLength);
    EXPECT_EQ(0, std::memcmp(out.data(), reference.data(), length));

    std::vector<uint8_t> back(5000);
    EXPECT_TRUE(method.Decompress(out.data(), length, back.data(), 5000));
    EXPECT_EQ(back, body);
}

TEST(ZlibEfficient, ExpectedLengthMustMatchExactly)
{
    const CZlib method(7);
    const auto body = Compressible(1000);
    std::vector<uint8_t> out(method.GetMaxCompressedSize(1000));
    uint32_t length = static_cast<uint32_t>(out.size());
    ASSERT_TRUE(method.Compress(body.data(), 1000, out.data(), length));
    std::vector<uint8_t> back(1001);
    EXPECT_FALSE(method.Decompress(out.data(), length, back.data(), 1001));
    EXPECT_FALSE(method.Decompress(out.data(), length, back.data(), 999));
    EXPECT_FALSE(method.Decompress(out.data(), length - 1, back.data(), 1000));
    EXPECT_TRUE(method.Decompress(out.data(), length, back.data(), 1000));
}

TEST(ZlibEfficient, ChunkedStreamInflatesInOneCall)
{
    // 1 MiB in four chunks, compressed and inflated by plain zlib too.
    const CZlibEfficient method(7, kChunk);
    const auto body = Compressible(1 << 20);
    std::vector<uint8_t> out(method.GetMaxCompressedSize(1 << 20));
    uint32_t length = static_cast<uint32_t>(out.size());
    ASSERT_TRUE(method.Compress(body.data(), 1 << 20, out.data(), length));
    EXPECT_LT(length, 1u << 20);

    std::vector<uint8_t> back(1 << 20);
    uLongf backLength = back.size();
    ASSERT_EQ(uncompress(back.data(), &backLength, out.data(), length), Z_OK);
    EXPECT_EQ(backLength, 1u << 20);
    EXPECT_EQ(back, body);
    EXPECT_TRUE(method.Decompress(out.data(), length, back.data(), 1 << 20));
}

TEST(ZlibEfficient, ChunkedStreamOfNoiseStaysWithinTheBound)
{
    const uint32_t n = 3 * kChunk + 17;
    const CZlibEfficient method(7, kChunk);
    const auto body = Noise(n);
    std::vector<uint8_t> out(method.GetMaxCompressedSize(n));
    uint32_t length = static_cast<uint32_t>(out.size());
    ASSERT_TRUE(method.Compress(body.data(), n, out.data(), length));
    EXPECT_GT(length, n);
    std::vector<uint8_t> back(n);
    EXPECT_TRUE(method.Decompress(out.data(), length, back.data(), n));
    EXPECT_EQ(back, body);
}

TEST(ZlibEfficient, ChunkedStreamFailsWhenTheOutputIsTooSmall)
{
    const uint32_t n = 2 * kChunk + 5;
    const CZlibEfficient method(7, kChunk);
    const auto body = Noise(n);
    std::vector<uint8_t> out(n / 2);
    uint32_t length = static_cast<uint32_t>(out.size());
    EXPECT_FALSE(method.Compress(body.data(), n, out.data(), length));
    EXPECT_EQ(length, n / 2);
}

TEST(ZlibEfficient, CompressesInPlaceFromTheGapAhead)
{
    // The body lies at the gap the framing reserves; the stream is written
    // from the buffer's start over it.
    for (uint32_t n : {kChunk + 1, 3 * kChunk + 1000, 4 * kChunk})
    {
        for (bool noisy : {false, true})
        {
            const CZlibEfficient method(7, kChunk);
            const auto body = noisy ? Noise(n, n) : Compressible(n);
            const uint32_t most = method.GetMaxCompressedSize(n);
            const uint32_t gap = most + method.GetInPlaceMargin(n) - n;
            std::vector<uint8_t> buffer(size_t{gap} + n);
            std::memcpy(buffer.data() + gap, body.data(), n);
            uint32_t length = most;
            ASSERT_TRUE(method.Compress(buffer.data() + gap, n, buffer.data(), length)) << n;
            std::vector<uint8_t> back(n);
            ASSERT_TRUE(method.Decompress(buffer.data(), length, back.data(), n)) << n << " " << noisy;
            EXPECT_EQ(back, body) << n << " " << noisy;
        }
    }
}

TEST(Zlib, StreamsAreInterchangeable)
{
    const auto body = Compressible(kChunk * 2);
    const CZlib workbook(10);
    const CZlibEfficient framing(7, kChunk);
    std::vector<uint8_t> out(workbook.GetMaxCompressedSize(kChunk * 2));
    uint32_t length = static_cast<uint32_t>(out.size());
    ASSERT_TRUE(workbook.Compress(body.data(), kChunk * 2, out.data(), length));
    std::vector<uint8_t> back(kChunk * 2);
    EXPECT_TRUE(framing.Decompress(out.data(), length, back.data(), kChunk * 2));
    EXPECT_EQ(back, body);

    length = static_cast<uint32_t>(out.size());
    ASSERT_TRUE(framing.Compress(body.data(), kChunk * 2, out.data(), length));
    std::fill(back.begin(), back.end(), 0);
    EXPECT_TRUE(workbook.Decompress(out.data(), length, back.data(), kChunk * 2));
    EXPECT_EQ(back, body);
}

namespace
{
// zlib at level 9, failing for the chunk that starts at a given place.
class CFailingChunk : public Compression::CMethod
{
public:
    explicit CFailingChunk(const uint8_t* failing) : m_failing(failing) {}
    uint32_t GetMaxCompressedSize(uint32_t length) const override { return m_zlib.GetMaxCompressedSize(length); }
    uint32_t GetInPlaceMargin(uint32_t length) const override { return m_zlib.GetInPlaceMargin(length); }
    bool Compress(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t& outputLength) const override
    {
        return input != m_failing && m_zlib.Compress(input, inputLength, output, outputLength);
    }
    bool Decompress(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                    uint32_t expectedLength) const override
    {
        return m_zlib.Decompress(input, inputLength, output, expectedLength);
    }

private:
    const uint8_t* m_failing;
    CZlib m_zlib{10};
};

// The chunks a compressor writes, each as its own string.
std::vector<std::string> Chunks(const Compression::CChunkCompressor& compressor, const std::vector<uint8_t>& data,
                                bool& compressed)
{
    std::vector<std::string> chunks;
    compressed = compressor.Compress(data.data(), data.size(), [&chunks](const uint8_t* bytes, uint32_t size) {
        chunks.emplace_back(reinterpret_cast<const char*>(bytes), size);
    });
    return chunks;
}
}

// Whatever the number of workers, the chunks come in order and each is what
// zlib's compress2 makes of it at level 9; a chunk that fails to compress
// ends the work after the chunks before it; the writer's exception passes
// through.
TEST(ChunkCompressor, WritesTheChunksInOrderAsCompressingThemInTurnMakesThem)
{
    constexpr uint32_t kChunk = 65536;
    std::vector<uint8_t> data = Compressible(20 * kChunk + 17);
    const std::vector<uint8_t> noise = Noise(3 * kChunk);
    std::copy(noise.begin(), noise.end(), data.begin() + 5 * kChunk);
    std::vector<std::string> expected;
    for (size_t at = 0; at < data.size(); at += kChunk)
    {
        const size_t chunk = std::min<size_t>(kChunk, data.size() - at);
        std::vector<uint8_t> out(compressBound(chunk));
        uLongf size = out.size();
        ASSERT_EQ(compress2(out.data(), &size, data.data() + at, chunk, 9), Z_OK);
        expected.emplace_back(reinterpret_cast<const char*>(out.data()), size);
    }
    const CZlib zlib(10);
    for (const unsigned workers : {1u, 3u, 8u, 0u})
    {
        bool compressed = false;
        EXPECT_EQ(Chunks(Compression::CChunkCompressor(zlib, kChunk, workers), data, compressed), expected)
            << workers;
        EXPECT_TRUE(compressed) << workers;
        const std::vector<uint8_t> none;
        EXPECT_TRUE(Chunks(Compression::CChunkCompressor(zlib, kChunk, workers), none, compressed).empty());
        EXPECT_TRUE(compressed);

        const CFailingChunk failing(data.data() + 7 * kChunk);
        const auto written = Chunks(Compression::CChunkCompressor(failing, kChunk, workers), data, compressed);
        EXPECT_FALSE(compressed) << workers;
        EXPECT_EQ(written, std::vector<std::string>(expected.begin(), expected.begin() + 7)) << workers;

        size_t calls = 0;
        EXPECT_THROW(Compression::CChunkCompressor(zlib, kChunk, workers)
                         .Compress(data.data(), data.size(),
                                   [&calls](const uint8_t*, uint32_t) {
                                       if (++calls == 4)
                                           throw std::runtime_error("disk full");
                                   }),
                     std::runtime_error)
            << workers;
        EXPECT_EQ(calls, 4u) << workers;
    }
}
