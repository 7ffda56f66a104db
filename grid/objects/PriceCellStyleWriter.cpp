#include "grid/objects/PriceCellStyleWriter.h"

#include <algorithm>
#include <cmath>

#include "foundation/LocaleNumberBase.h"
#include "foundation/PrecisionDouble.h"
#include "foundation/SystemTime.h"
#include "foundation/ValueText.h"
#include "grid/interests/GridWriteGuard.h"
#include "grid/interests/InterestContext.h"
#include "grid/objects/FrontEndPrice.h"
#include "grid/objects/GridCellUtils.h"
#include "grid/views/GXPriceColourAttribute.h"
#include "packages/CompanyAccounts.h"
#include "platform/gridmodel/GXStyle.h"
#include "prices/registry/InstPriceList.h"
#include "prices/registry/SubscribedInstLoc.h"
#include "prices/registry/ZQRecordReg.h"
#include "pricefmt/GridCellText.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "pricefmt/PriceDisplayTreasury.h"
#include "records/AttribValsCollection.h"
#include "packages/PriceFormatRecord.h"
#include "records/GoodForSessionFlag.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/ZQRecordOperations.h"
#include "session/OrdoSession.h"
#include "session/ServerSessionAccount.h"
#include "session/ZQRecordReg.h"
#include "session/SessionTradingDB.h"
#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

using gridmodel::CGXStyle;
using gridmodel::GXHorizontalAlignment;
using gridmodel::GXValueType;
using Quintrel_Numeric::CountDecimalPlaces;
using Zentry::ServerConnection::COrdoSession;

namespace
{
// Instrument property flags of the deal buttons.
constexpr uint64_t kDealButtonsShown = 0x1;
constexpr uint64_t kDealVolumeButton = 0x2;
constexpr uint64_t kDealButton = 0x8;
constexpr uint64_t kBestPriceForCompany = 0x200;

// Bitmaps of the resource library.
constexpr int32_t kDealBitmap = 218;
constexpr int32_t kOtherDealBitmap = 219;
constexpr int32_t kGroupCtrlPicture = 241;
constexpr int32_t kGroupCtrlPressed = 243;
constexpr int32_t kGroupCtrlReleased = 203;

constexpr uint32_t kGreyBackground = 0xC0C0C0;

const InstrumentProperties::CRecord& PropertiesOf(COrdoSession& session, const CInstLocator& locator)
{
    return session.GetTradingDB().GetInstrumentProperties().GetOwnTree().GetRecord(locator);
}

const PrcFmt::CDataTypeDefCollection& PropertiesFormatsOf(COrdoSession& session, const CInstLocator& locator)
{
    return session.GetTradingDB().GetInstrumentProperties().GetOwnTree().GetPriceFormats(locator);
}

// The user the own-price colour is for.
CUserId UserInFocus(const COrdoSession& session)
{
    if (session.IsBrokerUser())
    {
        const int32_t company = session.GetTraderInFocus().CompanyId();
        return company != 0 ? CUserId(company, 0) : CUserId(0, session.GetUserId());
    }
    return CUserId(session.GetUserCompanyId(), 0);
}

bool HasHiddenQuantity(const CZQRecord& record)
{
    return record.HasPresence(ZQP_HIDDEN_QUANTITY);
}

InstrumentProperties::CDisplayFormat DisplayFormatOf(const InstrumentProperties::CRecord& properties, uint32_t kind)
{
    switch (kind)
    {
    case PriceValueKind:
    case HiddenPriceDeltaKind:
    case TreasuryFirstPartKind:
    case TreasurySecondPartKind:
    case ActivationPriceKind:
        return properties.PriceDisplayFormat;
    case QuantityValueKind:
    case QuantityAllOrNoneKind:
    case HiddenQuantityKind:
    case QuantityHiddenMarkKind:
    case QuantityAllMarksKind:
    case CumulativeQuantityKind:
        return properties.QuantityDisplayFormat;
    case SettlementPriceKind:
        return properties.SettlementPriceDisplayFormat;
    default:
        return {0, 0};
    }
}

bool IsQuantityTextKind(uint32_t kind)
{
    return kind == QuantityAllOrNoneKind || kind == QuantityHiddenMarkKind || kind == QuantityAllMarksKind;
}

bool IsPriceNumberKind(uint32_t kind)
{
    return kind == PriceValueKind || kind == HiddenPriceDeltaKind || kind == ActivationPriceKind ||
           kind == SettlementPriceKind;
}

// A quantity text with the locale's decimal separator and the marks after it.
void AppendQuantityMarks(CGXStyle& style, double number, const InstrumentProperties::CDisplayFormat& format,
                         const std::wstring& marks)
{
    std::wstring text = style.GetValue();
    std::replace(text.begin(), text.end(), L'.', GetUserNumberLocale().GetDecimalSeparator());
    style.SetPlaces(CountDecimalPlaces(number, format.minDecimals, format.maxDecimals));
    WriteTextValue(style, text + marks);
}
}

CPriceFlashItem::CPriceFlashItem(int32_t itemIndex, uint32_t firstFlash, uint32_t secondFlash,
                                 const CPriceLocator& locator, int32_t account, const CBaseInterest& interest,
                                 const CZQRecord& priceRecord, const Zentry::ServerConnection::IZQRecordReg* recordReg)
    : item(itemIndex), flash1(firstFlash), flash2(secondFlash), accountId(account), priceLocator(locator),
      registry(recordReg)
{
    if (!interest.HasPriceIdentity())
        record = std::shared_ptr<const CZQRecord>(priceRecord.Clone());
}

CPriceCellStyleWriter::CPriceCellStyleWriter(CInterestContext* context, CBaseInterest& interest, bool suppressFlash)
    : m_interest(interest), m_context(context), m_suppressFlash(suppressFlash)
{
    if (!interest.HasPriceIdentity())
        m_flags |= kNoPriceIdentity;
}

void CPriceCellStyleWriter::SetHashedOut(bool hashedOut) noexcept
{
    m_flags = hashedOut ? (m_flags | kHashedOut) : (m_flags & ~kHashedOut);
}

void CPriceCellStyleWriter::ScheduleFlash(const CPriceFlashItem& item)
{
    m_interest.AddPendingCallback(std::make_unique<CInterestCallbackAction<CPriceFlashItem>>(m_interest, item),
                                  item.item, item.flash1);
}

void CPriceCellStyleWriter::ContinueFlash(const CPriceFlashItem& item)
{
    COrdoSession* session = m_context ? m_context->FindSession(item.accountId) : nullptr;
    if (!session)
        return;
    // A session made anew for the account holds other prices than the one
    // that flashed.
    const Zentry::ServerConnection::IZQRecordReg& registry = session->GetRecordReg();
    if (item.registry && item.registry != &registry)
        return;
    // An aggregated level flashes from the copy written with it: the price
    // whose locator it carries may have gone or changed since.
    const CZQRecord* record = item.record ? item.record.get() : registry.Find(item.priceLocator);
    if (!record)
        return;

    const bool hashedOut =
        (m_flags & kHashedOut) != 0 || CSubscribedInstLoc::WouldExceedSubscriptionLimit(record->GetInstLocator());
    CPriceFlashItem next = item;
    CGXStyle style;
    MakePriceColouredStyle(style, m_interest.GetPriceColourSettings(), GetServerAndLocalTime(*session), *record,
                           *session, (m_flags & ~kHashedOut) | (hashedOut ? kHashedOut : 0), next.flash1,
                           next.flash2);
    const bool flashGoesOn = next.flash1 != 0 || next.flash2 != 0;
    // A deleted price whose flash has ended is not drawn again.
    if (record->IsDeletePending() && !flashGoesOn)
        return;
    {
        // The cells are written with drawing locked and the row repainted
        // once: a window's grid repainting each cell would lay out its
        // merged cells again for every one.
        CGridWriteGuard guard(m_interest.GetGrid(), true);
        for (const int32_t position : next.fieldPositions)
            if (position >= 0)
                m_interest.ApplyFieldStyle(static_cast<uint32_t>(next.item), static_cast<uint32_t>(position), style,
                                           gridmodel::modifyOverride);
    }
    if (next.item >= 0)
        m_interest.RedrawItemRow(static_cast<uint32_t>(next.item));
    if (flashGoesOn)
        ScheduleFlash(next);
}

void CPriceCellStyleWriter::WriteSummaryPriceCell(COrdoSession& session, const CPriceColourContext& colours,
                                                  const CZQRecord& record, int32_t item, int32_t position,
                                                  CGXStyle& style)
{
    COLORREF text = kInvalidColour;
    COLORREF background = kInvalidColour;
    uint32_t flash1 = 0;
    uint32_t flash2 = 0;
    GetPriceCellColours(m_interest.GetPriceColourSettings(), colours, record, session,
                        (m_flags & kNoPriceIdentity) != 0, text, background, flash1, flash2);
    CGXPriceColourAttribute::PutChosen(style, text, background,
                       CSubscribedInstLoc::WouldExceedSubscriptionLimit(record.GetInstLocator()));
    if (flash1 != 0 || flash2 != 0)
    {
        CPriceFlashItem flash(item, flash1, flash2, record.GetPriceLocator(), session.GetAccount().GetId(), m_interest,
                              record, &session.GetRecordReg());
        flash.fieldPositions.push_back(position);
        ScheduleFlash(flash);
    }
    if (item >= 0 && position >= 0)
        m_interest.ApplyFieldStyle(static_cast<uint32_t>(item), static_cast<uint32_t>(position), style,
                                   gridmodel::modifyOverride);
}

void GetPriceCellColours(const CPriceColourSettings& settings, const CPriceColourContext& colours,
                         const CZQRecord& record, const COrdoSession& session, bool noPriceIdentity, COLORREF& text,
                         COLORREF& background, uint32_t& flash1, uint32_t& flash2)
{
    if (record.GetPriceLocator().GetOrderId().Get() == 0)
    {
        text = 0;
        background = 0xFFFFFF;
        flash1 = 0;
        flash2 = 0;
        return;
    }
    settings.GetRecordColours(record, colours, UserInFocus(session), noPriceIdentity, text, background, flash1,
                              flash2);
}

void MakePriceColouredStyle(CGXStyle& style, const CPriceColourSettings& settings, const CPriceColourContext& colours,
                            const CZQRecord& record, const COrdoSession& session, uint32_t flags, uint32_t& flash1,
                            uint32_t& flash2)
{
    flash1 = 0;
    flash2 = 0;
    COLORREF text = kInvalidColour;
    COLORREF background = kInvalidColour;
    GetPriceCellColours(settings, colours, record, session, (flags & CPriceCellStyleWriter::kNoPriceIdentity) != 0,
                        text, background, flash1, flash2);
    CGXPriceColourAttribute::PutChosen(style, text, background, (flags & CPriceCellStyleWriter::kHashedOut) != 0);
    gridmodel::CGXFont font;
    font.SetStrikeOut(!session.IsConnected());
    style.SetFont(font);
}

void MakePriceColourStyle(CGXStyle& style, bool hashedOut)
{
    CGXPriceColourAttribute::PutChosen(style, kInvalidColour, kInvalidColour, hashedOut);
}

void MakeGreyPriceStyle(CGXStyle& style)
{
    CGXPriceColourAttribute::PutChosen(style, 0, kGreyBackground, false);
}

const InstrumentProperties::CRecord& CLinePropertiesMemo::Of(const CInstLocator& locator)
{
    if (!m_record || !(m_locator == locator))
    {
        m_record = &PropertiesOf(m_session, locator);
        m_locator = locator;
    }
    return *m_record;
}

bool WriteNumericValue(COrdoSession& session, double value, const CInstLocator& locator, CGXStyle& style,
                       uint32_t kind, CLinePropertiesMemo* memo)
{
    const InstrumentProperties::CRecord& properties = memo ? memo->Of(locator) : PropertiesOf(session, locator);
    const InstrumentProperties::CDisplayFormat format = DisplayFormatOf(properties, kind);
    const auto places = [&] { return CountDecimalPlaces(value, format.minDecimals, format.maxDecimals); };

    if (IsQuantityTextKind(kind))
    {
        std::wstring text;
        int decimals = 0;
        if (GetUserNumberLocale().FormatDouble(value, format.minDecimals, format.maxDecimals, text, decimals, false))
        {
            WriteTextValue(style, std::move(text));
            style.SetPlaces(places());
        }
    }
    else if (kind == TreasuryFirstPartKind || kind == TreasurySecondPartKind)
    {
        std::wstring text;
        GetTreasuryPartText(text, session, locator,
                            Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(
                                value, format.maxDecimals),
                            kind);
        WriteTextValue(style, std::move(text));
    }
    else
    {
        if (IsPriceNumberKind(kind) && properties.PriceDisplayKind == 1)
        {
            style.SetPlaces(7);
            style.SetFormat(kGridFormatTreasury);
        }
        else
        {
            style.SetPlaces(places());
            style.SetFormat(IsPriceNumberKind(kind) ? kGridFormatNumber : kGridFormatFixed);
        }
        style.SetValue(value);
    }
    if (RightJustifiesNumbers())
        style.SetHorizontalAlignment(GXHorizontalAlignment::right);
    return true;
}

void GetTreasuryPartText(std::wstring& text, COrdoSession& session, const CInstLocator& locator,
                         const CZQRecord::CPrice& price, uint32_t kind)
{
    text.clear();
    if (kind != TreasuryFirstPartKind && kind != TreasurySecondPartKind)
        return;
    const uint32_t fraction = session.GetTradingDB().GetInstrumentProperties().GetOwnTree().GetTreasuryFraction(locator);
    std::wstring first;
    std::wstring second;
    CPriceDisplayTreasury::Instance().SplitText(price, fraction, first, second);
    text = kind == TreasuryFirstPartKind ? first : second;
}

bool WritePriceValue(COrdoSession& session, const CZQRecord& record, CGXStyle& style, uint32_t kind,
                     CLinePropertiesMemo* memo)
{
    if (kind > CumulativeQuantityKind)
        return false;
    CClientTradingDB& database = session.GetTradingDB();
    switch (kind)
    {
    case AllOrNoneMarkKind:
        WriteTextValue(style, record.IsAllOrNone() ? L"*" : L"");
        return true;
    case BrokerCompanyCodeKind:
        WriteTextValue(style, database.GetCompanyCode(record.GetBrokerCompanyId()));
        return true;
    case CompanyCodeKind:
        WriteTextValue(style, database.GetCompanyCode(record.GetCompanyId()));
        return true;
    case OwnerNameKind:
        WriteTextValue(style, database.GetUserName(record.GetPriceOwnerId()));
        return true;
    case LastUpdateKind:
    {
        std::wstring text;
        FormatDateTimeWithLocale(record.GetDateTime(), text);
        WriteTextValue(style, std::move(text));
        if (RightJustifiesNumbers())
            style.SetHorizontalAlignment(GXHorizontalAlignment::right);
        return true;
    }
    case ValidityKind:
    {
        std::wstring text;
        GetPriceValidityText(text, record, session.GetSessionTradingDB(),
                             CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings(), false);
        WriteTextValue(style, std::move(text));
        return true;
    }
    case OptionalTextKind:
        WriteTextValue(style, record.HasPresence(ZQP_FREE_TEXT) ? record.GetFreeText() : L"");
        return false;
    default:
        break;
    }

    const bool absent = ((kind == HiddenQuantityKind || kind == HiddenPriceDeltaKind) && !HasHiddenQuantity(record)) ||
                        (kind == ActivationPriceKind && !record.HasActivationPrice()) ||
                        (kind == SettlementPriceKind && !record.HasPresence(ZQP_SETTLEMENT_PRICE));
    if (absent)
    {
        WriteTextValue(style, L"");
        return false;
    }

    double number = 0;
    switch (kind)
    {
    case PriceValueKind:
    case TreasuryFirstPartKind:
    case TreasurySecondPartKind:
        number = record.GetPriceValue().ToDouble();
        break;
    case HiddenQuantityKind:
        number = record.GetHiddenQuantity().ToDouble();
        break;
    case HiddenPriceDeltaKind:
        number = record.GetHiddenPriceDelta().ToDouble();
        break;
    case ActivationPriceKind:
        number = record.GetActivationPriceValue().ToDouble();
        break;
    case SettlementPriceKind:
        number = record.GetSettlementPrice().ToDouble();
        break;
    case CumulativeQuantityKind:
    {
        CInstPriceList* list = nullptr;
        if (auto* registry = dynamic_cast<CZQRecordReg*>(&session.GetRecordReg()))
            list = registry->FindInstPriceList(record.GetInstLocator());
        if (list)
            number = list->GetCumulativeQuantity(record, !session.CanTradeInstrument(record.GetInstLocator()))
                         .ToDouble();
        break;
    }
    default:
        number = record.GetQuantity().ToDouble();
        break;
    }
    WriteNumericValue(session, number, record.GetInstLocator(), style, kind, memo);

    if (IsQuantityTextKind(kind))
    {
        std::wstring marks;
        if ((kind == QuantityAllOrNoneKind || kind == QuantityAllMarksKind) && record.IsAllOrNone())
            marks += L'*';
        if ((kind == QuantityHiddenMarkKind || kind == QuantityAllMarksKind) &&
            ((record.GetControlFlags() & ZQQ_HIDDEN_QTY_WITHDRAWN) != 0 || HasHiddenQuantity(record)) &&
            !record.HasStateIn(ZQS_ORDER_DEALT))
            marks += L'+';
        const InstrumentProperties::CDisplayFormat format =
            (memo ? memo->Of(record.GetInstLocator()) : PropertiesOf(session, record.GetInstLocator()))
                .QuantityDisplayFormat;
        AppendQuantityMarks(style, number, format, marks);
    }
    return true;
}

void CollectWidestPriceValues(COrdoSession& session, const CInstLocator& locator, uint32_t kind,
                              std::vector<CGXStyle>& out, CLinePropertiesMemo* memo)
{
    if (kind == AllOrNoneMarkKind)
    {
        WriteTextValue(out.emplace_back(), L"*");
        return;
    }
    if (kind == LastUpdateKind)
    {
        // The locale's texts of a day late in each month, before and after
        // noon: month and day names and both halves of a 12-hour clock.
        const uint16_t year = CSystemTime::Now().wYear;
        for (uint16_t month = 1; month <= 12; ++month)
            for (const uint16_t hour : {10, 22})
            {
                std::wstring text;
                FormatDateTimeWithLocale(CSystemTime(year, month, 0, 28, hour, 58, 58, 0), text);
                WriteTextValue(out.emplace_back(), std::move(text));
            }
        return;
    }
    const InstrumentProperties::CRecord& properties = memo ? memo->Of(locator) : PropertiesOf(session, locator);
    std::vector<double> values;
    const bool price = kind == PriceValueKind || kind == ActivationPriceKind || kind == SettlementPriceKind;
    const bool quantity = kind == QuantityValueKind || kind == HiddenQuantityKind || IsQuantityTextKind(kind);
    // A treasury price's parts have no widest text of their own here, nor
    // has a price of an instrument whose properties give no bounds: the
    // bounds every record starts with are no limit of its prices, and a
    // price wider than its column widens it when it arrives.
    if (price && properties.PriceDisplayKind != 1 && (properties.SectionMask & InstrumentProperties::PriceRange) != 0)
        values = {properties.FirstPriceBounds[0].ToDouble(), properties.FirstPriceBounds[1].ToDouble()};
    else if (quantity)
        values = {properties.MaxQuantity.ToDouble()};
    else
        return;
    // Each bound, and the value a least step inside it, which shows every
    // decimal place the format allows.
    const InstrumentProperties::CDisplayFormat format = DisplayFormatOf(properties, kind);
    const double step = std::pow(10.0, -static_cast<int>(format.maxDecimals));
    const std::wstring marks = kind == QuantityAllOrNoneKind ? L"*" : kind == QuantityHiddenMarkKind ? L"+"
                               : kind == QuantityAllMarksKind ? L"*+" : L"";
    for (const double bound : values)
        for (const double value : {bound, bound > 0 ? bound - step : bound + step})
        {
            CGXStyle& style = out.emplace_back();
            WriteNumericValue(session, value, locator, style, kind, memo);
            if (IsQuantityTextKind(kind))
                AppendQuantityMarks(style, value, properties.QuantityDisplayFormat, marks);
        }
}

namespace
{
// The value list of a format id, or null.
const PrcFmt::CAttribValueList* ValuesOfFormat(const PrcFmt::CAttribValsCollection& values, int32_t formatId)
{
    for (size_t i = 0; i < values.GetEntryCount(); ++i)
        if (values.GetEntry(i).formatId == formatId)
            return &values.GetEntry(i).values;
    return nullptr;
}

bool AttributeText(const PrcFmt::CAttribValsCollection& values, const CDataTypeDefContainer& container,
                   size_t attribute, int32_t side, std::wstring& text, int32_t& kind)
{
    const PrcFmt::CAttribValueList* list = ValuesOfFormat(values, container.GetFormatId());
    const CDataTypeDef* definition = container.GetDefinition(attribute);
    return list && definition && list->GetCount() == container.GetDefinitionCount() &&
           definition->GetValueText(*list, attribute, side, text, kind);
}
}

void WriteInstrumentAttributeText(COrdoSession& session, const CInstLocator& locator, size_t attribute,
                                  CGXStyle& style)
{
    WriteTextValue(style, GetInstrumentAttributeText(session, locator, attribute));
}

bool WriteAttributeValue(COrdoSession&, const PrcFmt::CAttribValsCollection& values, int32_t formatId,
                         CGXStyle& style, size_t attribute, int32_t side, const CDataTypeDefContainer& container)
{
    std::wstring text;
    int32_t kind = 0;
    if (formatId != container.GetFormatId() || !AttributeText(values, container, attribute, side, text, kind))
    {
        WriteTextValue(style, L"");
        return false;
    }
    if (kind == DataTypeInteger || kind == DataTypeDouble)
    {
        style.SetFormat(kGridFormatFixed);
        if (kind == DataTypeDouble)
        {
            const CLocaleNumberBase& locale = GetUserNumberLocale();
            style.SetPlaces(static_cast<uint16_t>(locale.CountDecimals(text)));
            std::replace(text.begin(), text.end(), locale.GetDecimalSeparator(), L'.');
        }
        style.SetValue(std::move(text));
        style.SetValueType(GXValueType::numeric);
    }
    else
        WriteTextValue(style, std::move(text));
    return true;
}

bool WriteInstrumentAttributeValue(COrdoSession& session, const CZQRecord& record, CGXStyle& style,
                                   size_t attribute, int32_t side)
{
    const PrcFmt::CDataTypeDefCollection& formats = PropertiesFormatsOf(session, record.GetInstLocator());
    if (formats.GetFormatCount() == 0)
    {
        WriteTextValue(style, L"");
        return false;
    }
    const CDataTypeDefContainer& first = formats.GetFormat(0);
    return WriteAttributeValue(session, record.GetAttributeValues(), first.GetFormatId(), style, attribute, side,
                               first);
}

bool WriteBrokerAttributeValue(COrdoSession& session, const CZQRecord& record, CGXStyle& style, size_t attribute,
                               int32_t side)
{
    const PrcFmt::CAttribValsCollection& values = record.GetAttributeValues();
    const CPriceFormatRecord* format =
        values.GetEntryCount() > 1 ? session.GetTradingDB().FindPriceFormat(values.GetPrimaryFormatId()) : nullptr;
    if (!format)
    {
        WriteTextValue(style, L"");
        return false;
    }
    return WriteAttributeValue(session, values, format->GetFormatId(), style, attribute, side,
                               format->GetDefinition());
}

void WriteAllAttributes(COrdoSession& session, const CInstLocator& locator, int32_t brokerCompanyId,
                        const PrcFmt::CAttribValsCollection& values, int32_t side, CGXStyle& style)
{
    const PrcFmt::CDataTypeDefCollection& formats =
        session.GetTradingDB().GetInstrumentProperties().GetTree(brokerCompanyId).GetPriceFormats(locator);
    std::wstring joined;
    for (size_t f = 0; f < formats.GetFormatCount(); ++f)
    {
        const CDataTypeDefContainer& container = formats.GetFormat(f);
        for (size_t n = 0; n < container.GetDefinitionCount(); ++n)
        {
            const CDataTypeDef* definition = container.GetDefinition(n);
            std::wstring text;
            int32_t kind = 0;
            if (definition && definition->IsInstrumentPhase())
            {
                text = GetInstrumentAttributeText(session, locator, n);
                if (text.empty())
                    continue;
            }
            else if (!AttributeText(values, container, n, side, text, kind) || text.empty())
                continue;
            if (!joined.empty())
                joined += L"; ";
            joined += text;
        }
    }
    WriteTextValue(style, std::move(joined));
}

void WriteTradingAccount(const CClientTradingDB& database, const CZQRecord& record, CGXStyle& style)
{
    std::wstring name;
    if (!record.HasPresence(ZQP_ACCOUNT_ID) ||
        !TrAcc::FindAccountName(database.GetCompanyAccounts(), record.GetCompanyId(),
                                CAccountId(record.GetAccountId()), name))
        name.clear();
    WriteTextValue(style, std::move(name));
}

void WriteQuantityIndicator(COrdoSession& session, const CZQRecord& record, CGXStyle& style)
{
    const CZQRecord::CQuantity standard =
        session.GetTradingDB().GetInstrumentProperties().GetOwnTree().GetDefaultQuantity(record.GetInstLocator(),
                                                                                          true);
    const CZQRecord::CQuantity& quantity = record.GetQuantity();
    WriteTextValue(style, quantity < standard ? L"-" : standard < quantity ? L"+" : L"");
}

namespace
{
bool DealButtonsAllowed(COrdoSession& session, const CZQRecord& record, uint64_t buttonFlag)
{
    const Zentry::ServerConnection::ISessionTradingDB& database = session.GetSessionTradingDB();
    return database.HasPropertyControlFlags(record.GetInstLocator(), buttonFlag | kDealButtonsShown) &&
           IsInstrumentActionAllowed(database, record);
}
}

void WriteDealCell(COrdoSession& session, const CZQRecord& record, CGXStyle& style)
{
    int32_t picture = -1;
    if (DealButtonsAllowed(session, record, kDealButton))
    {
        if (session.GetSessionTradingDB().HasPropertyControlFlags(record.GetInstLocator(), kBestPriceForCompany))
        {
            if (const CZQRecord* best = session.FindPriceForCompanyInFocus(record.GetInstLocator(), record.GetSide()))
                picture = *best == record ? kDealBitmap : kOtherDealBitmap;
        }
        else if (IsPriceTradable(record))
            picture = kDealBitmap;
    }
    WriteTextValue(style, MakePictureValue(picture));
}

void WriteDealVolumeCell(COrdoSession& session, const CZQRecord& record, CGXStyle& style)
{
    const bool shown = DealButtonsAllowed(session, record, kDealVolumeButton) && IsPriceTradable(record);
    WriteTextValue(style, MakePictureValue(shown ? kDealBitmap : -1));
}

void WriteGroupCtrlPicture(CGXStyle& style)
{
    WriteTextValue(style, MakePictureValue(kGroupCtrlPicture));
}

void WriteGroupCtrlButton(bool pressed, CGXStyle& style)
{
    WriteTextValue(style, MakePictureValue(pressed ? kGroupCtrlPressed : kGroupCtrlReleased));
    style.SetHorizontalAlignment(GXHorizontalAlignment::centre);
    style.SetVerticalAlignment(gridmodel::GXVerticalAlignment::centre);
}

bool IsCurrentSessionOnlyPrice(const CZQRecord& record)
{
    const auto* flag =
        dynamic_cast<const CGoodForSessionFlag*>(record.FindMember(ZQRecordMemberTypes::GoodForSessionFlag));
    return flag && flag->GetValue();
}

void WriteTextValue(CGXStyle& style, std::wstring text)
{
    style.SetValue(std::move(text));
    style.SetValueType(GXValueType::string);
}

std::wstring MakePictureValue(int32_t id)
{
    return id == -1 ? std::wstring() : L"#BMP(" + std::to_wstring(id) + L")";
}
