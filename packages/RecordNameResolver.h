#pragma once
// The names the order text gives to the ids of a price record: users,
// companies and trading accounts. The session's trading database answers.

#include <cstdint>
#include <string>

class IRecordNameResolver
{
public:
    virtual ~IRecordNameResolver() = default;
    virtual std::wstring GetUserName(int32_t userId) const = 0;
    virtual std::wstring GetCompanyName(int32_t companyId) const = 0;
    virtual std::wstring GetAccountName(int32_t companyId, int32_t accountId) const = 0;
};
