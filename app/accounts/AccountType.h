#pragma once
// An account type makes accounts: new ones interactively, and stored ones
// from their records. It may keep settings of its own beside the accounts.

#include "app/accounts/Account.h"

#include <memory>
#include <string>

namespace Accounts
{
class CAccountType
{
public:
    CAccountType() = default;
    CAccountType(const CAccountType&) = delete;
    CAccountType& operator=(const CAccountType&) = delete;
    virtual ~CAccountType() = default;

    virtual std::wstring GetName() const = 0;
    virtual CTypeId GetTypeId() const = 0;
    // An account from its stored record; null when the record cannot be read.
    virtual std::unique_ptr<CAccount> LoadAccount(kx::CBitBucket& bucket, void* parent) = 0;
    // What writing the type's own settings did: None when the type keeps no
    // settings, Failed when it keeps settings it cannot write now (a secret
    // it cannot seal), which fails the whole save.
    enum class ETypeSettings
    {
        None,
        Written,
        Failed
    };
    // The type's own settings block; this version keeps none.
    virtual void ReadTypeSettings(kx::CBitBucket&, void*) {}
    virtual ETypeSettings WriteTypeSettings(kx::CBitBucket&) const { return ETypeSettings::None; }
    // A new account made with the user; null when the user cancels.
    virtual std::unique_ptr<CAccount> CreateAccount(void* parent) = 0;
};
}
