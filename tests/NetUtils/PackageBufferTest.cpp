#include "NetUtils/PackageBuffer.h"
#include "NetUtils/PackageBufferSettings.h"
#include "NetUtils/PackageCache.h"
#include "NetUtils/PackageError.h"
#include "NetUtils/ZlibEfficient.h"
#include "foundation/Exception.h"
#include "tests/NetUtils/FramingTesting.h"
#include "tests/support/Bytes.h"
#include "tests/support/FakeRandomSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <stdexcept>
#include <zlib.h>

using namespace framingtest;
using testsupport::ByteVector;
using EReceive = CPackageBuffer::EReceive;

namespace
{
Bytes Zlib(const Bytes& body)
{
    Bytes out(compressBound(body.size()));
    uLongf length = out.size();
    EXPECT_EQ(compress2(out.data(), &length, body.data(), body.size(), 6), Z_OK);
    out.resize(length);
    return out;
}

Bytes BodyNoise(size_t n, uint64_t seed = 1)
{
    Bytes v(n);
    for (auto& b : v)
    {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        b = static_cast<uint8_t>(seed >> 56);
    }
    return v;
}

// The empty multi-action body: section length 13, version 3, no actions,
// no option bits, empty label.
const Bytes kEmptyMultiActionBody =
    ByteVector({0x0d, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});

// Feeds one package without a body check, which switches the end's checks
// off.
void SwitchBodyChecksOff(CFramingEnd& end)
{
    end.factory.Add(3, 40);
    CByteSource source(Frame(3, 40, 0, kEmptyMultiActionBody));
    ASSERT_EQ(end.Receive(source), EReceive::Package);
    ASSERT_FALSE(end.buffer.GetBodyCheckSwitch());
}
}

TEST(PackageChecks, SeedAndMaskGiveTheCommonCrc)
{
    const auto* text = reinterpret_cast<const uint8_t*>("123456789");
    EXPECT_EQ(CPackageBuffer::ComputeHeaderCheck(text, 9), 0xFC891918u);
    EXPECT_EQ(kPackageCheckSeed, 0xFFFFFFFFu);
    EXPECT_EQ(kPackageCheckMask, 0xFFFFFFFFu);
}

TEST(PackageChecks, ErrorTexts)
{
    const wchar_t* texts[] = {L"No recognised error.",      L"Invalid header checksum.",
                              L"Invalid body checksum.",     L"Package impossibly small.",
                              L"Package too large.",         L"Unsupported package format.",
                              L"Decompressed package data too large."};
    for (int code = 0; code < 7; ++code)
        EXPECT_STREQ(GetPackageErrorText(code), texts[code]);
    EXPECT_STREQ(GetPackageErrorText(7), L"Unrecognised error.");
    EXPECT_STREQ(GetPackageErrorText(-1), L"Unrecognised error.");
}

TEST(PackageFraming, GoldenEmptyMultiActionFrameWithBodyCheck)
{
    testsupport::FakeRandomSource random;
    random.Repeat({0x78, 0x56, 0x34, 0x12});
    CFramingEnd end;
    CRawPackage package(3, 40, kEmptyMultiActionBody);
    ASSERT_TRUE(end.Send(package));
    const Bytes expected = ByteVector({
        0x30, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x03, 0x28, 0x00, 0x00, 0x00, 0x00, 0x02,
        0x00, 0x00, 0x00, 0xef, 0xb6, 0x6c, 0x31, 0x8e, 0xfc, 0x48, 0x3c, // header
        0x0d, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00,                  // body
        0x78, 0x56, 0x34, 0x12 // trailer
    });
    EXPECT_EQ(end.sender.sent, expected);
}

TEST(PackageFraming, GoldenEmptyMultiActionFrameWithoutBodyCheck)
{
    CFramingEnd end;
    SwitchBodyChecksOff(end);
    CRawPackage package(3, 40, kEmptyMultiActionBody);
    ASSERT_TRUE(end.Send(package));
    const Bytes expected = ByteVector({
        0x2c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x03, 0x28, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xb6, 0x04, 0x8c, 0x0c, // header
        0x0d, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00 // body
    });
    EXPECT_EQ(end.sender.sent, expected);
    // The switch stays off for the life of the buffer.
    end.sender.sent.clear();
    ASSERT_TRUE(end.Send(package));
    EXPECT_EQ(end.sender.sent, expected);
}

TEST(PackageFraming, HeaderWordAndQueryReplyTravelBothWays)
{
    CFramingEnd a, b;
    b.factory.Add(3, 9);
    CRawPackage package(3, 9, ByteVector({1, 2, 3}));
    package.SetHeaderWord(0xA1B2C3D4);
    package.SetFlags(CorePackageTypes::CPackage::FlagQueryReply);
    ASSERT_TRUE(a.Send(package));
    EXPECT_EQ(Get32(a.sender.sent, 4), 0xA1B2C3D4u);
    EXPECT_EQ(Get32(a.sender.sent, 15), 6u);

    CByteSource source(a.sender.sent);
    ASSERT_EQ(b.Receive(source), EReceive::Package);
    EXPECT_TRUE(b.queryReply);
    EXPECT_EQ(b.received->GetHeaderWord(), 0xA1B2C3D4u);
    EXPECT_TRUE(b.received->IsQueryReply());
    EXPECT_EQ(b.Received().body, ByteVector({1, 2, 3}));
    EXPECT_TRUE(b.buffer.GetBodyCheckSwitch());
}

TEST(PackageFraming, ReceiveRefusalsAndTheirTexts)
{
    const uint32_t t = 0x01020304;
    const Bytes body4 = ByteVector({9, 8, 7, 6});
    struct Case
    {
        const char* name;
        Bytes frame;
        const wchar_t* reason;
    };
    std::vector<Case> cases;
    {
        Bytes f = Frame(3, 9, 0, body4);
        f[8] = 0x65;
        Reseal(f);
        cases.push_back({"format", f, L"Unsupported package format."});
    }
    {
        Bytes f = Frame(3, 9, 0, body4);
        f[23] ^= 1;
        cases.push_back({"header check", f, L"Invalid header checksum."});
    }
    {
        // Compressed with a body check: 35 bytes at the least.
        Bytes f = Frame(3, 9, 3, ByteVector({0, 0, 0, 0, 0, 0, 0}));
        cases.push_back({"compressed and checked, 34", f, L"Package impossibly small."});
    }
    {
        Bytes f = Frame(3, 9, 0, body4);
        Put32(f, 19, 1);
        Reseal(f);
        cases.push_back({"check value without flag", f, L"Invalid body checksum."});
    }
    {
        Bytes f = Frame(3, 9, 2, body4, &t);
        f[28] ^= 0x40;
        cases.push_back({"body check", f, L"Invalid body checksum."});
    }
    {
        Bytes payload = ByteVector({0, 0, 0, 0});
        Put32(payload, 0, 101);
        const Bytes stream = Zlib(Bytes(100, 'x'));
        payload.insert(payload.end(), stream.begin(), stream.end());
        cases.push_back({"declared length", Frame(3, 9, 1, payload), L"Failed to deserialise package data."});
    }
    {
        Bytes payload = ByteVector({5, 0, 0, 0, 0x78, 0x9c, 1, 2, 3});
        cases.push_back({"broken stream", Frame(3, 9, 3, payload, &t), L"Failed to deserialise package data."});
    }
    for (const auto& c : cases)
    {
        CFramingEnd end;
        end.factory.Add(3, 9);
        CByteSource source(c.frame);
        EXPECT_EQ(end.Receive(source), EReceive::Refused) << c.name;
        EXPECT_EQ(end.reason, c.reason) << c.name;
        EXPECT_FALSE(end.received) << c.name;
    }
}

// Any other failure of a kind's reader refuses the package the same way, so
// a received package can never end the program.
TEST(PackageFraming, AReaderThatThrowsAnythingElseRefusesThePackage)
{
    CFramingEnd end;
    end.factory.Register(CorePackageTypes::PackageKey(3, 9),
                         [](CorePackageTypes::CPackagePtr&, const uint8_t*, uint32_t, CSerializerContainer&,
                            const int32_t&) { throw std::runtime_error("no serializer"); });
    CByteSource source(Frame(3, 9, 0, ByteVector({1, 2, 3, 4})));
    EXPECT_EQ(end.Receive(source), EReceive::Refused);
    EXPECT_EQ(end.reason, L"Failed to deserialise package data.");
    EXPECT_FALSE(end.received);
}

TEST(PackageFraming, ShortLengthsAreRefusedBeforeTheRestOfTheHeaderIsRead)
{
    for (uint32_t length : {0u, 8u, 30u})
    {
        Bytes f = Frame(3, 9, 0, ByteVector({1, 2, 3, 4}));
        Put32(f, 0, length);
        CFramingEnd end;
        CByteSource source(f);
        EXPECT_EQ(end.Receive(source), EReceive::Refused);
        EXPECT_EQ(end.reason, L"GetNextPackageHeader - Package impossibly small.");
        EXPECT_EQ(source.calls, 1);
        EXPECT_EQ(source.Remaining(), f.size() - 8);
    }
}

TEST(PackageFraming, APackageMayEndWithItsFirst31Bytes)
{
    // Plain, no body check, total 31: a 4-byte body and nothing more to
    // read: the source is asked for the 8 and the 23 header bytes only.
    CFramingEnd end;
    end.factory.Add(3, 9);
    CByteSource source(Frame(3, 9, 0, ByteVector({1, 2, 3, 4})));
    ASSERT_EQ(end.Receive(source), EReceive::Package);
    EXPECT_EQ(source.calls, 2);
    EXPECT_EQ(end.Received().body, ByteVector({1, 2, 3, 4}));

    // A checked plain package of 31 bytes is an empty body and its trailer.
    const uint32_t t = 0xFFFFFFFF;
    CByteSource checked(Frame(3, 9, 2, {}, &t));
    ASSERT_EQ(end.Receive(checked), EReceive::Package);
    EXPECT_EQ(checked.calls, 2);
    EXPECT_TRUE(end.Received().body.empty());
}

TEST(PackageFraming, SizeLimitsHoldWhateverTheSettingsSay)
{
    Bytes tooLong = Frame(3, 9, 0, ByteVector({1, 2, 3, 4}));
    Put32(tooLong, 0, 0x4000001);
    Reseal(tooLong);
    Bytes tooWide = Frame(3, 9, 1, ByteVector({1, 0, 0, 4}));
    Put32(tooWide, 27, 0x4000001);

    for (bool limits : {true, false})
    {
        CFramingEnd end;
        end.settings.SetSizeLimits(limits);
        // Raised limits do not count either.
        end.settings.maxPackageLength = 0xFFFFFFFF;
        end.settings.maxUncompressedLength = 0xFFFFFFFF;
        CByteSource a(tooLong);
        EXPECT_EQ(end.Receive(a), EReceive::Refused);
        EXPECT_EQ(end.reason, L"Package too large.");
        CByteSource b(tooWide);
        EXPECT_EQ(end.Receive(b), EReceive::Refused);
        EXPECT_EQ(end.reason, L"Decompressed package data too large.");
    }

    // Lower configured limits hold while the switch is on, not once it is
    // off.
    CFramingEnd end;
    end.factory.Add(3, 9);
    end.settings.maxPackageLength = 40;
    const Bytes fortyOne = Frame(3, 9, 0, Bytes(14, 1));
    CByteSource a(fortyOne);
    EXPECT_EQ(end.Receive(a), EReceive::Refused);
    EXPECT_EQ(end.reason, L"Package too large.");
    end.settings.SetSizeLimits(false);
    CByteSource b(fortyOne);
    EXPECT_EQ(end.Receive(b), EReceive::Package);

    // Exactly at the limit is accepted by the header test.
    Bytes atLimit = Frame(3, 9, 0, ByteVector({1, 2, 3, 4}));
    Put32(atLimit, 0, 0x4000000);
    Reseal(atLimit);
    CPackageBuffer& buffer = end.buffer;
    std::memcpy(buffer.PrepareHeaderBuffer(), atLimit.data(), 31);
    EXPECT_EQ(buffer.CheckHeader(), PackageErrorNone);
    EXPECT_EQ(buffer.PayloadLength(), 0x4000000u - 31);
}

TEST(PackageFraming, BodyStepsNeedAnAcceptedHeader)
{
    CFramingEnd end;
    EXPECT_EQ(end.buffer.PrepareBodyBuffer(), nullptr);
    Bytes f = Frame(3, 9, 0, ByteVector({1, 2, 3, 4}));
    f[23] ^= 1;
    std::memcpy(end.buffer.PrepareHeaderBuffer(), f.data(), 31);
    EXPECT_EQ(end.buffer.CheckHeader(), PackageErrorHeaderCheck);
    EXPECT_EQ(end.buffer.PrepareBodyBuffer(), nullptr);
    EXPECT_EQ(end.buffer.PayloadLength(), 0u);
    CorePackageTypes::CPackagePtr package;
    bool reply;
    EXPECT_THROW(end.buffer.DecodePackage(package, reply, end.serializers, 3),
                 CorePackageTypes::CPackage::XBadPackageData);
}

TEST(PackageFraming, KeepAlivesAreConsumedAndUnknownKindsReadWhole)
{
    uint8_t keepAlive[8];
    CPackageBuffer::MakeKeepAlive(keepAlive);
    EXPECT_EQ(keepAlive[3] & 0x80, 0x80);
    EXPECT_EQ(Get32(Bytes(keepAlive, keepAlive + 8), 0) & 0x7FFF8000u, 0u);
    EXPECT_LE(Get32(Bytes(keepAlive, keepAlive + 8), 4), 32767u);

    Bytes stream(keepAlive, keepAlive + 8);
    const Bytes unknown = Frame(3, 250, 0, ByteVector({1, 2, 3, 4, 5}));
    const Bytes known = Frame(3, 9, 0, ByteVector({6, 7, 8, 9, 10}));
    stream.insert(stream.end(), unknown.begin(), unknown.end());
    stream.insert(stream.end(), known.begin(), known.end());

    CFramingEnd end;
    end.factory.Add(3, 9);
    CByteSource source(stream);
    EXPECT_EQ(end.Receive(source), EReceive::KeepAlive);
    EXPECT_EQ(end.Receive(source), EReceive::UnknownKind);
    EXPECT_EQ(end.Receive(source), EReceive::Package);
    EXPECT_EQ(end.Received().body, ByteVector({6, 7, 8, 9, 10}));
    EXPECT_EQ(end.Receive(source), EReceive::SourceFailed);
}

TEST(PackageFraming, CompressionThresholds)
{
    const struct
    {
        size_t length;
        bool noisy;
        bool compressed;
    } cases[] = {
        {300, false, false},   {301, false, true},    {301, true, false},
        {262144, true, false}, {262145, true, true}, {262144, false, true},
    };
    for (const auto& c : cases)
    {
        CFramingEnd a, b;
        b.factory.Add(3, 9);
        const Bytes body = c.noisy ? BodyNoise(c.length) : Bytes(c.length, 'z');
        CRawPackage package(3, 9, body);
        ASSERT_TRUE(a.Send(package)) << c.length;
        const Bytes& frame = a.sender.sent;
        EXPECT_EQ(Get32(frame, 15) & 1, c.compressed ? 1u : 0u) << c.length << " " << c.noisy;
        if (c.compressed)
            EXPECT_EQ(Get32(frame, 27), c.length);
        else
            EXPECT_EQ(frame.size(), 27 + c.length + 4);
        CByteSource source(frame);
        ASSERT_EQ(b.Receive(source), EReceive::Package) << c.length;
        EXPECT_EQ(b.Received().body, body);
    }
}

TEST(PackageFraming, LargeBodiesAreChunkedAndTheStoreIsReleased)
{
    CFramingEnd a, b;
    b.factory.Add(3, 9);
    Bytes body(2 << 20);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<uint8_t>((i / 7) ^ (i >> 12));
    CRawPackage package(3, 9, body);
    ASSERT_TRUE(a.Send(package));
    EXPECT_EQ(a.buffer.GetCapacity(), 0u);
    EXPECT_EQ(Get32(a.sender.sent, 15) & 1, 1u);
    CByteSource source(a.sender.sent);
    ASSERT_EQ(b.Receive(source), EReceive::Package);
    EXPECT_EQ(b.Received().body, body);
    EXPECT_EQ(b.buffer.GetCapacity(), 0u);

    // The next package starts again from a small store.
    CRawPackage small(3, 9, ByteVector({1}));
    ASSERT_TRUE(a.Send(small));
    EXPECT_EQ(a.buffer.GetCapacity(), 15360u);
}

TEST(PackageFraming, CompressionFailureAboveTheChunkThrows)
{
    // A compressor that always fails.
    class CFailing : public Compression::CZlibEfficient
    {
    public:
        CFailing() : CZlibEfficient(7, 0x40000) {}
        bool Compress(const uint8_t*, uint32_t, uint8_t*, uint32_t&) const override { return false; }
    };
    CRawFactory factory;
    CPackageBufferSettings settings(&factory);
    CPackageBuffer buffer(&settings, std::make_unique<CFailing>(), std::make_unique<CNullPackageCache>());
    CRecordingSender sender;
    CSerializerContainer serializers;

    CRawPackage small(3, 9, Bytes(1000, 'a'));
    uint32_t length = 0;
    ASSERT_TRUE(small.SerialiseBody(buffer, length, serializers, 3));
    ASSERT_TRUE(buffer.WritePackage(small, length, sender));
    EXPECT_EQ(Get32(sender.sent, 15), 2u); // sent plain

    CRawPackage large(3, 9, Bytes(0x40001, 'a'));
    ASSERT_TRUE(large.SerialiseBody(buffer, length, serializers, 3));
    try
    {
        buffer.WritePackage(large, length, sender);
        FAIL() << "sent";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(GetExceptionMessage(e), L"Failed to compress input of size 262145 to output of size 262434.");
    }
}

TEST(PackageFraming, RawBodiesPlainCompressedAndStreamed)
{
    CFramingEnd a, b;
    b.factory.Add(3, 9);
    CRawPackage header(3, 9);

    // Larger than the store: streamed in pieces, trailer last.
    const Bytes plain = BodyNoise(50000, 7);
    ASSERT_TRUE(a.buffer.WriteRaw(header, {plain.data(), 50000, 50000}, a.sender));
    EXPECT_GT(a.sender.calls, 3);
    // An already compressed stream.
    const Bytes body(70000, 'q');
    const Bytes stream = Zlib(body);
    ASSERT_TRUE(a.buffer.WriteRaw(
        header, {stream.data(), static_cast<uint32_t>(body.size()), static_cast<uint32_t>(stream.size())},
        a.sender));
    // The buffer decides.
    ASSERT_TRUE(a.buffer.WriteRaw(header, {body.data(), static_cast<uint32_t>(body.size()), 0}, a.sender));

    CByteSource source(a.sender.sent);
    ASSERT_EQ(b.Receive(source), EReceive::Package);
    EXPECT_EQ(b.Received().body, plain);
    ASSERT_EQ(b.Receive(source), EReceive::Package);
    EXPECT_EQ(b.Received().body, body);
    ASSERT_EQ(b.Receive(source), EReceive::Package);
    EXPECT_EQ(b.Received().body, body);
    EXPECT_EQ(source.Remaining(), 0u);
}

TEST(PackageFraming, SendFailuresEndTheSend)
{
    CFramingEnd end;
    end.sender.failAtCall = 1;
    CRawPackage package(3, 9, ByteVector({1, 2}));
    EXPECT_FALSE(end.Send(package));
    // Streamed: the failure of a later piece ends it too.
    CFramingEnd streaming;
    streaming.sender.failAtCall = 2;
    const Bytes body = BodyNoise(40000);
    EXPECT_FALSE(streaming.buffer.WriteRaw(package, {body.data(), 40000, 40000}, streaming.sender));
    EXPECT_EQ(streaming.sender.calls, 2);
    // Nothing reserved: nothing to send.
    EXPECT_FALSE(end.buffer.WritePackage(package, 2, end.sender));
}

TEST(PackageFraming, ResizeKeepsTheWrittenBytes)
{
    CFramingEnd a, b;
    b.factory.Add(3, 9);
    uint8_t* p = a.buffer.Reserve(400, true);
    ASSERT_NE(p, nullptr);
    std::memset(p, 'r', 400);
    p = a.buffer.Resize(300000, 400);
    ASSERT_NE(p, nullptr);
    std::memset(p + 400, 's', 300000 - 400);
    CRawPackage header(3, 9);
    ASSERT_TRUE(a.buffer.WritePackage(header, 300000, a.sender));
    CByteSource source(a.sender.sent);
    ASSERT_EQ(b.Receive(source), EReceive::Package);
    Bytes expected(300000, 's');
    std::memset(expected.data(), 'r', 400);
    EXPECT_EQ(b.Received().body, expected);
}

TEST(PackageFraming, ABodyReservedWithoutCompressionIsSentPlain)
{
    CFramingEnd end;
    uint8_t* p = end.buffer.Reserve(1000, false);
    std::memset(p, 'a', 1000);
    CRawPackage header(3, 9);
    ASSERT_TRUE(end.buffer.WritePackage(header, 1000, end.sender));
    EXPECT_EQ(Get32(end.sender.sent, 15) & 1, 0u);
    EXPECT_EQ(end.sender.sent.size(), 27u + 1000u + 4u);
    EXPECT_EQ(Bytes(end.sender.sent.begin() + 27, end.sender.sent.end() - 4), Bytes(1000, 'a'));
}

TEST(PackageFraming, ThePackageCacheIsAskedWhenSwitchedOn)
{
    class CCache : public IPackageCache
    {
    public:
        bool Lookup(const CorePackageTypes::CPackage&, const uint8_t*, uint32_t&, const std::vector<uint8_t>& copy,
                    const uint8_t*& encoded, uint32_t& encodedLength, CPackageBuffer::CSender&) override
        {
            ++lookups;
            if (copy != stored)
                return false;
            encoded = frame.data();
            encodedLength = static_cast<uint32_t>(frame.size());
            return true;
        }
        void Store(const CorePackageTypes::CPackage&, const std::vector<uint8_t>& copy, uint32_t, const uint8_t* bytes,
                   uint32_t length, CPackageBuffer::CSender&) override
        {
            stored = copy;
            frame.assign(bytes, bytes + length);
        }
        int lookups = 0;
        Bytes stored, frame;
    };
    CRawFactory factory;
    CPackageBufferSettings settings(&factory);
    auto owned = std::make_unique<CCache>();
    CCache& cache = *owned;
    CPackageBuffer buffer(&settings, std::move(owned));
    CRecordingSender sender;
    CSerializerContainer serializers;
    CRawPackage package(3, 9, ByteVector({4, 5, 6}));
    uint32_t length = 0;

    ASSERT_TRUE(package.SerialiseBody(buffer, length, serializers, 3));
    ASSERT_TRUE(buffer.WritePackage(package, length, sender));
    EXPECT_EQ(cache.lookups, 0);

    settings.usePackageCache = true;
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(package.SerialiseBody(buffer, length, serializers, 3));
        ASSERT_TRUE(buffer.WritePackage(package, length, sender));
    }
    EXPECT_EQ(cache.lookups, 2);
    EXPECT_EQ(cache.stored, ByteVector({4, 5, 6}));
    // The second send is the cached frame, unchanged (its trailer too).
    const size_t n = cache.frame.size();
    EXPECT_EQ(Bytes(sender.sent.end() - n, sender.sent.end()), cache.frame);
    EXPECT_EQ(Bytes(sender.sent.end() - 2 * n, sender.sent.end() - n), cache.frame);
}

TEST(PackageFraming, AConstructorWithoutCacheIsRefused)
{
    CRawFactory factory;
    CPackageBufferSettings settings(&factory);
    try
    {
        CPackageBuffer buffer(&settings, nullptr);
        FAIL() << "constructed";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_EQ(GetExceptionMessage(e), L"Cannot construct a CPackageBuffer without a package cache");
    }
}

TEST(PackageFraming, SettingsDefaults)
{
    CRawFactory factory;
    const CPackageBufferSettings settings(&factory);
    EXPECT_EQ(settings.compressionThreshold, 300u);
    EXPECT_EQ(settings.compressionLevel, 7);
    EXPECT_EQ(settings.chunkSize, 0x40000u);
    EXPECT_EQ(settings.randomGenerator.GetPoolSize(), 0x4000u);
    EXPECT_TRUE(settings.randomGenerator.IsLocked());
    EXPECT_EQ(settings.maxPackageLength, 0x4000000u);
    EXPECT_EQ(settings.trimThreshold, 0x100000u);
    EXPECT_EQ(settings.maxUncompressedLength, 0x4000000u);
    EXPECT_TRUE(settings.GetSizeLimits());
    EXPECT_FALSE(settings.usePackageCache);
    EXPECT_EQ(settings.packageFactory, &factory);
}
