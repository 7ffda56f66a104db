#pragma once
// One side of a deal: the broker acting for it, the company, the trader, the
// user and the trading account, each with its name.

#include <cstdint>
#include <string>

class CDealParty
{
public:
    int32_t BrokerId = 0;
    int32_t CompanyId = 0;
    int32_t TraderId = 0;
    int32_t UserId = 0;
    std::wstring CompanyName;
    std::wstring BrokerName;
    std::wstring TraderName;
    std::wstring UserName;
    int32_t AccountId = 0; // 0 or less: no account
    std::wstring AccountName;

    bool HasAccount() const noexcept { return AccountId > 0; }
    bool operator==(const CDealParty&) const = default;
};
