#include "NetUtils/ConnectionProxy_HTTP.h"
#include "NetUtils/ConnectionProxy_SOCKS4.h"
#include "NetUtils/ConnectionProxy_ZQ.h"
#include "NetUtils/ConnectionSettings.h"
#include "NetUtils/PacBasedConnectionProxy.h"
#include "platform/files/ResourcePackage.h"
#include "tests/support/FakeInternetOptions.h"

#include <gtest/gtest.h>

// The file's own names, apart from those of the other tests built in one batch with it.
namespace connectionsettingstest
{
namespace
{
class EntryTexts
{
public:
    EntryTexts()
    {
        auto package = std::make_shared<platform::CResourcePackage>();
        std::wstring error;
        EXPECT_TRUE(package->Parse("ProductVersion \"1\"\nSTRING 24503 \"Trading\"\nSTRING 24504 \"trading desc\"\n"
                                   "STRING 24505 \"Chat\"\n",
                                   error));
        platform::SetResourcePackage(package);
    }
    ~EntryTexts() { platform::SetResourcePackage(nullptr); }
};

struct Ports
{
    int32_t useSsl;
    int32_t useProxy;
    int32_t mode;
    int32_t tradingPort;
    int32_t chatPort;
};
}

TEST(ConnectionSettings, BuiltInEntriesAndTheirPortsByTransportMode)
{
    EntryTexts texts;
    CConnectionSettings settings(L"Account", nullptr);
    EXPECT_EQ(settings.GetTransportMode(), 0);
    EXPECT_EQ(settings.FindServerEntry(kConnectionTypeTradingServer), nullptr);
    std::vector<CServerEntry*> none;
    EXPECT_FALSE(settings.ListServerEntries(none));

    ASSERT_TRUE(settings.AddTradingServerEntries());
    ASSERT_TRUE(settings.AddChatServerEntries());
    EXPECT_EQ(settings.GetEntryCount(), 6);

    for (const Ports& row : {Ports{0, 0, 0, 11997, 11995}, Ports{0, 1, 0, 11997, 11995}, Ports{1, 0, 1, 12997, 12995},
                             Ports{1, 1, 2, 10997, 10995}})
    {
        settings.UseSSL = row.useSsl;
        settings.UseProxyServer = row.useProxy;
        EXPECT_EQ(settings.GetTransportMode(), row.mode);
        const CServerEntry* trading = settings.FindServerEntry(kConnectionTypeTradingServer);
        const CServerEntry* chat = settings.FindServerEntry(kConnectionTypeChat);
        ASSERT_TRUE(trading && chat);
        EXPECT_EQ(trading->GetPort(), row.tradingPort);
        EXPECT_EQ(trading->GetDefaultPort(), row.tradingPort);
        EXPECT_EQ(trading->GetTransportMode(), row.mode);
        EXPECT_EQ(chat->GetPort(), row.chatPort);
    }

    std::vector<CServerEntry*> entries;
    ASSERT_TRUE(settings.ListServerEntries(entries));
    ASSERT_EQ(entries.size(), 6u);
    // In the order they were made: modes 0, 2, 1 of each service, ids ascending by one.
    const int32_t modes[] = {0, 2, 1, 0, 2, 1};
    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(entries[i]->GetTransportMode(), modes[i]);
        EXPECT_EQ(entries[i]->GetId(), entries[0]->GetId() + static_cast<int32_t>(i));
    }
    EXPECT_EQ(entries[0]->GetName(), L"Trading");
    EXPECT_EQ(entries[0]->GetDescription(), L"trading desc");
    EXPECT_EQ(entries[3]->GetName(), L"Chat");
    EXPECT_EQ(entries[3]->GetDescription(), L"");
    EXPECT_EQ(settings.FindServerEntry(kConnectionTypeChat, 3), nullptr);
}

TEST(ConnectionSettings, CopiesKeepEntryIdsAndAssignmentKeepsTheTargetsOwnParts)
{
    auto* directory = reinterpret_cast<CKeyDirectory*>(0x1000);
    CConnectionSettings source(L"Source", directory);
    source.AddTradingServerEntries();
    source.FindServerEntry(kConnectionTypeTradingServer, 0)->SetPort(4000);
    source.PreviousServer = L"srv";
    source.HTTPProxyPassword = L"pw";
    source.StopAtProxyAuthFailure = true;

    const CConnectionSettings copy(source);
    EXPECT_EQ(copy.GetKeyDirectory(), directory);
    EXPECT_TRUE(copy.StopAtProxyAuthFailure);
    EXPECT_EQ(copy.GetName(), L"Source");
    EXPECT_EQ(copy.FindServerEntry(1, 0)->GetId(), source.FindServerEntry(1, 0)->GetId());
    EXPECT_EQ(copy.FindServerEntry(1, 0)->GetPort(), 4000);
    EXPECT_NE(copy.FindServerEntry(1, 0), source.FindServerEntry(1, 0));

    CConnectionSettings target(L"Target", nullptr);
    target.AddChatServerEntries();
    target = source;
    EXPECT_EQ(target.GetKeyDirectory(), nullptr);
    EXPECT_FALSE(target.StopAtProxyAuthFailure);
    EXPECT_EQ(target.GetName(), L"Source");
    EXPECT_EQ(target.PreviousServer, L"srv");
    EXPECT_EQ(target.HTTPProxyPassword, L"pw");
    EXPECT_EQ(target.GetEntryCount(), 3);
    EXPECT_EQ(target.FindServerEntry(kConnectionTypeChat, 0), nullptr);
    EXPECT_EQ(target.FindServerEntry(1, 2)->GetId(), source.FindServerEntry(1, 2)->GetId());
}

namespace
{
struct ImportCase
{
    const char* name;
    uint32_t minor;
    uint32_t flagsOrAccess;
    const wchar_t* scriptAddress;  // null: none returned
    const wchar_t* proxyText;      // null: none returned
    int32_t proxyType;
    bool useWpad;
    const wchar_t* httpHost;
    uint16_t httpPort;
    const wchar_t* socksHost;
    uint16_t socksPort;
};

constexpr uint32_t kProxyFlags = platform::kProxyTypeDirect | platform::kProxyTypeProxy;
}

TEST(ConnectionSettings, ImportOfTheSystemProxyConfiguration)
{
    const ImportCase cases[] = {
        {"plain host and port", 2, kProxyFlags, nullptr, L"myproxy:8080", 1, true, L"myproxy", 8080, L"", 0},
        {"http wins over socks", 2, kProxyFlags, nullptr, L"http=a:3128;socks=b:1080", 1, true, L"a", 3128, L"b", 1080},
        {"socks alone", 2, kProxyFlags, nullptr, L"socks=b:1080", 2, true, L"", 0, L"b", 1080},
        {"scheme and host apart", 2, kProxyFlags, nullptr, L"https=a:443", 1, true, L"a", 443, L"", 0},
        {"http before https", 2, kProxyFlags, nullptr, L"https=c:443;http=a:80", 1, true, L"a", 80, L"", 0},
        {"entries never run together", 2, kProxyFlags, nullptr, L"http=a;socks=b:1080", 1, true, L"a", 80, L"b", 1080},
        {"white space separates", 2, kProxyFlags, nullptr, L"ftp=f:21 socks=s", 2, true, L"", 0, L"s", 1080},
        {"no http host", 2, kProxyFlags, nullptr, L"http=:80", 5, true, L"", 0, L"", 0},
        {"no http host, socks", 2, kProxyFlags, nullptr, L"http=:80;socks=b:9", 2, true, L"", 0, L"b", 9},
        {"port with a sign", 2, kProxyFlags, nullptr, L"p:+81x", 1, true, L"p", 81, L"", 0},
        {"port beyond range", 2, kProxyFlags, nullptr, L"p:70000", 1, true, L"p", 0, L"", 0},
        {"a colon first names nothing", 2, kProxyFlags, nullptr, L":8080", 5, true, L"", 0, L"", 0},
        {"auto-detection wins", 2, kProxyFlags | platform::kProxyTypeAutoDetect, L"http://wpad/x.pac", L"p:1", 6,
         true, L"p", 1, L"", 0},
        {"script address", 2, kProxyFlags | platform::kProxyTypeAutoProxyUrl, L"http://cfg/x.pac", nullptr, 6, false,
         L"", 0, L"", 0},
        {"older options", 1, platform::kInternetOpenTypeProxy, nullptr, L"old:3128", 1, true, L"old", 3128, L"", 0},
    };
    for (const ImportCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        testsupport::FakeInternetOptions options;
        options.minor = c.minor;
        options.perConnection.flags = c.flagsOrAccess;
        options.proxy.accessType = c.flagsOrAccess;
        if (c.scriptAddress)
            options.perConnection.autoConfigUrl = c.scriptAddress;
        if (c.proxyText)
        {
            options.perConnection.proxyServer = c.proxyText;
            options.proxy.proxy = c.proxyText;
        }
        CConnectionSettings settings(L"A", nullptr);
        settings.HTTPProxyAddress = L"before";
        settings.PacScriptUrl = L"before";
        settings.ImportSystemProxySettings(options);
        EXPECT_EQ(settings.UseProxyServer, 1);
        EXPECT_EQ(settings.ProxyType, c.proxyType);
        EXPECT_EQ(settings.UseWpad, c.useWpad);
        EXPECT_EQ(settings.PacScriptUrl, c.scriptAddress ? c.scriptAddress : L"");
        EXPECT_EQ(settings.HTTPProxyAddress, c.httpHost);
        EXPECT_EQ(settings.HTTPProxyPort, c.httpPort);
        EXPECT_EQ(settings.SOCKS4ProxyAddress, c.socksHost);
        EXPECT_EQ(settings.SOCKS4ProxyPort, c.socksPort);
    }
}

TEST(ConnectionSettings, ImportWithoutAProxyOrWithoutAnAnswer)
{
    enum class Fault
    {
        NoProxy,
        DirectAccess,
        PerConnectionUnreadable,
        OtherVersion,
        VersionUnreadable
    };
    for (const Fault fault :
         {Fault::NoProxy, Fault::DirectAccess, Fault::PerConnectionUnreadable, Fault::OtherVersion,
          Fault::VersionUnreadable})
    {
        SCOPED_TRACE(static_cast<int>(fault));
        testsupport::FakeInternetOptions options;
        options.perConnection.proxyServer = L"p:1";
        options.perConnection.flags = fault == Fault::NoProxy ? platform::kProxyTypeDirect : kProxyFlags;
        options.perConnectionReadable = fault != Fault::PerConnectionUnreadable;
        options.versionReadable = fault != Fault::VersionUnreadable;
        if (fault == Fault::DirectAccess)
        {
            options.minor = 1;
            options.proxy = {platform::kInternetOpenTypeDirect, L"p:1", L""};
        }
        if (fault == Fault::OtherVersion)
            options.minor = 3;
        CConnectionSettings settings(L"A", nullptr);
        settings.UseProxyServer = 1;
        settings.ProxyType = 1;
        settings.HTTPProxyAddress = L"kept";
        settings.SOCKS4ProxyAddress = L"kept";
        settings.ImportSystemProxySettings(options);
        const bool unchanged = fault == Fault::VersionUnreadable;
        EXPECT_EQ(settings.UseProxyServer, unchanged ? 1 : 0);
        EXPECT_EQ(settings.ProxyType, unchanged ? 1 : 4);
        EXPECT_EQ(settings.HTTPProxyAddress, L"kept");
        EXPECT_EQ(settings.SOCKS4ProxyAddress, L"kept");
    }
}

TEST(ConnectionSettings, CreateProxyMakesTheKindTheTypeNames)
{
    CConnectionSettings settings(L"A", nullptr);
    settings.PreviousServer = L"127.0.0.1";
    settings.UseMicrosoftTcpProvider = 0;
    std::unique_ptr<CConnectionProxy> proxy;
    for (const int32_t type : {0, 7, -1})
    {
        settings.ProxyType = type;
        proxy = std::make_unique<CConnectionProxy_ZQ>(1);
        EXPECT_FALSE(settings.CreateProxy(proxy));
        EXPECT_EQ(proxy, nullptr);
    }

    settings.ProxyType = 1;
    settings.HTTPProxyAddress = L"http://proxy.example";
    settings.HTTPProxyPort = 3128;
    settings.HTTPRequireLogin = 1;
    settings.HTTPProxyUsername = L"alice";
    settings.HTTPProxyPassword = L"pw";
    ASSERT_TRUE(settings.CreateProxy(proxy));
    auto* http = dynamic_cast<CConnectionProxy_HTTP*>(proxy.get());
    ASSERT_NE(http, nullptr);
    EXPECT_EQ(http->GetKind(), 1);
    EXPECT_EQ(http->GetUseMicrosoftTcpProvider(), 0);
    EXPECT_EQ(http->GetProxyHost(), L"proxy.example");
    EXPECT_EQ(http->GetProxyPort(), 3128);
    EXPECT_TRUE(http->IsLoginRequired());
    EXPECT_EQ(http->GetUserName(), L"alice");
    EXPECT_EQ(http->GetDestinationHost(), L"127.0.0.1");
    EXPECT_EQ(http->GetDestinationPort(), 3128);

    for (const int32_t type : {2, 3})
    {
        settings.ProxyType = type;
        settings.SOCKS4ProxyAddress = L"socks.example";
        settings.SOCKS4ProxyPort = 1081;
        ASSERT_TRUE(settings.CreateProxy(proxy));
        auto* socks = dynamic_cast<CConnectionProxy_SOCKS4*>(proxy.get());
        ASSERT_NE(socks, nullptr);
        EXPECT_EQ(socks->IsSocks4a(), type == 3);
        EXPECT_EQ(socks->GetKind(), type);
        EXPECT_EQ(socks->GetProxyHost(), L"socks.example");
        EXPECT_EQ(socks->GetDestinationPort(), 1081);
        // The preliminary destination is resolved at once in SOCKS4 mode.
        if (type == 2)
        {
            EXPECT_EQ(socks->GetDestinationAddress(), 0x7F000001u);
        }
    }
    // A destination that does not resolve stops nothing.
    settings.ProxyType = 2;
    settings.PreviousServer = L"no-such-host.invalid";
    EXPECT_TRUE(settings.CreateProxy(proxy));

    for (const int32_t type : {4, 5})
    {
        settings.ProxyType = type;
        ASSERT_TRUE(settings.CreateProxy(proxy));
        auto* gateway = dynamic_cast<CConnectionProxy_ZQ*>(proxy.get());
        ASSERT_NE(gateway, nullptr);
        EXPECT_EQ(gateway->GetKind(), type);
        EXPECT_EQ(gateway->GetEscapePort(), type == 4 ? 443 : 80);
    }

    settings.ProxyType = 6;
    settings.PreviousServer = L"srv";
    settings.StopAtProxyAuthFailure = true;
    settings.PacScriptUrl = L"http://cfg/proxy.pac";
    for (const bool wpad : {true, false})
    {
        settings.UseWpad = wpad;
        ASSERT_TRUE(settings.CreateProxy(proxy));
        auto* pac = dynamic_cast<CPacBasedConnectionProxy*>(proxy.get());
        ASSERT_NE(pac, nullptr);
        EXPECT_EQ(pac->GetKind(), 6);
        EXPECT_EQ(pac->UsesAutoDetection(), wpad);
        EXPECT_EQ(pac->GetScriptAddress(), wpad ? L"" : L"http://cfg/proxy.pac");
        EXPECT_EQ(pac->Describe(), wpad ? L"WPAD-discovered Proxy Server" : L"PAC-discovered Proxy Server");
        EXPECT_EQ(pac->GetDestinationHost(), L"srv");
        EXPECT_EQ(pac->GetDestinationPort(), 443);
        EXPECT_TRUE(pac->GetStopAtAuthFailure());
        EXPECT_FALSE(pac->IsLoginRequired());
    }
}

TEST(ConnectionSettings, AutomaticCredentialsBelongToTheProxyTheyWereGivenFor)
{
    CConnectionSettings settings(L"A", nullptr);
    settings.ProxyType = 6;
    settings.AutoHTTPRequireLogin = 1;
    settings.AutoHTTPProxyUsername = L"bob";
    settings.AutoHTTPProxyPassword = L"pw";
    std::unique_ptr<CConnectionProxy> proxy;
    ASSERT_TRUE(settings.CreateProxy(proxy));
    auto* pac = dynamic_cast<CPacBasedConnectionProxy*>(proxy.get());
    ASSERT_NE(pac, nullptr);
    EXPECT_TRUE(pac->IsLoginRequired());
    EXPECT_EQ(pac->GetUserName(), L"bob");
    // Given for no proxy yet: they go to none.
    EXPECT_EQ(pac->GetLoginProxyHost(), L"");

    // The credentials applied while no HTTP route asked keep the binding.
    settings.ApplyProxyCredentials(pac);
    EXPECT_EQ(settings.AutoHTTPLoginProxyHost, L"");

    settings.AutoHTTPLoginProxyHost = L"Proxy.Corp";
    settings.AutoHTTPLoginProxyPort = 8080;
    ASSERT_TRUE(settings.CreateProxy(proxy));
    pac = dynamic_cast<CPacBasedConnectionProxy*>(proxy.get());
    EXPECT_EQ(pac->GetLoginProxyHost(), L"Proxy.Corp");
    EXPECT_EQ(pac->GetLoginProxyPort(), 8080);

    // Without the flag nothing changes.
    settings.AutoHTTPRequireLogin = 0;
    settings.AutoHTTPLoginProxyHost.clear();
    ASSERT_TRUE(settings.CreateProxy(proxy));
    pac = dynamic_cast<CPacBasedConnectionProxy*>(proxy.get());
    settings.ApplyProxyCredentials(pac);
    EXPECT_FALSE(pac->IsLoginRequired());
}

TEST(ConnectionSettings, ApplyProxyCredentialsByKind)
{
    CConnectionSettings settings(L"A", nullptr);
    settings.HTTPProxyUsername = L"carol";
    settings.HTTPProxyPassword = L"pw";
    settings.ApplyProxyCredentials(nullptr);

    CConnectionProxy_HTTP http(1);
    http.SetProxyAddress(L"p", 1);
    settings.ApplyProxyCredentials(&http);
    EXPECT_FALSE(http.IsLoginRequired());
    settings.HTTPRequireLogin = 1;
    settings.ApplyProxyCredentials(&http);
    EXPECT_TRUE(http.IsLoginRequired());
    EXPECT_EQ(http.GetUserName(), L"carol");

    CConnectionProxy_SOCKS4 socks(1);
    settings.ApplyProxyCredentials(&socks);
    EXPECT_EQ(socks.GetStatus(), ProxyStatusNotConnected);
}
}
