#include "grid/interests/InterestSummaryDisplay.h"

#include <algorithm>
#include <cmath>

#include "foundation/PrecisionDouble.h"
#include "grid/interests/BaseInterest.h"
#include "grid/interests/InterestFieldListSpecificsInterface.h"
#include "grid/interests/InterestRefresh.h"
#include "grid/interests/PriceSummaryDisplay.h"
#include "grid/interests/SummaryFieldCaptions.h"
#include "grid/objects/GridCellUtils.h"
#include "grid/views/GXPriceColourAttribute.h"
#include "packages/ServerInfoRecord.h"
#include "platform/gridmodel/GXStyle.h"
#include "pricefmt/GridCellText.h"
#include "records/InstrumentPropertiesRecord.h"
#include "session/OrdoSession.h"
#include "session/ServerSessionAccount.h"
#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

using gridmodel::CGXStyle;
using Zentry::ServerConnection::COrdoSession;

namespace
{
// The instrument's alias shown where no value exists.
constexpr int32_t kNotAvailableAlias = 64;
// Engine kinds whose trades do not aggregate.
constexpr int32_t kUnaggregatedEngines[] = {3, 6};
// Server flag: the broker of the last trade is known.
constexpr uint32_t kBrokerOfLastTrade = 0x4;
constexpr double kZeroTolerance = 1e-7;

CDealSummarySource& DealSummarySource()
{
    static CDealSummarySource source;
    return source;
}

// Side 1, side 2 and any other side's value kind.
int32_t KindBySide(int32_t side, int32_t first, int32_t second, int32_t other)
{
    return side == 1 ? first : side == 2 ? second : other;
}

bool IsAggregatedField(int32_t id)
{
    return (id >= 1024 && id <= 1029) || (id >= 1055 && id <= 1060) || (id >= 1115 && id <= 1118);
}

bool IsPictureIndicatorField(int32_t id)
{
    return id == 1016 || id == 1023 || id == 1047 || id == 1054 || id == 1071 || id == 1072;
}

bool NeverFlashes(int32_t id)
{
    return id == 1030 || id == 1079 || id == 1106 || id == 1107;
}

double RoundedTo(double value, uint8_t decimals)
{
    return Quintrel_Numeric::RoundToNearestMultiple(value, std::pow(10.0, -static_cast<int>(decimals)));
}

// Writes numbers of one summary kind into a style.
class CSummaryValueWriter
{
public:
    CSummaryValueWriter(COrdoSession& session, const CInstLocator& locator, const IDealSummaryValues& summary,
                        int32_t summaryKind, CGXStyle& style)
        : m_session(session), m_locator(locator), m_summary(summary), m_kind(summaryKind), m_style(style)
    {
    }

    uint16_t PriceFormat() const
    {
        const auto& properties = m_session.GetTradingDB().GetInstrumentProperties().GetOwnTree().GetRecord(m_locator);
        return properties.PriceDisplayKind == 1 ? kGridFormatTreasury : kGridFormatNumber;
    }
    void Number(double value, uint8_t decimals, uint16_t format)
    {
        m_style.SetValue(value);
        m_style.SetFormat(format);
        m_style.SetPlaces(decimals);
    }
    bool Price(int32_t valueKind, bool plainNumber = false)
    {
        double value = 0;
        uint8_t decimals = 0;
        if (!m_summary.GetPrice(m_kind, valueKind, value, decimals))
            return false;
        Number(value, decimals, plainNumber ? static_cast<uint16_t>(kGridFormatFixed) : PriceFormat());
        return true;
    }
    bool Quantity(int32_t valueKind)
    {
        double value = 0;
        uint8_t decimals = 0;
        if (!m_summary.GetQuantity(m_kind, valueKind, value, decimals))
            return false;
        Number(value, decimals, kGridFormatFixed);
        return true;
    }
    void TimeText(int32_t timeKind)
    {
        std::wstring text;
        if (!m_summary.GetTradeTimeText(m_kind, timeKind, text))
            return;
        m_style.SetValue(text);
        m_style.SetValueType(gridmodel::GXValueType::string);
        if (RightJustifiesNumbers())
            m_style.SetHorizontalAlignment(gridmodel::GXHorizontalAlignment::right);
    }
    void Text(const std::wstring& text)
    {
        m_style.SetValue(text);
        m_style.SetValueType(gridmodel::GXValueType::string);
    }
    // The last traded price today and the reference price, when the
    // reference is there and not 0.
    bool AgainstReference(double& last, double& reference, uint8_t& decimals) const
    {
        uint8_t lastDecimals = 0;
        uint8_t referenceDecimals = 0;
        if (!m_summary.GetPrice(m_kind, 17, reference, referenceDecimals) || std::fabs(reference) < kZeroTolerance ||
            !m_summary.GetPrice(m_kind, 13, last, lastDecimals))
            return false;
        decimals = std::max(lastDecimals, referenceDecimals);
        return true;
    }
    // Total value traded today over the total quantity traded today.
    void Vwap()
    {
        double value = 0;
        double quantity = 0;
        uint8_t valueDecimals = 0;
        uint8_t quantityDecimals = 0;
        if (!m_summary.GetPrice(m_kind, 22, value, valueDecimals) ||
            !m_summary.GetQuantity(m_kind, 6, quantity, quantityDecimals) || std::fabs(quantity) < kZeroTolerance)
            return;
        const double roundedQuantity = RoundedTo(quantity, quantityDecimals);
        if (std::fabs(roundedQuantity) < kZeroTolerance)
            return;
        const uint8_t decimals = std::max(valueDecimals, quantityDecimals);
        double vwap =
            RoundedTo(RoundedTo(value, valueDecimals) / roundedQuantity,
                                              decimals);
        if (std::fabs(vwap) < kZeroTolerance)
            vwap = 0;
        Number(vwap, decimals, PriceFormat());
    }

    const IDealSummaryValues& Summary() const { return m_summary; }
    int32_t Kind() const { return m_kind; }

private:
    COrdoSession& m_session;
    const CInstLocator& m_locator;
    const IDealSummaryValues& m_summary;
    int32_t m_kind;
    CGXStyle& m_style;
};

std::wstring& IndicatorFontFace()
{
    static std::wstring face = L"Arial";
    return face;
}
}

void SetDealSummarySource(CDealSummarySource source)
{
    DealSummarySource() = std::move(source);
}

bool IsAggregationAvailable(const COrdoSession& session, const CInstLocator& locator)
{
    int32_t type = 0;
    if (!session.GetEngineType(locator, type))
        return true;
    return std::find(std::begin(kUnaggregatedEngines), std::end(kUnaggregatedEngines), type) ==
           std::end(kUnaggregatedEngines);
}

void CInterestDealSummaryDisplay::SetIndicatorFontFace(std::wstring face)
{
    IndicatorFontFace() = std::move(face);
}

const std::wstring& CInterestDealSummaryDisplay::GetIndicatorFontFace()
{
    return IndicatorFontFace();
}

std::shared_ptr<const IDealSummaryValues> CInterestDealSummaryDisplay::GetSummary(COrdoSession& session,
                                                                                  const CInstLocator& locator)
{
    return DealSummarySource() ? DealSummarySource()(session, locator) : nullptr;
}

int32_t CInterestDealSummaryDisplay::GetFieldSide(int32_t fieldId) const
{
    return GetDealSummaryFieldSide(fieldId);
}

void CInterestDealSummaryDisplay::WriteMovement(const IDealSummaryValues& summary, int32_t kind, double movement,
                                                CGXStyle& style)
{
    const int sign = movement > kZeroTolerance ? 1 : movement < -kZeroTolerance ? -1 : 0;
    if (m_indicatorMode == ArrowIndicators)
    {
        static constexpr const wchar_t* kArrows[] = {L"\u25BC", L"\u2212", L"\u25B2"};
        static constexpr COLORREF kColours[] = {RGB(255, 0, 0), RGB(0, 0, 0), RGB(0, 128, 0)};
        style.SetValue(kArrows[sign + 1]);
        style.SetValueType(gridmodel::GXValueType::string);
        style.SetTextColour(kColours[sign + 1]);
        gridmodel::CGXFont font;
        font.SetFaceName(GetIndicatorFontFace());
        font.SetWeight(400);
        style.SetFont(font);
        return;
    }
    int32_t tradeSide = 0;
    if (!summary.GetLastTradeSide(kind, tradeSide) || (tradeSide != 1 && tradeSide != 2))
        return;
    static constexpr int32_t kGivenPictures[] = {168, 169, 170};
    static constexpr int32_t kPaidPictures[] = {171, 172, 167};
    const int32_t picture = tradeSide == 2 ? kGivenPictures[sign + 1] : kPaidPictures[sign + 1];
    style.SetValue(L"#BMP(" + std::to_wstring(picture) + L")");
    style.SetValueType(gridmodel::GXValueType::string);
}

void CInterestDealSummaryDisplay::RenderField(COrdoSession& session, const CInstLocator& locator,
                                              const IDealSummaryValues& summary, int32_t side, int32_t fieldId,
                                              CGXStyle& style)
{
    const int32_t kind = GetDealSummaryFieldKind(fieldId);
    CSummaryValueWriter write(session, locator, summary, kind, style);
    // The (PS) fields of 1031 to 1060 render as their plain fields.
    const int32_t id = fieldId >= 1031 && fieldId <= 1060 ? fieldId - 31 : fieldId;
    const bool aggregated = IsAggregationAvailable(session, locator);
    const auto notAggregated = [&] {
        write.Text(session.GetTradingDB().GetAliasForInstrument(locator.GetInstrumentId(), kNotAvailableAlias));
    };

    if (id >= 1000 && id <= 1002)
        write.Price(KindBySide(side, 1, 2, 0));
    else if (id >= 1003 && id <= 1005)
        write.Quantity(KindBySide(side, 1, 2, 0));
    else if (id >= 1006 && id <= 1008)
        write.TimeText(0);
    else if (id >= 1061 && id <= 1066)
        write.Price(KindBySide(side, 20, 21, 19), true);
    else if (id >= 1088 && id <= 1093)
        write.Price(KindBySide(side, 27, 28, 29));
    else if (id >= 1094 && id <= 1099)
        write.Quantity(KindBySide(side, 22, 23, 24));
    else if (id >= 1100 && id <= 1105)
        write.TimeText(KindBySide(side, 1, 2, 3));
    else if (id >= 1109 && id <= 1114)
        write.Text(summary.IsLastTradeSynthetic(kind, side == 1 || side == 2 ? side : 3) ? L"S" : L"");
    else
        switch (id)
        {
        case 1009:
            write.Price(5);
            break;
        case 1010:
            write.Price(6);
            break;
        case 1011:
            write.Price(3);
            break;
        case 1012:
        {
            int32_t tradeSide = 0;
            if (summary.GetLastTradeSide(kind, tradeSide) && (tradeSide == 1 || tradeSide == 2))
                write.Text(tradeSide == 1 ? L"Given" : L"Paid");
            break;
        }
        case 1013:
            write.Quantity(KindBySide(side, 7, 8, 6));
            break;
        case 1014:
            write.Quantity(7);
            break;
        case 1015:
            write.Quantity(8);
            break;
        case 1016:
        case 1023:
        {
            double value = 0;
            uint8_t decimals = 0;
            if (summary.GetPrice(kind, id == 1016 ? 3 : 4, value, decimals))
                WriteMovement(summary, kind, value, style);
            break;
        }
        case 1017:
            write.Price(KindBySide(side, 8, 9, 7));
            break;
        case 1018:
            write.Quantity(KindBySide(side, 9, 11, 13));
            break;
        case 1019:
            write.Price(KindBySide(side, 11, 12, 10));
            break;
        case 1020:
            write.Quantity(KindBySide(side, 10, 12, 14));
            break;
        case 1021:
            write.Price(13);
            break;
        case 1022:
            write.Quantity(15);
            break;
        case 1024:
            aggregated ? void(write.Price(KindBySide(side, 30, 31, 14))) : notAggregated();
            break;
        case 1025:
        case 1026:
        case 1115:
        case 1116:
            aggregated ? void(write.Price(KindBySide(side, 15, 16, 32))) : notAggregated();
            break;
        case 1027:
            aggregated ? void(write.Quantity(KindBySide(side, 25, 26, 16))) : notAggregated();
            break;
        case 1028:
        case 1029:
        case 1117:
        case 1118:
            aggregated ? void(write.Quantity(KindBySide(side, 17, 18, 27))) : notAggregated();
            break;
        case 1030:
            write.Price(17);
            break;
        case 1067:
        case 1068:
        case 1069:
        case 1070:
        case 1071:
        case 1072:
        {
            double last = 0;
            double reference = 0;
            uint8_t decimals = 0;
            if (!write.AgainstReference(last, reference, decimals))
                break;
            if (id == 1071 || id == 1072)
                WriteMovement(summary, kind, last - reference, style);
            else
                write.Number(id <= 1068 ? last - reference : (last / reference - 1) * 100, decimals,
                             write.PriceFormat());
            break;
        }
        case 1073:
        case 1074:
            write.Quantity(KindBySide(side, 20, 21, 19));
            break;
        case 1075:
        case 1076:
            write.Price(KindBySide(side, 23, 24, 22));
            break;
        case 1077:
        case 1078:
            write.Vwap();
            break;
        case 1079:
            write.Price(18);
            break;
        case 1080:
        case 1081:
            write.Quantity(21);
            break;
        case 1082:
        case 1083:
            write.Quantity(20);
            break;
        case 1084:
        case 1085:
            write.Price(24);
            break;
        case 1086:
        case 1087:
            write.Price(23);
            break;
        case 1106:
            write.Price(25);
            break;
        case 1107:
            write.Price(26);
            break;
        case 1108:
        {
            int32_t broker = 0;
            const CClientTradingDB& database = session.GetTradingDB();
            if ((database.GetServerInfo().GetServerFlags() & kBrokerOfLastTrade) != 0 &&
                summary.GetLastTradeBroker(kind, broker))
                write.Text(database.GetUserName(broker));
            break;
        }
        default:
            break;
        }
}

void CInterestDealSummaryDisplay::WriteFields(COrdoSession& session, const CInstLocator& locator, uint32_t item,
                                              const CInterestRefresh* refresh)
{
    const std::shared_ptr<const IDealSummaryValues> summary = GetSummary(session, locator);
    const CPriceColourContext colours = GetServerAndLocalTime(session);
    const bool aggregated = IsAggregationAvailable(session, locator);
    const bool mayFlash =
        refresh && !refresh->IsSet(CInterestRefresh::RefreshAll) && !refresh->IsSet(CInterestRefresh::NewDay);

    // One flash per summary kind (1, 2) and side (1, 2, 3 the later of both).
    CColourFlashItem changes[2][3];
    for (int32_t kind = 1; kind <= 2; ++kind)
        for (int32_t side = 1; side <= 3; ++side)
        {
            CColourFlashItem& flash = changes[kind - 1][side - 1];
            flash.item = static_cast<int32_t>(item);
            flash.accountId = session.GetAccount().GetId();
            flash.colourKey = CPriceSummaryDisplay::kSummaryColourKey;
            if (!summary)
                continue;
            if (side < 3)
                flash.changeTime = summary->GetChangeTime(kind, side);
            else
            {
                const CSystemTime first = summary->GetChangeTime(kind, 1);
                const CSystemTime second = summary->GetChangeTime(kind, 2);
                flash.changeTime = first < second ? second : first;
            }
        }

    const std::wstring notAvailable =
        session.GetTradingDB().GetAliasForInstrument(locator.GetInstrumentId(), kNotAvailableAlias);
    const CInterestFieldListSpecificsInterface& fields = m_owner.GetFieldSpecifics();
    for (size_t position = 0; position < fields.GetCount(); ++position)
    {
        int32_t fieldId = 0;
        int32_t entrySide = 0;
        if (!fields.GetAt(position, fieldId, entrySide) || !IsOwnField(fieldId) || !IsFieldShown(fieldId))
            continue;
        CGXStyle style;
        style.SetValue(notAvailable);
        style.SetValueType(gridmodel::GXValueType::string);
        SetSessionStateFont(style, session);
        const int32_t kind = GetDealSummaryFieldKind(fieldId);
        const int32_t side = m_sidesFromFieldList ? entrySide : GetFieldSide(fieldId);
        if (summary)
            RenderField(session, locator, *summary, side, fieldId, style);

        bool flashes = mayFlash && !NeverFlashes(fieldId);
        if (flashes && IsPictureIndicatorField(fieldId))
        {
            // A picture flashes only when it changes.
            gridmodel::ROWCOL row = 0;
            gridmodel::ROWCOL col = 0;
            m_owner.GetFieldCell(item, static_cast<uint32_t>(position), row, col);
            const std::wstring& text = style.GetValue();
            flashes = text.rfind(L"#BMP(", 0) == 0 &&
                      (!m_owner.GetGrid() || text != m_owner.GetGrid()->GetValueRowCol(row, col));
        }
        else if (flashes && IsAggregatedField(fieldId))
            flashes = aggregated;

        const int32_t flashSide = side == 1 || side == 2 ? side : 3;
        CColourFlashItem& flash = changes[kind == 2 ? 1 : 0][flashSide - 1];
        COLORREF text = kInvalidColour;
        COLORREF background = kInvalidColour;
        uint32_t delay = 0;
        uint32_t lastDelay = 0;
        m_owner.GetPriceColourSettings().GetPriceColours(flashes ? flash.changeTime : CSystemTime(),
                                                         colours.serverTime, CPriceSummaryDisplay::kSummaryColourKey,
                                                         text, background, delay, lastDelay);
        CGXPriceColourAttribute::PutChosen(style, text, background, false);
        flash.delay = std::max(flash.delay, delay);
        flash.secondDelay = std::max(flash.secondDelay, lastDelay);
        if (flashes && (delay != 0 || lastDelay != 0))
            flash.fieldPositions.push_back(static_cast<int32_t>(position));
        m_owner.ApplyFieldStyle(item, static_cast<uint32_t>(position), style, gridmodel::modifyOverride);
    }
    for (auto& kindFlashes : changes)
        for (CColourFlashItem& flash : kindFlashes)
            if (!flash.fieldPositions.empty())
                m_owner.ScheduleCallback(flash);
}
