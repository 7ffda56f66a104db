#include "trading/priceentry/DefaultsRows.h"

#include "foundation/DiscriminatedRational.h"
#include "records/ZQRecord.h"

#include <sstream>

namespace
{
namespace Flags = InstrumentProperties::Flags;
// Property flags only the defaults rows read.
constexpr uint64_t kDefaultToAllOrNone = 0x200000;
constexpr uint64_t kDisableManualDeal = 0x20000000;

enum : int32_t
{
    kAliasGoodTillCancelled = 35,
    kAliasFillOrKill = 36,
    kAliasFillAndKill = 37,
    kAliasGoodForDay = 38,
    kAliasGoodTillDate = 39,
    kAliasMarketOrder = 66,
};

enum : int32_t
{
    kTimeInForceFillOrKill = 1,
    kTimeInForceFillAndKill = 2,
    kTimeInForceGoodForDay = 3,
    kTimeInForceGoodTillDate = 4,
    kTimeInForceMarketOrder = 5,
};

// The combined item's bit of a time in force; 0 for the others.
uint32_t CombinedBit(int32_t timeInForce)
{
    switch (timeInForce)
    {
    case kTimeInForceFillOrKill: return CDefaultsRows::kFillOrKillBit;
    case kTimeInForceFillAndKill: return CDefaultsRows::kFillAndKillBit;
    case kTimeInForceMarketOrder: return CDefaultsRows::kMarketOrderBit;
    default: return 0;
    }
}

int32_t CombinedAlias(int32_t timeInForce)
{
    switch (timeInForce)
    {
    case kTimeInForceFillOrKill: return kAliasFillOrKill;
    case kTimeInForceFillAndKill: return kAliasFillAndKill;
    default: return kAliasMarketOrder;
    }
}

bool Offers(const std::vector<CDefaultsRows::CItem>& items, uint32_t data)
{
    for (const CDefaultsRows::CItem& item : items)
        if (item.data == data)
            return true;
    return false;
}

std::wstring ItemText(const std::vector<CDefaultsRows::CItem>& items, uint32_t data)
{
    for (const CDefaultsRows::CItem& item : items)
        if (item.data == data)
            return item.text;
    return {};
}

template <typename Rational> std::optional<double> AsDouble(const std::optional<Rational>& value)
{
    if (!value)
        return std::nullopt;
    return value->ToDouble();
}
}

std::wstring FormatDefaultsDuration(uint32_t seconds)
{
    const auto part = [](uint32_t value) { return (value < 10 ? L"0" : L"") + std::to_wstring(value); };
    return part(seconds / 3600) + L":" + part(seconds / 60 % 60) + L":" + part(seconds % 60);
}

std::wstring FormatDefaultsNumber(double value)
{
    std::wostringstream out;
    out << value;
    return out.str();
}

std::wstring CDefaultsRows::Alias(int32_t field) const
{
    return m_context.alias ? m_context.alias(field) : std::wstring();
}

const wchar_t* CDefaultsRows::AllOrNoneText(int item)
{
    switch (item)
    {
    case CDefaultsEditors::AllOrNoneEnabled: return L"Enabled";
    case CDefaultsEditors::AllOrNoneDisabled: return L"Disabled";
    default: return L"Default";
    }
}

std::vector<CDefaultsRows::CItem> CDefaultsRows::PriceStateItems() const
{
    std::vector<CItem> items{{L"Default", CDefaultsEditors::kDefaultItem, kDefaultColour}};
    const auto colour = [this](uint32_t state) { return m_context.stateColour ? m_context.stateColour(state) : 0u; };
    const auto offered = [this](uint32_t state) { return (m_context.extendedFlags & state) == state; };
    if (offered(ZQS_FIRM))
    {
        items.push_back({GetPriceStateName(ZQS_FIRM), ZQS_FIRM, colour(ZQS_FIRM)});
        const bool autoMatching = m_context.engineKind == 3 || m_context.engineKind == 6;
        if (m_context.locatorSelected && autoMatching && !Allows(Flags::FORCE_ALL_OR_NONE))
        {
            items.push_back({PriceStateText(ZQS_FIRM, kTimeInForceFillAndKill), ZQS_FIRM | kFillAndKillBit,
                             colour(ZQS_FIRM)});
            if (m_context.engineKind == 6 && Allows(Flags::ALLOW_MARKET_ORDER))
                items.push_back({PriceStateText(ZQS_FIRM, kTimeInForceMarketOrder), ZQS_FIRM | kMarketOrderBit,
                                 colour(ZQS_FIRM)});
        }
        if (m_context.locatorSelected && autoMatching)
            items.push_back({PriceStateText(ZQS_FIRM, kTimeInForceFillOrKill), ZQS_FIRM | kFillOrKillBit,
                             colour(ZQS_FIRM)});
    }
    for (const uint32_t state : {uint32_t(ZQS_INDICATIVE), uint32_t(ZQS_REFERENCE), uint32_t(ZQS_WITHHELD),
                                 uint32_t(ZQS_STOP_ORDER), uint32_t(ZQS_TAKE_PROFIT_ORDER)})
    {
        if (!offered(state) || (state == ZQS_REFERENCE && !m_context.brokerUser))
            continue;
        items.push_back({GetPriceStateName(state), state, colour(state)});
    }
    return items;
}

std::vector<CDefaultsRows::CItem> CDefaultsRows::ExpiryTypeItems() const
{
    std::vector<CItem> items{{L"Default", CDefaultsEditors::kDefaultItem},
                             {Alias(kAliasGoodTillCancelled), 0}};
    if (Allows(Flags::ALLOW_GOOD_FOR_DAY))
        items.push_back({Alias(kAliasGoodForDay), kTimeInForceGoodForDay});
    if (Allows(Flags::ALLOW_GOOD_TILL_DATE))
        items.push_back({Alias(kAliasGoodTillDate), kTimeInForceGoodTillDate});
    return items;
}

std::vector<int> CDefaultsRows::VisibleRows() const
{
    std::vector<int> rows{DefaultsRowQuantity};
    if (Allows(Flags::ENABLE_AON) && !Allows(Flags::FORCE_ALL_OR_NONE))
        rows.push_back(DefaultsRowAllOrNone);
    rows.push_back(DefaultsRowPriceState);
    if (Allows(Flags::ALLOW_GOOD_TILL_DATE) || Allows(Flags::ALLOW_GOOD_FOR_DAY))
        rows.push_back(DefaultsRowExpiryType);
    if (Allows(Flags::ALLOW_GOOD_TILL_DATE))
        rows.push_back(DefaultsRowExpiry);
    if (Allows(Flags::ENABLE_HIDDENQTY))
    {
        rows.push_back(DefaultsRowHiddenQuantity);
        rows.push_back(DefaultsRowHiddenDelta);
    }
    if (Allows(Flags::ALLOW_TAKE_OVER_MARKET))
    {
        rows.push_back(DefaultsRowTakeOverFirst);
        rows.push_back(DefaultsRowTakeOverSecond);
    }
    if (m_context.manualDealRight && !Allows(kDisableManualDeal) && m_context.hasManualBlock)
        rows.push_back(DefaultsRowManualQuantity);
    return rows;
}

CDefaultsEditors CDefaultsRows::Fill(const CDefaultValues& own) const
{
    CDefaultsEditors editors;
    editors.quantity = AsDouble(own.quantity);
    editors.hiddenQuantity = AsDouble(own.hiddenQuantity);
    editors.hiddenDelta = AsDouble(own.hiddenPriceDelta);
    editors.manualQuantity = AsDouble(own.manualDealQuantity);
    if (own.allOrNone)
        editors.allOrNone = *own.allOrNone == 1 ? CDefaultsEditors::AllOrNoneEnabled
                                                : CDefaultsEditors::AllOrNoneDisabled;
    const std::vector<CItem> states = PriceStateItems();
    const std::vector<CItem> expiries = ExpiryTypeItems();
    if (own.priceState && Offers(states, *own.priceState))
        editors.priceState = *own.priceState;
    const int32_t timeInForce = own.timeInForce.value_or(-1);
    if (const uint32_t bit = CombinedBit(timeInForce))
    {
        if (own.priceState && Offers(states, *own.priceState | bit))
            editors.priceState = *own.priceState | bit;
        // The combined item carries the time in force; the expiry type
        // shows the plain one.
        editors.expiryType = 0;
    }
    else if (own.timeInForce && Offers(expiries, static_cast<uint32_t>(timeInForce)))
        editors.expiryType = static_cast<uint32_t>(timeInForce);
    editors.expiryChecked = own.expiry.has_value();
    editors.expirySeconds = own.expiry.value_or(m_context.defaultExpirySeconds);
    return editors;
}

CDefaultValues CDefaultsRows::Read(const CDefaultsEditors& editors) const
{
    CDefaultValues values;
    const auto quantity = [this](const std::optional<double>& value) -> std::optional<CZQRecord::CQuantity> {
        if (!value)
            return std::nullopt;
        return Quintrel_Numeric::QuantityFromDouble(*value, m_context.quantityDecimals);
    };
    values.quantity = quantity(editors.quantity);
    if (editors.allOrNone == CDefaultsEditors::AllOrNoneEnabled)
        values.allOrNone = 1;
    else if (editors.allOrNone == CDefaultsEditors::AllOrNoneDisabled)
        values.allOrNone = 0;
    bool combined = false;
    if (editors.priceState != CDefaultsEditors::kDefaultItem)
    {
        const uint32_t data = editors.priceState;
        values.priceState = data & ~(kFillAndKillBit | kFillOrKillBit | kMarketOrderBit);
        if (data & kFillOrKillBit)
            values.timeInForce = kTimeInForceFillOrKill;
        else if (data & kFillAndKillBit)
            values.timeInForce = kTimeInForceFillAndKill;
        else if (data & kMarketOrderBit)
            values.timeInForce = kTimeInForceMarketOrder;
        combined = values.timeInForce.has_value();
    }
    if (!combined && editors.expiryType != CDefaultsEditors::kDefaultItem)
        values.timeInForce = static_cast<int32_t>(editors.expiryType);
    if (editors.expiryChecked)
        values.expiry = editors.expirySeconds;
    values.hiddenQuantity = quantity(editors.hiddenQuantity);
    values.manualDealQuantity = quantity(editors.manualQuantity);
    if (editors.hiddenDelta)
        values.hiddenPriceDelta =
            Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(*editors.hiddenDelta,
                                                                             m_context.priceDecimals);
    return values;
}

std::wstring CDefaultsRows::PriceStateText(uint32_t state, std::optional<int32_t> timeInForce) const
{
    std::wstring text = GetPriceStateName(state);
    if (timeInForce && CombinedBit(*timeInForce))
        text += L" - " + Alias(CombinedAlias(*timeInForce));
    return text;
}

uint32_t CDefaultsRows::DefaultPriceState() const
{
    const uint32_t f = m_context.extendedFlags;
    if (m_context.firmPermission && (f & 0x1))
        return ZQS_FIRM;
    if (f & 0x2)
        return ZQS_INDICATIVE;
    if (f & 0x10)
        return ZQS_STOP_ORDER;
    if (f & 0x20)
        return ZQS_TAKE_PROFIT_ORDER;
    if ((f & 0x4) && m_context.brokerUser)
        return ZQS_REFERENCE;
    return ZQS_WITHHELD;
}

CDefaultsRows::CSource CDefaultsRows::Source(int row, const CDefaultsEditors& editors,
                                              const CDefaultValues& inherited) const
{
    const bool session = m_context.hasSession;
    const auto number = [&](const std::optional<double>& own, const auto& parent, double fallback) -> CSource {
        if (own)
            return {FormatDefaultsNumber(*own), kOwnColour};
        if (parent)
            return {FormatDefaultsNumber(parent->ToDouble()), kInheritedColour};
        return {FormatDefaultsNumber(session ? fallback : 0), kDefaultColour};
    };
    switch (row)
    {
    case DefaultsRowQuantity: return number(editors.quantity, inherited.quantity, m_context.defaultQuantity);
    case DefaultsRowHiddenQuantity:
        return number(editors.hiddenQuantity, inherited.hiddenQuantity, m_context.defaultQuantity);
    case DefaultsRowHiddenDelta:
        return number(editors.hiddenDelta, inherited.hiddenPriceDelta, m_context.hiddenQuantityValue);
    case DefaultsRowManualQuantity:
        return number(editors.manualQuantity, inherited.manualDealQuantity,
                      m_context.hasManualBlock ? m_context.manualDefaultQuantity : m_context.defaultQuantity);
    case DefaultsRowAllOrNone:
        if (editors.allOrNone != CDefaultsEditors::AllOrNoneDefault)
            return {AllOrNoneText(editors.allOrNone), kOwnColour};
        if (inherited.allOrNone)
            return {*inherited.allOrNone == 1 ? L"Enabled" : L"Disabled", kInheritedColour};
        if (!session)
            return {};
        return {(m_context.flags & (Flags::FORCE_ALL_OR_NONE | kDefaultToAllOrNone)) ? L"Enabled" : L"Disabled",
                kDefaultColour};
    case DefaultsRowPriceState:
        if (editors.priceState != CDefaultsEditors::kDefaultItem)
            return {ItemText(PriceStateItems(), editors.priceState), kOwnColour};
        if (inherited.priceState)
            return {PriceStateText(*inherited.priceState, inherited.timeInForce), kInheritedColour};
        if (!session)
            return {};
        return {GetPriceStateName(DefaultPriceState()), kDefaultColour};
    case DefaultsRowExpiryType:
        if (editors.expiryType != CDefaultsEditors::kDefaultItem)
            return {ItemText(ExpiryTypeItems(), editors.expiryType), kOwnColour};
        if (inherited.timeInForce)
        {
            switch (*inherited.timeInForce)
            {
            case 0: return {Alias(kAliasGoodTillCancelled), kInheritedColour};
            case kTimeInForceGoodForDay: return {Alias(kAliasGoodForDay), kInheritedColour};
            case kTimeInForceGoodTillDate: return {Alias(kAliasGoodTillDate), kInheritedColour};
            default: return {L"", kInheritedColour};
            }
        }
        return {Alias(kAliasGoodTillCancelled), kDefaultColour};
    case DefaultsRowExpiry:
        if (editors.expiryChecked)
            return {FormatDefaultsDuration(editors.expirySeconds), kOwnColour};
        if (inherited.expiry)
            return {FormatDefaultsDuration(*inherited.expiry), kInheritedColour};
        return {FormatDefaultsDuration(m_context.defaultExpirySeconds), kDefaultColour};
    default: return {};
    }
}

std::pair<bool, bool> CDefaultsRows::ExpiryEnabling(const CDefaultsEditors& editors) const
{
    switch (editors.expiryType)
    {
    case CDefaultsEditors::kDefaultItem:
    case 0:
    case kTimeInForceGoodForDay: return {false, false};
    case kTimeInForceGoodTillDate: return {true, editors.expiryChecked};
    default: return {true, true};
    }
}
