#pragma once
// An account as the per-account favourites see it: named byte blocks in a
// map, a session that can be switched off, the traders it was asked to act
// for, and the users and companies of a trading database.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BitBucket.h"
#include "packages/CompanyRecord.h"
#include "packages/UserRecord.h"
#include "settings/FavouritesAccount.h"
#include "records/UserId.h"

namespace testsupport
{
class FakeUserCompanyLookup : public IUserCompanyLookup
{
public:
    void AddUser(int32_t userId, const std::wstring& name, int32_t companyId)
    {
        auto user = std::make_shared<CUserRecord>();
        user->SetUserId(userId);
        user->SetUserName(name);
        user->SetCompanyId(companyId);
        users[userId] = user;
    }
    void AddCompany(int32_t companyId, const std::wstring& code, uint32_t flags)
    {
        companies[companyId] = std::make_shared<CCompanyRecord>(companyId, code, code + L" Ltd", L"", flags);
    }

    const CUserRecord* FindUser(int32_t userId) const override
    {
        const auto found = users.find(userId);
        return found == users.end() ? nullptr : found->second.get();
    }
    const CCompanyRecord* FindCompany(int32_t companyId) const override
    {
        const auto found = companies.find(companyId);
        return found == companies.end() ? nullptr : found->second.get();
    }

    std::map<int32_t, std::shared_ptr<CUserRecord>> users;
    std::map<int32_t, std::shared_ptr<CCompanyRecord>> companies;
};

class FakeFavouritesAccount : public IFavouritesAccount
{
public:
    bool HasSession() const override { return session; }
    bool GetNamedData(const std::wstring& name, kx::CBitBucket& bucket) const override
    {
        bucket = kx::CBitBucket();
        const auto found = blocks.find(name);
        if (found == blocks.end())
            return false;
        bucket.Write(found->second.data(), found->second.size());
        return true;
    }
    void SetNamedData(const std::wstring& name, const kx::CBitBucket* bucket) override
    {
        if (bucket)
            blocks[name] = bucket->GetBytes();
        else
            blocks.erase(name);
    }
    bool SetTraderInFocus(const CUserId& id) override
    {
        if (!session)
            return false;
        tradersInFocus.push_back(id);
        return true;
    }
    const IUserCompanyLookup* GetUserCompanyLookup() const override { return lookup && session ? &*lookup : nullptr; }

    bool session = true;
    std::map<std::wstring, std::vector<uint8_t>> blocks;
    std::vector<CUserId> tradersInFocus;
    // Set for an account of a trading server whose database is loaded.
    std::optional<FakeUserCompanyLookup> lookup;
};
}
