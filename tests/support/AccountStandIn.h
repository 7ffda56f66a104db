#pragma once
// The slots of an account that a test does not look at: a test's fake
// account derives from AccountStandIn<base> and writes only what it needs.

#include "app/accounts/Account.h"
#include "foundation/BitBucket.h"

namespace testsupport
{
template <typename Base>
class AccountStandIn : public Base
{
public:
    bool EditWithSettings(void*, CConnectionSettings&) override { return false; }
    bool Edit(void*) override { return false; }
    void Disconnect() override {}
    bool HasSession() const override { return false; }
    bool IsReconnecting() const override { return false; }
    bool Write(kx::CBitBucket&, uint32_t) const override { return false; }
    bool GetNamedData(const std::wstring&, kx::CBitBucket& bucket) const override
    {
        bucket = kx::CBitBucket();
        return false;
    }
    void SetNamedData(const std::wstring&, const kx::CBitBucket*) override {}
    bool HasDatabaseFlag4() const override { return false; }
    bool IsConnecting() const override { return false; }
    bool IsConnected() const override { return false; }
    bool SetTraderInFocus(const CUserId&) override { return false; }
    int Compare(const Accounts::CAccount&, const Accounts::CAccount*) const override { return -1; }
    bool IsSameAs(const Accounts::CAccount&) const override { return false; }
    bool FillProperties(Accounts::IAccountPropertyList&) override { return false; }
};
}
