#pragma once
// A company's trading accounts: the named accounts under which its users may
// trade, as the server sends them for every company. Changes arrive as
// modifications (TrAcc::CModifyCompanyAccounts).

#include "packages/AccountId.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

class CBlobField;

namespace TrAcc
{
// One trading account. Entries are ordered, and are the same entry, by
// account id alone.
struct CAccountEntry
{
    std::wstring name;
    CAccountId accountId;

    CAccountEntry() = default;
    CAccountEntry(CAccountId id, std::wstring accountName) : name(std::move(accountName)), accountId(id) {}

    bool operator<(const CAccountEntry& other) const noexcept { return accountId < other.accountId; }
};

using CAccountSet = std::set<CAccountEntry>;

class CCompanyAccounts
{
public:
    static constexpr uint8_t kVersion = 1;

    CCompanyAccounts() = default;
    CCompanyAccounts(int32_t companyId, CAccountSet accounts)
        : m_companyId(companyId), m_accounts(std::move(accounts))
    {
    }

    int32_t GetCompanyId() const noexcept { return m_companyId; }
    void SetCompanyId(int32_t companyId) noexcept { m_companyId = companyId; }
    const CAccountSet& GetAccounts() const noexcept { return m_accounts; }
    CAccountSet& GetAccounts() noexcept { return m_accounts; }

    // An outer section (version 1) around the account-set section.
    uint32_t GetSerialisedSize(const CBlobField& blob) const;
    bool Serialise(CBlobField& blob) const;
    // Adds the accounts read to those already held; an account id met twice
    // fails the read.
    bool Deserialise(CBlobField& blob);

private:
    int32_t m_companyId = 0;
    CAccountSet m_accounts;
};

// The trading database's accounts of every company, by company id.
using CCompanyAccountsMap = std::map<int32_t, std::unique_ptr<CCompanyAccounts>>;

// The name of an account of a company. False, leaving name unchanged, when
// the company is not in the map, has no set, or lacks the account.
bool FindAccountName(const CCompanyAccountsMap& companies, int32_t companyId, CAccountId accountId,
                     std::wstring& name);

// The account-set section that both the accounts and their modifications
// write: version 1, the company id, the account count, then per account in id
// order its id and name.
uint32_t GetAccountSetSize(const CBlobField& blob, const CAccountSet& accounts);
bool WriteAccountSet(CBlobField& blob, int32_t companyId, const CAccountSet& accounts);
bool ReadAccountSet(CBlobField& blob, int32_t& companyId, CAccountSet& accounts);
}
