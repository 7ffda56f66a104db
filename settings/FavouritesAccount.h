#pragma once
// What the per-account favourites need of an account: its named byte blocks
// (stored with the account record), whether it is logged in, the trader in
// focus of its session, and the users and companies of its session's trading
// database. The accounts of the accounts layer implement it.

#include <cstdint>
#include <string>

class CCompanyRecord;
class CUserId;
class CUserRecord;
namespace kx
{
class CBitBucket;
}

// The users and companies of one trading database.
class IUserCompanyLookup
{
public:
    virtual ~IUserCompanyLookup() = default;
    // Null when there is none with the id.
    virtual const CUserRecord* FindUser(int32_t userId) const = 0;
    virtual const CCompanyRecord* FindCompany(int32_t companyId) const = 0;
};

class IFavouritesAccount
{
public:
    virtual ~IFavouritesAccount() = default;

    // True while the account owns a server session.
    virtual bool HasSession() const = 0;
    // A copy of the block stored under the name; false, with the bucket
    // emptied, when there is none.
    virtual bool GetNamedData(const std::wstring& name, kx::CBitBucket& bucket) const = 0;
    // Stores a copy of the bucket under the name; null removes the name.
    virtual void SetNamedData(const std::wstring& name, const kx::CBitBucket* bucket) = 0;
    // Asks the session to act for the company and trader; false without a
    // session. The session's failures pass to the caller.
    virtual bool SetTraderInFocus(const CUserId& id) = 0;
    // The trading database of the session of a trading-server account; null
    // for other accounts and without a session.
    virtual const IUserCompanyLookup* GetUserCompanyLookup() const = 0;
};
