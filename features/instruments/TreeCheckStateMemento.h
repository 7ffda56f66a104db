#pragma once
// What an instrument filter tree remembers of its check marks across
// restarts, inside its window's persisted details: sessions named by their
// account names, instruments by their locators, and the ticked groups, so
// that instruments joining a ticked group later are ticked too. An older
// form, which listed the instruments the user had unticked, is still read.
//
// Stored values:
// - "CheckedInstruments": a bit bucket of session entries (the account name
//   as a bucket string, a 32-bit count, that many 24-byte locators), in
//   ascending session id order; "CheckedInstrumentsSize" its byte length;
// - "CheckedGroups": a bit bucket of a 32-bit count and that many 32-bit
//   group ids (ascending; -1 for a session's root); "CheckedGroupsSize";
// - "Instruments" (read only): the older form, unticked instruments.
//
// Everything read is untrusted: counts are bounded by the bytes that remain.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <set>

#include "features/instruments/CheckedStore.h"

class CInstrumentFilterTree;
class IDetailsValues;
class IKitSessionMap;
namespace kx
{
class CBitBucket;
}

class ITreeCheckStateMemento
{
public:
    virtual ~ITreeCheckStateMemento() = default;
    // Makes the tree show the remembered check marks.
    virtual void Apply(CInstrumentFilterTree& tree) = 0;
    // False when the memento's key is absent.
    virtual bool Load(const IDetailsValues& details) = 0;
};

// The older form: every instrument ticked except those listed.
class CLegacyTreeCheckStateMemento : public ITreeCheckStateMemento
{
public:
    static constexpr const wchar_t* kKey = L"Instruments";

    explicit CLegacyTreeCheckStateMemento(const IKitSessionMap& sessions);
    void Apply(CInstrumentFilterTree& tree) override;
    bool Load(const IDetailsValues& details) override;
    const CheckedStore& GetUnticked() const { return m_unticked; }

private:
    const IKitSessionMap& m_sessions;
    CheckedStore m_unticked;
};

class CGroupAwareTreeCheckStateMemento : public ITreeCheckStateMemento
{
public:
    static constexpr const wchar_t* kInstrumentsKey = L"CheckedInstruments";
    static constexpr const wchar_t* kInstrumentsSizeKey = L"CheckedInstrumentsSize";
    static constexpr const wchar_t* kGroupsKey = L"CheckedGroups";
    static constexpr const wchar_t* kGroupsSizeKey = L"CheckedGroupsSize";

    explicit CGroupAwareTreeCheckStateMemento(const IKitSessionMap& sessions);
    // The ticked groups are those of the first root, the groups session's.
    CGroupAwareTreeCheckStateMemento(const IKitSessionMap& sessions, CheckedStore ticked, std::set<int32_t> groups,
                                     std::optional<int32_t> groupsSession);
    void Apply(CInstrumentFilterTree& tree) override;
    bool Load(const IDetailsValues& details) override;
    // Sessions no longer known are left out.
    void Save(IDetailsValues& details) const;

    const CheckedStore& GetTicked() const { return m_ticked; }
    const std::set<int32_t>& GetTickedGroups() const { return m_groups; }
    // The session the ticked groups belong to: the first root's when the
    // marks were taken; after loading, the session of the first stored
    // entry (the lowest session id saved), none when it is not connected.
    const std::optional<int32_t>& GetGroupsSession() const { return m_groupsSession; }

private:
    const IKitSessionMap& m_sessions;
    CheckedStore m_ticked;
    std::set<int32_t> m_groups;
    std::optional<int32_t> m_groupsSession;
};

// A group-aware memento when the details have "CheckedInstruments", else a
// legacy one when they have "Instruments", else none; loaded from them.
std::unique_ptr<ITreeCheckStateMemento> CreateTreeCheckStateMemento(const IDetailsValues& details,
                                                                    const IKitSessionMap& sessions);

// Reads the session entries of a bucket from its start into the store: an
// entry for an account without a session is skipped, a locator whose
// instrument the session no longer has is dropped, and a truncated bucket
// ends the reading at its last complete part.
// The first entry's account name goes to firstAccount when asked.
void ReadSessionEntries(kx::CBitBucket& bucket, const IKitSessionMap& sessions, CheckedStore& store,
                        std::wstring* firstAccount = nullptr);
// Reads a count and that many group ids (as many as the bytes hold).
void ReadGroupIds(kx::CBitBucket& bucket, std::set<int32_t>& groups);
