#include "NetUtils/KeyDirectory.h"

#include "foundation/BitBucket.h"
#include "foundation/KeyDirectoryHostNames.h"
#include "foundation/StringConversions.h"
#include "platform/framework/Archive.h"
#include "platform/files/File.h"
#include "platform/network/NameResolver.h"
#include "platform/security/SecureWipe.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <exception>
#include <map>

namespace
{
const std::vector<uint8_t> kTag = {'K', 'x', 'K', 'e', 'y', 'F', 'i', 'l', 'e'};
constexpr uint8_t kFirstUtf16Version = 3;

void LowerAsciiLetters(std::wstring& text)
{
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
}
}

KeyRecord::~KeyRecord()
{
    platform::SecureWipe(key);
}

std::wstring GetServiceKindName(uint32_t serviceKind)
{
    switch (serviceKind)
    {
    case ServiceAny:
        return L"Any Service";
    case ServiceAuthenticator:
        return L"Authenticator";
    case ServiceOrdo:
        return L"ORDO";
    case ServiceChat:
        return L"Chat";
    case ServiceVentrik:
        return L"Ventrik";
    case ServiceUpgrade:
        return L"Upgrade";
    default:
        return L"Unknown";
    }
}

std::wstring GetKeyKindName(uint32_t keyKind)
{
    return keyKind == 0 ? L"private" : keyKind == 1 ? L"public" : L"unknown";
}

std::wstring GetStrengthName(uint32_t strength)
{
    return strength == 0 ? L"Weak" : strength == 1 ? L"Enhanced" : L"Unknown";
}

CKeyDirectory::CKeyDirectory() : m_resolver(&platform::SystemNameResolver()) {}

CKeyDirectory::CKeyDirectory(platform::INameResolver& resolver) : m_resolver(&resolver) {}

CKeyDirectory::CKeyDirectory(const CKeyDirectory& other) : m_resolver(other.m_resolver)
{
    CopyFrom(other);
}

CKeyDirectory& CKeyDirectory::operator=(const CKeyDirectory& other)
{
    if (this != &other)
    {
        CKeyDirectory copy(other);
        swap(copy);
    }
    return *this;
}

CKeyDirectory::~CKeyDirectory()
{
    Clear();
}

void CKeyDirectory::swap(CKeyDirectory& other) noexcept
{
    std::swap(m_resolver, other.m_resolver);
    m_records.swap(other.m_records);
    m_hosts.swap(other.m_hosts);
    m_hostsOfRecord.swap(other.m_hostsOfRecord);
    m_lastHost.swap(other.m_lastHost);
    m_lastCanonical.swap(other.m_lastCanonical);
    std::swap(m_hasLast, other.m_hasLast);
}

void CKeyDirectory::CopyFrom(const CKeyDirectory& other)
{
    std::map<const KeyRecord*, KeyRecord*> copies;
    for (const auto& record : other.m_records)
    {
        m_records.push_back(std::make_unique<KeyRecord>(*record));
        KeyRecord* copy = m_records.back().get();
        copies[record.get()] = copy;
        const auto [first, last] = other.m_hostsOfRecord.equal_range(record.get());
        for (auto it = first; it != last; ++it)
            m_hostsOfRecord.emplace(copy, it->second);
    }
    for (const auto& [host, record] : other.m_hosts)
        m_hosts.emplace(host, copies.at(record));
}

void CKeyDirectory::Clear()
{
    m_hosts.clear();
    m_hostsOfRecord.clear();
    m_records.clear();
}

uint32_t CKeyDirectory::ServiceKindOfConnectionType(int32_t connectionType)
{
    switch (connectionType)
    {
    case 1:
        return ServiceOrdo;
    case 8:
        return ServiceChat;
    case 64:
        return ServiceAuthenticator;
    case 352:
        return ServiceVentrik;
    default:
        return ServiceAny;
    }
}

bool CKeyDirectory::Matches(const KeyDescriptor& entry, uint32_t keyKind, uint32_t serviceKind, uint32_t strength)
{
    return entry.keyKind == keyKind && entry.strength == strength &&
           (entry.serviceKind == serviceKind || entry.serviceKind == ServiceAny || serviceKind == ServiceAny);
}

const KeyRecord* CKeyDirectory::FindEntry(const std::wstring& host, uint32_t keyKind, uint32_t serviceKind,
                                          uint32_t strength) const
{
    const auto [first, last] = m_hosts.equal_range(host);
    for (auto it = first; it != last; ++it)
        if (Matches(it->second->descriptor, keyKind, serviceKind, strength))
            return it->second;
    return nullptr;
}

void CKeyDirectory::RemoveReverseEntry(KeyRecord* record, const std::wstring& host)
{
    const auto [first, last] = m_hostsOfRecord.equal_range(record);
    for (auto it = first; it != last; ++it)
        if (it->second == host)
        {
            m_hostsOfRecord.erase(it);
            return;
        }
}

void CKeyDirectory::AddKey(const std::vector<std::wstring>& hosts, bool canonicalise, const KeyDescriptor& descriptor,
                           const std::vector<uint8_t>& key)
{
    m_records.push_back(std::make_unique<KeyRecord>());
    KeyRecord* added = m_records.back().get();
    added->descriptor = descriptor;
    added->key = key;

    std::vector<std::wstring> names;
    for (const std::wstring& host : hosts)
        names.push_back(canonicalise ? CanonicalHost(host) : host);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    if (names.empty())
        names.push_back(kDefaultHost);

    for (const std::wstring& host : names)
    {
        bool moved = false;
        const auto [first, last] = m_hosts.equal_range(host);
        for (auto it = first; it != last && !moved; ++it)
        {
            KeyRecord* old = it->second;
            if (old == added ||
                !Matches(old->descriptor, descriptor.keyKind, descriptor.serviceKind, descriptor.strength))
                continue;
            it->second = added;
            RemoveReverseEntry(old, host);
            if (--old->hostCount == 0)
                m_records.remove_if([old](const std::unique_ptr<KeyRecord>& record) { return record.get() == old; });
            moved = true;
        }
        if (!moved)
            m_hosts.emplace(host, added);
        ++added->hostCount;
        m_hostsOfRecord.emplace(added, host);
    }
}

bool CKeyDirectory::FindKey(const std::wstring& host, uint32_t keyKind, uint32_t serviceKind, uint32_t strength,
                            const uint8_t*& key, uint32_t& length, std::wstring& message)
{
    std::wstring canonical = CanonicalHost(host);
    canonical = canonical.substr(0, canonical.find(L' '));
    const KeyRecord* found = FindEntry(canonical, keyKind, serviceKind, strength);
    const bool own = found != nullptr;
    if (!found)
        found = FindEntry(kDefaultHost, keyKind, serviceKind, strength);

    message = (strength == kWeak ? std::wstring(L"A") : GetStrengthName(strength)) + L" " + GetKeyKindName(keyKind) +
              L" key for " + GetServiceKindName(serviceKind) + L" on " + host;
    if (own)
        message += L" was used.";
    else if (found)
        message += L" was not found; a default was used instead.";
    else
        message += L" was not found and there was no default.";

    key = found ? found->key.data() : nullptr;
    length = found ? static_cast<uint32_t>(found->key.size()) : 0;
    if (found && found->key.empty())
        key = nullptr;
    return found != nullptr;
}

std::wstring CKeyDirectory::CanonicalHost(const std::wstring& host)
{
    if (m_hasLast && host == m_lastHost)
        return m_lastCanonical;
    std::wstring canonical = host;
    if (host != kDefaultHost)
    {
        const std::string narrow = ToNarrowString(host);
        std::string name;
        if (!narrow.empty())
        {
            const in_addr_t dotted = inet_addr(narrow.c_str());
            if (dotted != INADDR_NONE)
            {
                in_addr address{};
                address.s_addr = dotted;
                char text[INET_ADDRSTRLEN] = {};
                if (inet_ntop(AF_INET, &address, text, sizeof text))
                    name = m_resolver->HostNameOfAddress(text);
            }
            else
            {
                const platform::ResolveResult found = m_resolver->ResolveIPv4(narrow);
                name = found.addresses.empty() ? m_resolver->OfficialHostName(narrow)
                                               : m_resolver->HostNameOfAddress(found.addresses.front());
            }
        }
        if (!name.empty())
            canonical = ToWideString(name);
    }
    LowerAsciiLetters(canonical);
    m_lastHost = host;
    m_lastCanonical = canonical;
    m_hasLast = true;
    return canonical;
}

bool CKeyDirectory::AllHostsAnsi() const
{
    return AreHostNamesAnsiRepresentable(m_hosts);
}

std::vector<const KeyRecord*> CKeyDirectory::GetRecords() const
{
    std::vector<const KeyRecord*> records;
    for (const auto& record : m_records)
        records.push_back(record.get());
    return records;
}

std::vector<std::wstring> CKeyDirectory::GetHosts(const KeyRecord& record) const
{
    std::vector<std::wstring> hosts;
    const auto [first, last] = m_hostsOfRecord.equal_range(const_cast<KeyRecord*>(&record));
    for (auto it = first; it != last; ++it)
        hosts.push_back(it->second);
    return hosts;
}

bool CKeyDirectory::Write(kx::CBitBucket& bucket) const
{
    uint8_t version = 1;
    if (!AllHostsAnsi())
        version = 3;
    else if (std::any_of(m_records.begin(), m_records.end(), [](const auto& r) { return r->descriptor.flag == 1; }))
        version = 2;
    bucket.SetCodecForVersion(version, kFirstUtf16Version);
    if (!bucket.WriteSizedBytes(kTag) || !bucket.Write(&version, 1) ||
        !bucket.WriteUInt32(static_cast<uint32_t>(m_records.size())))
        return false;
    for (const auto& record : m_records)
    {
        kx::CBitBucket body(version, kFirstUtf16Version);
        const std::vector<std::wstring> hosts = GetHosts(*record);
        bool ok = body.WriteUInt32(static_cast<uint32_t>(hosts.size()));
        for (const std::wstring& host : hosts)
            ok = ok && body.WriteString(host);
        const KeyDescriptor& d = record->descriptor;
        ok = ok && body.WriteUInt32(d.serviceKind) && body.WriteUInt32(d.keyKind) && body.WriteUInt32(d.strength) &&
             (version < 2 || body.WriteUInt32(d.flag)) && body.WriteSizedBytes(record->key);
        if (!ok || !bucket.WriteSizedBytes(body))
            return false;
    }
    return true;
}

bool CKeyDirectory::Read(kx::CBitBucket& bucket, bool canonicalise)
{
    std::vector<uint8_t> tag;
    uint8_t version = 0;
    uint32_t count = 0;
    if (!bucket.ReadBlob(tag) || tag != kTag || !bucket.Read(&version, 1) || !bucket.ReadUInt32(count) ||
        version < 1 || version > 3)
        return false;
    bucket.SetCodecForVersion(version, kFirstUtf16Version);
    bool whole = true;
    for (uint32_t i = 0; i < count; ++i)
    {
        kx::CBitBucket body;
        if (!bucket.ReadBucket(body))
            return false;
        body.SetCodecForVersion(version, kFirstUtf16Version);
        uint32_t hostCount = 0;
        if (!body.ReadUInt32(hostCount))
        {
            whole = false;
            continue;
        }
        std::vector<std::wstring> hosts;
        bool hostMissing = false;
        for (uint32_t h = 0; h < hostCount && !hostMissing; ++h)
        {
            std::wstring host;
            hostMissing = !body.ReadString(host);
            if (!hostMissing)
                hosts.push_back(std::move(host));
        }
        if (hostMissing)
            continue;
        KeyDescriptor d;
        if (!body.ReadUInt32(d.serviceKind) || !body.ReadUInt32(d.keyKind) || !body.ReadUInt32(d.strength) ||
            (version >= 2 && !body.ReadUInt32(d.flag)))
        {
            whole = false;
            continue;
        }
        if (hosts.empty() || d.serviceKind > ServiceVentrik || d.keyKind > 1 || d.strength > 1 || d.flag > 1)
            continue;
        std::vector<uint8_t> key;
        if (!body.ReadBlob(key))
        {
            whole = false;
            continue;
        }
        AddKey(hosts, canonicalise, d, key);
    }
    return whole;
}

bool CKeyDirectory::LoadFile(const std::wstring& path, bool canonicalise)
{
    platform::FileHandle file = platform::FileHandle::Open(path, platform::kGenericRead, platform::kFileShareRead,
                                                           nullptr, platform::kOpenExisting,
                                                           platform::kFileAttributeNormal);
    if (!file)
        return false;
    try
    {
        platform::FileStream stream(file, 4096);
        platform::Archive archive(stream, platform::Archive::Mode::load);
        kx::CBitBucket bucket;
        bucket.ReadFromArchive(archive);
        return Read(bucket, canonicalise);
    }
    catch (const std::exception&)
    {
        return false;
    }
}
