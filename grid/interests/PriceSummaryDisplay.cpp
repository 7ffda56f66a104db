#include "grid/interests/PriceSummaryDisplay.h"

#include "foundation/PrecisionDouble.h"
#include "grid/interests/BaseInterest.h"
#include "grid/interests/InterestFieldListSpecificsInterface.h"
#include "grid/interests/SummaryFieldCaptions.h"
#include "grid/views/GXPriceColourAttribute.h"
#include "platform/gridmodel/GXStyle.h"
#include "pricefmt/GridCellText.h"
#include "prices/summaries/PriceSummary.h"
#include "records/InstrumentPropertiesRecord.h"
#include "session/OrdoSession.h"
#include "session/ServerSessionAccount.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

using gridmodel::CGXStyle;
using Zentry::ServerConnection::COrdoSession;

namespace
{
constexpr int32_t kFirstPriceSummaryField = 2000;
constexpr int32_t kLastPriceSummaryField = 2048;

bool IsAmong(int32_t id, std::initializer_list<int32_t> ids)
{
    for (const int32_t candidate : ids)
        if (candidate == id)
            return true;
    return false;
}

bool IsSummaryQuantityField(int32_t id)
{
    return IsAmong(id, {2001, 2003, 2005, 2007, 2021, 2025, 2035, 2039, 2047});
}

bool IsLeastDigitsField(int32_t id)
{
    return IsAmong(id, {2012, 2014, 2016, 2018, 2022, 2026, 2034, 2038, 2046});
}

bool IsMostDigitsField(int32_t id)
{
    return IsAmong(id, {2013, 2015, 2017, 2019, 2023, 2027, 2033, 2037, 2045});
}

// Best (0), best tradable (1) or trader's best (2).
int PriceKindOf(int32_t id)
{
    if (IsAmong(id, {2004, 2006, 2036, 2017, 2019, 2037, 2016, 2018, 2038, 2005, 2007, 2039}))
        return CPriceSummary::BestTradable;
    if (IsAmong(id, {2020, 2024, 2044, 2023, 2027, 2045, 2022, 2026, 2046, 2021, 2025, 2047}))
        return CPriceSummary::TradersBest;
    return CPriceSummary::Best;
}

// In the market (0) or tradable (1).
int TotalKindOf(int32_t id)
{
    return IsAmong(id, {2008, 2009, 2028, 2029, 2040, 2041}) ? 0 : 1;
}

// The summary's side of a field side: 0 bid, 1 ask, 2 both.
int SummarySideOf(int32_t side)
{
    return side == 1 ? 0 : side == 2 ? 1 : 2;
}
}

const CZQRecord* GetPriceSummaryRecord(const CPriceSummary& summary, int32_t fieldId, int32_t side)
{
    const int kind = PriceKindOf(fieldId);
    const CZQRecord* bid = summary.GetBestRecord(kind, 0);
    return side == 1 ? bid : side == 2 ? summary.GetBestRecord(kind, 1) : (bid ? bid : summary.GetBestRecord(kind, 1));
}

void SetSessionStateFont(CGXStyle& style, const COrdoSession& session)
{
    gridmodel::CGXFont font;
    font.SetStrikeOut(!session.IsConnected());
    style.SetFont(font);
}

CPriceSummaryDisplay::CPriceSummaryDisplay(CInterestContext* context, CBaseInterest& owner, bool sidesFromFieldList)
    : m_context(context), m_owner(owner), m_sidesFromFieldList(sidesFromFieldList), m_writer(context, owner, false)
{
}

void CPriceSummaryDisplay::WriteFields(COrdoSession& session, const CInstLocator& locator, uint32_t item)
{
    const CPriceColourContext colours = GetServerAndLocalTime(session);
    const CPriceSummary* summary = session.GetPriceSummary(locator);
    const CInterestFieldListSpecificsInterface& fields = m_owner.GetFieldSpecifics();
    for (size_t position = 0; position < fields.GetCount(); ++position)
    {
        int32_t fieldId = 0;
        int32_t entrySide = 0;
        if (!fields.GetAt(position, fieldId, entrySide) || fieldId < kFirstPriceSummaryField ||
            fieldId > kLastPriceSummaryField)
            continue;
        const auto at = static_cast<uint32_t>(position);
        if (!summary)
        {
            m_owner.ResetFieldCell(item, at);
            continue;
        }
        const int32_t side = m_sidesFromFieldList ? entrySide : GetPriceSummaryFieldSide(fieldId);
        if (IsPriceSummaryQuantityTotal(fieldId) || IsPriceSummaryValueTotal(fieldId))
            WriteTotal(session, locator, *summary, colours, fieldId, side, item, at);
        else
            WritePrice(session, *summary, colours, fieldId, side, item, at);
    }
}

void CPriceSummaryDisplay::WritePrice(COrdoSession& session, const CPriceSummary& summary,
                                      const CPriceColourContext& colours, int32_t fieldId, int32_t side,
                                      uint32_t item, uint32_t position)
{
    const CZQRecord* record = GetPriceSummaryRecord(summary, fieldId, side);
    CGXStyle style;
    if (!record)
    {
        // Nothing to show: the value, the font and the colours go; the rest
        // of the cell's style (its control, read-only flag, alignment) stays.
        style.SetValue(std::wstring());
        style.SetFont(gridmodel::CGXFont().SetInclude(gridmodel::CGXFont::allParts, true));
        MakePriceColourStyle(style, false);
        m_owner.ApplyFieldStyle(item, position, style, gridmodel::modifyExclude);
        return;
    }
    style.SetValue(std::wstring());
    SetSessionStateFont(style, session);
    if (IsLeastDigitsField(fieldId) || IsMostDigitsField(fieldId))
    {
        std::wstring text;
        GetTreasuryPartText(text, session, record->GetInstLocator(), record->GetPriceValue(),
                            IsLeastDigitsField(fieldId) ? TreasuryFirstPartKind : TreasurySecondPartKind);
        WriteTextValue(style, std::move(text));
    }
    else
        WritePriceValue(session, *record, style, IsSummaryQuantityField(fieldId) ? QuantityAllOrNoneKind
                                                                                  : PriceValueKind);
    m_writer.WriteSummaryPriceCell(session, colours, *record, static_cast<int32_t>(item),
                                   static_cast<int32_t>(position), style);
}

void CPriceSummaryDisplay::WriteTotal(COrdoSession& session, const CInstLocator& locator,
                                      const CPriceSummary& summary, const CPriceColourContext& colours,
                                      int32_t fieldId, int32_t side, uint32_t item, uint32_t position)
{
    const int kind = TotalKindOf(fieldId);
    const int summarySide = SummarySideOf(side);
    const bool quantity = IsPriceSummaryQuantityTotal(fieldId);
    double value = 0;
    if (quantity)
    {
        CPriceSummary::CQuantity total;
        if (summary.GetTotalQuantity(kind, summarySide, total))
            value = total.ToDouble();
    }
    else
    {
        CPriceSummary::CPrice total;
        if (summary.GetTotalValue(kind, summarySide, total))
            value = total.ToDouble();
    }
    const InstrumentProperties::CRecord& properties =
        session.GetTradingDB().GetInstrumentProperties().GetOwnTree().GetRecord(locator);
    const InstrumentProperties::CDisplayFormat format =
        quantity ? properties.QuantityDisplayFormat : properties.PriceDisplayFormat;

    CGXStyle style;
    style.SetValue(value);
    style.SetFormat(kGridFormatFixed);
    style.SetPlaces(Quintrel_Numeric::CountDecimalPlaces(value, format.minDecimals, format.maxDecimals));
    SetSessionStateFont(style, session);

    CColourFlashItem flash;
    flash.item = static_cast<int32_t>(item);
    flash.accountId = session.GetAccount().GetId();
    flash.fieldPositions.push_back(static_cast<int32_t>(position));
    flash.colourKey = kSummaryColourKey;
    flash.changeTime = summary.GetChangeTime(kind, summarySide);
    COLORREF text = kInvalidColour;
    COLORREF background = kInvalidColour;
    m_owner.GetPriceColourSettings().GetPriceColours(flash.changeTime, colours.serverTime, kSummaryColourKey, text,
                                                     background, flash.delay, flash.secondDelay);
    CGXPriceColourAttribute::PutChosen(style, text, background, false);
    if (flash.delay != 0)
        m_owner.ScheduleCallback(flash);
    m_owner.ApplyFieldStyle(item, position, style, gridmodel::modifyOverride);
}
