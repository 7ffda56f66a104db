#include "grid/interests/PriceFieldCaptions.h"

#include "grid/interests/InterestContext.h"
#include "grid/objects/PriceCellStyleWriter.h"
#include "grid/views/InterestFieldNames.h"
#include "packages/AliasBundle.h"
#include "packages/AliasFields.h"
#include "packages/PriceFormatRecord.h"
#include "platform/gridmodel/GXStyle.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "session/OrdoSession.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/InterestFieldList.h"
#include "records/AttribValsCollection.h"

using gridmodel::CGXStyle;
using Zentry::ServerConnection::COrdoSession;

namespace
{
constexpr uint32_t kPricesInterestType = 105;
constexpr int32_t kBrokerAttributeFirst = 1000;
constexpr int32_t kInstrumentAttributeFirst = 2000;
// Trading database flag: attribute fields are captioned by number.
constexpr uint32_t kNumberedAttributes = 0x4;

constexpr int32_t kOfferedPriceFields[] = {1,  2,  3,  4,  5,  6,  27, 26, 7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                           17, 18, 20, 21, 24, 25, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};

constexpr uint32_t kAggregatedInterestType = 110;
constexpr int32_t kOfferedAggregatedFields[] = {1, 2, 8, 5, 4, 3, 6, 7, 9, 10};

// The given bundle, else the instrument's bundle of the account's session,
// else the built-in names; session takes the account's session or null.
const CAliasBundle& ChooseCaptionBundle(int32_t accountId, const CInstLocator& locator, const CAliasBundle* bundle,
                                        COrdoSession*& session)
{
    const CInterestContext* context = CInterestContext::GetProcessWide();
    session = context ? context->FindSession(accountId) : nullptr;
    return bundle    ? *bundle
           : session ? session->GetTradingDB().GetAliasBundleForInstrument(locator.GetInstrumentId())
                     : GetInterestFieldNames();
}
}

void WriteEmptyValueLook(CGXStyle& style, const std::wstring& text)
{
    style.SetValue(text);
    style.SetIncludeValueType(false);
    style.SetIncludeFormat(false);
}

void CBPFAttributeCounter::Process(uint32_t, int32_t, int32_t priceFormatId)
{
    const auto found = m_formats.find(priceFormatId);
    if (found != m_formats.end() && found->second)
        m_count = std::max(m_count, found->second->GetDefinition().GetDefinitionCount());
}

void FillPriceFieldCaptions(CInterestFieldList& captions, const CAliasBundle& bundle)
{
    captions.Add(0, L"<Spacer>");
    for (const int32_t field : kOfferedPriceFields)
        captions.Add(field, CInterestFieldNames::GetFieldName(kPricesInterestType, field, bundle));
}

const CAliasBundle& FillPriceFieldCaptionsForInstrument(CInterestFieldList& captions, int32_t accountId,
                                                        const CInstLocator& locator, const CAliasBundle* bundle)
{
    COrdoSession* session = nullptr;
    const CAliasBundle& used = ChooseCaptionBundle(accountId, locator, bundle, session);
    FillPriceFieldCaptions(captions, used);
    if (!session)
        return used;

    const CClientTradingDB& database = session->GetTradingDB();
    const PrcFmt::CDataTypeDefCollection& formats =
        database.GetInstrumentProperties().GetOwnTree().GetPriceFormats(locator);
    const CDataTypeDefContainer* primary = formats.GetFormatCount() > 1 ? &formats.GetFormat(1) : nullptr;
    const CDataTypeDefContainer* first = formats.GetFormatCount() > 0 ? &formats.GetFormat(0) : nullptr;

    CBPFAttributeCounter counter(database.GetPriceFormats());
    database.GetBPFAssociations().ForEachOfInstrument(locator.GetInstrumentId(), counter);
    const bool numbered = (database.GetServerInfo().GetServerFlags() & kNumberedAttributes) != 0;
    for (size_t n = 0; n < counter.GetCount(); ++n)
    {
        const int32_t field = kBrokerAttributeFirst + static_cast<int32_t>(n);
        if (numbered)
            captions.Add(field, L"Attribute " + std::to_wstring(n + 1));
        else if (const CDataTypeDef* definition = primary ? primary->GetDefinition(n) : nullptr)
            captions.Add(field, definition->Label);
    }
    if (first)
        for (size_t n = 0; n < first->GetDefinitionCount(); ++n)
            if (const CDataTypeDef* definition = first->GetDefinition(n); definition && definition->Flags == 0)
                captions.Add(kInstrumentAttributeFirst + static_cast<int32_t>(n), definition->Label);
    return used;
}

const CAliasBundle& FillAggregatedFieldCaptionsForInstrument(CInterestFieldList& captions, int32_t accountId,
                                                             const CInstLocator& locator, const CAliasBundle* bundle)
{
    COrdoSession* session = nullptr;
    const CAliasBundle& used = ChooseCaptionBundle(accountId, locator, bundle, session);
    captions.Add(0, L"<Spacer>");
    for (const int32_t field : kOfferedAggregatedFields)
        captions.Add(field, CInterestFieldNames::GetFieldName(kAggregatedInterestType, field, used));
    return used;
}

void WritePriceField(COrdoSession& session, const CZQRecord& record, int32_t fieldId, CGXStyle& style, int32_t side)
{
    if (fieldId >= kBrokerAttributeFirst && fieldId < kInstrumentAttributeFirst)
    {
        WriteBrokerAttributeValue(session, record, style, static_cast<size_t>(fieldId - kBrokerAttributeFirst),
                                  record.GetSide());
        return;
    }
    if (fieldId >= kInstrumentAttributeFirst)
    {
        WriteInstrumentAttributeValue(session, record, style, static_cast<size_t>(fieldId - kInstrumentAttributeFirst),
                                      record.GetSide());
        return;
    }
    const CClientTradingDB& database = session.GetTradingDB();
    switch (fieldId)
    {
    case 0:
        WriteTextValue(style, L"");
        break;
    case 1:
        WriteTextValue(style, database.GetCompanyCode(record.GetCompanyId()));
        break;
    case 2:
        WriteTextValue(style, database.GetCompanyName(record.GetCompanyId()));
        break;
    case 3:
        WriteTextValue(style, database.GetCompanyCode(record.GetBrokerCompanyId()));
        break;
    case 4:
        WriteTextValue(style, database.GetCompanyName(record.GetBrokerCompanyId()));
        break;
    case 5:
        WriteTextValue(style, database.GetAliasForInstrument(record.GetInstLocator().GetInstrumentId(),
                                                           AliasFieldForSide(record.GetSide())));
        break;
    case 6:
        WritePriceValue(session, record, style, PriceValueKind);
        break;
    case 7:
        WritePriceValue(session, record, style, QuantityValueKind);
        break;
    case 8:
        WritePriceValue(session, record, style, AllOrNoneMarkKind);
        break;
    case 9:
        WritePriceValue(session, record, style, QuantityAllOrNoneKind);
        break;
    case 10:
        WriteTextValue(style, database.GetUserName(record.GetPriceOwnerId()));
        break;
    case 11:
        WriteTextValue(style, database.GetUserSecondName(record.GetPriceOwnerId()));
        break;
    case 12:
        WriteTextValue(style, database.GetUserName(record.GetActionUserId()));
        break;
    case 13:
        WriteTextValue(style, database.GetUserSecondName(record.GetActionUserId()));
        break;
    case 14:
        WritePriceValue(session, record, style, LastUpdateKind);
        break;
    case 15:
        WriteTextValue(style, record.IsImplied() ? L"Implied" : GetPriceStateDisplayName(record));
        break;
    case 16:
    {
        // A price without a dealing control text leaves the cell's text.
        std::wstring text;
        if (record.GetDealingControlText(text))
            WriteTextValue(style, std::move(text));
        break;
    }
    case 17:
    case 18:
        if (const CPriceFormatRecord* format = record.GetAttributeValues().GetEntryCount() > 1
                                                   ? database.FindPriceFormat(
                                                         record.GetAttributeValues().GetPrimaryFormatId())
                                                   : nullptr)
            WriteTextValue(style, fieldId == 17 ? format->GetName() : format->GetDescription());
        break;
    case 20:
        if (record.HasStateIn(ZQS_ORDER_DEALT))
            WriteEmptyValueLook(style, L" ");
        else
            WritePriceValue(session, record, style, HiddenQuantityKind);
        break;
    case 21:
        WritePriceValue(session, record, style, HiddenPriceDeltaKind);
        break;
    case 24:
        WritePriceValue(session, record, style, ValidityKind);
        break;
    case 25:
        WriteTextValue(style, IsCurrentSessionOnlyPrice(record) ? L"Yes" : L"");
        break;
    case 26:
        WritePriceValue(session, record, style, TreasuryFirstPartKind);
        break;
    case 27:
        WritePriceValue(session, record, style, TreasurySecondPartKind);
        break;
    case 30:
        WriteDealCell(session, record, style);
        break;
    case 31:
        WriteDealVolumeCell(session, record, style);
        break;
    case 32:
        WriteQuantityIndicator(session, record, style);
        break;
    case 33:
        WritePriceValue(session, record, style, ActivationPriceKind);
        break;
    case 34:
        WriteTradingAccount(database, record, style);
        break;
    case 35:
        WritePriceValue(session, record, style, SettlementPriceKind);
        break;
    case 36:
        WritePriceValue(session, record, style, QuantityHiddenMarkKind);
        break;
    case 37:
        WritePriceValue(session, record, style, QuantityAllMarksKind);
        break;
    case 38:
        WritePriceValue(session, record, style, OptionalTextKind);
        break;
    case 39:
        if ((side == kBidSide || side == kAskSide) && record.IsTradable(0))
            WritePriceValue(session, record, style, CumulativeQuantityKind);
        else
            WriteEmptyValueLook(style, L" ");
        break;
    case 40:
        WriteAllAttributes(session, record.GetInstLocator(), record.GetBrokerCompanyId(), record.GetAttributeValues(),
                           record.GetSide(), style);
        break;
    default:
        WriteEmptyValueLook(style, kNotAvailableText);
        break;
    }
}
