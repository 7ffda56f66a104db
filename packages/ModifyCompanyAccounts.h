#pragma once
// A change to one company's trading accounts: the accounts it refers to
// (carrying the names to add or set) and the changes, each an account id with
// a change kind. Changes run removals first, then name updates, then
// additions, each group by ascending account id.

#include "packages/CompanyAccounts.h"

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <utility>

class CBlobField;

namespace TrAcc
{
class CModifyCompanyAccounts
{
public:
    enum EChangeKind : int32_t
    {
        AddAccount = 0,
        UpdateAccountName = 1,
        RemoveAccount = 2,
    };

    // (account id, change kind)
    using CChange = std::pair<int32_t, int32_t>;
    // Change kind descending, then account id ascending.
    struct CChangeOrder
    {
        bool operator()(const CChange& a, const CChange& b) const noexcept
        {
            if (a.second != b.second)
                return a.second > b.second;
            return a.first < b.first;
        }
    };
    using CChanges = std::set<CChange, CChangeOrder>;

    static constexpr uint8_t kVersion = 1;

    CModifyCompanyAccounts() = default;
    CModifyCompanyAccounts(int32_t companyId, CAccountSet accounts, CChanges changes)
        : m_companyId(companyId), m_accounts(std::move(accounts)), m_changes(std::move(changes))
    {
    }

    int32_t GetCompanyId() const noexcept { return m_companyId; }
    void SetCompanyId(int32_t companyId) noexcept { m_companyId = companyId; }
    const CAccountSet& GetAccounts() const noexcept { return m_accounts; }
    CAccountSet& GetAccounts() noexcept { return m_accounts; }
    const CChanges& GetChanges() const noexcept { return m_changes; }
    CChanges& GetChanges() noexcept { return m_changes; }

    // Applies every change to the target. False when a change cannot be
    // applied (a removal or name update of an account the target lacks, an
    // update or addition whose account this modification does not carry);
    // the target is then as it was. An addition of an account the target
    // already holds leaves that account as it is. The company ids are not
    // compared: the caller picks the target.
    bool ApplyTo(CCompanyAccounts& target) const;
    // The set this modification makes out of an empty set of its company.
    // Throws kx::_std_exception<std::runtime_error> "Could not create new
    // Account from an Update." when a change cannot be applied.
    std::unique_ptr<CCompanyAccounts> CreateCompanyAccounts() const;

    // A section (version 1) holding the account-set section, the change
    // count and each change (account id, kind) in order. A kind other than
    // 0, 1 and 2, or a change met twice, fails the read.
    uint32_t GetSerialisedSize(const CBlobField& blob) const;
    bool Serialise(CBlobField& blob) const;
    bool Deserialise(CBlobField& blob);

private:
    int32_t m_companyId = 0;
    CAccountSet m_accounts;
    CChanges m_changes;
};

using CModifyCompanyAccountsList = std::list<std::unique_ptr<CModifyCompanyAccounts>>;

// Applies the modifications, in list order, to the accounts of every company
// as one transaction: a company not in the map gets the set its modification
// creates; a known company's set is modified and dropped from the map when it
// has no accounts left. When any modification fails the map is left exactly
// as it was and the result is false. Entries a consumer took out (null) are
// passed over.
bool ApplyModifications(CCompanyAccountsMap& companies, const CModifyCompanyAccountsList& modifications);
}
