#include "NetUtils/ConnectionSettings.h"
#include "foundation/BitBucket.h"
#include "session/AccountLoginDetails.h"
#include "session/AccountServerAddress.h"
#include "tests/support/Bytes.h"
#include "tests/support/FakeNameResolver.h"

#include <gtest/gtest.h>

#include <algorithm>

// The file's own names, apart from those of the other tests built in one batch with it.
namespace accountdetailstest
{
using testsupport::AsciiUtf16LE;
using testsupport::Bytes;

namespace
{
kx::CBitBucket BucketOf(const std::string& bytes)
{
    const auto* first = reinterpret_cast<const uint8_t*>(bytes.data());
    return kx::CBitBucket(first, first + bytes.size());
}

std::string BytesOf(const kx::CBitBucket& bucket)
{
    return std::string(bucket.GetBytes().begin(), bucket.GetBytes().end());
}

// A 32-bit little-endian word.
std::string Word(uint32_t value)
{
    return Bytes({int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF), int(value >> 24)});
}

// A stored string: its UTF-16 byte count, then the bytes.
std::string Text(const std::string& ascii)
{
    return Word(static_cast<uint32_t>(ascii.size() * 2)) + AsciiUtf16LE(ascii);
}

CAccountLoginDetails::KeyTextSource Machine(const std::wstring& key)
{
    return [key](std::wstring& text) {
        text = key;
        return true;
    };
}

const CAccountLoginDetails::KeyTextSource kNoMachineKey = [](std::wstring&) { return false; };

CPasswordHash HashOf(const std::wstring& password)
{
    CPasswordHash hash;
    EXPECT_TRUE(hash.Compute(password));
    return hash;
}

const CPasswordHashSet::CEntry* First(const std::set<CPasswordHashSet::CEntry>& entries)
{
    return entries.empty() ? nullptr : &*entries.begin();
}
}

TEST(AccountServerAddress, StreamFormAndItsOlderVersions)
{
    CAccountServerAddress address(kConnectionTypeTradingServer);
    address.host = L"ab";
    address.port = 1234;
    address.transportMode = 2;
    kx::CBitBucket bucket;
    ASSERT_TRUE(address.Write(bucket));
    const std::string v3 = Bytes({3}) + Word(1) + Text("ab") + Word(1234) + Word(240) + Word(30) + Text("") +
                           Bytes({1}) + Word(2);
    EXPECT_EQ(BytesOf(bucket), v3);

    CAccountServerAddress read(kConnectionTypeChat);
    ASSERT_TRUE(read.Read(bucket));
    EXPECT_EQ(read.connectionType, 1);
    EXPECT_EQ(read.host, L"ab");
    EXPECT_EQ(read.port, 1234);
    EXPECT_EQ(read.transportMode, 2);
    EXPECT_EQ(read.useSystemTcpProvider, 1);

    // Version 1 has neither flag nor mode, version 2 no mode.
    const std::string common = Word(8) + Text("h") + Word(0) + Word(60) + Word(5) + Text("t");
    CAccountServerAddress one(kConnectionTypeTradingServer);
    one.transportMode = 1;
    auto v1 = BucketOf(Bytes({1}) + common);
    ASSERT_TRUE(one.Read(v1));
    EXPECT_EQ(one.connectionType, 8);
    EXPECT_EQ(one.firstInterval, 60);
    EXPECT_EQ(one.reconnectInterval, 5);
    EXPECT_EQ(one.text, L"t");
    EXPECT_EQ(one.useSystemTcpProvider, 1);
    EXPECT_EQ(one.transportMode, 1);
    auto v2 = BucketOf(Bytes({2}) + common + Bytes({7}));
    CAccountServerAddress two(kConnectionTypeTradingServer);
    two.useSystemTcpProvider = 0;
    ASSERT_TRUE(two.Read(v2));
    EXPECT_EQ(two.useSystemTcpProvider, 1);

    // Refusals: version 0, a transport mode above 2 (as unsigned), a cut stream.
    for (const std::string& bad :
         {Bytes({0}) + common, Bytes({3}) + common + Bytes({0}) + Word(3),
          Bytes({3}) + common + Bytes({0}) + Word(0xFFFFFFFF), Bytes({3}) + Word(8) + Text("h") + Bytes({0, 0})})
    {
        CAccountServerAddress failed(kConnectionTypeTradingServer);
        auto in = BucketOf(bad);
        EXPECT_FALSE(failed.Read(in));
    }
    // What was read before the failure stays.
    CAccountServerAddress half(kConnectionTypeTradingServer);
    auto cut = BucketOf(Bytes({3}) + Word(8) + Text("h") + Bytes({0, 0}));
    EXPECT_FALSE(half.Read(cut));
    EXPECT_EQ(half.connectionType, 8);
    EXPECT_EQ(half.host, L"h");
}

TEST(AccountServerAddress, FillsAndReadsBackTheConnectionSettings)
{
    CConnectionSettings settings(L"A", nullptr);
    settings.AddTradingServerEntries();
    CAccountServerAddress address(kConnectionTypeTradingServer);
    address.host = L"srv";
    address.transportMode = 2;
    address.useSystemTcpProvider = 0;
    ASSERT_TRUE(address.ApplyTo(settings));
    EXPECT_EQ(settings.UseSSL, 1);
    EXPECT_EQ(settings.PreviousServer, L"srv");
    EXPECT_EQ(settings.UseMicrosoftTcpProvider, 0);
    // Port 0 leaves the built-in port.
    EXPECT_EQ(settings.FindServerEntry(1, 2)->GetPort(), 10997);
    address.port = 4000;
    ASSERT_TRUE(address.ApplyTo(settings));
    EXPECT_EQ(settings.FindServerEntry(1, 2)->GetPort(), 4000);

    // Without the service's entry: TLS is set all the same, nothing else.
    CAccountServerAddress chat(kConnectionTypeChat);
    chat.transportMode = 1;
    settings.UseSSL = 0;
    EXPECT_FALSE(chat.ApplyTo(settings));
    EXPECT_EQ(settings.UseSSL, 1);
    chat.TakeFrom(settings);
    EXPECT_EQ(chat.host, L"");

    settings.UseProxyServer = 1;
    CAccountServerAddress back(kConnectionTypeTradingServer);
    back.TakeFrom(settings);
    EXPECT_EQ(back.host, L"srv");
    EXPECT_EQ(back.port, 4000);
    EXPECT_EQ(back.transportMode, 2);
    EXPECT_EQ(back.useSystemTcpProvider, 0);
}

TEST(AccountServerAddress, SameServerAndSameHost)
{
    testsupport::FakeNameResolver resolver;
    resolver.namesOfAddresses["10.0.0.5"] = "srv.corp";
    resolver.officialNames["srv"] = "SRV.corp";
    resolver.officialNames["alias"] = "other.corp";
    const auto address = [](const wchar_t* host, int32_t port) {
        CAccountServerAddress a(kConnectionTypeTradingServer);
        a.host = host;
        a.port = port;
        return a;
    };
    // Letter case alone: no lookup at all.
    EXPECT_TRUE(address(L"Srv.Corp", 0).IsSameHost(address(L"srv.corp", 0), resolver));
    EXPECT_TRUE(resolver.asked.empty());
    // A dotted address by reverse lookup, the other name by forward lookup.
    EXPECT_TRUE(address(L"10.0.0.5", 0).IsSameHost(address(L"srv", 0), resolver));
    EXPECT_EQ(resolver.asked, (std::vector<std::string>{"reverse 10.0.0.5", "official srv"}));
    EXPECT_FALSE(address(L"10.0.0.5", 0).IsSameHost(address(L"alias", 0), resolver));
    EXPECT_FALSE(address(L"10.0.0.6", 0).IsSameHost(address(L"srv", 0), resolver));
    EXPECT_FALSE(address(L"srv", 0).IsSameHost(address(L"unknown", 0), resolver));

    EXPECT_TRUE(address(L"srv", 0).IsSameServer(address(L"SRV", 11997), resolver));
    EXPECT_TRUE(address(L"srv", 11997).IsSameServer(address(L"srv", 11997), resolver));
    EXPECT_FALSE(address(L"srv", 11997).IsSameServer(address(L"srv", 11998), resolver));
    CAccountServerAddress tls = address(L"srv", 0);
    tls.transportMode = 1;
    EXPECT_FALSE(tls.IsSameServer(address(L"srv", 0), resolver));
    CAccountServerAddress flag = address(L"srv", 0);
    flag.useSystemTcpProvider = 0;
    EXPECT_FALSE(flag.IsSameServer(address(L"srv", 0), resolver));
    CAccountServerAddress chat(kConnectionTypeChat);
    chat.host = L"srv";
    EXPECT_FALSE(chat.IsSameServer(address(L"srv", 0), resolver));
}

namespace
{
CAccountLoginDetails RememberingDetails()
{
    CAccountLoginDetails details;
    details.SetFlags(0xF);
    details.RememberedLogins().Remember(L"alice", HashOf(L"pw"));
    auto& proxy = details.Proxy();
    proxy.ProxyType = 1;
    proxy.HTTPProxyAddress = L"proxy.corp";
    proxy.HTTPProxyPort = 3128;
    proxy.HTTPRequireLogin = true;
    proxy.HTTPProxyUsername = L"carol";
    proxy.HTTPProxyPassword = L"pr0xy-secret";
    proxy.SOCKS4ProxyAddress = L"socks.corp";
    proxy.SOCKS4ProxyPort = 1081;
    proxy.SOCKS4DNSLookupOnServer = true;
    proxy.UseWpad = false;
    proxy.PacScriptUrl = L"http://cfg/proxy.pac";
    return details;
}
}

TEST(AccountLoginDetails, NewRecordTakesTheDefaults)
{
    const CAccountLoginDetails details;
    EXPECT_EQ(details.GetFlags(), 8u);
    EXPECT_TRUE(details.IsPasswordRememberingAllowed());
    EXPECT_FALSE(details.HasOwnProxySettings());
    EXPECT_FALSE(details.HasRememberedLogin());
    EXPECT_EQ(details.Proxy().HTTPProxyPort, 80);
    EXPECT_EQ(details.Proxy().SOCKS4ProxyPort, 1080);
    EXPECT_TRUE(details.Proxy().UseWpad);
    EXPECT_EQ(details.Proxy().ProxyType, 0);
}

TEST(AccountLoginDetails, SecretsRoundTripSealedAndStayOnTheirMachine)
{
    const CAccountLoginDetails details = RememberingDetails();
    kx::CBitBucket bucket;
    ASSERT_TRUE(details.Write(bucket, 0xE, Machine(L"machine-A")));
    const std::string bytes = BytesOf(bucket);
    // Neither secret is in the clear.
    EXPECT_EQ(bytes.find(AsciiUtf16LE("pr0xy-secret")), std::string::npos);
    const std::vector<uint8_t> hash = HashOf(L"pw").GetBytes();
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), hash.begin(), hash.end()), bytes.end());
    // Each write seals afresh.
    kx::CBitBucket again;
    ASSERT_TRUE(details.Write(again, 0xE, Machine(L"machine-A")));
    EXPECT_EQ(again.GetSize(), bucket.GetSize());
    EXPECT_NE(BytesOf(again), bytes);

    CAccountLoginDetails read;
    ASSERT_TRUE(read.Read(bucket, Machine(L"machine-A")));
    EXPECT_EQ(read.GetFlags(), 0xFu);
    EXPECT_TRUE(read.HasRememberedPassword());
    const auto entries = read.RememberedLogins().GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(First(entries)->userName, L"alice");
    EXPECT_EQ(First(entries)->hash, HashOf(L"pw"));
    const auto& proxy = read.Proxy();
    EXPECT_EQ(proxy.ProxyType, 1);
    EXPECT_EQ(proxy.HTTPProxyAddress, L"proxy.corp");
    EXPECT_EQ(proxy.HTTPProxyPort, 3128);
    EXPECT_TRUE(proxy.HTTPRequireLogin);
    EXPECT_EQ(proxy.HTTPProxyUsername, L"carol");
    EXPECT_EQ(proxy.HTTPProxyPassword, L"pr0xy-secret");
    EXPECT_EQ(proxy.SOCKS4ProxyAddress, L"socks.corp");
    EXPECT_EQ(proxy.SOCKS4ProxyPort, 1081);
    EXPECT_TRUE(proxy.SOCKS4DNSLookupOnServer);
    EXPECT_FALSE(proxy.UseWpad);
    EXPECT_EQ(proxy.PacScriptUrl, L"http://cfg/proxy.pac");

    // On another machine (or with no key text) the secrets are not there;
    // everything else is.
    for (const auto& other : {Machine(L"machine-B"), kNoMachineKey})
    {
        bucket.SetReadPosition(0);
        CAccountLoginDetails elsewhere;
        ASSERT_TRUE(elsewhere.Read(bucket, other));
        EXPECT_EQ(elsewhere.GetFlags(), 0xDu);
        EXPECT_TRUE(elsewhere.HasRememberedLogin());
        EXPECT_FALSE(elsewhere.HasRememberedPassword());
        EXPECT_TRUE(First(elsewhere.RememberedLogins().GetEntries())->hash.IsEmpty());
        EXPECT_EQ(elsewhere.Proxy().HTTPProxyPassword, L"");
        EXPECT_EQ(elsewhere.Proxy().HTTPProxyUsername, L"carol");
        EXPECT_EQ(elsewhere.Proxy().PacScriptUrl, L"http://cfg/proxy.pac");
    }

}

TEST(AccountLoginDetails, ASecretThatCannotBeSealedFailsTheWrite)
{
    // Without a key text neither the remembered password nor the proxy
    // password can be sealed: the write fails (the caller keeps what it
    // stored before) instead of quietly storing the record without them.
    const CAccountLoginDetails details = RememberingDetails();
    struct Case
    {
        const char* what;
        uint32_t keepMask;
    };
    for (const Case& c : {Case{"password and proxy", 0xE}, Case{"password only", 0x6}, Case{"proxy only", 0xA}})
    {
        kx::CBitBucket bucket;
        EXPECT_FALSE(details.Write(bucket, c.keepMask, kNoMachineKey)) << c.what;
    }
    kx::CBitBucket proxyOnly;
    EXPECT_FALSE(details.WriteProxySettings(proxyOnly, kNoMachineKey));
    EXPECT_EQ(proxyOnly.GetSize(), 0u);

    // What holds no secret is written without a key text.
    kx::CBitBucket loginOnly;
    ASSERT_TRUE(details.Write(loginOnly, 0x2, kNoMachineKey));
    CAccountLoginDetails reread;
    ASSERT_TRUE(reread.Read(loginOnly, Machine(L"machine-A")));
    EXPECT_EQ(reread.GetFlags(), 0x9u);
    EXPECT_EQ(First(reread.RememberedLogins().GetEntries())->userName, L"alice");
    CAccountLoginDetails noProxyPassword = details;
    noProxyPassword.Proxy().HTTPProxyPassword.clear();
    kx::CBitBucket withoutPassword;
    EXPECT_TRUE(noProxyPassword.Write(withoutPassword, 0xA, kNoMachineKey));
}

TEST(AccountLoginDetails, ProxyPasswordFollowsTheLastFieldOfTheOlderForm)
{
    CAccountLoginDetails details = RememberingDetails();
    kx::CBitBucket bucket;
    ASSERT_TRUE(details.WriteProxySettings(bucket, Machine(L"m")));
    const std::string bytes = BytesOf(bucket);
    // Version 4: the version 3 fields with the password field empty, then the sealed password.
    const std::string older = Word(1) + Text("proxy.corp") + Word(3128) + Bytes({1}) + Text("carol") + Word(0) +
                              Text("socks.corp") + Word(1081) + Bytes({1}) + Bytes({0}) + Text("http://cfg/proxy.pac");
    ASSERT_GT(bytes.size(), 5 + older.size() + 4);
    EXPECT_EQ(bytes.substr(0, 1), Bytes({4}));
    EXPECT_EQ(bytes.substr(5, older.size()), older);
    const uint32_t sealedSize = static_cast<uint32_t>(bytes.size() - 5 - older.size() - 4);
    EXPECT_EQ(bytes.substr(5 + older.size(), 4), Word(sealedSize));
    // Salt, the password and its check value.
    EXPECT_EQ(sealedSize, 16u + 24u + 8u);
    // A reader of version 3 takes every field and leaves the password empty.
    std::string asThree = bytes;
    asThree[0] = 3;
    auto in = BucketOf(asThree);
    CAccountLoginDetails three;
    ASSERT_TRUE(three.ReadProxySettings(in, kNoMachineKey));
    EXPECT_EQ(three.Proxy().HTTPProxyPassword, L"");
    EXPECT_EQ(three.Proxy().PacScriptUrl, L"http://cfg/proxy.pac");
}

TEST(AccountLoginDetails, TheMaskDecidesWhatIsWritten)
{
    struct Case
    {
        uint32_t mask;
        bool remembers;
        uint32_t flags;
        bool userName;
        bool proxy;
    };
    const Case cases[] = {
        {0x0, true, 0x8, false, false}, {0x2, true, 0x9, true, false},  {0x4, true, 0xA, false, false},
        {0x8, true, 0xC, false, true},  {0xE, true, 0xF, true, true},
        // Login or password kept without a pair to keep: only the proxy flag stays.
        {0x6, false, 0x0, false, false}, {0xE, false, 0x4, false, true},
        // The allowance of an unauthenticated server is kept whatever the mask.
        {0x0, true, 0x18, false, false}, {0xE, false, 0x14, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << (c.remembers ? "" : " without a pair"));
        CAccountLoginDetails details = RememberingDetails();
        if (c.flags & CAccountLoginDetails::kUnauthenticatedServerAllowed)
            details.SetFlags(details.GetFlags() | CAccountLoginDetails::kUnauthenticatedServerAllowed);
        if (!c.remembers)
            details.RememberedLogins() = CPasswordHashSet();
        kx::CBitBucket bucket;
        ASSERT_TRUE(details.Write(bucket, c.mask, Machine(L"m")));
        const std::string bytes = BytesOf(bucket);
        ASSERT_GE(bytes.size(), 5u);
        EXPECT_EQ(bytes.substr(0, 5), Bytes({3}) + Word(c.flags));
        EXPECT_EQ(bytes.find(AsciiUtf16LE("alice")) != std::string::npos, c.userName);
        EXPECT_EQ(bytes.find(AsciiUtf16LE("proxy.corp")) != std::string::npos, c.proxy);
        CAccountLoginDetails read;
        ASSERT_TRUE(read.Read(bucket, Machine(L"m")));
        EXPECT_EQ(read.GetFlags(), c.flags);
        EXPECT_EQ(bucket.GetRemaining(), 0u);
    }
}

TEST(AccountLoginDetails, OlderFormsOfTheRememberedPassword)
{
    // Version 1: the hash as it is.
    auto v1 = BucketOf(Bytes({1}) + Word(0xB) + Text("bob") + Word(3) + Bytes({1, 2, 3}));
    CAccountLoginDetails plain;
    ASSERT_TRUE(plain.Read(v1, kNoMachineKey));
    EXPECT_EQ(First(plain.RememberedLogins().GetEntries())->hash.GetBytes(), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(plain.HasRememberedPassword());

    // Version 2: encrypted with the machine's key text alone.
    const CPasswordHash hash = HashOf(L"pw");
    const std::vector<uint8_t> encrypted = hash.Encrypt(L"machine-A").GetBytes();
    const std::string v2 = Bytes({2}) + Word(0xB) + Text("bob") + Word(static_cast<uint32_t>(encrypted.size())) +
                           std::string(encrypted.begin(), encrypted.end());
    CAccountLoginDetails here;
    auto in = BucketOf(v2);
    ASSERT_TRUE(here.Read(in, Machine(L"machine-A")));
    EXPECT_EQ(First(here.RememberedLogins().GetEntries())->hash, hash);
    CAccountLoginDetails elsewhere;
    in = BucketOf(v2);
    ASSERT_TRUE(elsewhere.Read(in, Machine(L"machine-B")));
    EXPECT_NE(First(elsewhere.RememberedLogins().GetEntries())->hash, hash);
    // Without the machine's key text it loads without the password.
    in = BucketOf(v2);
    CAccountLoginDetails unopened;
    ASSERT_TRUE(unopened.Read(in, kNoMachineKey));
    EXPECT_EQ(unopened.GetFlags(), 0x9u);
    EXPECT_FALSE(unopened.HasRememberedPassword());
    EXPECT_EQ(First(unopened.RememberedLogins().GetEntries())->userName, L"bob");
}

TEST(AccountLoginDetails, ProxySettingsOfEveryVersion)
{
    const std::string fields = Word(2) + Text("h") + Word(8080) + Bytes({1}) + Text("u") + Text("plain") + Text("s") +
                               Word(1080) + Bytes({0});
    // Version 2: the fields follow directly, nothing after them.
    for (const uint8_t version : {1, 2})
    {
        CAccountLoginDetails details;
        details.Proxy().AutoHTTPRequireLogin = true;
        auto in = BucketOf(Bytes({version}) + fields);
        ASSERT_TRUE(details.ReadProxySettings(in, kNoMachineKey));
        EXPECT_EQ(details.Proxy().ProxyType, 2);
        EXPECT_EQ(details.Proxy().HTTPProxyPassword, L"plain");
        EXPECT_FALSE(details.Proxy().UseWpad);
        EXPECT_EQ(details.Proxy().PacScriptUrl, L"");
        EXPECT_FALSE(details.Proxy().AutoHTTPRequireLogin);
    }
    // Version 3: in an inner bucket, the password as plain text, then the script settings.
    const std::string inner = fields + Bytes({1}) + Text("http://p");
    auto v3 = BucketOf(Bytes({3}) + Word(static_cast<uint32_t>(inner.size())) + inner);
    CAccountLoginDetails three;
    ASSERT_TRUE(three.ReadProxySettings(v3, kNoMachineKey));
    EXPECT_EQ(three.Proxy().HTTPProxyPassword, L"plain");
    EXPECT_TRUE(three.Proxy().UseWpad);
    EXPECT_EQ(three.Proxy().PacScriptUrl, L"http://p");

    // A read that stops half way keeps what it read, with no proxy type.
    CAccountLoginDetails half;
    half.Proxy().ProxyType = 5;
    half.Proxy().PacScriptUrl = L"old";
    auto cut = BucketOf(Bytes({2}) + Word(2) + Text("h") + Word(8080));
    EXPECT_FALSE(half.ReadProxySettings(cut, kNoMachineKey));
    EXPECT_EQ(half.Proxy().ProxyType, 0);
    EXPECT_EQ(half.Proxy().HTTPProxyAddress, L"h");
    EXPECT_EQ(half.Proxy().PacScriptUrl, L"");
    // Versions 0 and beyond ours are refused.
    for (const uint8_t version : {0, 5})
    {
        auto in = BucketOf(Bytes({version}) + fields);
        EXPECT_FALSE(CAccountLoginDetails().ReadProxySettings(in, kNoMachineKey));
    }
}

TEST(AccountLoginDetails, AFailedReadChangesNothing)
{
    kx::CBitBucket good;
    ASSERT_TRUE(RememberingDetails().Write(good, 0xE, Machine(L"m")));
    const std::string bytes = BytesOf(good);
    // Every cut, and a sealed value too short to hold its salt and check.
    std::vector<std::string> bad;
    for (size_t size = 0; size < bytes.size(); size += 7)
        bad.push_back(bytes.substr(0, size));
    bad.push_back(Bytes({3}) + Word(0xB) + Text("bob") + Word(4) + Bytes({1, 2, 3, 4}));
    bad.push_back(Bytes({4}) + Word(0));
    for (const std::string& stream : bad)
    {
        CAccountLoginDetails details;
        details.SetFlags(0x9);
        details.RememberedLogins().Remember(L"kept", CPasswordHash());
        auto in = BucketOf(stream);
        EXPECT_FALSE(details.Read(in, Machine(L"m"))) << stream.size();
        EXPECT_EQ(details.GetFlags(), 0x9u);
        EXPECT_EQ(First(details.RememberedLogins().GetEntries())->userName, L"kept");
        EXPECT_EQ(details.Proxy().ProxyType, 0);
    }
}

TEST(AccountLoginDetails, FillsAndReadsBackTheConnectionSettings)
{
    struct Case
    {
        uint32_t flags;
        const wchar_t* login;
        bool loginData;
        int32_t proxyType;
    };
    const Case cases[] = {
        {0xF, L"alice", true, 1}, {0xB, L"alice", true, 0}, {0x7, L"alice", false, 1},
        {0x9, L"alice", false, 0}, {0x8, L"", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        CAccountLoginDetails details = RememberingDetails();
        details.SetFlags(c.flags);
        CConnectionSettings settings(L"A", nullptr);
        details.ApplyTo(settings);
        EXPECT_EQ(settings.PreviousLogin, c.login);
        EXPECT_EQ(settings.PreviousLoginData, c.loginData ? HashOf(L"pw").GetBytes() : std::vector<uint8_t>());
        EXPECT_EQ(settings.ProxyType, c.proxyType);
        EXPECT_EQ(settings.UseProxyServer, c.proxyType != 0 ? 1 : 0);
        EXPECT_EQ(settings.HTTPProxyPassword, c.proxyType ? L"pr0xy-secret" : L"");
        EXPECT_FALSE(settings.AllowUnauthenticatedServer);
    }
    {
        CAccountLoginDetails allowing = RememberingDetails();
        allowing.SetFlags(CAccountLoginDetails::kUnauthenticatedServerAllowed);
        CConnectionSettings settings(L"A", nullptr);
        allowing.ApplyTo(settings);
        EXPECT_TRUE(settings.AllowUnauthenticatedServer);
        settings.AllowUnauthenticatedServer = false;
        allowing.TakeFrom(settings);
        EXPECT_FALSE(allowing.IsUnauthenticatedServerAllowed());
        settings.AllowUnauthenticatedServer = true;
        allowing.TakeFrom(settings);
        EXPECT_TRUE(allowing.IsUnauthenticatedServerAllowed());
    }

    CConnectionSettings settings(L"A", nullptr);
    settings.PreviousLogin = L"dave";
    settings.PreviousLoginData = {9, 9};
    settings.ProxyType = 6;
    settings.UseWpad = false;
    settings.PacScriptUrl = L"http://cfg/p.pac";
    settings.AutoHTTPRequireLogin = 1;
    settings.AutoHTTPProxyPassword = L"auto";
    CAccountLoginDetails details = RememberingDetails();
    details.TakeFrom(settings);
    const auto entries = details.RememberedLogins().GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(First(entries)->userName, L"dave");
    EXPECT_EQ(First(entries)->hash.GetBytes(), (std::vector<uint8_t>{9, 9}));
    EXPECT_EQ(details.Proxy().ProxyType, 6);
    EXPECT_EQ(details.Proxy().PacScriptUrl, L"http://cfg/p.pac");
    EXPECT_TRUE(details.Proxy().AutoHTTPRequireLogin);
    EXPECT_EQ(details.Proxy().AutoHTTPProxyPassword, L"auto");
    EXPECT_EQ(details.Proxy().HTTPProxyPort, 80);
}

TEST(AccountLoginDetails, SameLogin)
{
    const auto details = [](uint32_t flags, const wchar_t* user) {
        CAccountLoginDetails d;
        d.SetFlags(flags);
        if (user)
            d.RememberedLogins().Remember(user, CPasswordHash());
        return d;
    };
    EXPECT_TRUE(details(0x8, nullptr).IsSameLogin(details(0x8, L"x")));
    EXPECT_FALSE(details(0x9, L"x").IsSameLogin(details(0x8, L"x")));
    EXPECT_TRUE(details(0x9, L"x").IsSameLogin(details(0xB, L"x")));
    EXPECT_FALSE(details(0x9, L"x").IsSameLogin(details(0x9, L"X")));
    EXPECT_FALSE(details(0x9, nullptr).HasRememberedLogin());
    EXPECT_FALSE(details(0x9, L"").HasRememberedLogin());
}
}
