#include "app/accounts/AccountTypeRegistrar.h"

#include "app/accounts/AccountUserInterface.h"
#include "foundation/BitBucket.h"

namespace Accounts
{
bool ReadAccountTypeId(kx::CBitBucket& bucket, CTypeId& id)
{
    return bucket.GetRemaining() >= id.size() && bucket.Read(id.data(), id.size());
}

bool WriteAccountTypeId(kx::CBitBucket& bucket, const CTypeId& id)
{
    return bucket.Write(id.data(), id.size());
}

void CAccountTypeRegistrar::Register(std::unique_ptr<CAccountType> type)
{
    if (!type)
        return;
    const CTypeId id = type->GetTypeId();
    m_types[id] = std::move(type);
}

CAccountType* CAccountTypeRegistrar::Find(const CTypeId& id) const
{
    const auto found = m_types.find(id);
    return found == m_types.end() ? nullptr : found->second.get();
}

std::unique_ptr<CAccount> CAccountTypeRegistrar::CreateAccount(void* parent)
{
    if (m_types.empty())
        return nullptr;
    if (m_types.size() == 1)
        return m_types.begin()->second->CreateAccount(parent);
    CAccountType* chosen = m_userInterface ? m_userInterface->ChooseAccountType(*this, parent) : nullptr;
    return chosen ? chosen->CreateAccount(parent) : nullptr;
}

bool CAccountTypeRegistrar::WriteTypeSettings(kx::CBitBucket& bucket, std::wstring* refused) const
{
    for (const auto& [id, type] : m_types)
    {
        kx::CBitBucket entry;
        entry.SetCodec(bucket.GetCodec().GetWriteEncoding());
        if (!WriteAccountTypeId(entry, id))
            return false;
        switch (type->WriteTypeSettings(entry))
        {
        case CAccountType::ETypeSettings::None: break;
        case CAccountType::ETypeSettings::Written:
            if (!bucket.WriteSizedBytes(entry))
                return false;
            break;
        case CAccountType::ETypeSettings::Failed:
            if (refused)
                *refused = type->GetName();
            return false;
        }
    }
    return true;
}

void CAccountTypeRegistrar::ReadTypeSettings(kx::CBitBucket& bucket, void* parent)
{
    while (bucket.GetRemaining() > 0)
    {
        kx::CBitBucket entry;
        entry.SetCodec(bucket.GetCodec().GetReadEncoding());
        if (!bucket.ReadBucket(entry))
            return;
        CTypeId id{};
        if (!ReadAccountTypeId(entry, id))
            continue;
        if (CAccountType* type = Find(id))
            type->ReadTypeSettings(entry, parent);
    }
}
}
