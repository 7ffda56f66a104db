#pragma once
// The counterparties of one deal or one price on one instrument, with their
// roles (buyer or seller) and accounts, and its text: six items, each its
// name, a separator, its value and a terminator. Beside it the conversions
// between the buy/sell side of deals and prices and the buyer/seller role of
// the first party.

#include "records/InstLocator.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>

class CClientTradingDB;
class CDealRecord;
class CZQRecord;

// Roles of a party.
enum EDealRole : int32_t
{
    DealRoleBuyer = 0,
    DealRoleSeller = 1,
};

// Side 1 (a bid; the deal's initiator bought) is the buyer, side 2 the
// seller; any other side throws "enum values of EBuySell changed".
int32_t RoleFromBuySell(int32_t side);
// The other role; any other value throws "bad role enum".
int32_t OtherRole(int32_t role);
// The same in place; answers the new role.
int32_t FlipRole(int32_t& role);
// Every side but 1.
bool IsSellSide(int32_t side) noexcept;
// "Buyer", "Seller", else empty.
std::wstring RoleName(int32_t role);
// "InstLocator(<id>,0x<flags, 8 hex digits>,<sequence>,<its copy>,<first
// item>,<second item>)".
std::wstring InstLocatorToString(const CInstLocator& locator);

class CDealRelationship
{
public:
    using CIdPair = std::pair<int32_t, int32_t>;

    // The initiator first, the aggressor second.
    CDealRelationship(const CIdPair& ids, const CDealRecord& deal);
    // The price's company first, the counterparty second; no accounts.
    CDealRelationship(const CIdPair& ids, const CZQRecord& price, int32_t counterpartyCompanyId);
    // The first company in the role given; no accounts.
    CDealRelationship(const CIdPair& ids, const CInstLocator& instrument, int32_t firstCompanyId,
                      int32_t secondCompanyId, int32_t firstRole);
    // The other relationship under new ids.
    CDealRelationship(const CIdPair& ids, const CDealRelationship& other);

    const CIdPair& GetIds() const noexcept { return m_ids; }
    int32_t GetFirstCompanyId() const noexcept { return m_firstCompanyId; }
    int32_t GetSecondCompanyId() const noexcept { return m_secondCompanyId; }
    const CInstLocator& GetInstrument() const noexcept { return m_instrument; }
    int32_t GetFirstRole() const noexcept { return m_firstRole; }
    int32_t GetBuyerCompanyId() const noexcept { return m_buyerCompanyId; }
    int32_t GetSellerCompanyId() const noexcept { return m_sellerCompanyId; }
    int32_t GetFirstAccountId() const noexcept { return m_firstAccountId; }
    int32_t GetSecondAccountId() const noexcept { return m_secondAccountId; }

private:
    void SetRoles(int32_t firstRole);

    CIdPair m_ids;
    int32_t m_firstCompanyId = 0;
    int32_t m_secondCompanyId = 0;
    CInstLocator m_instrument;
    int32_t m_firstRole = DealRoleBuyer;
    int32_t m_buyerCompanyId = 0;
    int32_t m_sellerCompanyId = 0;
    int32_t m_firstAccountId = 0;
    int32_t m_secondAccountId = 0;
};

// A relationship with the texts it is written with and the display names
// of its parties and instrument (empty names write the ids and the
// locator's text).
class CDealRelationshipText
{
public:
    CDealRelationshipText(const CDealRelationship& relationship, std::wstring separator, std::wstring terminator,
                          std::wstring firstName = {}, std::wstring secondName = {}, std::wstring instrumentName = {});
    // The names from the trading database's companies and instruments.
    CDealRelationshipText(const CDealRelationship& relationship, std::wstring separator, std::wstring terminator,
                          const CClientTradingDB& database);

    void Write(std::wostream& out) const;

private:
    CDealRelationship m_relationship;
    std::wstring m_separator;
    std::wstring m_terminator;
    std::wstring m_firstName;
    std::wstring m_secondName;
    std::wstring m_instrumentName;
};

// The plain form: separator ": ", terminator ", ", no names.
void WriteDealRelationship(std::wostream& out, const CDealRelationship& relationship);
std::wstring DealRelationshipToString(const CDealRelationship& relationship);
