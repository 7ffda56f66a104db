#include "packages/CompanyAccounts.h"

#include "records/BlobField.h"

#include <limits>

namespace TrAcc
{
uint32_t GetAccountSetSize(const CBlobField& blob, const CAccountSet& accounts)
{
    uint32_t size = 13;
    for (const CAccountEntry& entry : accounts)
        size += 4 + blob.GetStringSize(entry.name);
    return size;
}

bool WriteAccountSet(CBlobField& blob, int32_t companyId, const CAccountSet& accounts)
{
    if (accounts.size() > std::numeric_limits<uint32_t>::max())
        return false;
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(CCompanyAccounts::kVersion) || !blob.WriteInt32(companyId) ||
        !blob.WriteUInt32(static_cast<uint32_t>(accounts.size())))
        return false;
    for (const CAccountEntry& entry : accounts)
        if (!blob.WriteInt32(entry.accountId.Get()) || !blob.WriteString(entry.name))
            return false;
    return true;
}

bool ReadAccountSet(CBlobField& blob, int32_t& companyId, CAccountSet& accounts)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint32_t count = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadInt32(companyId) ||
        !blob.ReadUInt32(count))
        return false;
    // Each account read takes bytes: a count beyond the data ends at the
    // first account that is not there.
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t id = 0;
        std::wstring name;
        if (!blob.ReadInt32(id) || !blob.ReadString(name))
            return false;
        if (!accounts.insert(CAccountEntry(CAccountId(id), std::move(name))).second)
            return false;
    }
    return true;
}

uint32_t CCompanyAccounts::GetSerialisedSize(const CBlobField& blob) const
{
    return GetAccountSetSize(blob, m_accounts) + 5;
}

bool CCompanyAccounts::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && WriteAccountSet(blob, m_companyId, m_accounts);
}

bool CCompanyAccounts::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version != 0 &&
           ReadAccountSet(blob, m_companyId, m_accounts);
}

bool FindAccountName(const CCompanyAccountsMap& companies, int32_t companyId, CAccountId accountId,
                     std::wstring& name)
{
    const auto company = companies.find(companyId);
    if (company == companies.end() || !company->second)
        return false;
    const CAccountSet& accounts = company->second->GetAccounts();
    const auto account = accounts.find(CAccountEntry(accountId, std::wstring()));
    if (account == accounts.end())
        return false;
    name = account->name;
    return true;
}
}
