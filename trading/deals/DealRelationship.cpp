#include "trading/deals/DealRelationship.h"

#include "foundation/Exception.h"
#include "records/DealRecord.h"
#include "records/ZQRecord.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

#include <sstream>
#include <stdexcept>

namespace
{
constexpr int32_t kBuySide = 1;
constexpr int32_t kSellSide = 2;

[[noreturn]] void ThrowLogicError(const wchar_t* text)
{
    throw kx::_std_exception<std::logic_error>(text);
}

std::wstring IdText(int32_t id, bool emptyWhenZero)
{
    return emptyWhenZero && id == 0 ? std::wstring() : std::to_wstring(id);
}
}

int32_t RoleFromBuySell(int32_t side)
{
    if (side == kBuySide)
        return DealRoleBuyer;
    if (side == kSellSide)
        return DealRoleSeller;
    ThrowLogicError(L"enum values of EBuySell changed");
}

int32_t OtherRole(int32_t role)
{
    if (role == DealRoleBuyer)
        return DealRoleSeller;
    if (role == DealRoleSeller)
        return DealRoleBuyer;
    ThrowLogicError(L"bad role enum");
}

int32_t FlipRole(int32_t& role)
{
    role = OtherRole(role);
    return role;
}

bool IsSellSide(int32_t side) noexcept
{
    return side != kBuySide;
}

std::wstring RoleName(int32_t role)
{
    switch (role)
    {
    case DealRoleBuyer: return L"Buyer";
    case DealRoleSeller: return L"Seller";
    default: return {};
    }
}

std::wstring InstLocatorToString(const CInstLocator& locator)
{
    return locator.ToString();
}

CDealRelationship::CDealRelationship(const CIdPair& ids, const CDealRecord& deal)
    : m_ids(ids), m_firstCompanyId(deal.GetInitiator().CompanyId), m_secondCompanyId(deal.GetAggressor().CompanyId),
      m_instrument(deal.GetInstLocator()), m_firstAccountId(deal.GetInitiator().AccountId),
      m_secondAccountId(deal.GetAggressor().AccountId)
{
    SetRoles(RoleFromBuySell(deal.GetSide()));
}

CDealRelationship::CDealRelationship(const CIdPair& ids, const CZQRecord& price, int32_t counterpartyCompanyId)
    : m_ids(ids), m_firstCompanyId(price.GetCompanyId()), m_secondCompanyId(counterpartyCompanyId),
      m_instrument(price.GetInstLocator())
{
    if (price.GetSide() != kBuySide && price.GetSide() != kSellSide)
        ThrowLogicError(L"price isn't Bid or Ask");
    SetRoles(price.GetSide() == kBuySide ? DealRoleBuyer : DealRoleSeller);
}

CDealRelationship::CDealRelationship(const CIdPair& ids, const CInstLocator& instrument, int32_t firstCompanyId,
                                     int32_t secondCompanyId, int32_t firstRole)
    : m_ids(ids), m_firstCompanyId(firstCompanyId), m_secondCompanyId(secondCompanyId), m_instrument(instrument)
{
    SetRoles(firstRole);
}

CDealRelationship::CDealRelationship(const CIdPair& ids, const CDealRelationship& other) : CDealRelationship(other)
{
    m_ids = ids;
}

void CDealRelationship::SetRoles(int32_t firstRole)
{
    m_firstRole = firstRole;
    const bool firstBuys = firstRole == DealRoleBuyer;
    m_buyerCompanyId = firstBuys ? m_firstCompanyId : m_secondCompanyId;
    m_sellerCompanyId = firstBuys ? m_secondCompanyId : m_firstCompanyId;
}

CDealRelationshipText::CDealRelationshipText(const CDealRelationship& relationship, std::wstring separator,
                                             std::wstring terminator, std::wstring firstName, std::wstring secondName,
                                             std::wstring instrumentName)
    : m_relationship(relationship), m_separator(std::move(separator)), m_terminator(std::move(terminator)),
      m_firstName(std::move(firstName)), m_secondName(std::move(secondName)),
      m_instrumentName(std::move(instrumentName))
{
}

CDealRelationshipText::CDealRelationshipText(const CDealRelationship& relationship, std::wstring separator,
                                             std::wstring terminator, const CClientTradingDB& database)
    : CDealRelationshipText(relationship, std::move(separator), std::move(terminator),
                            database.GetCompanyName(relationship.GetFirstCompanyId()),
                            database.GetCompanyName(relationship.GetSecondCompanyId()))
{
    if (!database.GetInstCollection().GetLocatorName(relationship.GetInstrument(), m_instrumentName))
        m_instrumentName.clear();
}

void CDealRelationshipText::Write(std::wostream& out) const
{
    const CDealRelationship& r = m_relationship;
    const std::pair<const wchar_t*, std::wstring> items[] = {
        {L"1stParty", m_firstName.empty() ? IdText(r.GetFirstCompanyId(), false) : m_firstName},
        {L"2ndParty", m_secondName.empty() ? IdText(r.GetSecondCompanyId(), false) : m_secondName},
        {L"Instrument", m_instrumentName.empty() ? InstLocatorToString(r.GetInstrument()) : m_instrumentName},
        {L"1stPartyRole", RoleName(r.GetFirstRole())},
        {L"1stAccount", IdText(r.GetFirstAccountId(), true)},
        {L"2ndAccount", IdText(r.GetSecondAccountId(), true)},
    };
    for (const auto& [name, value] : items)
        out << name << m_separator << value << m_terminator;
}

void WriteDealRelationship(std::wostream& out, const CDealRelationship& relationship)
{
    CDealRelationshipText(relationship, L": ", L", ").Write(out);
}

std::wstring DealRelationshipToString(const CDealRelationship& relationship)
{
    std::wostringstream out;
    WriteDealRelationship(out, relationship);
    return out.str();
}
