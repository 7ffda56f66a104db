#include "grid/views/InterestFieldNames.h"

#include <cstdio>

#include "foundation/TimeSince.h"
#include "foundation/ValueText.h"
#include "grid/objects/FrontEndPrice.h"
#include "grid/objects/PriceCellStyleWriter.h"
#include "grid/views/InterestFieldAliasMaps.h"
#include "packages/AliasBundle.h"
#include "packages/AliasFields.h"
#include "packages/CompanyAccounts.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "records/AttribValsCollection.h"
#include "records/CalculatedZqRecord.h"
#include "records/ZQRecord.h"
#include "session/OrdoSession.h"
#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/RecordValueTexts.h"
#include "session/SessionTradingDB.h"

using Zentry::ServerConnection::COrdoSession;

namespace
{
constexpr uint32_t kPricesType = 105;
constexpr uint32_t kInstrumentGroupType = 106;
constexpr uint32_t kAggregatedType = 110;
// Price-format definitions shown in the instrument tip.
constexpr uint32_t kTipDefinition = 0x10;

// A caption: an alias field, or a fixed text.
struct CFieldCaption
{
    int32_t alias = -1;
    const wchar_t* text = nullptr;
};

CFieldCaption Alias(int32_t alias)
{
    return {alias, nullptr};
}

CFieldCaption Fixed(const wchar_t* text)
{
    return {-1, text};
}

CFieldCaption PricesCaption(int32_t field)
{
    static constexpr int32_t kTraderAndBroker[] = {6, 7, 9, 10};
    if (field == 0)
        return Fixed(L"Blank");
    if (field >= 1 && field <= 4)
        return Alias(kTraderAndBroker[field - 1]);
    if (field >= 5 && field <= 15)
        return Alias(field + 7);
    switch (field)
    {
    case 16:
        return Fixed(L"Dealing Control");
    case 17:
        return Fixed(L"Price Format Name");
    case 18:
        return Fixed(L"Price Format Desc");
    case 19:
        return Alias(5);
    case 20:
        return Alias(30);
    case 21:
        return Alias(31);
    case 24:
        return Alias(41);
    case 25:
        return Alias(81);
    case 26:
        return Alias(61);
    case 27:
        return Alias(62);
    case 29:
        return Alias(40);
    case 30:
        return Fixed(L"Deal");
    case 31:
        return Fixed(L"Deal Volume");
    case 32:
        return Fixed(L"Quantity Indicator");
    case 33:
        return Fixed(L"Activation Price");
    case 34:
        return Alias(71);
    case 35:
        return Alias(72);
    case 36:
        return Alias(73);
    case 37:
        return Alias(74);
    case 38:
        return Alias(77);
    case 39:
        return Alias(76);
    case 40:
        return Fixed(L"All Attributes");
    default:
        return Alias(field);
    }
}

CFieldCaption GroupCaption(int32_t field)
{
    struct CRange
    {
        int32_t first;
        int32_t last;
        int32_t alias;
    };
    static constexpr CRange kRanges[] = {
        {1, 2, 4},   {3, 6, 13},  {7, 9, 23},  {10, 10, 12}, {11, 12, 26}, {13, 13, 6},  {14, 14, 17},
        {15, 15, 21}, {16, 16, 9}, {17, 19, 54}, {20, 20, 53}, {21, 22, 30}, {23, 23, 41}, {24, 24, 81},
        {25, 28, 57}, {33, 33, 71}, {36, 36, 73}, {37, 37, 72}, {38, 38, 74},
    };
    for (const CRange& range : kRanges)
        if (field >= range.first && field <= range.last)
            return Alias(range.alias + field - range.first);
    switch (field)
    {
    case 0:
        return Fixed(L"Blank");
    case 30:
        return Fixed(L"Deal");
    case 31:
        return Fixed(L"Deal Volume");
    case 32:
        return Fixed(L"Activation Price");
    case 34:
        return Fixed(L"Current Session Name");
    case 35:
        return Fixed(L"Current Instrument Status");
    default:
        return {};
    }
}

CFieldCaption AggregatedCaption(int32_t field)
{
    int32_t alias = -1;
    if (MapAggregatedFieldToAlias(field, alias))
        return Alias(alias);
    switch (field)
    {
    case 0:
        return Fixed(L"Blank");
    case 6:
        return Fixed(L"Deal Volume");
    case 7:
        return Fixed(L"Quantity Indicator");
    default:
        return {};
    }
}

CAliasBundle MakeNameBundle(const wchar_t* (*text)(int32_t) noexcept)
{
    CAliasBundle bundle;
    for (int32_t field = 0; field < kAliasFieldCount; ++field)
        bundle.SetAlias(field, text(field));
    return bundle;
}

std::wstring Printf(const wchar_t* format, std::initializer_list<std::wstring> parts)
{
    // The formats here hold only "%s": each takes the next part.
    std::wstring text;
    auto part = parts.begin();
    for (const wchar_t* c = format; *c; ++c)
    {
        if (c[0] == L'%' && c[1] == L's')
        {
            if (part != parts.end())
                text += *part++;
            ++c;
        }
        else
            text += *c;
    }
    return text;
}

std::wstring SideAlias(const CClientTradingDB& database, const CInstLocator& locator, int32_t side)
{
    return database.GetAliasForInstrument(locator.GetInstrumentId(), AliasFieldForSide(side));
}

std::wstring InstrumentName(const COrdoSession& session, const CInstLocator& locator)
{
    std::wstring name;
    if (const CInstCollection* instruments = session.GetInstCollection())
        instruments->GetInstrumentText(locator, name);
    return name;
}

std::wstring UnitCode(const COrdoSession& session, const CInstLocator& locator)
{
    const CInstCollection* instruments = session.GetInstCollection();
    return instruments ? instruments->GetUnitCode(locator) : std::wstring();
}

// The attribute lines of the record's values of one phase.
void AppendAttributeLines(const PrcFmt::CDataTypeDefCollection& formats, const CZQRecord& record, int32_t phase,
                          std::wstring& text)
{
    ForEachPriceAttributeText(formats, record, phase, [&text](const std::wstring& label, const std::wstring& value) {
        text += L"\n" + label + L": " + value;
    });
}
}

void ForEachPriceAttributeText(const PrcFmt::CDataTypeDefCollection& formats, const CZQRecord& record, int32_t phase,
                               const std::function<void(const std::wstring&, const std::wstring&)>& visit)
{
    const PrcFmt::CAttribValsCollection& values = record.GetAttributeValues();
    const int32_t side = record.GetSide();
    for (size_t f = 0; f < formats.GetFormatCount() && f < values.GetEntryCount(); ++f)
    {
        const CDataTypeDefContainer& format = formats.GetFormat(f);
        const PrcFmt::CAttribValueList& list = values.GetEntry(f).values;
        if (values.GetEntry(f).formatId != format.GetFormatId() || list.GetCount() != format.GetDefinitionCount())
            continue;
        for (size_t n = 0; n < format.GetDefinitionCount(); ++n)
        {
            const CDataTypeDef* definition = format.GetDefinition(n);
            if (!definition || definition->GetPhase() != phase || definition->Label.empty())
                continue;
            std::wstring value;
            int32_t kind = 0;
            const int32_t wanted = side == kBidSide || side == kAskSide ? side : 3;
            if (definition->GetValueText(list, n, wanted, value, kind) && !value.empty())
                visit(definition->Label, value);
        }
    }
}

const CAliasBundle& CInterestFieldNames::GetFullNames()
{
    static const CAliasBundle names = MakeNameBundle(&AliasFieldName);
    return names;
}

const CAliasBundle& CInterestFieldNames::GetDefaultTexts()
{
    static const CAliasBundle texts = MakeNameBundle(&AliasFieldDefaultText);
    return texts;
}

std::wstring CInterestFieldNames::GetFieldName(uint32_t interestType, int32_t fieldId, const CAliasBundle& bundle)
{
    CFieldCaption caption;
    if (interestType == kPricesType)
        caption = PricesCaption(fieldId);
    else if (interestType == kInstrumentGroupType)
        caption = GroupCaption(fieldId);
    else if (interestType == kAggregatedType)
        caption = AggregatedCaption(fieldId);
    if (caption.text)
        return caption.text;
    if (caption.alias < 0)
        return kUnknownField;
    std::wstring text = bundle.GetAlias(caption.alias);
    return text.empty() ? std::wstring(kUnknownField) : text;
}

const CAliasBundle& GetInterestFieldNames()
{
    return CInterestFieldNames::GetFullNames();
}

void FormatInstrumentTip(COrdoSession& session, const CInstLocator& locator, int32_t side, std::wstring& text)
{
    const CClientTradingDB& database = session.GetTradingDB();
    const std::wstring name = InstrumentName(session, locator);
    text = side == kBidSide || side == kAskSide ? Printf(L"%s (%s)", {name, SideAlias(database, locator, side)})
                                                : name;
    const PrcFmt::CDataTypeDefCollection& formats =
        database.GetInstrumentProperties().GetOwnTree().GetPriceFormats(locator);
    for (size_t f = 0; f < formats.GetFormatCount(); ++f)
    {
        const CDataTypeDefContainer& format = formats.GetFormat(f);
        for (size_t n = 0; n < format.GetDefinitionCount(); ++n)
        {
            const CDataTypeDef* definition = format.GetDefinition(n);
            if (!definition || (definition->Flags & kTipDefinition) == 0 || definition->GetPhase() != PhasePrice)
                continue;
            const int32_t definitionSide = definition->GetCounterparty();
            if (definitionSide == CounterpartyBoth || definitionSide == CounterpartyCommon || definitionSide == side ||
                side == 3)
                text += L"\n" + definition->Label + L": " + definition->GetDefaultText();
        }
    }
}

void FormatPriceTip(COrdoSession& session, const CZQRecord& record, std::wstring& text)
{
    const CClientTradingDB& database = session.GetTradingDB();
    const CInstLocator& locator = record.GetInstLocator();
    const auto alias = [&](int32_t field) { return database.GetAliasForInstrument(locator.GetInstrumentId(), field); };
    const std::wstring unit = UnitCode(session, locator);

    std::wstring settlement;
    if (record.HasPresence(ZQP_SETTLEMENT_PRICE))
        settlement = alias(72) + L": " + RecordPriceText(database, locator, record.GetSettlementPrice()) + L"\n";
    std::wstring quantityUnit = unit;
    if (record.IsAllOrNone())
        quantityUnit += L" (" + alias(15) + L")";
    std::wstring state = GetPriceStateDisplayName(record);
    if (record.IsImplied())
        state += DuviZode::IsLocallyCalculatedPrice(record) ? L", Implied (Native)" : L", Implied (External)";
    text = Printf(L"%s (%s)\n%s: %s \n%s%s: %s %s\n%s: %s\n",
                  {InstrumentName(session, locator), SideAlias(database, locator, record.GetSide()), alias(13),
                   RecordPriceText(database, locator, record.GetPriceValue()), settlement, alias(14),
                   RecordQuantityText(database, locator, record.GetQuantity()), quantityUnit, alias(22), state});

    if (session.IsBrokerUser())
        text += L"Broker: " + database.GetCompanyName(record.GetBrokerCompanyId()) + L" (" +
                database.GetCompanyCode(record.GetBrokerCompanyId()) + L")\n";
    if (record.HasPresence(ZQP_HIDDEN_QUANTITY))
        text += Printf(L"Hidden %s: %s %s (worsens by %s)\n",
                       {alias(14), RecordQuantityText(database, locator, record.GetHiddenQuantity()), unit,
                        RecordPriceText(database, locator, record.GetHiddenPriceDelta())});
    if (record.HasActivationPrice())
        text += L"Activation Price: " + RecordPriceText(database, locator, record.GetActivationPriceValue()) + L"\n";
    const std::wstring owner = database.GetUserName(record.GetPriceOwnerId());
    if (!owner.empty())
        text += alias(17) + L": " + owner + L"\n";
    if (record.GetActionUserId() != record.GetPriceOwnerId())
    {
        const std::wstring modifier = database.GetUserName(record.GetActionUserId());
        if (!modifier.empty())
            text += alias(19) + L": " + modifier + L"\n";
    }
    if (record.GetExpiryTime() != CSystemTime())
    {
        std::wstring validity;
        GetPriceValidityText(validity, record, session.GetSessionTradingDB(),
                             CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings(), false);
        text += alias(41) + L": " + validity + L"\n";
    }
    if (IsCurrentSessionOnlyPrice(record))
        text += alias(81) + L": " + database.GetInstrumentStatusText(locator) + L"\n";
    std::wstring account;
    if (record.GetAccountId() > 0 && TrAcc::FindAccountName(database.GetCompanyAccounts(), record.GetCompanyId(),
                                                            CAccountId(record.GetAccountId()), account))
        text += alias(71) + L": " + account + L"\n";
    if (record.HasPresence(ZQP_FREE_TEXT) && !record.GetFreeText().empty())
        text += alias(77) + L": " + record.GetFreeText() + L"\n";

    SYSTEMTIME updated = record.GetDateTime();
    SYSTEMTIME now = session.GetSessionTradingDB().GetServerTime();
    SYSTEMTIME updatedLocal = updated;
    SYSTEMTIME nowLocal = now;
    if (UtcToLocalSystemTime(updated, updatedLocal) && UtcToLocalSystemTime(now, nowLocal))
    {
        updated = updatedLocal;
        now = nowLocal;
    }
    std::wstring age;
    FormatTimeSince(updated, now, age);
    text += alias(21) + L": " + age;

    const PrcFmt::CDataTypeDefCollection& formats =
        database.GetInstrumentProperties().GetTree(record.GetBrokerCompanyId()).GetPriceFormats(locator);
    AppendAttributeLines(formats, record, PhasePrice, text);
    AppendAttributeLines(formats, record, PhaseSystem, text);
}
