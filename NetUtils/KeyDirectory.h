#pragma once
// An account's directory of server keys: key records (descriptor and key
// blob), each mapped on one or more host names, and the reserved host
// "*default*" for hosts without keys of their own. The key exchange asks it
// for the server's public key for a host, service and strength; it is filled
// from key files the user loads and stored with the account.
//
// Serialised form (a key file holds it as one sized record): a 9-byte tag
// "KxKeyFile", a version byte (1, 2 or 3), a record count and the records,
// each a sized body: its hosts, service kind, key kind, strength, a flag
// (versions 2 and 3) and the key blob. Strings are ANSI in versions 1 and 2,
// UTF-16 in version 3.
//
// The directory has no lock: a lookup changes its cache of the last
// canonical host name. Host names are made canonical by blocking forward and
// reverse name resolution.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kx
{
class CBitBucket;
}
namespace platform
{
class INameResolver;
}

enum ServiceKind : uint32_t
{
    ServiceAny = 0,
    ServiceAuthenticator = 1,
    ServiceOrdo = 2,
    ServiceChat = 3,
    ServiceVentrik = 4,
    ServiceUpgrade = 6,
};

struct KeyDescriptor
{
    uint32_t serviceKind = ServiceAny;
    uint32_t keyKind = 0;  // 0 private, 1 public
    uint32_t strength = 0; // 0 weak (base provider), 1 enhanced
    uint32_t flag = 0;     // kept and written back; lookups ignore it
};

// The key bytes are wiped when the record goes.
struct KeyRecord
{
    KeyRecord() = default;
    KeyRecord(const KeyRecord&) = default;
    KeyRecord& operator=(const KeyRecord&) = default;
    ~KeyRecord();

    KeyDescriptor descriptor;
    std::vector<uint8_t> key;
    uint32_t hostCount = 0;
};

// Display names: "Any Service", "Authenticator", "ORDO", "Chat", "Ventrik",
// "Upgrade" or "Unknown"; "private", "public" or "unknown"; "Weak",
// "Enhanced" or "Unknown".
std::wstring GetServiceKindName(uint32_t serviceKind);
std::wstring GetKeyKindName(uint32_t keyKind);
std::wstring GetStrengthName(uint32_t strength);

class CKeyDirectory
{
public:
    static constexpr uint32_t kPrivateKey = 0;
    static constexpr uint32_t kPublicKey = 1;
    static constexpr uint32_t kWeak = 0;
    static constexpr uint32_t kEnhanced = 1;
    static constexpr const wchar_t* kDefaultHost = L"*default*";

    // Name resolution through the system's resolver unless another is given.
    CKeyDirectory();
    explicit CKeyDirectory(platform::INameResolver& resolver);
    // The same records and hosts (hosts as they are, not made canonical again).
    CKeyDirectory(const CKeyDirectory& other);
    CKeyDirectory& operator=(const CKeyDirectory& other);
    ~CKeyDirectory();
    void swap(CKeyDirectory& other) noexcept;

    void Clear();

    // The service kind the key exchange asks for on a connection type: 1
    // ORDO, 8 Chat, 64 Authenticator, 352 Ventrik, any other Any Service.
    static uint32_t ServiceKindOfConnectionType(int32_t connectionType);

    // One new record for the hosts (made canonical when asked, sorted, each
    // once; none means "*default*"). For each host an entry of the same key
    // kind and strength with an overlapping service moves to the new record;
    // a record left without hosts goes.
    void AddKey(const std::vector<std::wstring>& hosts, bool canonicalise, const KeyDescriptor& descriptor,
                const std::vector<uint8_t>& key);

    // The first key of the host's entries (the host made canonical, cut at
    // its first blank) with the key kind and strength and a service kind that
    // equals the one asked for or either is 0; else the "*default*" host's.
    // message: one line for the connection log. False, with a null key of
    // length 0, when neither has one.
    bool FindKey(const std::wstring& host, uint32_t keyKind, uint32_t serviceKind, uint32_t strength,
                 const uint8_t*& key, uint32_t& length, std::wstring& message);

    // The canonical form of a host name (cached for the last name asked).
    std::wstring CanonicalHost(const std::wstring& host);

    // The serialised directory; false at the first part that cannot be written.
    bool Write(kx::CBitBucket& bucket) const;
    // Adds the keys of a serialised directory. False, adding nothing, without
    // a readable tag, version (1 to 3) and count; records with values out of
    // range are dropped silently; a record that cannot be read makes the
    // result false while the others are still read; a body that ends makes
    // it false and stops.
    bool Read(kx::CBitBucket& bucket, bool canonicalise);
    // Reads a key file (a sized directory); false when it cannot be opened or
    // read or holds no valid directory.
    bool LoadFile(const std::wstring& path, bool canonicalise);

    // Whether every host converts to the ANSI code page without loss.
    bool AllHostsAnsi() const;

    // The records in the order they were added, and a record's hosts in the
    // order they were added.
    std::vector<const KeyRecord*> GetRecords() const;
    std::vector<std::wstring> GetHosts(const KeyRecord& record) const;

private:
    using HostMap = std::multimap<std::wstring, KeyRecord*>;

    static bool Matches(const KeyDescriptor& entry, uint32_t keyKind, uint32_t serviceKind, uint32_t strength);
    const KeyRecord* FindEntry(const std::wstring& host, uint32_t keyKind, uint32_t serviceKind,
                               uint32_t strength) const;
    void RemoveReverseEntry(KeyRecord* record, const std::wstring& host);
    void CopyFrom(const CKeyDirectory& other);

    platform::INameResolver* m_resolver;
    std::list<std::unique_ptr<KeyRecord>> m_records;
    HostMap m_hosts;
    std::multimap<KeyRecord*, std::wstring> m_hostsOfRecord;
    std::wstring m_lastHost;
    std::wstring m_lastCanonical;
    bool m_hasLast = false;
};

inline void swap(CKeyDirectory& a, CKeyDirectory& b) noexcept
{
    a.swap(b);
}
