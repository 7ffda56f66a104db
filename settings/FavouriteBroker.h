#pragma once
// The favourite broker of each instrument of one account: the entry dialogs
// pre-select it and record it again with every use; the broker recorded last
// is also the default for instruments without one. Kept in the account's
// block "FavouriteBroker": a version byte (1; any but 0 is read), the default
// broker, the count, then per entry the locator's six 32-bit fields and the
// broker company id, all little-endian, in key order.
//
// An instrument has either one entry that all its locators share, or, when
// only periods (kind bits 0x700) were ever recorded for it, one entry per
// period's sequence id. A period without an entry of its own takes its whole
// instrument's entry; the whole instrument without one takes its first
// period's. Recording on a locator updates the entry it shares.

#include <cstdint>
#include <map>
#include <tuple>
#include <utility>

#include "records/InstLocator.h"

class IFavouritesAccount;

class CFavouriteBroker
{
public:
    static constexpr const wchar_t* kBlockName = L"FavouriteBroker";
    static constexpr uint8_t kVersion = 1;

    CFavouriteBroker() = default;
    CFavouriteBroker(const CFavouriteBroker&) = default;
    CFavouriteBroker& operator=(const CFavouriteBroker&) = default;
    virtual ~CFavouriteBroker() = default;

    // The broker of the locator's entry, else the default broker.
    int32_t GetBroker(const CInstLocator& locator) const;
    // Records the broker for the locator's entry and makes it the default.
    bool SetBroker(const CInstLocator& locator, int32_t brokerId);
    int32_t GetDefaultBroker() const noexcept { return m_defaultBroker; }
    size_t GetCount() const noexcept { return m_brokers.size(); }

    // A missing block succeeds with nothing changed. A block with version 0
    // or cut short fails; the default and the entries read before stay.
    bool Load(const IFavouritesAccount& account);
    // False, storing nothing, when the block could not be written.
    bool Save(IFavouritesAccount& account) const;

private:
    struct Key
    {
        uint32_t instrumentId;
        bool hasPeriods;
        uint32_t sequenceId; // 0 without periods
        bool operator<(const Key& other) const noexcept
        {
            return std::tie(instrumentId, hasPeriods, sequenceId) <
                   std::tie(other.instrumentId, other.hasPeriods, other.sequenceId);
        }
    };
    static Key KeyOf(const CInstLocator& locator) noexcept;
    // The key of the entry the locator shares, else its own key.
    Key EntryKeyOf(const CInstLocator& locator) const noexcept;

    int32_t m_defaultBroker = 0;
    // The entry's first locator and its broker.
    std::map<Key, std::pair<CInstLocator, int32_t>> m_brokers;
};
