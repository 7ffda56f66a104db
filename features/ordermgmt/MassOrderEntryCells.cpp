// The cells of a mass order entry row: per column what the cell shows and
// how it is edited, how text entered in a cell changes the side's working
// order, which cells of the side follow, and how a side gets its first
// working order.

#include "features/ordermgmt/MassOrderEntryObj.h"
#include "features/ordermgmt/MassOrderEntryControls.h"

#include "foundation/LocaleNumberBase.h"
#include "foundation/PrecisionDouble.h"
#include "foundation/SystemTime.h"
#include "grid/objects/PriceEntryTools.h"
#include "grid/objects/ZentryPrice.h"
#include "packages/CompanyAccounts.h"
#include "packages/EngineInstanceRecord.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/PriceDisplay.h"
#include "pricefmt/PriceDisplayTreasury.h"
#include "prices/registry/SubscribedInstLoc.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/OrderValidation.h"
#include "session/OrdoSession.h"
#include "session/ServerSessionAccount.h"
#include "settings/FavouriteSelectionManager.h"
#include "settings/FavouritesAccount.h"
#include "settings/GeneralSettings.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXGridParam.h"
#include "platform/text/Variant.h"
#include "platform/windowing/SysColours.h"

#include <algorithm>
#include <optional>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include "foundation/ValueText.h"
#include "platform/text/OleDateTime.h"

using gridmodel::CGXStyle;
using Quintrel_Numeric::CountDecimalPlaces;
using Zentry::ServerConnection::COrdoSession;

namespace
{
// Company flags.
constexpr uint32_t kMoeTradingCompany = 0x1;
constexpr uint32_t kMoeBrokerCompany = 0x2;
constexpr uint32_t kMoeHostCompany = 0x4;
// Property flags.
constexpr uint64_t kMoeAllOrNoneBarred = 0x4;
constexpr uint64_t kMoeHiddenAllowed = 0x400;
constexpr uint64_t kMoeGoodForDayAllowed = 0x80000;
constexpr uint64_t kMoeGoodTillDateAllowed = 0x100000;
constexpr uint64_t kMoeMarketAllowed = 0x4000000;
constexpr uint64_t kMoeAllOrNoneAllowed = 0x4000000000ull;
// Alias ids of the order types.
constexpr int32_t kMoeAliasGoodTillCancelled = 35;
constexpr int32_t kMoeAliasFillOrKill = 36;
constexpr int32_t kMoeAliasFillAndKill = 37;
constexpr int32_t kMoeAliasGoodForDay = 38;
constexpr int32_t kMoeAliasGoodTillDate = 39;
constexpr int32_t kMoeAliasMarketOrder = 66;
// The user attributes of spin and date-time cells.
constexpr uint16_t kMoeStep = 72;
constexpr uint16_t kMoeFormatFirst = 161;
constexpr uint16_t kMoeFormatSecond = 162;
constexpr uint16_t kMoeMinimum = 51014;
constexpr uint16_t kMoeMaximum = 51015;
constexpr uint16_t kMoeEmptyValue = 51021;
constexpr uint16_t kMoeEarliest = 51035;
constexpr uint16_t kMoeLatest = 51036;
constexpr uint16_t kMoeTimeKind = 51037;
constexpr uint16_t kMoeTimeStyle = 51038;
constexpr uint16_t kMoeTimeFormat = 51039;
constexpr uint16_t kMoeMidnight = 225;
// The expiry bounds of a good-till-date working order, in seconds.
constexpr uint32_t kMoeLongestExpiry = 4233599;
constexpr uint32_t kMoeLastSecondOfDay = 86399;
// Dates are read and written in the user's default locale.
constexpr uint32_t kMoeUserLocale = 0x400;
// The user permission bit of traders a broker may act for, and the company
// permission test of broker companies the user may act for.
constexpr uint32_t kMoeActForUser = 0x10;
constexpr uint32_t kMoeBrokerPermission = 18;
constexpr uint32_t kMoeHostPermission = 2;

bool IsMoeBrokerUser(uint8_t type)
{
    return type == 1 || type == 5;
}

bool IsMoeTraderUser(uint8_t type)
{
    return type == 2 || type == 6;
}

uint8_t MoeUserType(const CClientTradingDB& database)
{
    return database.GetPermissions().GetUserType();
}

// A double as a user attribute's text.
std::wstring MoeNumberText(double value)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"%.15g", value);
    return text;
}

void SetMoeNumber(CGXStyle& style, uint16_t id, double value)
{
    style.SetUserAttribute(id, MoeNumberText(value));
}

// A value with as many decimals as it needs within the display format.
std::wstring MoeValueText(double value, const InstrumentProperties::CDisplayFormat& format)
{
    const int places = CountDecimalPlaces(value, format.minDecimals, format.maxDecimals);
    wchar_t text[64];
    std::swprintf(text, 64, L"%.*f", places, value);
    return text;
}

void MakeMoeStatic(CGXStyle& style, const std::wstring& text)
{
    style.SetControl(CMassOrderEntryObj::kStaticControl).SetReadOnly(true).SetIncludeChoiceList(false);
    style.SetValue(text);
}

void MakeMoeList(CGXStyle& style, uint32_t control, std::wstring choices)
{
    style.SetControl(control).SetReadOnly(false).SetChoiceList(std::move(choices));
}

void MakeMoeSpin(CGXStyle& style, double step, const InstrumentProperties::CDisplayFormat& format, double minimum,
                 double maximum, double empty)
{
    style.SetControl(CMassOrderEntryObj::kSpinControl).SetReadOnly(false);
    SetMoeNumber(style, kMoeStep, step);
    SetMoeNumber(style, kMoeFormatFirst, format.minDecimals);
    SetMoeNumber(style, kMoeFormatSecond, format.maxDecimals);
    SetMoeNumber(style, kMoeMinimum, minimum);
    SetMoeNumber(style, kMoeMaximum, maximum);
    SetMoeNumber(style, kMoeEmptyValue, empty);
}

// The host company: the first company, in id order, flagged as host.
int32_t MoeHostCompany(const CClientTradingDB& database)
{
    for (const auto& [id, company] : database.GetCompanies())
        if (company && (company->GetFlags() & kMoeHostCompany))
            return id;
    return 0;
}

uint32_t MoeOwnUserFlags(const CClientTradingDB& database)
{
    int32_t userId = 0;
    database.GetPermissions().GetUserId(userId);
    return database.GetPermissions().GetMask(CPermissionsMgr::KindUser, userId);
}

// The broker companies offered for the instrument, by id.
std::vector<const CCompanyRecord*> MoeBrokerChoice(const CClientTradingDB& database, const CInstLocator& locator)
{
    std::vector<const CCompanyRecord*> offered;
    const bool anyBroker = (MoeOwnUserFlags(database) & 0x4) == 0;
    for (const auto& [id, company] : database.GetCompanies())
    {
        if (!company || !(company->GetFlags() & kMoeBrokerCompany) ||
            !database.GetPermissions().HasCompanyPermission(id, 2, kMoeBrokerPermission))
            continue;
        std::wstring gateway;
        if (anyBroker || (company->GetFlags() & kMoeHostCompany) || database.HasOstraString(id, locator, gateway))
            offered.push_back(company.get());
    }
    return offered;
}

std::vector<const CCompanyRecord*> MoeTradingCompanies(const CClientTradingDB& database)
{
    std::vector<const CCompanyRecord*> companies;
    for (const auto& [id, company] : database.GetCompanies())
        if (company && (company->GetFlags() & kMoeTradingCompany))
            companies.push_back(company.get());
    return companies;
}

// The traders of the company a broker may name as a price's owner.
std::vector<const CUserRecord*> MoeOwnerCandidates(const CClientTradingDB& database, int32_t companyId)
{
    std::vector<const CUserRecord*> users;
    for (const auto& [id, user] : database.GetUsers())
        if (user && IsMoeTraderUser(user->GetUserType()) && user->GetCompanyId() == companyId &&
            database.GetPermissions().HasUserPermission(id, kMoeActForUser))
            users.push_back(user.get());
    return users;
}

// Whether the broker code cell offers a list to this user.
bool MoeBrokerCodeIsList(const CClientTradingDB& database)
{
    const uint8_t type = MoeUserType(database);
    if (IsMoeBrokerUser(type))
        return database.CountUsersWithCompanyRights() >= 2;
    return IsMoeTraderUser(type);
}

std::wstring MoeAlias(const CClientTradingDB& database, const CInstLocator& locator, int32_t alias)
{
    return database.GetAliasForInstrument(locator.GetInstrumentId(), alias);
}

bool MoeEqualsNoCase(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

// The time in force a Price Status or Expiry Type text names; the current
// one for any other text.
ETimeInForce MoeTimeInForceFromText(const CClientTradingDB& database, const CZQRecord& order,
                                    const std::wstring& text)
{
    const ETimeInForce current = order.GetTimeInForce();
    if (text == L"Firm" || text == L"Withheld" || text == L"Indicative" || text == L"Reference")
        return current == TIF_GoodTillCancelled || current == TIF_GoodForDay || current == TIF_GoodTillDate
                   ? current
                   : TIF_GoodTillCancelled;
    const CInstLocator& locator = order.GetInstLocator();
    const std::pair<int32_t, ETimeInForce> aliases[] = {
        {kMoeAliasFillAndKill, TIF_FillAndKill},   {kMoeAliasMarketOrder, TIF_MarketOrder},
        {kMoeAliasFillOrKill, TIF_FillOrKill},     {kMoeAliasGoodTillCancelled, TIF_GoodTillCancelled},
        {kMoeAliasGoodForDay, TIF_GoodForDay},     {kMoeAliasGoodTillDate, TIF_GoodTillDate},
    };
    for (const auto& [alias, type] : aliases)
        if (text == MoeAlias(database, locator, alias))
            return type;
    return current;
}

// Today's local midnight plus seconds, as an OLE date.
double MoeToday(uint32_t seconds)
{
    const CSystemTime now = CSystemTime::Now();
    SYSTEMTIME local{};
    if (!UtcToLocalSystemTime(now, local))
        local = now;
    const platform::OleDateTime midnight(local.wYear, local.wMonth, local.wDay, 0, 0, 0);
    return midnight.GetDate() + seconds / 86400.0;
}

std::wstring MoeDateText(double date)
{
    std::wstring text;
    platform::VarBstrFromDate(date, kMoeUserLocale, text);
    return text;
}

bool MoeParseQuantity(const CClientTradingDB& database, const CInstLocator& locator, int32_t brokerId,
                      const std::wstring& text, CZQRecord::CQuantity& quantity)
{
    const auto format = database.GetInstrumentProperties().GetTree(brokerId).GetQuantityDisplayFormat(locator);
    CLocaleNumberBase::Rational value;
    if (!GetUserNumberLocale().ParseRational(text, format.maxDecimals, value))
        return false;
    quantity = CZQRecord::CQuantity(value.numerator, value.denominator);
    // No order has a quantity below nothing.
    return !(quantity < CZQRecord::CQuantity(0));
}

bool MoeParsePrice(const CClientTradingDB& database, const CInstLocator& locator, const std::wstring& text,
                   CZQRecord::CPrice& price)
{
    const std::unique_ptr<CPriceDisplay> display = database.CreatePriceDisplay(locator, 0);
    return display && display->IsValidText(text) && display->Parse(text, price);
}

// The field of an invalid value, cleared.
void ClearMoeField(CZQRecord& order, int32_t fieldId)
{
    switch (fieldId)
    {
    case CMassOrderEntryObj::kTraderCodeField:
    case CMassOrderEntryObj::kTraderNameField:
        order.SetCompanyId(0);
        order.ClearPresence(ZQP_COMPANY_ID);
        break;
    case CMassOrderEntryObj::kBrokerCodeField:
    case CMassOrderEntryObj::kBrokerNameField:
        order.SetBrokerCompanyId(0);
        order.ClearPresence(ZQP_BROKER_COMPANY_ID);
        break;
    case CMassOrderEntryObj::kPriceField:
        order.SetBidAskPrice(order.GetSide(), CZQRecord::CPrice(0, 1));
        order.ClearPresence(ZQP_PRICE);
        break;
    case CMassOrderEntryObj::kQuantityField:
        order.SetQuantity(CZQRecord::CQuantity(0, 1));
        order.ClearPresence(ZQP_QUANTITY);
        break;
    case CMassOrderEntryObj::kOwnerField:
        order.SetPriceOwnerId(0);
        order.ClearPresence(ZQP_PRICE_OWNER_ID);
        break;
    case CMassOrderEntryObj::kHiddenQuantityField:
    case CMassOrderEntryObj::kHiddenDeltaField: order.ClearHiddenQuantity(); break;
    case CMassOrderEntryObj::kExpiryTimeField: order.SetDuration(0); break;
    default: break;
    }
}

// The company the text names among the offered ones (by code or name).
const CCompanyRecord* FindMoeCompany(const std::vector<const CCompanyRecord*>& offered, const std::wstring& text,
                                     bool byCode)
{
    for (const CCompanyRecord* company : offered)
        if ((byCode ? company->GetCode() : company->GetName()) == text)
            return company;
    return nullptr;
}
}

void SelectChoiceIndex(CGXStyle& style, const std::wstring& text)
{
    // The line that is the text as a whole: a text that is only a part of
    // another line ("BC" in "ABC", "Acc1" in "Acc10") must not pick that
    // line, since committing the cell would then act for the other entry.
    // No such line leaves the cell empty: it must not show (and hand back)
    // the first line for a value that is not in the list.
    const std::wstring& choices = style.GetChoiceList();
    std::optional<size_t> line;
    for (size_t start = 0, index = 0; start < choices.size(); ++index)
    {
        size_t end = choices.find(L'\n', start);
        if (end == std::wstring::npos)
            end = choices.size();
        size_t last = end;
        while (last > start && std::iswspace(choices[last - 1]))
            --last;
        if (choices.compare(start, last - start, text) == 0)
        {
            line = index;
            break;
        }
        start = end + 1;
    }
    style.SetValue(line ? std::to_wstring(*line) : std::wstring());
}

std::wstring ChoiceLineText(const std::wstring& choices, const std::wstring& value)
{
    if (value.empty())
        return {};
    size_t read = 0;
    long long line = 0;
    try
    {
        line = std::stoll(value, &read);
    }
    catch (const std::exception&)
    {
        return {};
    }
    // Stepping past the last line break starts again before the first line,
    // so the steps go round in as many turns as there are line starts.
    const long long starts = std::count(choices.begin(), choices.end(), L'\n') + 1;
    const long long steps = line > 0 ? line % starts : 0;
    size_t start = 0;
    for (long long step = 0; step < steps; ++step)
    {
        const size_t next = choices.find(L'\n', start);
        start = next == std::wstring::npos ? 0 : next + 1;
    }
    const size_t end = choices.find(L'\n', start);
    std::wstring text = choices.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    while (!text.empty() && std::iswspace(text.back()))
        text.pop_back();
    return text;
}

std::wstring JoinSorted(std::vector<std::wstring> texts)
{
    std::sort(texts.begin(), texts.end());
    std::wstring joined;
    for (const std::wstring& text : texts)
        joined += text + L'\n';
    return joined;
}

bool SetRecordFieldFromText(const CClientTradingDB& database, int32_t fieldId, CZQRecord& order,
                            const std::wstring& text, std::wstring& canonical)
{
    canonical.clear();
    const CInstLocator& locator = order.GetInstLocator();
    const uint8_t userType = MoeUserType(database);
    const auto invalid = [&] {
        ClearMoeField(order, fieldId);
        return false;
    };
    switch (fieldId)
    {
    case 0: return true;
    case CMassOrderEntryObj::kTraderCodeField:
    case CMassOrderEntryObj::kTraderNameField:
    {
        // Only a broker's list offers trading companies.
        if (!IsMoeBrokerUser(userType))
            return invalid();
        if (fieldId == CMassOrderEntryObj::kTraderNameField && text == CMassOrderEntryObj::kNoneText)
        {
            order.SetCompanyId(0);
            return true;
        }
        const CCompanyRecord* company =
            FindMoeCompany(MoeTradingCompanies(database), text, fieldId == CMassOrderEntryObj::kTraderCodeField);
        if (!company)
            return invalid();
        order.SetCompanyId(company->GetCompanyId());
        return true;
    }
    case CMassOrderEntryObj::kBrokerCodeField:
    case CMassOrderEntryObj::kBrokerNameField:
    {
        const bool listed = fieldId == CMassOrderEntryObj::kBrokerCodeField ? MoeBrokerCodeIsList(database)
                                                                            : IsMoeTraderUser(userType);
        const CCompanyRecord* company =
            listed ? FindMoeCompany(MoeBrokerChoice(database, locator), text,
                                    fieldId == CMassOrderEntryObj::kBrokerCodeField)
                   : nullptr;
        if (!company)
            return invalid();
        order.SetBrokerCompanyId(company->GetCompanyId());
        return true;
    }
    case CMassOrderEntryObj::kPriceField:
    {
        CZQRecord::CPrice price;
        if (!MoeParsePrice(database, locator, text, price))
            return invalid();
        order.SetBidAskPrice(order.GetSide(), price);
        database.FormatPrice(locator, order.GetPriceValue(), canonical, 1);
        if (canonical == text)
            canonical.clear();
        return true;
    }
    case CMassOrderEntryObj::kQuantityField:
    {
        CZQRecord::CQuantity quantity;
        if (!MoeParseQuantity(database, locator, order.GetBrokerCompanyId(), text, quantity))
            return invalid();
        order.SetQuantity(quantity);
        if (order.HasPresence(ZQP_HIDDEN_QUANTITY))
            order.SetHiddenQuantity(quantity, order.GetHiddenQuantity(), order.GetHiddenPriceDelta());
        database.FormatQuantity(locator, quantity.numerator(), quantity.denominator(), canonical, true);
        if (canonical == text)
            canonical.clear();
        return true;
    }
    case CMassOrderEntryObj::kAllOrNoneField:
        if (text == L"1" || text == L"TRUE")
            order.SetControlFlag(ZQQ_ALLORNONE, true);
        else if (text == L"0" || text == L"FALSE")
            order.SetControlFlag(ZQQ_ALLORNONE, false);
        else
            return false;
        return true;
    case CMassOrderEntryObj::kOwnerField:
    {
        if (!IsMoeBrokerUser(userType))
            return invalid();
        const auto candidates = MoeOwnerCandidates(database, order.GetCompanyId());
        if (text == CMassOrderEntryObj::kNoneText && candidates.size() != 1)
        {
            order.SetPriceOwnerId(0);
            return true;
        }
        for (const CUserRecord* user : candidates)
            if (user->GetUserName() == text)
            {
                order.SetPriceOwnerId(user->GetUserId());
                return true;
            }
        return invalid();
    }
    case CMassOrderEntryObj::kPriceStatusField:
    {
        uint32_t state = 0;
        if (text == L"Firm")
            state = ZQS_FIRM;
        else if (text == L"Withheld")
            state = ZQS_WITHHELD;
        else if (text == L"Indicative")
            state = ZQS_INDICATIVE;
        else if (text == L"Reference")
            state = ZQS_REFERENCE;
        else if (text == MoeAlias(database, locator, kMoeAliasFillAndKill) ||
                 text == MoeAlias(database, locator, kMoeAliasMarketOrder) ||
                 MoeEqualsNoCase(text, MoeAlias(database, locator, kMoeAliasFillOrKill)))
            state = ZQS_FIRM;
        else
            return false;
        order.SetPriceState(state);
        order.SetTimeInForce(MoeTimeInForceFromText(database, order, text));
        return true;
    }
    case CMassOrderEntryObj::kHiddenQuantityField:
    case CMassOrderEntryObj::kHiddenDeltaField:
    {
        const auto& tree = database.GetInstrumentProperties().GetTree(order.GetBrokerCompanyId());
        if (!tree.HasPropertyFlags(locator, kMoeHiddenAllowed))
        {
            order.ClearHiddenQuantity();
            return true;
        }
        if (fieldId == CMassOrderEntryObj::kHiddenQuantityField)
        {
            CZQRecord::CQuantity hidden;
            if (!MoeParseQuantity(database, locator, order.GetBrokerCompanyId(), text, hidden))
                return invalid();
            order.SetHiddenQuantity(order.GetQuantity(), hidden, order.GetHiddenPriceDelta());
            return true;
        }
        CZQRecord::CPrice delta;
        if (!MoeParsePrice(database, locator, text, delta))
            return invalid();
        order.SetHiddenQuantity(order.GetQuantity(), order.GetHiddenQuantity(), delta);
        return true;
    }
    case CMassOrderEntryObj::kExpiryTypeField:
        order.SetTimeInForce(MoeTimeInForceFromText(database, order, text));
        return true;
    case CMassOrderEntryObj::kExpiryTimeField:
    {
        if (order.GetTimeInForce() != TIF_GoodTillDate)
            return true;
        double date = 0;
        SYSTEMTIME parsed{};
        SYSTEMTIME midnight{};
        if (!platform::VarDateFromStr(text, kMoeUserLocale, date) ||
            !platform::OleDateTime(date).GetAsSystemTime(parsed) ||
            !platform::OleDateTime(std::floor(date)).GetAsSystemTime(midnight))
            return invalid();
        order.SetDuration(GetElapsedSeconds(parsed, midnight));
        return true;
    }
    case CMassOrderEntryObj::kTradingAccountField:
    {
        int32_t account = 0;
        const auto& accounts = database.GetCompanyAccounts();
        const auto found = accounts.find(order.GetCompanyId());
        if (text != CMassOrderEntryObj::kNoneText && found != accounts.end() && found->second)
            for (const TrAcc::CAccountEntry& entry : found->second->GetAccounts())
                if (entry.name == text)
                {
                    account = entry.accountId.Get();
                    break;
                }
        order.SetAccountId(account);
        return true;
    }
    default: return false;
    }
}

void CMassOrderEntryObj::GetCellStyle(int32_t column, CGXStyle& style) const
{
    COrdoSession* session = GetSession();
    if (!session || !session->IsConnected())
    {
        style.SetEnabled(false);
        style.SetFont(gridmodel::CGXFont().SetItalic(true));
        return;
    }
    const CBidAskFieldsList::Entry entry = GetColumnField(column);
    const int32_t field = entry.fieldId;
    const int32_t side = entry.side;
    const CZQRecord* order = m_sides.GetSideRecord(side);
    const CClientTradingDB& database = session->GetTradingDB();
    const uint8_t userType = MoeUserType(database);
    const bool broker = IsMoeBrokerUser(userType);
    const bool trader = IsMoeTraderUser(userType);
    const CInstLocator& locator = m_locator;

    int32_t brokerId = broker ? session->GetUserCompanyId()
                              : (database.GetPermissions().HasCompanyPermission(MoeHostCompany(database), 2,
                                                                                kMoeHostPermission)
                                     ? MoeHostCompany(database)
                                     : 0);
    int32_t traderId = session->GetUserCompanyId();
    int32_t ownerId = session->GetUserId();
    if (order)
    {
        if (order->HasPresence(ZQP_BROKER_COMPANY_ID))
            brokerId = order->GetBrokerCompanyId();
        if (order->HasPresence(ZQP_COMPANY_ID))
            traderId = order->GetCompanyId();
        if (order->HasPresence(ZQP_PRICE_OWNER_ID))
            ownerId = order->GetPriceOwnerId();
    }

    style.SetEnabled(true);
    style.SetFont(gridmodel::CGXFont().SetItalic(false));
    if (CSubscribedInstLoc::WouldExceedSubscriptionLimit(locator))
        style.SetInterior(gridmodel::CGXBrush(gridmodel::CGXBrush::hatched, 5, RGB(192, 192, 192),
                                              RGB(255, 255, 255)));

    const CInstrumentPropertiesTree& tree = database.GetInstrumentProperties().GetTree(brokerId);
    const auto alias = [&](int32_t id) { return MoeAlias(database, locator, id); };
    const COLORREF windowText = platform::GetSysColor(platform::COLOR_WINDOWTEXT);
    const COLORREF greyText = platform::GetSysColor(platform::COLOR_GRAYTEXT);
    int32_t engineType = 0;
    const bool matchingEngine =
        session->GetEngineType(locator, engineType) && (engineType == CEngineInstanceRecord::AutoMatchingEngine ||
                                                        engineType == CEngineInstanceRecord::PricePriorityFifoEngine);

    switch (field)
    {
    case kTraderCodeField:
    {
        const std::wstring code = database.GetCompanyCode(traderId);
        style.SetValue(code);
        if (broker)
        {
            std::vector<std::wstring> codes;
            for (const CCompanyRecord* company : MoeTradingCompanies(database))
                codes.push_back(company->GetCode());
            // A list cell holds the line of its text, a new order's too: a
            // code read as a line number would name another company.
            MakeMoeList(style, kDropDownControl, JoinSorted(std::move(codes)));
            SelectChoiceIndex(style, code);
        }
        else if (trader)
            MakeMoeStatic(style, code);
        break;
    }
    case kTraderNameField:
    {
        const std::wstring name =
            COrdoSession::IsValidCompanyId(traderId) ? database.GetCompanyName(traderId) : std::wstring(kNoneText);
        style.SetValue(name);
        if (broker)
        {
            std::wstring choices = std::wstring(kNoneText) + L'\n';
            for (const CCompanyRecord* company : MoeTradingCompanies(database))
                choices += company->GetName() + L'\n';
            MakeMoeList(style, kDropDownControl, std::move(choices));
            SelectChoiceIndex(style, name);
        }
        else if (trader)
            MakeMoeStatic(style, name);
        break;
    }
    case kBrokerCodeField:
    {
        const std::wstring code = database.GetCompanyCode(brokerId);
        if (!MoeBrokerCodeIsList(database))
        {
            MakeMoeStatic(style, code);
            break;
        }
        std::vector<std::wstring> codes;
        for (const CCompanyRecord* company : MoeBrokerChoice(database, locator))
            codes.push_back(company->GetCode());
        MakeMoeList(style, kDropDownControl, JoinSorted(std::move(codes)));
        SelectChoiceIndex(style, code);
        break;
    }
    case kBrokerNameField:
    {
        const std::wstring name = order ? database.GetCompanyName(brokerId) : std::wstring();
        if (broker)
            MakeMoeStatic(style, name);
        else if (trader)
        {
            std::vector<std::wstring> names;
            for (const CCompanyRecord* company : MoeBrokerChoice(database, locator))
                names.push_back(company->GetName());
            MakeMoeList(style, kDropDownControl, JoinSorted(std::move(names)));
            SelectChoiceIndex(style, name);
        }
        break;
    }
    case kPriceField:
    {
        const auto format = tree.GetPriceDisplayFormat(locator);
        const auto [low, high] = tree.GetRationalPair(locator);
        MakeMoeSpin(style, tree.GetPriceTick(locator).ToDouble(), format, low.ToDouble(), high.ToDouble(),
                    low.ToDouble() > 0 ? low.ToDouble() : 0.0);
        // Prices are read and shown in treasury notation or in the user's
        // currency conventions, as the instrument's price display says.
        const std::unique_ptr<CPriceDisplay> display = database.CreatePriceDisplay(locator, 0);
        style.SetFormat(dynamic_cast<const CPriceDisplayTreasury*>(display.get()) ? moe::kTreasuryFormat
                                                                                    : moe::kCurrencyFormat);
        style.SetValue(order && order->HasPresence(ZQP_PRICE) ? MoeValueText(order->GetPriceValue().ToDouble(), format)
                                                               : std::wstring());
        style.SetEnabled(!(order && order->GetTimeInForce() == TIF_MarketOrder));
        break;
    }
    case kQuantityField:
    {
        const auto format = tree.GetQuantityDisplayFormat(locator);
        const auto [low, high] = tree.GetQuantityLimits(locator, true);
        MakeMoeSpin(style, tree.GetQuantityIncrement(locator, true).ToDouble(), format, low.ToDouble(),
                    high.ToDouble(), tree.GetDefaultQuantity(locator, true).ToDouble());
        style.SetValue(order && order->HasPresence(ZQP_QUANTITY)
                           ? MoeValueText(order->GetQuantity().ToDouble(), format)
                           : std::wstring());
        break;
    }
    case kAllOrNoneField:
    {
        const bool editable = tree.HasPropertyFlags(locator, kMoeAllOrNoneAllowed) &&
                              !tree.HasPropertyFlags(locator, kMoeAllOrNoneBarred);
        style.SetControl(kCheckBoxControl).SetReadOnly(!editable).SetEnabled(editable);
        style.SetTextColour(editable ? windowText : greyText);
        if (order)
        {
            style.SetValue(order->IsAllOrNone() ? L"1" : L"0");
            const ETimeInForce type = order->GetTimeInForce();
            if (type == TIF_FillOrKill || type == TIF_FillAndKill || type == TIF_MarketOrder)
                style.SetReadOnly(true);
        }
        break;
    }
    case kOwnerField:
    {
        const std::wstring ownerName = database.GetUserName(ownerId);
        if (broker)
        {
            const auto candidates = MoeOwnerCandidates(database, traderId);
            std::wstring choices = candidates.size() == 1 ? std::wstring() : std::wstring(kNoneText) + L'\n';
            for (const CUserRecord* user : candidates)
                choices += user->GetUserName() + L'\n';
            MakeMoeList(style, kDropDownControl, std::move(choices));
            if (order)
                SelectChoiceIndex(style, candidates.size() == 1 ? candidates.front()->GetUserName() : ownerName);
        }
        else if (trader)
            MakeMoeStatic(style, ownerName);
        break;
    }
    case kPriceStatusField:
    {
        uint32_t allowed = tree.GetExtendedFlags(locator) & (ZQS_FIRM | ZQS_INDICATIVE | ZQS_REFERENCE);
        if (trader)
            allowed &= ~static_cast<uint32_t>(ZQS_REFERENCE);
        std::wstring choices;
        if (allowed & ZQS_FIRM)
            choices += L"Firm\n";
        if (matchingEngine)
        {
            choices += alias(kMoeAliasFillAndKill) + L'\n' + alias(kMoeAliasFillOrKill) + L'\n';
            if (tree.HasPropertyFlags(locator, kMoeMarketAllowed))
                choices += alias(kMoeAliasMarketOrder) + L'\n';
        }
        if (allowed & ZQS_INDICATIVE)
            choices += L"Indicative\n";
        if (allowed & ZQS_REFERENCE)
            choices += L"Reference\n";
        choices += L"Withheld";
        MakeMoeList(style, kPriceTypeControl, std::move(choices));
        if (order)
        {
            std::wstring selected = GetPriceStateName(order->GetState());
            if (matchingEngine)
                switch (order->GetTimeInForce())
                {
                case TIF_FillAndKill: selected = alias(kMoeAliasFillAndKill); break;
                case TIF_FillOrKill: selected = alias(kMoeAliasFillOrKill); break;
                case TIF_MarketOrder: selected = alias(kMoeAliasMarketOrder); break;
                default: break;
                }
            SelectChoiceIndex(style, selected);
        }
        break;
    }
    case kFullNameField:
    {
        std::wstring name;
        database.GetInstCollection().GetLocatorName(locator, name);
        MakeMoeStatic(style, name);
        break;
    }
    case kHiddenQuantityField:
    {
        const auto format = tree.GetQuantityDisplayFormat(locator);
        MakeMoeSpin(style, tree.GetQuantityIncrement(locator, true).ToDouble(), format, 0.0,
                    tree.GetQuantityLimits(locator, true).second.ToDouble(), 0.0);
        if (order && order->HasPresence(ZQP_HIDDEN_QUANTITY))
            style.SetValue(MoeValueText(order->GetHiddenQuantity().ToDouble(), format));
        const bool allowed = tree.HasPropertyFlags(locator, kMoeHiddenAllowed);
        style.SetTextColour(allowed ? windowText : greyText);
        if (!allowed)
            style.SetValue(L"0");
        break;
    }
    case kHiddenDeltaField:
    {
        const auto format = tree.GetPriceDisplayFormat(locator);
        const auto [low, high] = tree.GetRationalPair(locator);
        const double width = high.ToDouble() - low.ToDouble();
        MakeMoeSpin(style, tree.GetPriceTick(locator).ToDouble(), format, -width, width, 0.01);
        const bool hidden = order && order->HasPresence(ZQP_HIDDEN_QUANTITY);
        if (hidden)
            style.SetValue(MoeValueText(order->GetHiddenPriceDelta().ToDouble(), format));
        const bool allowed = tree.HasPropertyFlags(locator, kMoeHiddenAllowed) && hidden &&
                             order->GetHiddenQuantity().ToDouble() != 0;
        style.SetTextColour(allowed ? windowText : greyText);
        break;
    }
    case kStateField: MakeMoeStatic(style, CMassOrderEntrySides::GetStateText(m_sides.GetSideState(side))); break;
    case kAccountField: MakeMoeStatic(style, session->GetAccount().GetName()); break;
    case kExpiryTypeField:
    {
        std::wstring choices = alias(kMoeAliasGoodTillCancelled) + L'\n';
        if (tree.HasPropertyFlags(locator, kMoeGoodForDayAllowed))
            choices += alias(kMoeAliasGoodForDay) + L'\n';
        if (tree.HasPropertyFlags(locator, kMoeGoodTillDateAllowed))
            choices += alias(kMoeAliasGoodTillDate) + L'\n';
        choices.pop_back();
        std::wstring value;
        if (order)
        {
            switch (order->GetTimeInForce())
            {
            case TIF_GoodTillCancelled: value = alias(kMoeAliasGoodTillCancelled); break;
            case TIF_GoodForDay: value = alias(kMoeAliasGoodForDay); break;
            case TIF_GoodTillDate: value = alias(kMoeAliasGoodTillDate); break;
            default: break;
            }
            const ETimeInForce type = order->GetTimeInForce();
            if (type == TIF_FillOrKill || type == TIF_FillAndKill || type == TIF_MarketOrder)
            {
                choices.insert(0, L"\n");
                value.clear();
                style.SetEnabled(false);
            }
        }
        MakeMoeList(style, kDropDownControl, std::move(choices));
        if (order)
            SelectChoiceIndex(style, value);
        break;
    }
    case kInstrumentField:
    {
        std::wstring name;
        database.GetInstCollection().GetLocatorDisplayName(locator, database.GetServerTime(), name);
        MakeMoeStatic(style, name);
        break;
    }
    case kExpiryTimeField:
    {
        if (!order || order->GetTimeInForce() != TIF_GoodTillDate)
        {
            MakeMoeStatic(style, std::wstring());
            break;
        }
        style.SetControl(kDateTimeControl).SetReadOnly(false).SetTextColour(windowText);
        style.SetUserAttribute(kMoeTimeStyle, L"3");
        style.SetUserAttribute(kMoeTimeFormat, L"HH:mm:ss");
        style.SetUserAttribute(kMoeEarliest, MoeDateText(MoeToday(1)));
        style.SetUserAttribute(kMoeLatest, MoeDateText(MoeToday(kMoeLastSecondOfDay)));
        style.SetUserAttribute(kMoeTimeKind, L"3");
        style.SetUserAttribute(kMoeMidnight, MoeDateText(MoeToday(0)));
        uint32_t seconds = order->GetDuration();
        if (seconds == 0)
            seconds = m_settings.GetPriceExpiryDefaultInsertDuration();
        seconds = std::min(std::clamp<uint32_t>(seconds, 1, kMoeLongestExpiry), kMoeLastSecondOfDay);
        style.SetValue(MoeDateText(MoeToday(seconds)));
        break;
    }
    case kTradingAccountField:
    {
        if (broker || !database.CanUseTradingAccounts())
        {
            MakeMoeStatic(style, kNoneText);
            break;
        }
        const auto& accounts = database.GetCompanyAccounts();
        const auto found = accounts.find(session->GetUserCompanyId());
        if (found == accounts.end() || !found->second || found->second->GetAccounts().empty())
            break;
        const TrAcc::CAccountSet& set = found->second->GetAccounts();
        const auto nameOf = [&set](int32_t id, std::wstring& name) {
            const auto entry = std::find_if(set.begin(), set.end(), [id](const TrAcc::CAccountEntry& account) {
                return account.accountId.Get() == id;
            });
            if (entry == set.end())
                return false;
            name = entry->name;
            return true;
        };
        std::wstring choices;
        const auto* favourites = dynamic_cast<const IFavouritesAccount*>(&session->GetAccount());
        const CFavouriteSelectionManager* selection = favourites ? FindFavouriteSelection(*favourites) : nullptr;
        const std::vector<int32_t> ids =
            selection ? selection->GetTradingAccounts().GetIds() : std::vector<int32_t>{0};
        for (const int32_t id : ids)
        {
            std::wstring name;
            if (nameOf(id, name))
                choices += name + L'\n';
            else if (id == 0)
                choices += std::wstring(kNoneText) + L'\n';
        }
        std::wstring selected;
        if (order)
        {
            if (!nameOf(order->GetAccountId(), selected))
                selected = kNoneText;
            if (choices.find(selected + L'\n') == std::wstring::npos)
                choices += selected + L'\n';
        }
        else
            selected = choices.empty() ? std::wstring(kNoneText) : choices.substr(0, choices.find(L'\n'));
        MakeMoeList(style, kDropDownControl, std::move(choices));
        SelectChoiceIndex(style, selected);
        break;
    }
    default: break;
    }
}

void CMassOrderEntryObj::OnCellEdited(ROWCOL, ROWCOL col, const std::wstring& text)
{
    CBidAskFieldsList::Entry entry;
    COrdoSession* session = GetSession();
    if (!session || !ColumnAt(col, entry) || !session->IsConnected())
        return;
    CZQRecord* order = m_sides.GetSideRecord(entry.side);
    if (!order)
        return;
    const int32_t column = static_cast<int32_t>(col - GetLeft());
    gridmodel::CGXGridParam* param = GetGrid() ? GetGrid()->GetParam() : nullptr;
    const bool undo = param && param->IsEnableUndo();
    if (param)
        param->EnableUndo(false);
    CGXStyle before;
    GetCellStyle(column, before);
    // A read-only cell takes no text, whether typed, pasted or filled.
    if (!before.GetReadOnly())
    {
        std::wstring canonical;
        SetRecordFieldFromText(session->GetTradingDB(), entry.fieldId, *order, text, canonical);
        CGXStyle after;
        GetCellStyle(column, after);
        if (before.GetValue() != after.GetValue())
            ++m_sideEdits[entry.side == 1 ? 0 : 1];
        if (before.GetValue() != after.GetValue() && (!m_view || m_view->AreLiveEditsOn()))
        {
            if (m_sides.GetSideState(entry.side) == CMassOrderEntrySides::Submitted)
            {
                m_sides.SetSideOrder(order->GetPriceLocator(), order->GetPersistentOrderId(), entry.side,
                                     CMassOrderEntrySides::Altered);
                RedrawField(kStateField, entry.side);
            }
            OnFieldChanged(*order, entry.fieldId);
        }
    }
    if (param)
        param->EnableUndo(undo);
    RedrawAll();
}

std::unique_ptr<CZQRecord> CMassOrderEntryObj::MakeDefaultOrder(COrdoSession& session, int32_t side) const
{
    CZentryPrice price(m_locator, side, session, m_tools, m_settings);
    price.PrepareNewPrice();
    price.ApplyDefaults(true);
    std::unique_ptr<CZQRecord> order = price.GetRecord().Clone();
    // The lowest price of the instrument's range when that is above 0.
    const CZQRecord::CPrice low = session.GetTradingDB()
                                      .GetInstrumentProperties()
                                      .GetTree(order->GetBrokerCompanyId())
                                      .GetRationalPair(m_locator)
                                      .first;
    order->SetBidAskPrice(order->GetSide(), low.ToDouble() > 0 ? low : CZQRecord::CPrice(0));
    return order;
}

void CMassOrderEntryObj::CreateSideRecord(ROWCOL, ROWCOL col)
{
    CBidAskFieldsList::Entry entry;
    COrdoSession* session = GetSession();
    if (!session || !ColumnAt(col, entry))
        return;
    std::unique_ptr<CZQRecord> order = MakeDefaultOrder(*session, entry.side);
    if (entry.side != kBidSide && entry.side != kAskSide)
        return;
    m_sides.SetNewOrder(entry.side, std::move(order));
    RefreshSide(entry.side);
}

bool CMassOrderEntryObj::CheckCellText(ROWCOL, ROWCOL col, const std::wstring& text, std::wstring& canonical) const
{
    CBidAskFieldsList::Entry entry;
    COrdoSession* session = GetSession();
    if (!session || !ColumnAt(col, entry) || (entry.side != kBidSide && entry.side != kAskSide))
        return true;
    const CZQRecord* working = m_sides.GetSideRecord(entry.side);
    if (!working)
        return true;
    // A read-only cell takes no text: a paste or fill into it is refused.
    CGXStyle style;
    GetCellStyle(static_cast<int32_t>(col - GetLeft()), style);
    if (style.GetReadOnly())
        return false;
    std::unique_ptr<CZQRecord> order = MakeDefaultOrder(*session, entry.side);
    order->SetBrokerCompanyId(working->GetBrokerCompanyId());
    const CClientTradingDB& database = session->GetTradingDB();
    if (!SetRecordFieldFromText(database, entry.fieldId, *order, text, canonical))
    {
        // A quantity the field refuses (a negative one among them) is an
        // invalid value the cell shows as such; other refused texts cannot
        // be judged here.
        return entry.fieldId != kQuantityField && entry.fieldId != kHiddenQuantityField;
    }
    const CInstrumentPropertiesTree& tree = database.GetInstrumentProperties().GetTree(order->GetBrokerCompanyId());
    tree.GetPriceFormats(m_locator).MakeAllDefaultValues(order->GetAttributeValuesForChange());
    order->SetPresence(ZQP_ATTRIBUTE_VALUES);
    EOrderValidationResult code{};
    return ValidatePrice(*order, tree.GetRecord(m_locator), code);
}

void CMassOrderEntryObj::OnFieldChanged(CZQRecord& order, int32_t fieldId)
{
    const int32_t side = order.GetSide() == kAskSide ? kAskSide : kBidSide;
    const auto redraw = [&](std::initializer_list<int32_t> fields) {
        for (const int32_t field : fields)
            RedrawField(field, side);
    };
    switch (fieldId)
    {
    case kTraderCodeField:
    case kTraderNameField:
    {
        COrdoSession* session = GetSession();
        if (session && order.HasPresence(ZQP_COMPANY_ID) && order.HasPresence(ZQP_PRICE_OWNER_ID))
        {
            const CUserRecord* owner = session->GetTradingDB().GetUsers().Find(order.GetPriceOwnerId());
            if (owner && IsMoeTraderUser(owner->GetUserType()) && owner->GetCompanyId() == order.GetCompanyId())
                return;
        }
        order.SetPriceOwnerId(0);
        RedrawField(kOwnerField, side);
        break;
    }
    case kBrokerCodeField:
    case kBrokerNameField:
        redraw({kAllOrNoneField, kExpiryTypeField, kExpiryTimeField, kQuantityField, kHiddenQuantityField,
                kHiddenDeltaField, kPriceStatusField, kPriceField});
        break;
    case kPriceStatusField:
        switch (order.GetTimeInForce())
        {
        case TIF_MarketOrder:
            order.SetControlFlag(ZQQ_ALLORNONE, false);
            order.SetBidAskPrice(order.GetSide(), CZQRecord::CPrice(0, 1));
            order.ClearPresence(ZQP_PRICE);
            break;
        case TIF_FillAndKill: order.SetControlFlag(ZQQ_ALLORNONE, false); break;
        case TIF_FillOrKill: order.SetControlFlag(ZQQ_ALLORNONE, true); break;
        default: break;
        }
        redraw({kAllOrNoneField, kExpiryTypeField, kExpiryTimeField, kPriceField});
        break;
    case kHiddenQuantityField: RedrawField(kHiddenDeltaField, side); break;
    case kExpiryTypeField: RedrawField(kExpiryTimeField, side); break;
    default: break;
    }
}
