#include "packages/PasswordHashSet.h"

#include "foundation/Locker.h"
#include "foundation/StringConversions.h"
#include "platform/text/Text.h"
#include "records/BlobField.h"

#include <limits>
#include <vector>

bool CPasswordHashSet::CEntry::operator<(const CEntry& other) const
{
    if (const int order = platform::CompareUtf16(userName, other.userName))
        return order < 0;
    return hash < other.hash;
}

CPasswordHashSet::CPasswordHashSet(const CPasswordHashSet& other)
{
    Locking::CLocker<Locking::CCriticalSection> locker(other.m_lock);
    m_entries = other.m_entries;
}

CPasswordHashSet& CPasswordHashSet::operator=(const CPasswordHashSet& other)
{
    if (this == &other)
        return *this;
    Locking::CLocker<Locking::CCriticalSection> mine(m_lock);
    Locking::CLocker<Locking::CCriticalSection> theirs(other.m_lock);
    m_entries = other.m_entries;
    return *this;
}

CPasswordHashSet::~CPasswordHashSet() = default;

bool CPasswordHashSet::Remember(const std::wstring& userName, const CPasswordHash& hash)
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
    return m_entries.insert(CEntry{userName, hash}).second;
}

bool CPasswordHashSet::RememberPassword(const std::wstring& userName, const std::wstring& password)
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
    CPasswordHash hash;
    if (!hash.Compute(password))
        return false;
    m_entries.insert(CEntry{userName, std::move(hash)});
    return true;
}

bool CPasswordHashSet::Check(const std::wstring& userName, const std::wstring& password) const
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
    CPasswordHash hash;
    return hash.Compute(password) && m_entries.count(CEntry{userName, std::move(hash)}) != 0;
}

bool CPasswordHashSet::Forget(const std::wstring& userName, const CPasswordHash& hash)
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
    return m_entries.erase(CEntry{userName, hash}) != 0;
}

bool CPasswordHashSet::Contains(const std::wstring& userName, const CPasswordHash& hash) const
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
    return m_entries.count(CEntry{userName, hash}) != 0;
}

std::set<CPasswordHashSet::CEntry> CPasswordHashSet::GetEntries() const
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
    return m_entries;
}

bool CPasswordHashSet::AllNamesAnsi() const
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
    for (const CEntry& entry : m_entries)
        if (!IsAnsiRepresentable(entry.userName))
            return false;
    return true;
}

uint32_t CPasswordHashSet::GetSerialisedSize(const CBlobField& blob) const
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
    constexpr uint64_t kMost = std::numeric_limits<uint32_t>::max();
    uint64_t size = 9;
    for (const CEntry& entry : m_entries)
    {
        size += uint64_t{blob.GetStringSize(entry.userName)} + entry.hash.GetSerialisedSize();
        if (size >= kMost)
            return static_cast<uint32_t>(kMost);
    }
    return static_cast<uint32_t>(size);
}

bool CPasswordHashSet::Write(CBlobField& blob) const
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
    if (m_entries.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return false;
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !blob.WriteInt32(static_cast<int32_t>(m_entries.size())))
        return false;
    for (const CEntry& entry : m_entries)
        if (!blob.WriteString(entry.userName) || !entry.hash.Write(blob))
            return false;
    return true;
}

bool CPasswordHashSet::Read(CBlobField& blob)
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    int32_t count = 0;
    // Every entry takes at least a name's count and a hash section's 9 bytes.
    constexpr uint32_t kLeastEntrySize = 4 + 9;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadInt32(count) || count < 0 ||
        static_cast<uint32_t>(count) > blob.GetRemaining() / kLeastEntrySize)
        return false;
    std::vector<CEntry> read;
    for (int32_t i = 0; i < count; ++i)
    {
        CEntry entry;
        if (!blob.ReadString(entry.userName) || !entry.hash.Read(blob))
            return false;
        read.push_back(std::move(entry));
    }
    for (CEntry& entry : read)
        m_entries.insert(std::move(entry));
    return true;
}
