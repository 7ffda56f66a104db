#pragma once
// The permission questions every window asks of a session before it offers
// or performs an action, and who the logged-on user is. Each session's
// permissions manager answers them.

#include <cstdint>

class CInstLocator;

class ICheckPermissions
{
public:
    virtual ~ICheckPermissions() = default;
    // Whether the user holds a right at a level (1 read, 2 read and write).
    virtual bool HasUserRight(int32_t right, int32_t level) const = 0;
    // Whether the user's mask on the instrument holds every bit asked.
    virtual bool HasInstrumentPermission(const CInstLocator& locator, uint32_t mask) const = 0;
    // Flag 0x2 asks the company as a broker company, 0x1 as a company; true
    // when a test asked passes.
    virtual bool HasCompanyPermission(int32_t companyId, uint8_t flags, uint32_t mask) const = 0;
    virtual bool HasUserPermission(int32_t userId, uint32_t mask) const = 0;
    // Whether a trade with these parties on the instrument is permitted.
    virtual bool CheckTradePermissions(const CInstLocator& locator, int32_t companyId, int32_t brokerCompanyId,
                                       int32_t userId, uint32_t mask) const = 0;
    // The same, with the reason as a result code (0 when permitted).
    virtual bool CheckTradePermissionsEx(const CInstLocator& locator, int32_t companyId, int32_t brokerCompanyId,
                                         int32_t userId, uint32_t mask, int32_t& code) const = 0;
};

class IUserInfo
{
public:
    virtual ~IUserInfo() = default;
    virtual void GetUserId(int32_t& userId) const = 0;
    virtual void GetCompanyId(int32_t& companyId) const = 0;
    // Brokers and system administrators.
    virtual bool IsBrokerUser() const = 0;
    // Traders, read-only ones included.
    virtual bool IsTraderUser() const = 0;
};

class IPermissionsMgr : public ICheckPermissions, public IUserInfo
{
public:
    // The bits every party of a trade permits, each bit decided by the
    // parties that own it.
    virtual uint32_t GetEffectiveMask(const CInstLocator& locator, const int32_t& brokerCompanyId,
                                      const int32_t& companyId, const int32_t& userId) const = 0;
};
