#include "packages/ModifyCompanyAccounts.h"

#include "foundation/Exception.h"
#include "records/BlobField.h"

#include <limits>
#include <stdexcept>

namespace TrAcc
{
namespace
{
CAccountSet::const_iterator FindAccount(const CAccountSet& accounts, int32_t accountId)
{
    return accounts.find(CAccountEntry(CAccountId(accountId), std::wstring()));
}

// One change on the accounts; false when it cannot be applied.
bool ApplyChange(CAccountSet& accounts, const CAccountSet& carried, const CModifyCompanyAccounts::CChange& change)
{
    const auto [accountId, kind] = change;
    switch (kind)
    {
    case CModifyCompanyAccounts::RemoveAccount: {
        const auto found = FindAccount(accounts, accountId);
        if (found == accounts.end())
            return false;
        accounts.erase(found);
        return true;
    }
    case CModifyCompanyAccounts::UpdateAccountName: {
        const auto found = FindAccount(accounts, accountId);
        const auto source = FindAccount(carried, accountId);
        if (found == accounts.end() || source == carried.end())
            return false;
        // The name takes no part in the order: the entry goes back in place.
        auto node = accounts.extract(found);
        node.value().name = source->name;
        accounts.insert(std::move(node));
        return true;
    }
    case CModifyCompanyAccounts::AddAccount: {
        const auto source = FindAccount(carried, accountId);
        if (source == carried.end())
            return false;
        accounts.insert(*source);
        return true;
    }
    default:
        return false;
    }
}
}

bool CModifyCompanyAccounts::ApplyTo(CCompanyAccounts& target) const
{
    // Changes run on a copy that replaces the target's accounts only when
    // every change was applied.
    CAccountSet accounts = target.GetAccounts();
    for (const CChange& change : m_changes)
        if (!ApplyChange(accounts, m_accounts, change))
            return false;
    target.GetAccounts().swap(accounts);
    return true;
}

std::unique_ptr<CCompanyAccounts> CModifyCompanyAccounts::CreateCompanyAccounts() const
{
    auto created = std::make_unique<CCompanyAccounts>(m_companyId, CAccountSet());
    if (!ApplyTo(*created))
        throw kx::_std_exception<std::runtime_error>(L"Could not create new Account from an Update.");
    return created;
}

uint32_t CModifyCompanyAccounts::GetSerialisedSize(const CBlobField& blob) const
{
    return GetAccountSetSize(blob, m_accounts) + 9 + 8 * static_cast<uint32_t>(m_changes.size());
}

bool CModifyCompanyAccounts::Serialise(CBlobField& blob) const
{
    if (m_changes.size() > std::numeric_limits<uint32_t>::max())
        return false;
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !WriteAccountSet(blob, m_companyId, m_accounts) ||
        !blob.WriteUInt32(static_cast<uint32_t>(m_changes.size())))
        return false;
    for (const auto& [accountId, kind] : m_changes)
        if (!blob.WriteInt32(accountId) || !blob.WriteInt32(kind))
            return false;
    return true;
}

bool CModifyCompanyAccounts::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint32_t count = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 ||
        !ReadAccountSet(blob, m_companyId, m_accounts) || !blob.ReadUInt32(count))
        return false;
    // Each change takes 8 bytes: a count beyond the data ends at the first
    // change that is not there.
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t accountId = 0;
        int32_t kind = 0;
        if (!blob.ReadInt32(accountId) || !blob.ReadInt32(kind))
            return false;
        if (kind != AddAccount && kind != UpdateAccountName && kind != RemoveAccount)
            return false;
        if (!m_changes.emplace(accountId, kind).second)
            return false;
    }
    return true;
}

bool ApplyModifications(CCompanyAccountsMap& companies, const CModifyCompanyAccountsList& modifications)
{
    // The new state of every company a modification touches; null stands
    // for a company whose accounts are gone. The map changes only once every
    // modification has been applied here.
    std::map<int32_t, std::unique_ptr<CCompanyAccounts>> staged;
    for (const auto& modification : modifications)
    {
        if (!modification)
            continue;
        const int32_t companyId = modification->GetCompanyId();
        auto [slot, first] = staged.try_emplace(companyId);
        if (first)
        {
            const auto held = companies.find(companyId);
            if (held != companies.end() && held->second)
                slot->second = std::make_unique<CCompanyAccounts>(*held->second);
        }
        if (!slot->second)
        {
            try
            {
                slot->second = modification->CreateCompanyAccounts();
            }
            catch (const std::runtime_error&)
            {
                return false;
            }
        }
        else
        {
            if (!modification->ApplyTo(*slot->second))
                return false;
            if (slot->second->GetAccounts().empty())
                slot->second.reset();
        }
    }
    for (auto& [companyId, accounts] : staged)
    {
        if (accounts)
            companies[companyId] = std::move(accounts);
        else
            companies.erase(companyId);
    }
    return true;
}
}
