#pragma once
// Stored password hashes by user name, under a lock of their own: the set may
// be used from the window thread and from connection threads at once. One
// user may have several hashes; an entry is unique by (user name, hash).

#include "foundation/CriticalSection.h"
#include "packages/PasswordHash.h"

#include <cstdint>
#include <set>
#include <string>

class CBlobField;

class CPasswordHashSet
{
public:
    static constexpr uint8_t kVersion = 1;

    struct CEntry
    {
        std::wstring userName;
        CPasswordHash hash;

        // By user name in UTF-16 code units (case matters), then by hash.
        bool operator<(const CEntry& other) const;
        bool operator==(const CEntry& other) const = default;
    };

    CPasswordHashSet() = default;
    // Copies the entries into a new set with its own lock.
    CPasswordHashSet(const CPasswordHashSet& other);
    // Replaces every entry with the other's while both locks are held, this
    // set's first.
    CPasswordHashSet& operator=(const CPasswordHashSet& other);
    ~CPasswordHashSet();

    // True when the pair was not held yet.
    bool Remember(const std::wstring& userName, const CPasswordHash& hash);
    // Hashes the password and adds the pair; false only when hashing failed.
    bool RememberPassword(const std::wstring& userName, const std::wstring& password);
    // Whether the pair of the name and the password's hash is held; false
    // when it is not or hashing failed.
    bool Check(const std::wstring& userName, const std::wstring& password) const;
    // Removes the exact pair; true when it was held.
    bool Forget(const std::wstring& userName, const CPasswordHash& hash);
    bool Contains(const std::wstring& userName, const CPasswordHash& hash) const;
    // A copy of the entries, in set order.
    std::set<CEntry> GetEntries() const;
    // True when every user name converts to ANSI without loss; the package
    // that carries the set chooses its string encoding by it.
    bool AllNamesAnsi() const;

    // One section: version 1, the entry count, then per entry the user name
    // and the hash's own section. 9 + per entry the name's size, the hash's
    // length and 9 (at most 2^32 - 1, which no blob can hold).
    uint32_t GetSerialisedSize(const CBlobField& blob) const;
    bool Write(CBlobField& blob) const;
    // Adds what it reads to the entries already held, all or nothing: false,
    // adding nothing, when the section, its version, the count or any entry
    // cannot be read whole.
    bool Read(CBlobField& blob);

private:
    mutable Locking::CCriticalSection m_lock;
    std::set<CEntry> m_entries;
};
