#pragma once
// One side of a deal: the broker acting for it, the company, the trader, the
// user and the trading account, each with its name.

#include <cstdint>
#include <string>

class CBlobField;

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
    void SetBroker(int32_t id, const std::wstring& name) { Assign(BrokerId, BrokerName, id, name); }
    void SetCompany(int32_t id, const std::wstring& name) { Assign(CompanyId, CompanyName, id, name); }
    void SetTrader(int32_t id, const std::wstring& name) { Assign(TraderId, TraderName, id, name); }
    void SetUser(int32_t id, const std::wstring& name) { Assign(UserId, UserName, id, name); }
    bool operator==(const CDealParty&) const = default;

private:
    static void Assign(int32_t& id, std::wstring& name, int32_t newId, const std::wstring& newName)
    {
        id = newId;
        name = newName;
    }
};

// The two blocks of a party as deal records and deal legs write them: the
// company, broker, trader and user ids (signed 32-bit), then their four
// names; and the account: its id and its name. Strings in the blob's
// encoding.
namespace DealRecord
{
bool WriteIdsAndNames(CBlobField& blob, const CDealParty& party);
bool ReadIdsAndNames(CBlobField& blob, CDealParty& party);
bool WriteAccount(CBlobField& blob, const CDealParty& party);
bool ReadAccount(CBlobField& blob, CDealParty& party);
// Both blocks.
uint32_t PartySize(const CBlobField& blob, const CDealParty& party);
}
