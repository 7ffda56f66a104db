#include "ui/FieldName.h"

#include <iterator>
#include <map>
#include <vector>

#include "platform/text/Text.h"

namespace
{
constexpr const wchar_t* kOrderFieldTexts[] = {
    L"Engine ID",          L"Order ID",         L"Instrument",          L"Instrument Code",
    L"Broker Company",     L"Broker Company Code", L"Trader Company",   L"Trader Company Code",
    L"Price Owner",        L"Last Modifier",    L"Bid/Ask",             L"Price State",
    L"Price",              L"Quantity",         L"Hidden Quantity",     L"Hidden Price Delta",
    L"Update Time",        L"Expiry",           L"Current Session Only", L"Last Action",
    L"Activation Price",   L"Trading Accounts", L"Price Owner Action",  L"Total Order Qty",
    L"Settlement Price",
};

constexpr const wchar_t* kDealFieldTexts[] = {
    L"Deal ID",
    L"Instrument",
    L"Price",
    L"Quantity",
    L"Unit",
    L"Aggressor Company",
    L"Aggressor Trader",
    L"Aggressor Broker",
    L"Executed By",
    L"Initiator Company",
    L"Initiator Trader",
    L"Initiator Broker",
    L"Input By",
    L"Time",
    L"Paid/Given",
    L"Clearing Status",
    L"Clearing ID",
    L"Clearing House",
    L"Last Update Time",
    L"Initiator Sleeve",
    L"Aggressor Sleeve",
    L"Voice",
    L"QRB",
    L"Price-Setting",
    L"Synthetic",
    L"Manual",
    L"Auctioned",
    L"Amount",
    L"Aggressor Action",
    L"Relationship ID",
    L"Under Investigation",
    L"Confirm State",
    L"Initiator Account",
    L"Initiator Account ID",
    L"Aggressor Account",
    L"Aggressor Account ID",
    L"Settlement Price",
    L"Foreign Relationship Id",
    L"Value",
    L"HVQ",
    L"Forced Deal",
    L"Override Credit",
    L"From Broken Spread",
    L"Initiator Brokerage",
    L"Aggressor Brokerage",
    L"Group ID",
    L"OTC Give Up",
};

static_assert(std::size(kOrderFieldTexts) == 25);
static_assert(std::size(kDealFieldTexts) == 47);

struct CFieldNameRegistry
{
    std::map<std::wstring, int32_t, platform::Utf16Less> indices;
    int32_t next = 0;

    int32_t Intern(const std::wstring& name)
    {
        const auto found = indices.find(name);
        if (found != indices.end())
            return found->second;
        const int32_t index = next++;
        indices.emplace(name, index);
        return index;
    }
};

// Made at the first use, with the two tables interned in order; destroyed at
// exit after every constant built through it.
CFieldNameRegistry& GetFieldNameRegistry()
{
    static CFieldNameRegistry registry = [] {
        CFieldNameRegistry made;
        for (const wchar_t* text : kOrderFieldTexts)
            made.Intern(text);
        for (const wchar_t* text : kDealFieldTexts)
            made.Intern(text);
        return made;
    }();
    return registry;
}

template <size_t N> std::vector<CFieldName> MakeTable(const wchar_t* const (&texts)[N])
{
    std::vector<CFieldName> table;
    table.reserve(N);
    for (const wchar_t* text : texts)
        table.emplace_back(text);
    return table;
}

const std::vector<CFieldName>& OrderTable()
{
    static const std::vector<CFieldName> table = MakeTable(kOrderFieldTexts);
    return table;
}

const std::vector<CFieldName>& DealTable()
{
    static const std::vector<CFieldName> table = MakeTable(kDealFieldTexts);
    return table;
}
}

CFieldName::CFieldName(const wchar_t* name) : CFieldName(std::wstring(name ? name : L"")) {}

CFieldName::CFieldName(const std::wstring& name) : m_index(Intern(name)), m_name(name) {}

int32_t CFieldName::Intern(const std::wstring& name)
{
    return GetFieldNameRegistry().Intern(name);
}

int32_t CFieldName::GetRegisteredCount()
{
    return GetFieldNameRegistry().next;
}

const CFieldName* GetOrderFieldNamesBegin()
{
    return OrderTable().data();
}

const CFieldName* GetOrderFieldNamesEnd()
{
    return OrderTable().data() + OrderTable().size();
}

const CFieldName* GetDealFieldNamesBegin()
{
    return DealTable().data();
}

const CFieldName* GetDealFieldNamesEnd()
{
    return DealTable().data() + DealTable().size();
}
