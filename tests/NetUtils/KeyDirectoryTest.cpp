// The key directory: its serialised form and key files (golden bytes from the
// format's tables), lookups with their log lines, replacement of keys and the
// canonical host names.

#include "NetUtils/KeyDirectory.h"
#include "foundation/BitBucket.h"
#include "tests/support/Bytes.h"
#include "tests/support/FakeNameResolver.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::ByteVector;

namespace
{
const KeyDescriptor kOrdoEnhancedPublic{ServiceOrdo, CKeyDirectory::kPublicKey, CKeyDirectory::kEnhanced, 0};

std::string Word(uint32_t v)
{
    return testsupport::Bytes({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)});
}

std::string Sized(const std::string& bytes)
{
    return Word(static_cast<uint32_t>(bytes.size())) + bytes;
}

// A record body: hosts as sized byte strings, the descriptor, the key.
std::string Record(const std::vector<std::string>& hosts, uint32_t service, uint32_t kind, uint32_t strength,
                   const std::string& key, const std::string& flag = "")
{
    std::string body = Word(static_cast<uint32_t>(hosts.size()));
    for (const std::string& host : hosts)
        body += Sized(host);
    return Sized(body + Word(service) + Word(kind) + Word(strength) + flag + Sized(key));
}

std::string Directory(uint8_t version, const std::vector<std::string>& records)
{
    std::string bytes = Sized("KxKeyFile") + std::string(1, char(version)) + Word(static_cast<uint32_t>(records.size()));
    for (const std::string& record : records)
        bytes += record;
    return bytes;
}

std::string Written(const CKeyDirectory& directory)
{
    kx::CBitBucket bucket;
    EXPECT_TRUE(directory.Write(bucket));
    return std::string(bucket.GetBytes().begin(), bucket.GetBytes().end());
}

kx::CBitBucket Bucket(const std::string& bytes)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    return kx::CBitBucket(p, p + bytes.size());
}

struct Lookup
{
    bool found;
    std::vector<uint8_t> key;
    std::wstring message;
};

Lookup Find(CKeyDirectory& directory, const std::wstring& host, uint32_t service, uint32_t strength = 1,
            uint32_t kind = 1)
{
    const uint8_t* key = reinterpret_cast<const uint8_t*>(1);
    uint32_t length = 99;
    Lookup lookup;
    lookup.found = directory.FindKey(host, kind, service, strength, key, length, lookup.message);
    if (key)
        lookup.key.assign(key, key + length);
    else
        EXPECT_EQ(length, 0u);
    return lookup;
}
}

TEST(KeyDirectory, WritesAndReadsTheTabledForm)
{
    testsupport::FakeNameResolver resolver;
    CKeyDirectory directory(resolver);
    directory.AddKey({L"srv1"}, false, kOrdoEnhancedPublic, ByteVector({1, 2, 3}));
    const std::string golden = Directory(1, {Record({"srv1"}, 2, 1, 1, testsupport::Bytes({1, 2, 3}))});
    EXPECT_EQ(Written(directory), golden);

    CKeyDirectory read(resolver);
    kx::CBitBucket bucket = Bucket(golden);
    ASSERT_TRUE(read.Read(bucket, false));
    EXPECT_TRUE(resolver.asked.empty());
    const Lookup lookup = Find(read, L"srv1", ServiceOrdo);
    EXPECT_TRUE(lookup.found);
    EXPECT_EQ(lookup.key, ByteVector({1, 2, 3}));
    EXPECT_EQ(lookup.message, L"Enhanced public key for ORDO on srv1 was used.");
}

// Version 2 carries the flags; one host outside the ANSI code page makes the
// whole directory version 3 with UTF-16 strings.
TEST(KeyDirectory, VersionFollowsFlagsAndHostNames)
{
    testsupport::FakeNameResolver resolver;
    CKeyDirectory flagged(resolver);
    flagged.AddKey({L"a"}, false, {ServiceChat, 1, 0, 1}, ByteVector({9}));
    flagged.AddKey({L"b"}, false, {ServiceChat, 1, 1, 0}, ByteVector({8}));
    EXPECT_EQ(Written(flagged), Directory(2, {Record({"a"}, 3, 1, 0, testsupport::Bytes({9}), Word(1)),
                                              Record({"b"}, 3, 1, 1, testsupport::Bytes({8}), Word(0))}));

    CKeyDirectory wide(resolver);
    wide.AddKey({L"x\u4e2d", L"plain"}, false, {ServiceAny, 0, 0, 0}, ByteVector({7}));
    EXPECT_FALSE(wide.AllHostsAnsi());
    const std::string utf16 =
        Directory(3, {Record({testsupport::Bytes({'p', 0, 'l', 0, 'a', 0, 'i', 0, 'n', 0}), testsupport::Bytes({'x', 0, 0x2d, 0x4e})}, 0, 0,
                             0, testsupport::Bytes({7}), Word(0))});
    EXPECT_EQ(Written(wide), utf16);
    CKeyDirectory read(resolver);
    kx::CBitBucket bucket = Bucket(utf16);
    ASSERT_TRUE(read.Read(bucket, false));
    EXPECT_TRUE(Find(read, L"x\u4e2d", ServiceOrdo, 0, 0).found);
}

TEST(KeyDirectory, ReadingDropsOutOfRangeRecordsAndReportsUnreadableOnes)
{
    testsupport::FakeNameResolver resolver;
    struct Case
    {
        const char* what;
        std::string bytes;
        bool whole;
        size_t records;
    };
    const std::string good = Record({"srv1"}, 2, 1, 1, testsupport::Bytes({1}));
    const Case cases[] = {
        {"service kind 7 is dropped", Directory(1, {Record({"a"}, 7, 1, 1, "k"), good}), true, 1},
        {"strength 2 is dropped", Directory(1, {Record({"a"}, 2, 1, 2, "k"), good}), true, 1},
        {"upgrade keys are not read", Directory(1, {Record({"a"}, 6, 1, 1, "k"), good}), true, 1},
        {"flag 2 is dropped",
         Directory(2, {Record({"a"}, 2, 1, 1, "k", Word(2)), Record({"srv1"}, 2, 1, 1, testsupport::Bytes({1}), Word(1))}), true,
         1},
        {"a record without hosts is dropped", Directory(1, {Record({}, 2, 1, 1, "k"), good}), true, 1},
        {"a missing host string drops the record", Directory(1, {Sized(Word(2) + Sized("a")), good}), true, 1},
        {"a key that is cut short fails, the rest still reads",
         Directory(1, {Sized(Word(1) + Sized("a") + Word(2) + Word(1) + Word(1) + Word(9) + "k"), good}), false, 1},
        {"a record body that is cut short stops the reading", Directory(1, {good, Word(200) + "xx"}), false, 1},
        {"a wrong tag adds nothing", Sized("KxKeyFilx") + std::string(1, '\x01') + Word(1) + good, false, 0},
        {"version 4 adds nothing", Directory(4, {good}), false, 0},
        {"no count adds nothing", Sized("KxKeyFile") + "\x01", false, 0},
        {"a record count beyond the records", Directory(1, {good}).replace(14, 4, Word(0x7FFFFFFF)), false, 1},
    };
    for (const Case& c : cases)
    {
        CKeyDirectory directory(resolver);
        kx::CBitBucket bucket = Bucket(c.bytes);
        EXPECT_EQ(directory.Read(bucket, false), c.whole) << c.what;
        EXPECT_EQ(directory.GetRecords().size(), c.records) << c.what;
    }
}

TEST(KeyDirectory, LoadsKeyFiles)
{
    testsupport::FakeNameResolver resolver;
    testsupport::TempDir dir;
    const std::string directory = Directory(1, {Record({"srv1"}, 2, 1, 1, testsupport::Bytes({5, 6}))});
    testsupport::WriteFileBytes(dir / "server.KXK", Sized(directory));
    testsupport::WriteFileBytes(dir / "cut.KXK", Sized(directory).substr(0, 20));
    testsupport::WriteFileBytes(dir / "empty.KXK", "");
    testsupport::WriteFileBytes(dir / "bigger.KXK", Word(1000) + directory);

    CKeyDirectory keys(resolver);
    EXPECT_TRUE(keys.LoadFile((dir / "server.KXK").wstring(), false));
    EXPECT_EQ(Find(keys, L"srv1", ServiceOrdo).key, ByteVector({5, 6}));
    for (const char* name : {"cut.KXK", "empty.KXK", "bigger.KXK", "missing.KXK"})
    {
        CKeyDirectory other(resolver);
        EXPECT_FALSE(other.LoadFile((dir / name).wstring(), false)) << name;
        EXPECT_TRUE(other.GetRecords().empty()) << name;
    }
}

TEST(KeyDirectory, LookupRulesAndTheirLogLines)
{
    testsupport::FakeNameResolver resolver;
    CKeyDirectory directory(resolver);
    directory.AddKey({}, false, {ServiceAny, 1, 1, 0}, ByteVector({0xDE}));
    directory.AddKey({L"srv1"}, false, {ServiceAny, 1, 0, 0}, ByteVector({0x0A}));
    directory.AddKey({L"srv2"}, false, {ServiceChat, 1, 1, 0}, ByteVector({0x0C}));

    struct Case
    {
        std::wstring host;
        uint32_t service;
        uint32_t strength;
        std::vector<uint8_t> key;
        std::wstring message;
    };
    const Case cases[] = {
        {L"srv1", ServiceOrdo, 0, {0x0A}, L"A public key for ORDO on srv1 was used."},
        {L"srv1 extra", ServiceOrdo, 0, {0x0A}, L"A public key for ORDO on srv1 extra was used."},
        {L"SRV1", ServiceChat, 0, {0x0A}, L"A public key for Chat on SRV1 was used."},
        {L"srv2", ServiceAny, 1, {0x0C}, L"Enhanced public key for Any Service on srv2 was used."},
        {L"srv2", ServiceOrdo, 1, {0xDE},
         L"Enhanced public key for ORDO on srv2 was not found; a default was used instead."},
        {L"elsewhere", ServiceVentrik, 1, {0xDE},
         L"Enhanced public key for Ventrik on elsewhere was not found; a default was used instead."},
        {L"elsewhere", ServiceOrdo, 0, {}, L"A public key for ORDO on elsewhere was not found and there was no default."},
        {L"srv1", 9, 2, {}, L"Unknown public key for Unknown on srv1 was not found and there was no default."},
    };
    for (const Case& c : cases)
    {
        const Lookup lookup = Find(directory, c.host, c.service, c.strength);
        EXPECT_EQ(lookup.found, !c.key.empty()) << lookup.message;
        EXPECT_EQ(lookup.key, c.key) << lookup.message;
        EXPECT_EQ(lookup.message, c.message);
    }
    EXPECT_FALSE(Find(directory, L"srv1", ServiceOrdo, 0, 0).found);
}

// A later key replaces an earlier one for the same host, kind and strength
// and an overlapping service; a record left without hosts is gone.
TEST(KeyDirectory, LaterKeysReplaceEarlierOnes)
{
    testsupport::FakeNameResolver resolver;
    CKeyDirectory directory(resolver);
    directory.AddKey({L"srv1"}, false, kOrdoEnhancedPublic, ByteVector({1}));
    directory.AddKey({L"srv2", L"srv3"}, false, kOrdoEnhancedPublic, ByteVector({2}));
    directory.AddKey({L"srv1", L"srv2", L"srv1"}, false, {ServiceAny, 1, 1, 0}, ByteVector({3}));
    EXPECT_EQ(Find(directory, L"srv1", ServiceOrdo).key, ByteVector({3}));
    EXPECT_EQ(Find(directory, L"srv2", ServiceOrdo).key, ByteVector({3}));
    EXPECT_EQ(Find(directory, L"srv3", ServiceOrdo).key, ByteVector({2}));
    const auto records = directory.GetRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(directory.GetHosts(*records[0]), (std::vector<std::wstring>{L"srv3"}));
    EXPECT_EQ(directory.GetHosts(*records[1]), (std::vector<std::wstring>{L"srv1", L"srv2"}));
    EXPECT_EQ(records[1]->hostCount, 2u);
    EXPECT_EQ(Written(directory), Directory(1, {Record({"srv3"}, 2, 1, 1, testsupport::Bytes({2})),
                                                Record({"srv1", "srv2"}, 0, 1, 1, testsupport::Bytes({3}))}));

    // Other kinds and strengths live beside it.
    directory.AddKey({L"srv1"}, false, {ServiceOrdo, 1, 0, 0}, ByteVector({4}));
    EXPECT_EQ(Find(directory, L"srv1", ServiceOrdo, 1).key, ByteVector({3}));
    EXPECT_EQ(Find(directory, L"srv1", ServiceOrdo, 0).key, ByteVector({4}));

    CKeyDirectory copy(directory);
    directory.Clear();
    EXPECT_TRUE(directory.GetRecords().empty());
    EXPECT_EQ(copy.GetRecords().size(), 3u);
    EXPECT_EQ(Find(copy, L"srv3", ServiceOrdo).key, ByteVector({2}));
    swap(directory, copy);
    EXPECT_TRUE(copy.GetRecords().empty());
    EXPECT_EQ(Find(directory, L"srv2", ServiceOrdo).key, ByteVector({3}));
}

TEST(KeyDirectory, CanonicalHostNames)
{
    testsupport::FakeNameResolver resolver;
    resolver.hosts["Trade1"] = {"10.0.0.1"};
    resolver.namesOfAddresses["10.0.0.1"] = "Trade1.Example.COM";
    resolver.namesOfAddresses["10.0.0.2"] = "trade2.example.com";
    resolver.officialNames["alias"] = "real.example.com";
    resolver.hosts["noreverse"] = {"10.0.0.9"};
    CKeyDirectory directory(resolver);
    struct Case
    {
        std::wstring host;
        std::wstring canonical;
    };
    for (const Case& c : {Case{L"Trade1", L"trade1.example.com"}, Case{L"10.0.0.2", L"trade2.example.com"},
                          Case{L"alias", L"real.example.com"}, Case{L"NoReverse", L"noreverse"},
                          Case{L"Unknown.Host", L"unknown.host"}, Case{L"*default*", L"*default*"}})
        EXPECT_EQ(directory.CanonicalHost(c.host), c.canonical) << c.host;

    // The last name is kept: asking again resolves nothing.
    resolver.asked.clear();
    EXPECT_EQ(directory.CanonicalHost(L"*default*"), L"*default*");
    EXPECT_EQ(directory.CanonicalHost(L"Trade1"), L"trade1.example.com");
    EXPECT_EQ(directory.CanonicalHost(L"Trade1"), L"trade1.example.com");
    EXPECT_EQ(resolver.asked, (std::vector<std::string>{"Trade1", "reverse 10.0.0.1"}));

    // Keys read with canonicalisation are found under any name of the host.
    const std::string file = Directory(1, {Record({"10.0.0.1"}, 2, 1, 1, testsupport::Bytes({1}))});
    kx::CBitBucket bucket = Bucket(file);
    ASSERT_TRUE(directory.Read(bucket, true));
    EXPECT_TRUE(Find(directory, L"Trade1", ServiceOrdo).found);
    EXPECT_EQ(directory.GetHosts(*directory.GetRecords()[0]), (std::vector<std::wstring>{L"trade1.example.com"}));
}
