#include "NetUtils/Connection.h"
#include "NetUtils/ConnectionProxy.h"
#include "NetUtils/PackageCache.h"
#include "NetUtils/ProtocolPhraseSettings.h"
#include "foundation/Exception.h"
#include "platform/framework/Archive.h"
#include "tests/NetUtils/FramingTesting.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/LegacyCryptoReference.h"
#include "tests/support/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <future>
#include <thread>

using namespace framingtest;
using namespace platform;
using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackagePtr;
using testsupport::FakeMonotonicClock;
using testsupport::LoopbackListener;
using testsupport::LoopbackPeer;

namespace
{
constexpr uint32_t kIoTimeout = 10000;

Bytes CountingBytes(size_t n, uint8_t first = 1)
{
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(first + i * 7);
    return bytes;
}

Bytes Cut(const Bytes& bytes, size_t from, size_t to)
{
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

// A framed connection of a transport mode on a fake clock, connected to a
// server the test scripts byte by byte.
struct CLink
{
    explicit CLink(int32_t transportMode)
        : connection(transportMode, &settings, std::make_unique<CNullPackageCache>(), &stop, kIoTimeout, nullptr,
                     clock)
    {
        factory.Add(3, 1);
        factory.Add(3, 2);
        std::wstring address;
        EXPECT_TRUE(connection.Connect(L"127.0.0.1", listener.Port(), 5000, 0, address, nullptr));
        EXPECT_EQ(address, L"127.0.0.1");
        server = listener.Accept();
        EXPECT_TRUE(server.IsOpen());
    }

    std::future<int32_t> ReceiveAsync(uint32_t timeoutMs)
    {
        return std::async(std::launch::async, [this, timeoutMs] {
            bool reply = false;
            return connection.Receive(received, nullptr, timeoutMs, reply, nullptr);
        });
    }

    int32_t ReceiveNow(uint32_t timeoutMs = 5000)
    {
        bool reply = false;
        return connection.Receive(received, nullptr, timeoutMs, reply, nullptr);
    }

    const Bytes& Body() const { return dynamic_cast<const CRawPackage&>(*received).body; }

    CRawFactory factory;
    CPackageBufferSettings settings{&factory};
    FakeMonotonicClock clock;
    CEvent stop;
    LoopbackListener listener;
    CConnection connection;
    LoopbackPeer server;
    CPackagePtr received;
};

// The plain transport.
struct FramedLink : ::testing::Test, CLink
{
    FramedLink() : CLink(2) {}
};

// A proxy whose Connect opens the connection to a listener, records the
// destination and reports failure (or success) as told.
class CScriptedProxy : public CConnectionProxy
{
public:
    CScriptedProxy(uint16_t listenerPort, std::wstring succeedFor)
        : CConnectionProxy(kKindSocks4, 0), m_port(listenerPort), m_succeedFor(std::move(succeedFor))
    {
    }
    std::unique_ptr<CConnectionProxy> Clone() const override { return std::make_unique<CScriptedProxy>(*this); }
    bool Connect(CLowLevelConnection& connection, const std::wstring& host, uint16_t, uint32_t timeoutMs,
                 std::wstring& reason) override
    {
        connected.push_back(host);
        return connection.Connect(L"127.0.0.1", m_port, timeoutMs, 0, reason) && host == m_succeedFor;
    }
    bool Negotiate(CEndPoint&, const std::wstring& host, uint16_t, uint32_t, std::wstring&) override
    {
        negotiated.push_back(host);
        return true;
    }
    std::wstring Describe() const override { return L"scripted"; }

    std::vector<std::wstring> connected;
    std::vector<std::wstring> negotiated;

private:
    uint16_t m_port;
    std::wstring m_succeedFor;
};

// An end point over nothing that says it is secure and records its waits.
class CSecureRecorder : public CConnection::CBlockingEndPoint
{
public:
    bool Send(const uint8_t*, uint32_t, uint32_t) override { return true; }
    bool Receive(uint8_t*, uint32_t, uint32_t) override { return true; }
    bool IsSecure() const override { return true; }
    int32_t WaitReadable(const IWaitHandle*, uint32_t timeoutMs) override
    {
        readableWaits.push_back(timeoutMs);
        return ReceiveTimeout;
    }
    std::vector<uint32_t> readableWaits;
};

// An end point whose sends and reads all fail, leaving the low-level
// connection up.
class CFailingEndPoint : public CConnection::CBlockingEndPoint
{
public:
    bool Send(const uint8_t*, uint32_t, uint32_t) override { return false; }
    bool Receive(uint8_t*, uint32_t, uint32_t) override { return false; }
    bool IsSecure() const override { return false; }
    int32_t WaitReadable(const IWaitHandle*, uint32_t) override { return ReceivePackage; }
};

// A file that refuses every write.
class CFullDisk : public ByteStream
{
public:
    size_t Read(void*, size_t) override { return 0; }
    void Write(const void*, size_t) override { throw std::runtime_error("disk full"); }
};
}

TEST_F(FramedLink, PackagesTravelBothWays)
{
    const Bytes body = CountingBytes(40);
    CRawPackage out(3, 1, body);
    out.SetHeaderWord(0x01020304);
    ASSERT_TRUE(connection.SendPackage(out, nullptr));
    // Until a package without a body check arrives, every package carries one.
    const Bytes wire = server.Receive(27 + 40 + 4);
    ASSERT_EQ(wire.size(), 27u + 40 + 4);
    const uint32_t trailer = Get32(wire, wire.size() - 4);
    EXPECT_EQ(wire, Frame(3, 1, 2, body, &trailer, 0x01020304));
    EXPECT_EQ(connection.GetPackagesSent(), 1u);
    EXPECT_EQ(connection.GetBytesSent(), 71u);

    ASSERT_TRUE(server.Send(Frame(3, 2, 4, CountingBytes(12, 9), nullptr, 77)));
    bool reply = false;
    ASSERT_EQ(connection.Receive(received, nullptr, 5000, reply, nullptr), ReceivePackage);
    EXPECT_TRUE(reply);
    EXPECT_EQ(received->GetTypeId(), 2);
    EXPECT_EQ(received->GetHeaderWord(), 77u);
    EXPECT_EQ(Body(), CountingBytes(12, 9));
    EXPECT_EQ(connection.GetPackagesReceived(), 1u);
    EXPECT_EQ(connection.GetBytesReceived(), 39u);

    ASSERT_TRUE(connection.SendPackageCopy(out, nullptr));
    EXPECT_EQ(server.Receive(27 + 40), Frame(3, 1, 0, body, nullptr, 0x01020304));

    ASSERT_TRUE(server.Send(Frame(9, 9, 0, CountingBytes(5))));
    EXPECT_EQ(ReceiveNow(), ReceiveUnknownPackage);
    EXPECT_FALSE(received);
    EXPECT_TRUE(connection.IsConnected());
}

TEST_F(FramedLink, PackageEndingWithItsFirst31BytesIsNotWaitedFor)
{
    ASSERT_TRUE(server.Send(Frame(3, 1, 0, CountingBytes(4))));
    // Nothing follows the package: no wait for more may keep it back.
    auto result = ReceiveAsync(5000);
    const bool done = result.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!done)
        stop.Set();
    ASSERT_TRUE(done);
    ASSERT_EQ(result.get(), ReceivePackage);
    EXPECT_EQ(Body(), CountingBytes(4));
}

TEST_F(FramedLink, KeepAliveAtHalfThePeriodAndDropAfterAWholePeriodOfSilence)
{
    ASSERT_EQ(connection.GetKeepAlivePeriod(), 120000u);
    auto result = ReceiveAsync(CConnection::kNoTimeLimit);
    ASSERT_TRUE(clock.AwaitSleeper(1));
    EXPECT_EQ(clock.LastTimeout(), 60000u);
    clock.Advance(59999);
    EXPECT_FALSE(server.Readable(50));
    clock.Advance(1);
    const Bytes keepAlive = server.Receive(8);
    ASSERT_EQ(keepAlive.size(), 8u);
    EXPECT_NE(Get32(keepAlive, 0) & 0x80000000, 0u);
    EXPECT_LE(Get32(keepAlive, 0) & 0x7FFFFFFF, 0x7FFFu);
    EXPECT_LE(Get32(keepAlive, 4), 0x7FFFu);

    ASSERT_TRUE(clock.AwaitSleeper(2));
    EXPECT_EQ(clock.LastTimeout(), 60000u) << "now the failure is due first";
    clock.Advance(60000);
    EXPECT_EQ(result.get(), ReceiveFailure);
    EXPECT_EQ(connection.GetLastError(), L"Did not receive a KeepAlive in 120000ms.");
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_EQ(connection.GetPackagesSent(), 1u);
}

TEST_F(FramedLink, ReconnectingStartsTheKeepAliveAfresh)
{
    connection.Disconnect(L"Graceful Shutdown");
    EXPECT_EQ(connection.GetLastError(), L"Graceful Shutdown");
    clock.Advance(500000);
    std::wstring address;
    ASSERT_TRUE(connection.Connect(L"127.0.0.1", listener.Port(), 5000, 0, address, nullptr));
    auto result = ReceiveAsync(1000);
    ASSERT_TRUE(clock.AwaitSleeper(1));
    clock.Advance(1000);
    EXPECT_EQ(result.get(), ReceiveTimeout);
    EXPECT_TRUE(connection.IsConnected());
}

TEST_F(FramedLink, KeepAliveFromThePeerIsConsumedWithinTheSameBudget)
{
    Bytes units = {0x34, 0x12, 0x00, 0x80, 0x99, 0x00, 0x00, 0x00};
    const Bytes frame = Frame(3, 1, 0, CountingBytes(6));
    units.insert(units.end(), frame.begin(), frame.end());
    ASSERT_TRUE(server.Send(units));
    EXPECT_EQ(ReceiveNow(), ReceivePackage);
    EXPECT_EQ(Body(), CountingBytes(6));
}

TEST_F(FramedLink, KeepAliveSwitchedOffLeavesOnlyTheCallersTime)
{
    EXPECT_FALSE(connection.SetKeepAlivePeriod(29999));
    EXPECT_TRUE(connection.SetKeepAlivePeriod(30000));
    EXPECT_TRUE(connection.SetKeepAlivePeriod(CConnection::kKeepAliveOff));
    auto result = ReceiveAsync(500000);
    ASSERT_TRUE(clock.AwaitSleeper(1));
    EXPECT_EQ(clock.LastTimeout(), 500000u);
    clock.Advance(500000);
    EXPECT_EQ(result.get(), ReceiveTimeout);
    EXPECT_FALSE(server.Readable(0)) << "no keepalive was sent";
    EXPECT_TRUE(connection.IsConnected());
}

TEST_F(FramedLink, RestOfAPackageWithoutLimitIsReadWithin240000)
{
    const Bytes frame = Frame(3, 1, 0, CountingBytes(20));
    ASSERT_TRUE(server.Send(Cut(frame, 0, 35)));
    auto result = ReceiveAsync(CConnection::kNoTimeLimit);
    ASSERT_TRUE(clock.AwaitSleeper(1));
    // The header came in whole; the body read waits for its last bytes.
    for (uint64_t waits = clock.WaitsBegun(); clock.LastTimeout() != 240000u && waits < 10; ++waits)
        ASSERT_TRUE(clock.AwaitSleeper(waits + 1));
    EXPECT_EQ(clock.LastTimeout(), 240000u);
    ASSERT_TRUE(server.Send(Cut(frame, 35, frame.size())));
    EXPECT_EQ(result.get(), ReceivePackage);
    EXPECT_EQ(Body(), CountingBytes(20));
}

TEST_F(FramedLink, PartialHeaderThenCloseNamesTheShortRead)
{
    ASSERT_TRUE(server.Send(Cut(Frame(3, 1, 0, CountingBytes(13)), 0, 20)));
    server.Close();
    EXPECT_EQ(ReceiveNow(), ReceiveFailure);
    EXPECT_EQ(connection.GetLastError(),
              L"ReceiveNumOfChars failed: WaitForNetworkEvent failed after receiving 12 of 23 characters with timeout "
              L"30000");
    EXPECT_FALSE(connection.IsConnected());
}

// A peer that sends a package's first 31 bytes and then nothing: the rest is
// awaited for the I/O time-out, after which the stream cannot be read on and
// the connection closes.
TEST_F(FramedLink, HeaderWithoutItsRestTimesOutAndCloses)
{
    ASSERT_TRUE(server.Send(Cut(Frame(3, 1, 0, CountingBytes(20)), 0, 31)));
    auto result = ReceiveAsync(CConnection::kNoTimeLimit);
    ASSERT_TRUE(clock.AwaitSleeper(1));
    for (uint64_t waits = clock.WaitsBegun(); clock.LastTimeout() != kIoTimeout && waits < 10; ++waits)
        ASSERT_TRUE(clock.AwaitSleeper(waits + 1));
    ASSERT_EQ(clock.LastTimeout(), kIoTimeout);
    clock.Advance(kIoTimeout - 1);
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    clock.Advance(1);
    EXPECT_EQ(result.get(), ReceiveFailure);
    EXPECT_EQ(connection.GetLastError(), L"Timed out waiting for the rest of a package.");
    EXPECT_FALSE(connection.IsConnected());
}

// A direct connect puts the keepalive period back to 120000 ms.
TEST_F(FramedLink, ConnectDirectPutsTheKeepAliveBackTo120000)
{
    ASSERT_TRUE(connection.SetKeepAlivePeriod(60000));
    connection.Disconnect(L"Graceful Shutdown");
    std::wstring address;
    ASSERT_TRUE(connection.ConnectDirect(L"127.0.0.1", listener.Port(), 5000, 0, address));
    EXPECT_EQ(connection.GetKeepAlivePeriod(), 120000u);
    EXPECT_EQ(address, L"127.0.0.1");
}

// A keepalive or a file's bytes that the end point cannot move close the
// connection with their own reasons.
TEST(ConnectionFailureTest, FailedKeepAliveAndFileReceiveCloseWithTheirReasons)
{
    for (const bool keepAlive : {true, false})
    {
        SCOPED_TRACE(keepAlive ? "keepalive" : "file");
        CRawFactory factory;
        CPackageBufferSettings settings(&factory);
        LoopbackListener listener;
        CConnection connection(std::make_unique<CFailingEndPoint>(), &settings, std::make_unique<CNullPackageCache>(),
                               nullptr, kIoTimeout);
        std::wstring address;
        ASSERT_TRUE(connection.Connect(L"127.0.0.1", listener.Port(), 5000, 0, address, nullptr));
        if (keepAlive)
        {
            EXPECT_FALSE(connection.SendKeepAlive());
            EXPECT_EQ(connection.GetLastError(), L"Failed to send the software keepalive");
            EXPECT_EQ(connection.GetPackagesSent(), 0u);
        }
        else
        {
            MemoryStream file;
            uint32_t got = 7;
            EXPECT_EQ(connection.ReceiveToFile(file, 100, got, 1000), ReceiveFailure);
            EXPECT_EQ(got, 0u);
            EXPECT_EQ(connection.GetLastError(), L"Failed to receive bytes to file.");
        }
        EXPECT_FALSE(connection.IsConnected());
    }
}

TEST_F(FramedLink, PeerClosingBetweenPackages)
{
    server.Close();
    EXPECT_EQ(ReceiveNow(), ReceivePeerClosed);
    EXPECT_EQ(connection.GetLastError(), L"WaitForNetworkEvent: Connection closed.");
    EXPECT_EQ(ReceiveNow(), ReceiveFailure) << "not connected";
}

TEST(ConnectionRefusalTest, RefusedPackagesCloseWithTheirReason)
{
    Bytes tooSmall = Frame(3, 1, 0, CountingBytes(4));
    Put32(tooSmall, 0, 30);
    Bytes badFormat = Frame(3, 1, 0, CountingBytes(4));
    badFormat[8] = 0x65;
    Reseal(badFormat);
    Bytes badHeaderCheck = Frame(3, 1, 0, CountingBytes(4));
    badHeaderCheck[23] ^= 1;
    const uint32_t trailer = 0x12345678;
    Bytes badBodyCheck = Frame(3, 1, 2, CountingBytes(9), &trailer);
    badBodyCheck[30] ^= 1;
    const struct
    {
        Bytes wire;
        const wchar_t* reason;
    } cases[] = {{tooSmall, L"GetNextPackageHeader - Package impossibly small."},
                 {badFormat, L"Unsupported package format."},
                 {badHeaderCheck, L"Invalid header checksum."},
                 {badBodyCheck, L"Invalid body checksum."},
                 // A kind whose reader fails in any other way.
                 {Frame(3, 7, 0, CountingBytes(4)), L"Failed to deserialise package data."}};
    for (const auto& c : cases)
    {
        CLink link(2);
        link.factory.Register(CorePackageTypes::PackageKey(3, 7),
                              [](CPackagePtr&, const uint8_t*, uint32_t, CSerializerContainer&, const int32_t&) {
                                  throw std::runtime_error("no serializer");
                              });
        ASSERT_TRUE(link.server.Send(c.wire));
        EXPECT_EQ(link.ReceiveNow(), ReceiveFailure) << c.reason;
        EXPECT_EQ(link.connection.GetLastError(), c.reason);
        EXPECT_FALSE(link.connection.IsConnected());
    }
}

TEST(ConnectionSetUpTest, UnknownTransportModeIsRefused)
{
    CRawFactory factory;
    CPackageBufferSettings settings(&factory);
    try
    {
        CConnection connection(3, &settings, std::make_unique<CNullPackageCache>(), nullptr, kIoTimeout);
        FAIL() << "mode 3 was accepted";
    }
    catch (const kx::_std_exception<std::invalid_argument>& e)
    {
        EXPECT_EQ(GetExceptionMessage(e), L"Error creating connection endpoint - unrecognised protocol");
    }
}

TEST(ConnectionSetUpTest, ProxyIsTriedWordByWord)
{
    CRawFactory factory;
    CPackageBufferSettings settings(&factory);
    LoopbackListener listener;
    CConnection connection(2, &settings, std::make_unique<CNullPackageCache>(), nullptr, kIoTimeout);
    CScriptedProxy failing(listener.Port(), L"");
    std::wstring text;
    EXPECT_FALSE(connection.Connect(L"alpha beta\tgamma", 11997, 1000, 0, text, &failing));
    EXPECT_EQ(failing.connected, (std::vector<std::wstring>{L"alpha", L"beta", L"gamma"}));
    EXPECT_TRUE(failing.negotiated.empty());
    EXPECT_EQ(connection.GetLastError(), L"Proxy connect failed");
    EXPECT_FALSE(connection.IsConnected());

    CScriptedProxy second(listener.Port(), L"beta");
    EXPECT_TRUE(connection.Connect(L"alpha beta gamma", 11997, 1000, 0, text, &second));
    EXPECT_EQ(second.connected, (std::vector<std::wstring>{L"alpha", L"beta"}));
    EXPECT_EQ(second.negotiated, (std::vector<std::wstring>{L"beta"}));
    EXPECT_FALSE(connection.Connect(L"alpha", 11997, 1000, 0, text, &second)) << "already connected";
}

TEST(ConnectionSetUpTest, SecureEndPointIsWrappedAndWaitedOnForReading)
{
    CRawFactory factory;
    CPackageBufferSettings settings(&factory);
    auto endPoint = std::make_unique<CSecureRecorder>();
    CSecureRecorder* recorder = endPoint.get();
    CConnection connection(std::move(endPoint), &settings, std::make_unique<CNullPackageCache>(), nullptr, kIoTimeout);
    const auto wrapper = connection.MakeEndPointWrapper(7000);
    EXPECT_EQ(wrapper->Wait(CEndPoint::kWaitWritable, nullptr, 1234), ReceiveTimeout);
    EXPECT_EQ(recorder->readableWaits, std::vector<uint32_t>{1234});
    uint8_t byte = 0;
    EXPECT_EQ(wrapper->Send(&byte, 1), 1);
    std::optional<ssl::CCertificate> certificate;
    connection.GetServerCertificate(certificate);
    EXPECT_FALSE(certificate);
}

TEST_F(FramedLink, FileThatRefusesBytesStillDrainsTheTransfer)
{
    const Bytes content = CountingBytes(25000);
    const Bytes frame = Frame(3, 1, 0, CountingBytes(4));
    Bytes stream = content;
    stream.insert(stream.end(), frame.begin(), frame.end());
    ASSERT_TRUE(server.Send(stream));
    CFullDisk disk;
    uint32_t got = 0;
    EXPECT_EQ(connection.ReceiveToFile(disk, 25000, got, 5000), 1);
    EXPECT_EQ(got, 25000u);
    EXPECT_EQ(ReceiveNow(), ReceivePackage) << "the stream stays in step";

    MemoryStream file(content);
    ASSERT_EQ(connection.SendFromFile(file, 25000, 5000), 0);
    EXPECT_EQ(server.Receive(25000), content);
    MemoryStream shortFile(CountingBytes(10));
    EXPECT_EQ(connection.SendFromFile(shortFile, 11, 5000), ReceiveFailure);
    EXPECT_EQ(connection.GetLastError(), L"Failed to read sufficient bytes from file during send.");
}

// Transport mode 0: the stream runs through the session cipher's two keys.
TEST(SessionCipherEndPointTest, StreamIsEncryptedBothWaysAfterTheBuiltInKeys)
{
    CLink link(0);
    CConnection& connection = link.connection;
    LoopbackPeer& server = link.server;

    // Without keys nothing goes out and the connection stays.
    CRawPackage early(3, 1, CountingBytes(8));
    EXPECT_FALSE(connection.SendPackage(early, nullptr));
    EXPECT_FALSE(server.Readable(50));
    EXPECT_TRUE(connection.IsConnected());

    ASSERT_TRUE(connection.UseBuiltInSessionKeys());
    const Bytes phrase = ProtocolPhraseSettings::GetSessionKeyPhrase();
    CRawPackage out(3, 1, CountingBytes(40));
    ASSERT_TRUE(connection.SendPackage(out, nullptr));
    ASSERT_TRUE(connection.SendKeepAlive());
    const Bytes wire = server.Receive(71 + 8);
    ASSERT_EQ(wire.size(), 79u);
    // The reference cipher shows the same stream over the plain bytes: the
    // frame, then the keepalive.
    const Bytes plain = testsupport::CryptoReferenceBytes({"derive", "rc4", "40", testsupport::ToHex(phrase),
                                                          testsupport::ToHex(wire)});
    const Bytes frame = Cut(plain, 0, 71);
    const uint32_t trailer = Get32(frame, 67);
    EXPECT_EQ(frame, Frame(3, 1, 2, CountingBytes(40), &trailer));
    EXPECT_NE(Get32(Cut(plain, 71, 79), 0) & 0x80000000, 0u);

    // The server's stream, encrypted by the reference, is read back.
    Bytes reply = Frame(3, 1, 0, CountingBytes(12, 5));
    const Bytes keepAlive = {0x01, 0x00, 0x00, 0x80, 0x02, 0x00, 0x00, 0x00};
    Bytes stream = keepAlive;
    stream.insert(stream.end(), reply.begin(), reply.end());
    ASSERT_TRUE(server.Send(testsupport::CryptoReferenceBytes(
        {"derive", "rc4", "40", testsupport::ToHex(phrase), testsupport::ToHex(stream)})));
    CPackagePtr in;
    ASSERT_TRUE(connection.ReceiveWithTimeout(in, 5000, nullptr));
    EXPECT_EQ(dynamic_cast<const CRawPackage&>(*in).body, CountingBytes(12, 5));

    // Keys made aside take over whole; a disconnection resets the cipher.
    CSessionCipher aside;
    connection.SwapSessionCipher(aside);
    EXPECT_TRUE(aside.HasSessionKeys());
    EXPECT_FALSE(connection.GetSessionCipher().HasSessionKeys());
    connection.SwapSessionCipher(aside);
    connection.Disconnect(L"Graceful Shutdown");
    EXPECT_FALSE(connection.GetSessionCipher().HasContext());
}

TEST(SessionCipherEndPointTest, DataBeforeTheKeysClosesTheConnection)
{
    CLink link(1);
    ASSERT_TRUE(link.server.Send(Frame(3, 1, 0, CountingBytes(4))));
    EXPECT_EQ(link.ReceiveNow(), ReceiveFailure);
    EXPECT_FALSE(link.connection.IsConnected());
    EXPECT_EQ(link.connection.GetLastError(), L"Data received before the session keys were made.");
}

TEST(SessionCipherEndPointTest, LargePackageIsEncryptedAsOneStream)
{
    CLink link(0);
    CConnection& connection = link.connection;
    LoopbackPeer& server = link.server;
    ASSERT_TRUE(connection.UseBuiltInSessionKeys());

    // Bytes that do not compress, so the package goes out plain.
    Bytes body(150000);
    uint32_t state = 12345;
    for (auto& byte : body)
        byte = static_cast<uint8_t>((state = state * 1103515245 + 12345) >> 16);
    CRawPackage out(3, 1, body);
    auto reader = std::async(std::launch::async, [&] { return server.Receive(27 + body.size() + 4, 20000); });
    ASSERT_TRUE(connection.SendPackage(out, nullptr));
    Bytes wire = reader.get();
    ASSERT_EQ(wire.size(), 27 + body.size() + 4);

    CSessionCipher peer;
    const Bytes phrase = ProtocolPhraseSettings::GetSessionKeyPhrase();
    ASSERT_TRUE(peer.AcquireBase() && peer.DeriveKeys(phrase.data(), phrase.size()));
    ASSERT_TRUE(peer.Decrypt(wire.data(), wire.size(), false));
    const uint32_t trailer = Get32(wire, wire.size() - 4);
    EXPECT_EQ(wire, Frame(3, 1, 2, body, &trailer));
}
