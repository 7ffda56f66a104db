#include "NetUtils/ClientSession.h"
#include "NetUtils/Connection.h"
#include "NetUtils/LowLevelConnectionImpl.h"
#include "NetUtils/PackageCache.h"
#include "NetUtils/SSLEndPoint.h"
#include "NetUtils/SslErrors.h"
#include "foundation/StringConversions.h"
#include "tests/NetUtils/FramingTesting.h"
#include "tests/NetUtils/TlsTesting.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

using namespace tlstest;
using framingtest::CRawFactory;
using testsupport::LoopbackPeer;

namespace
{
constexpr uint32_t kTlsTimeout = 5000;

const Identity& ServerIdentity()
{
    static const Identity identity = MakeIdentity("localhost");
    return identity;
}

std::wstring MessageOf(const std::exception& e)
{
    return GetExceptionMessage(e);
}

// A client socket to the server and the TLS layer's stream over it.
struct RawClient
{
    explicit RawClient(uint16_t port)
    {
        EXPECT_TRUE(peer.ConnectTo("127.0.0.1", port));
        stream = std::make_shared<SocketStream>(peer.Fd());
    }
    LoopbackPeer peer;
    std::shared_ptr<SocketStream> stream;
};

// Reads the client's hello as raw bytes (one record) on the server side.
Bytes ReadRecord(LoopbackPeer& peer)
{
    Bytes header = peer.Receive(5);
    if (header.size() != 5)
        return header;
    const Bytes body = peer.Receive(static_cast<size_t>(header[3] << 8 | header[4]));
    header.insert(header.end(), body.begin(), body.end());
    return header;
}

// The text of the failure of a handshake against a server that answers the
// client's hello with the bytes given.
std::wstring HandshakeFailure(const Bytes& answer, Bytes* alert = nullptr)
{
    TlsServer server(ServerIdentity());
    server.Serve(
        [&](SSL*, LoopbackPeer& peer) {
            ReadRecord(peer);
            peer.Send(answer);
            if (alert)
                *alert = peer.Receive(7, 3000);
            peer.Close();
        },
        false);
    RawClient client(server.Port());
    ssl::CClientSession session(L"localhost");
    try
    {
        session.Connect(client.stream);
    }
    catch (const std::exception& e)
    {
        server.Join();
        return MessageOf(e);
    }
    server.Join();
    return L"(no failure)";
}

// A channel to a server that runs the script after the handshake.
struct Channel
{
    explicit Channel(TlsServer::Script script, ServerOptions options = {})
        : server(ServerIdentity(), options), client((server.Serve(std::move(script)), server.Port()))
    {
        channel = ssl::CClientSession(L"localhost").Connect(client.stream);
    }
    ~Channel() { server.Join(); }
    TlsServer server;
    RawClient client;
    std::unique_ptr<ssl::CSecureChannel> channel;
};

// A loader over the system's provider that counts loads and frees.
class CCountingLoader : public platform::sspi::ISecurityLibraryLoader
{
public:
    void* Load(const std::wstring& name) override
    {
        ++loads;
        return platform::sspi::SystemSecurityLibrary().Load(name);
    }
    void* GetProc(void* module, const char* name) override
    {
        return platform::sspi::SystemSecurityLibrary().GetProc(module, name);
    }
    void Free(void* module) override
    {
        ++frees;
        platform::sspi::SystemSecurityLibrary().Free(module);
    }
    uint32_t GetLastError() const override { return 0; }
    int loads = 0;
    int frees = 0;
};
}

TEST(TlsConnectionTest, PendingEndPointShakesHandsAtFirstUseAndCarriesPackages)
{
    using namespace framingtest;
    TlsServer server(ServerIdentity());
    Bytes received;
    server.Serve([&](SSL* ssl, LoopbackPeer&) {
        received = ReadExactly(ssl, 27 + 3 + 4);
        const Bytes reply = Frame(3, 1, 0, Bytes{7, 8, 9, 10});
        SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
        ReadExactly(ssl, 1);
    });

    CRawFactory factory;
    factory.Add(3, 1);
    CPackageBufferSettings settings(&factory);
    CConnection connection(2, &settings, std::make_unique<CNullPackageCache>(), nullptr, kTlsTimeout);
    ASSERT_TRUE(connection.StartTls(std::make_shared<ssl::CClientSession>(L"localhost")));
    EXPECT_TRUE(connection.GetEndPoint()->IsSecure());
    std::wstring address;
    ASSERT_TRUE(connection.Connect(L"127.0.0.1", server.Port(), kTlsTimeout, 0, address, nullptr));

    CRawPackage out(3, 1, Bytes{1, 2, 3});
    ASSERT_TRUE(connection.SendPackage(out, nullptr));
    CorePackageTypes::CPackagePtr in;
    ASSERT_TRUE(connection.ReceiveWithTimeout(in, kTlsTimeout, nullptr));
    EXPECT_EQ(dynamic_cast<const CRawPackage&>(*in).body, (Bytes{7, 8, 9, 10}));

    std::optional<ssl::CCertificate> certificate;
    connection.GetServerCertificate(certificate);
    ASSERT_TRUE(certificate);
    EXPECT_EQ(certificate->GetEncoded(), Der(ServerIdentity()));
    connection.Disconnect(L"Graceful Shutdown");
    server.Join();
    ASSERT_EQ(received.size(), 34u);
    EXPECT_EQ(Bytes(received.begin() + 27, received.begin() + 30), (Bytes{1, 2, 3}));
}

TEST(TlsConnectionTest, ConnectedFormShakesHandsAtOnceAndFailuresCloseTheConnection)
{
    {
        TlsServer server(ServerIdentity());
        server.Serve([](SSL* ssl, LoopbackPeer&) { ReadExactly(ssl, 1); });
        CRawFactory factory;
        CPackageBufferSettings settings(&factory);
        CConnection connection(2, &settings, std::make_unique<CNullPackageCache>(), nullptr, kTlsTimeout);
        std::wstring address;
        ASSERT_TRUE(connection.Connect(L"127.0.0.1", server.Port(), kTlsTimeout, 0, address, nullptr));
        EXPECT_TRUE(connection.StartTls(std::make_shared<ssl::CClientSession>(L"localhost")));
        const uint8_t byte = 1;
        EXPECT_TRUE(connection.GetEndPoint()->Send(&byte, 1, kTlsTimeout));
        server.Join();
        EXPECT_TRUE(server.Handshaken());
    }
    {
        // A peer that speaks no TLS: the handshake fails and the connection
        // closes.
        TlsServer server(ServerIdentity());
        server.Serve(
            [](SSL*, LoopbackPeer& peer) {
                ReadRecord(peer);
                peer.Send(std::string("HTTP/1.0 403 Forbidden\r\n\r\n"));
                peer.Receive(1, 3000);
            },
            false);
        CRawFactory factory;
        CPackageBufferSettings settings(&factory);
        CConnection connection(2, &settings, std::make_unique<CNullPackageCache>(), nullptr, kTlsTimeout);
        connection.StartTls(std::make_shared<ssl::CClientSession>(L"localhost"));
        std::wstring address;
        ASSERT_TRUE(connection.Connect(L"127.0.0.1", server.Port(), kTlsTimeout, 0, address, nullptr));
        const uint8_t byte = 1;
        EXPECT_FALSE(connection.GetEndPoint()->Send(&byte, 1, kTlsTimeout));
        EXPECT_FALSE(connection.IsConnected());
        EXPECT_EQ(connection.GetEndPoint()->WaitReadable(nullptr, 10), ReceiveFailure)
            << "no socket: the pending end point cannot upgrade";
        server.Join();
    }
}

TEST(TlsChannelTest, SmallReadsAreServedFromTheDecryptedRecord)
{
    Channel link([](SSL* ssl, LoopbackPeer&) {
        Bytes data(100);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i);
        SSL_write(ssl, data.data(), 100);
        ReadExactly(ssl, 1);
    });
    uint8_t buffer[100] = {};
    ASSERT_EQ(link.channel->Receive(buffer, 30), 30);
    EXPECT_EQ(buffer[29], 29);
    EXPECT_TRUE(link.channel->HasPendingData());
    const int readsBefore = link.client.stream->reads;
    ASSERT_EQ(link.channel->Receive(buffer, 100), 70);
    EXPECT_EQ(buffer[0], 30);
    EXPECT_EQ(buffer[69], 99);
    EXPECT_EQ(link.client.stream->reads, readsBefore) << "the rest came without reading the stream";
    EXPECT_FALSE(link.channel->HasPendingData());
    link.channel->Send(buffer, 1);
}

TEST(TlsChannelTest, SendCutsRecordsAtTheMaximumMessageSize)
{
    Bytes got;
    Channel link([&](SSL* ssl, LoopbackPeer&) { got = ReadExactly(ssl, 16385); });
    const int writesBefore = link.client.stream->writes;
    EXPECT_EQ(link.channel->Send(nullptr, 0), 0);
    EXPECT_EQ(link.client.stream->writes, writesBefore) << "nothing is written for no data";
    Bytes data(16385);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(link.channel->Send(data.data(), 16385), 16385);
    EXPECT_EQ(link.client.stream->writes, writesBefore + 2) << "two records";
    link.server.Join();
    EXPECT_EQ(got, data);
}

TEST(TlsChannelTest, RenegotiationIsRefused)
{
    Channel link([](SSL* ssl, LoopbackPeer&) {
        SSL_renegotiate(ssl);
        SSL_do_handshake(ssl);
        uint8_t byte;
        SSL_read(ssl, &byte, 1);
    });
    uint8_t buffer[16];
    try
    {
        link.channel->Receive(buffer, sizeof buffer);
        FAIL() << "renegotiation accepted";
    }
    catch (const ssl::XConnectivityError& e)
    {
        EXPECT_EQ(MessageOf(e), L"Decrypt error [590625] The context data must be renegotiated with the peer.");
    }
    link.client.peer.Close();
}

TEST(TlsChannelTest, StreamEndsBetweenAndInsideRecords)
{
    {
        Channel link([](SSL* ssl, LoopbackPeer& peer) {
            SSL_write(ssl, "0123456789", 10);
            SSL_shutdown(ssl);
            peer.Close();
        });
        uint8_t buffer[32];
        EXPECT_EQ(link.channel->Receive(buffer, sizeof buffer), 10);
        EXPECT_EQ(link.channel->Receive(buffer, sizeof buffer), 0) << "closure alert, then the end";
    }
    {
        Channel link([](SSL* ssl, LoopbackPeer& peer) {
            // The record goes to memory; half of it reaches the client.
            BIO* memory = BIO_new(BIO_s_mem());
            SSL_set0_wbio(ssl, memory);
            SSL_write(ssl, "0123456789", 10);
            Bytes record(static_cast<size_t>(BIO_ctrl_pending(memory)));
            BIO_read(memory, record.data(), static_cast<int>(record.size()));
            record.resize(record.size() - 4);
            peer.Send(record);
            peer.Close();
        });
        uint8_t buffer[32];
        try
        {
            link.channel->Receive(buffer, sizeof buffer);
            FAIL() << "a cut record was accepted";
        }
        catch (const ssl::XConnectivityError& e)
        {
            EXPECT_EQ(MessageOf(e), L"CEndPoint: Unexpected disconnection during receive\n");
        }
    }
}

TEST(TlsHandshakeTest, RecordsThatAreNotTlsAreRefused)
{
    EXPECT_EQ(HandshakeFailure(Bytes{'H', 'T', 'T', 'P', '/', '1', '.', '0', ' ', '2', '0', '0'}),
              L"SSL receive error: Invalid TLS header: [0x48, 0x54, 0x54, 0x50, 0x2F]");
    // An SSL 3.0 server.
    EXPECT_EQ(HandshakeFailure(Bytes{0x16, 0x03, 0x00, 0x00, 0x04, 2, 0, 0, 0}),
              L"SSL receive error: Invalid TLS header: [0x16, 0x03, 0x00, 0x00, 0x04]");
    EXPECT_EQ(HandshakeFailure(Bytes{}), L"CClientSession: unexpected disconnection\n");
}

TEST(TlsHandshakeTest, FailedStepSendsTheAlertBeforeFailing)
{
    Bytes alert;
    const std::wstring failure = HandshakeFailure(Bytes{0x16, 0x03, 0x01, 0x00, 0x04, 0x02, 0x00, 0x00, 0x00}, &alert);
    EXPECT_EQ(failure.rfind(L"Client error creating connection: [", 0), 0u) << failure;
    ASSERT_EQ(alert.size(), 7u);
    EXPECT_EQ(alert[0], 0x15) << "an alert record";
    EXPECT_EQ(alert[5], 2) << "fatal";
}

TEST(TlsHandshakeTest, HandshakeMessagesAcrossRecordsAndTheirLimit)
{
    {
        // Small records: each is appended to the same input while the
        // provider asks for more.
        ServerOptions options;
        options.maxFragment = 512;
        Channel link([](SSL* ssl, LoopbackPeer&) { ReadExactly(ssl, 1); }, options);
        ASSERT_TRUE(link.channel);
        EXPECT_TRUE(link.channel->GetPeerCertificate());
        link.channel->Send(reinterpret_cast<const uint8_t*>("x"), 1);
    }
    {
        // A certificate message longer than one record's input.
        ServerOptions options;
        const Identity root = MakeIdentity("Big Root", nullptr, 2048, true);
        for (int i = 0; i < 24; ++i)
            options.chain.push_back(MakeIdentity("Filler " + std::to_string(i), &root, 2048, true, root.key));
        TlsServer server(ServerIdentity(), options);
        server.Serve([](SSL*, LoopbackPeer&) {});
        RawClient client(server.Port());
        try
        {
            ssl::CClientSession(L"localhost").Connect(client.stream);
            FAIL() << "handshake passed";
        }
        catch (const ssl::XConnectivityError& e)
        {
            EXPECT_EQ(MessageOf(e).rfind(L"SSL receive error: TLS buffer (", 0), 0u) << MessageOf(e);
        }
        client.peer.Close();
    }
}

TEST(TlsHandshakeTest, ServerAskingForAClientCertificateGetsNone)
{
    ServerOptions options;
    options.requestClientCertificate = true;
    bool clientCertificate = true;
    Channel link(
        [&](SSL* ssl, LoopbackPeer&) {
            clientCertificate = SSL_get0_peer_certificate(ssl) != nullptr;
            ReadExactly(ssl, 1);
        },
        options);
    link.channel->Send(reinterpret_cast<const uint8_t*>("x"), 1);
    link.server.Join();
    EXPECT_FALSE(clientCertificate);
}

// The client offers TLS 1.0 to 1.3 and takes the highest the server speaks;
// from TLS 1.2 on only a forward-secret AEAD suite is taken, the older CBC
// suites serving a server of TLS 1.0 alone.
TEST(TlsHandshakeTest, VersionsAndSuitesAgreedWithOpensslServers)
{
    const struct
    {
        std::vector<std::string> options;
        std::wstring protocol;
        std::string agreed;
    } cases[] = {
        {{"-tls1", "-cipher", "DEFAULT:@SECLEVEL=0"}, L"TLS 1.0", "New, TLSv1.0, Cipher is ECDHE-RSA-AES256-SHA"},
        {{"-tls1_2"}, L"TLS 1.2", "New, TLSv1.2, Cipher is ECDHE-RSA-AES256-GCM-SHA384"},
        {{"-tls1_3"}, L"TLS 1.3", "New, TLSv1.3, Cipher is TLS_AES_256_GCM_SHA384"},
        {{"-tls1_2", "-cipher", "ECDHE-RSA-AES128-SHA"}, L"", ""},
        {{"-tls1_2", "-cipher", "AES128-GCM-SHA256"}, L"", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options.back());
        OpensslServer server(ServerIdentity(), c.options);
        ASSERT_TRUE(server.Ready()) << server.Output();
        RawClient client(server.Port());
        std::unique_ptr<ssl::CSecureChannel> channel;
        try
        {
            channel = ssl::CClientSession(L"localhost").Connect(client.stream);
        }
        catch (const std::exception& e)
        {
            EXPECT_TRUE(c.protocol.empty()) << ToUtf8(MessageOf(e));
            EXPECT_EQ(MessageOf(e).rfind(L"Client error creating connection: [", 0), 0u) << ToUtf8(MessageOf(e));
            continue;
        }
        ASSERT_FALSE(c.protocol.empty()) << "a session of TLS 1.2 without a forward-secret AEAD suite was taken";
        EXPECT_EQ(channel->GetProtocolName(), c.protocol);
        const std::string request = "GET / HTTP/1.0\r\n\r\n";
        channel->Send(reinterpret_cast<const uint8_t*>(request.data()), static_cast<int32_t>(request.size()));
        std::string page;
        uint8_t buffer[4096];
        // The server keeps the connection until the client closes it.
        for (int32_t got = 0; page.find("</HTML>") == std::string::npos &&
                              (got = channel->Receive(buffer, sizeof buffer)) > 0;)
            page.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(got));
        EXPECT_NE(page.find(c.agreed), std::string::npos) << page.substr(page.size() > 1500 ? page.size() - 1500 : 0);
    }
}

TEST(TlsSessionLifetimeTest, ChannelsKeepTheLibraryOfTheirSession)
{
    CCountingLoader loader;
    TlsServer server(ServerIdentity());
    Bytes got;
    server.Serve([&](SSL* ssl, LoopbackPeer&) { got = ReadExactly(ssl, 2); });
    RawClient client(server.Port());
    std::unique_ptr<ssl::CSecureChannel> channel;
    {
        auto first = std::make_unique<ssl::CClientSession>(L"localhost", loader);
        ssl::CClientSession second(L"localhost", loader);
        EXPECT_EQ(loader.loads, 2) << "every session loads the library";
        channel = first->Connect(client.stream);
        first.reset();
        EXPECT_EQ(loader.frees, 0) << "the channel keeps its session's library";
    }
    EXPECT_EQ(loader.frees, 1);
    EXPECT_EQ(channel->Send(reinterpret_cast<const uint8_t*>("ok"), 2), 2);
    channel.reset();
    EXPECT_EQ(loader.frees, 2);
    server.Join();
    EXPECT_EQ(got, (Bytes{'o', 'k'}));
}
