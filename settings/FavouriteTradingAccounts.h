#pragma once
// The favourite trading accounts of one account: a short list of trading
// account ids in the user's order, without duplicates, offered in account
// combos. A new list holds 0 alone, which stands for "<None>" and cannot be
// removed. Kept in the account's block "FavouriteTradingAccounts": a 32-bit
// count, then each id, little-endian.

#include <cstdint>
#include <vector>

class IFavouritesAccount;

class CFavouriteTradingAccounts
{
public:
    static constexpr const wchar_t* kBlockName = L"FavouriteTradingAccounts";

    CFavouriteTradingAccounts() = default;
    CFavouriteTradingAccounts(const CFavouriteTradingAccounts&) = default;
    CFavouriteTradingAccounts& operator=(const CFavouriteTradingAccounts&) = default;
    virtual ~CFavouriteTradingAccounts() = default;

    // Replaces the list only when the whole block was read (a stored count
    // of 0 gives an empty list); true only then.
    bool Load(const IFavouritesAccount& account);
    // False, storing nothing, when the block could not be written.
    bool Save(IFavouritesAccount& account) const;

    // Appends unless listed; true when appended.
    bool Add(int32_t id);
    // False for ids of 0 or less and for ids not listed.
    bool Remove(int32_t id);
    bool MoveUp(int32_t id);
    bool MoveDown(int32_t id);
    void Assign(const CFavouriteTradingAccounts& other) { m_ids = other.m_ids; }

    const std::vector<int32_t>& GetIds() const noexcept { return m_ids; }

private:
    std::vector<int32_t> m_ids{0};
};
