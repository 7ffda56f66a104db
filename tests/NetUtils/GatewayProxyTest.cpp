#include "NetUtils/ClientSession.h"
#include "NetUtils/Connection.h"
#include "NetUtils/ConnectionProxy_ZQ.h"
#include "NetUtils/EndPoint.h"
#include "NetUtils/PackageCache.h"
#include "NetUtils/ZQAddress.h"
#include "tests/NetUtils/FramingTesting.h"
#include "tests/NetUtils/ProxyTesting.h"
#include "tests/support/FakeRandomSource.h"

#include <gtest/gtest.h>

using framingtest::Bytes;
using proxytest::CScriptPeer;

namespace
{
constexpr uint32_t kGatewayTimeout = 5000;

// An end point that keeps what is sent.
class CRecordingEndPoint : public CEndPoint
{
public:
    int Send(const uint8_t* bytes, int length) override
    {
        if (fail)
            return -1;
        sent.emplace_back(bytes, bytes + length);
        return length;
    }
    int Receive(uint8_t*, int) override { return -1; }
    int32_t Wait(int, const platform::IWaitHandle*, uint32_t) override { return ReceiveTimeout; }
    std::vector<Bytes> sent;
    bool fail = false;
};

// A framed connection of transport mode 2 through the gateway proxy.
struct GatewayLink
{
    GatewayLink() { factory.Add(3, 1); }
    framingtest::CRawFactory factory;
    CPackageBufferSettings settings{&factory};
    CConnection connection{2, &settings, std::make_unique<CNullPackageCache>(), nullptr, kGatewayTimeout};
};
}

TEST(GatewayHeaderTest, PlainBlockLayout)
{
    const Bytes front(100, 0xA1), back(100, 0xB2);
    const Bytes block = CZQAddress(L"trade1", 11997).PlainBlock(front.data(), back.data());
    ASSERT_EQ(block.size(), 213u);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 100), front);
    EXPECT_EQ(Bytes(block.begin() + 100, block.begin() + 104), (Bytes{0, 0, 0, 7}));
    EXPECT_EQ(std::string(block.begin() + 104, block.begin() + 110), "trade1");
    EXPECT_EQ(block[110], 0);
    EXPECT_EQ(block[111], 0x2E);
    EXPECT_EQ(block[112], 0xDD);
    EXPECT_EQ(Bytes(block.begin() + 113, block.end()), back);
}

TEST(GatewayHeaderTest, SentBlockIsTheRc2OfTheSharedKey)
{
    Bytes sent;
    {
        testsupport::FakeRandomSource random;
        random.Repeat({0x5A, 0x11});
        CRecordingEndPoint endPoint;
        std::wstring error;
        ASSERT_TRUE(CZQAddress(L"trade1", 11997).SendZQProxyHeaderAddress(endPoint, error));
        EXPECT_TRUE(error.empty());
        ASSERT_EQ(endPoint.sent.size(), 1u) << "one send";
        sent = endPoint.sent.front();
    }
    EXPECT_EQ(sent.size(), 216u);
    Bytes plain;
    for (int i = 0; i < 100; ++i)
        plain.push_back(i % 2 ? 0x11 : 0x5A);
    const Bytes middle = {0, 0, 0, 7, 't', 'r', 'a', 'd', 'e', '1', 0, 0x2E, 0xDD};
    plain.insert(plain.end(), middle.begin(), middle.end());
    for (int i = 100; i < 200; ++i)
        plain.push_back(i % 2 ? 0x11 : 0x5A);
    EXPECT_EQ(sent, testsupport::CryptoReferenceBytes({"derive", "rc2", "40", proxytest::SharedKeyHex(),
                                                        testsupport::ToHex(plain)}));

    // With real random bytes two headers differ from their first block on.
    CRecordingEndPoint endPoint;
    std::wstring error;
    ASSERT_TRUE(CZQAddress(L"trade1", 11997).SendZQProxyHeaderAddress(endPoint, error));
    ASSERT_TRUE(CZQAddress(L"trade1", 11997).SendZQProxyHeaderAddress(endPoint, error));
    EXPECT_NE(Bytes(endPoint.sent[0].begin(), endPoint.sent[0].begin() + 8),
              Bytes(endPoint.sent[1].begin(), endPoint.sent[1].begin() + 8));
}

TEST(GatewayHeaderTest, RefusedDestinationsAndFailedSends)
{
    CRecordingEndPoint endPoint;
    std::wstring error;
    EXPECT_FALSE(CZQAddress(L"", 11997).SendZQProxyHeaderAddress(endPoint, error));
    EXPECT_EQ(error, L"\nSendZQProxyHeaderAddress Address Empty Error.");
    error.clear();
    EXPECT_FALSE(CZQAddress(L"trade1", 0).SendZQProxyHeaderAddress(endPoint, error));
    EXPECT_EQ(error, L"\nSendZQProxyHeaderAddress Invalid Port Number Error.");
    EXPECT_TRUE(endPoint.sent.empty());
    error.clear();
    endPoint.fail = true;
    EXPECT_FALSE(CZQAddress(L"trade1", 11997).SendZQProxyHeaderAddress(endPoint, error));
    EXPECT_EQ(error, L"\nSendZQProxyHeaderAddress send buffer failed.");
}

TEST(GatewayProxyTest, ModesDescriptionsAndValidation)
{
    proxytest::CGatewayName name;
    CConnectionProxy_ZQ proxy(1);
    EXPECT_EQ(proxy.GetKind(), CConnectionProxy::kKindGatewaySsl);
    EXPECT_EQ(proxy.Describe(), L"Gateway on port 443 of the destination server.");
    std::wstring text;
    EXPECT_TRUE(proxy.Validate(text));
    EXPECT_EQ(text, L"Validating Gateway in SSL Mode.\nValidating Proxy Address and Port Number Settings.\n");
    proxy.SetHttpMode();
    EXPECT_EQ(proxy.GetKind(), CConnectionProxy::kKindGatewayHttp);
    EXPECT_EQ(proxy.Describe(), L"Gateway on port 80 of the destination server.");
    text.clear();
    EXPECT_TRUE(proxy.Validate(text));
    EXPECT_EQ(text, L"Validating Gateway in HTTP Mode.\nValidating Proxy Address and Port Number Settings.\n");
    const auto copy = proxy.Clone();
    EXPECT_EQ(dynamic_cast<CConnectionProxy_ZQ&>(*copy).GetEscapePort(), 80);
    EXPECT_EQ(copy->GetUseMicrosoftTcpProvider(), 1);

    platform::SetResourcePackage(nullptr);
    EXPECT_EQ(CConnectionProxy_ZQ(0).Describe(), L" on port 443 of the destination server.")
        << "no resource package: no name";
}

TEST(GatewayProxyTest, SslModeReachesTheGatewayOnItsPortAndTalksInsideTls)
{
    proxytest::CGatewayName name;
    proxytest::GatewayIdentity identity;
    const std::string address = proxytest::OwnLoopbackAddress();
    const Bytes pushed = framingtest::Frame(3, 1, 0, Bytes{4, 3, 2, 1});
    auto gateway = proxytest::StartGateway(address, 443, "CONNECTED", &identity, testsupport::ToHex(pushed));
    ASSERT_TRUE(gateway->Ready()) << gateway->Errors();

    GatewayLink link;
    CConnectionProxy_ZQ proxy(0);
    ASSERT_TRUE(link.connection.StartTls(std::make_shared<ssl::CClientSession>(L"gateway.test")));
    std::wstring reason;
    const std::wstring host(address.begin(), address.end());
    ASSERT_TRUE(link.connection.Connect(host, 11997, kGatewayTimeout, 0, reason, &proxy)) << proxy.GetMessageText();
    EXPECT_EQ(proxy.GetMessageText(), L"Gateway connected!\nGateway redirect request has been granted.");
    EXPECT_EQ(proxy.GetLastReply(), L"CONNECTED");
    EXPECT_EQ(proxy.GetStatus(), ProxyStatusNotConnected) << "the gateway proxy never changes its status";

    CorePackageTypes::CPackagePtr in;
    ASSERT_TRUE(link.connection.ReceiveWithTimeout(in, kGatewayTimeout, nullptr));
    EXPECT_EQ(dynamic_cast<const framingtest::CRawPackage&>(*in).body, (Bytes{4, 3, 2, 1}));
    framingtest::CRawPackage out(3, 1, Bytes{9, 9, 9, 9});
    ASSERT_TRUE(link.connection.SendPackage(out, nullptr));
    link.connection.Disconnect(L"Graceful Shutdown");

    const auto record = gateway->Record();
    EXPECT_EQ(CScriptPeer::Value(record, "DEST"), address + " 11997") << "the server port travels in the header";
    EXPECT_EQ(CScriptPeer::Value(record, "CIPHER"), std::to_string((address.size() + 207) / 8 * 8 + 8));
    const std::string received = CScriptPeer::Value(record, "RECEIVED");
    EXPECT_EQ(received.substr(54, 8), "09090909") << received;
}

TEST(GatewayProxyTest, RepliesOtherThanConnectedFailTheNegotiation)
{
    proxytest::CGatewayName name;
    const struct
    {
        const char* reply;
        const wchar_t* text;
    } cases[] = {
        {"FAILED", L"\nGateway server redirect request has failed."},
        {"REJECTED", L"\nGateway server redirect request has been rejected."},
        {"connected", L"\nUnknown reply was returned form the Gateway server."},
    };
    for (const auto& c : cases)
    {
        const std::string address = proxytest::OwnLoopbackAddress();
        auto gateway = proxytest::StartGateway(address, 80, c.reply, nullptr);
        ASSERT_TRUE(gateway->Ready()) << gateway->Errors();
        GatewayLink link;
        CConnectionProxy_ZQ proxy(0);
        proxy.SetHttpMode();
        std::wstring reason;
        EXPECT_FALSE(link.connection.Connect(std::wstring(address.begin(), address.end()), 11997, kGatewayTimeout, 0, reason,
                                             &proxy));
        EXPECT_EQ(proxy.GetMessageText(), L"Gateway connected!" + std::wstring(c.text)) << c.reply;
        EXPECT_EQ(link.connection.GetLastError(), L"Proxy connect failed");
        EXPECT_EQ(CScriptPeer::Value(gateway->Record(), "DEST"), address + " 11997");
    }

    const std::string nobody = proxytest::OwnLoopbackAddress();
    GatewayLink link;
    CConnectionProxy_ZQ proxy(0);
    std::wstring reason;
    EXPECT_FALSE(link.connection.Connect(std::wstring(nobody.begin(), nobody.end()), 11997, 2000, 0, reason, &proxy));
    EXPECT_EQ(proxy.GetMessageText(),
              L"Cannot connect to the Gateway server on " + std::wstring(nobody.begin(), nobody.end()) + L":443");
}
