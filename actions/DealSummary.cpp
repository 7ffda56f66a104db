#include "actions/DealSummary.h"

#include "records/BlobField.h"

#include "foundation/ValueText.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

namespace
{
constexpr uint32_t kSideBlockSize =
    2 * CDealSummaryRecord::GetSerialisedSize() + CDealSummary::kSideValueCount * OptionalRational::kSerialisedSize;
constexpr uint8_t kMostDecimals = 15;
// The side values that hold the last aggregated trade.
constexpr size_t kAggregatedPrice = 0;
constexpr size_t kAggregatedQuantity = 1;

// The decimal places that show the exact value; kMostDecimals for a value
// no decimal fraction holds.
uint8_t DecimalsOf(const OptionalRational::Rational& value) noexcept
{
    int64_t rest = value.denominator();
    uint8_t twos = 0;
    uint8_t fives = 0;
    while (rest % 2 == 0 && twos < kMostDecimals)
        rest /= 2, ++twos;
    while (rest % 5 == 0 && fives < kMostDecimals)
        rest /= 5, ++fives;
    return rest == 1 ? std::max(twos, fives) : kMostDecimals;
}

bool HasTime(const SYSTEMTIME& time) noexcept
{
    return time.wYear != 0;
}
}

struct CDealSummary::CFigure
{
    OptionalRational::Rational value;
    uint8_t decimals = 0;

    static std::optional<CFigure> Of(const OptionalRational& held)
    {
        CFigure figure;
        if (!held.Get(figure.value))
            return std::nullopt;
        figure.decimals = DecimalsOf(figure.value);
        return figure;
    }
    // Sums and differences show the places of the finer operand.
    static std::optional<CFigure> Combine(const std::optional<CFigure>& a, const std::optional<CFigure>& b, int sign)
    {
        if (!a || !b)
            return std::nullopt;
        return CFigure{sign < 0 ? a->value - b->value : a->value + b->value, std::max(a->decimals, b->decimals)};
    }
};

const OptionalRational& CDealSummaryRecord::GetField(size_t field) const noexcept
{
    static const OptionalRational none;
    return field < m_fields.size() ? m_fields[field] : none;
}

void CDealSummaryRecord::SetField(size_t field, const OptionalRational& value) noexcept
{
    if (field < m_fields.size())
        m_fields[field] = value;
}

bool CDealSummaryRecord::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion))
        return false;
    for (const OptionalRational& field : m_fields)
        if (!field.Write(blob))
            return false;
    return blob.WriteSystemTime(m_lastTradeTime) && blob.WriteInt32(m_brokerUserId) && blob.WriteUInt8(m_flags);
}

bool CDealSummaryRecord::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0)
        return false;
    CDealSummaryRecord read;
    for (OptionalRational& field : read.m_fields)
        if (!field.Read(blob))
            return false;
    if (!blob.ReadSystemTime(read.m_lastTradeTime) || !blob.ReadInt32(read.m_brokerUserId) ||
        !blob.ReadUInt8(read.m_flags))
        return false;
    *this = read;
    return true;
}

uint32_t CDealSummary::GetSerialisedSize(CBlobField&) const noexcept
{
    return CInstLocator::GetSerializedSize() + 2 * kSideBlockSize +
           kPriceCount * (OptionalRational::kSerialisedSize + 16) + 1 + 1 + (m_lastTradeTime ? 16 : 0);
}

bool CDealSummary::Serialise(CBlobField& blob) const
{
    if (!GetInstLocator().Write(blob))
        return false;
    for (const CSideBlock* side : {&m_bid, &m_ask})
    {
        if (!side->current.Write(blob) || !side->previous.Write(blob))
            return false;
        for (const OptionalRational& value : side->values)
            if (!value.Write(blob))
                return false;
    }
    for (const auto& [price, time] : m_prices)
        if (!price.Write(blob) || !blob.WriteSystemTime(time))
            return false;
    return blob.WriteUInt8(m_lastTradeSide) && blob.WriteUInt8(m_lastTradeTime ? 1 : 0) &&
           (!m_lastTradeTime || blob.WriteSystemTime(*m_lastTradeTime));
}

bool CDealSummary::Deserialise(CBlobField& blob)
{
    CDealSummary read(*this);
    CInstLocator instrument;
    if (!instrument.Read(blob))
        return false;
    read.SetInstLocator(instrument);
    for (CSideBlock* side : {&read.m_bid, &read.m_ask})
    {
        if (!side->current.Read(blob) || !side->previous.Read(blob))
            return false;
        for (OptionalRational& value : side->values)
            if (!value.Read(blob))
                return false;
    }
    for (auto& [price, time] : read.m_prices)
        if (!price.Read(blob) || !blob.ReadSystemTime(time))
            return false;
    uint8_t hasTime = 0;
    if (!blob.ReadUInt8(read.m_lastTradeSide) || !blob.ReadUInt8(hasTime))
        return false;
    read.m_lastTradeTime.reset();
    if (hasTime)
    {
        CSystemTime time;
        if (!blob.ReadSystemTime(time))
            return false;
        read.m_lastTradeTime = time;
    }
    *this = read;
    return true;
}

const OptionalRational& CDealSummary::GetPrice(size_t which) const noexcept
{
    static const OptionalRational none;
    return which < m_prices.size() ? m_prices[which].first : none;
}

const CSystemTime& CDealSummary::GetPriceTime(size_t which) const noexcept
{
    static const CSystemTime none;
    return which < m_prices.size() ? m_prices[which].second : none;
}

void CDealSummary::SetPrice(size_t which, const OptionalRational& value, const SYSTEMTIME& time) noexcept
{
    if (which < m_prices.size())
        m_prices[which] = {value, time};
}

bool CDealSummary::SameFigures(const CDealSummary& other) const noexcept
{
    return GetInstLocator() == other.GetInstLocator() && m_bid == other.m_bid && m_ask == other.m_ask &&
           m_prices == other.m_prices && m_lastTradeSide == other.m_lastTradeSide &&
           SameLastTradeTime(other);
}

bool CDealSummary::SameLastTradeTime(const CDealSummary& other) const noexcept
{
    if (!m_lastTradeTime || !other.m_lastTradeTime)
        return !m_lastTradeTime && !other.m_lastTradeTime;
    return *m_lastTradeTime == static_cast<const SYSTEMTIME&>(*other.m_lastTradeTime);
}

// Values of the deal summary cells.

const CDealSummaryRecord* CDealSummary::Record(int32_t summaryKind, int block) const noexcept
{
    if (summaryKind != 1 && summaryKind != 2)
        return nullptr;
    const CSideBlock& side = Side(block);
    return summaryKind == 2 ? &side.previous : &side.current;
}

int CDealSummary::LastBlock(int32_t summaryKind) const noexcept
{
    if (summaryKind == 1 && (m_lastTradeSide == 1 || m_lastTradeSide == 2))
        return m_lastTradeSide;
    const CDealSummaryRecord* bid = Record(summaryKind, 1);
    const CDealSummaryRecord* ask = Record(summaryKind, 2);
    return bid && ask && ask->GetLastTradeTime() > static_cast<const SYSTEMTIME&>(bid->GetLastTradeTime()) ? 2 : 1;
}

int CDealSummary::BlockOf(int32_t summaryKind, int32_t side) const noexcept
{
    // Paid trades lift the ask, given trades hit the bid.
    return side == 1 ? 2 : side == 2 ? 1 : LastBlock(summaryKind);
}

std::optional<CDealSummary::CFigure> CDealSummary::Field(int32_t summaryKind, int block, size_t field) const
{
    const CDealSummaryRecord* record = Record(summaryKind, block);
    return record ? CFigure::Of(record->GetField(field)) : std::nullopt;
}

std::optional<CDealSummary::CFigure> CDealSummary::BothSides(int32_t summaryKind, size_t field) const
{
    const std::optional<CFigure> bid = Field(summaryKind, 1, field);
    const std::optional<CFigure> ask = Field(summaryKind, 2, field);
    if (!bid || !ask)
        return bid ? bid : ask;
    return CFigure::Combine(bid, ask, 1);
}

std::optional<CDealSummary::CFigure> CDealSummary::Extreme(int32_t summaryKind, size_t field, bool highest) const
{
    const std::optional<CFigure> bid = Field(summaryKind, 1, field);
    const std::optional<CFigure> ask = Field(summaryKind, 2, field);
    if (!bid || !ask)
        return bid ? bid : ask;
    return (ask->value > bid->value) == highest ? ask : bid;
}

std::optional<CDealSummary::CFigure> CDealSummary::LastValue(int32_t summaryKind, int block) const
{
    const std::optional<CFigure> price = Field(summaryKind, block, CDealSummaryRecord::LastPrice);
    const std::optional<CFigure> quantity = Field(summaryKind, block, CDealSummaryRecord::LastQuantity);
    if (!price || !quantity)
        return std::nullopt;
    const OptionalRational::Rational value = price->value * quantity->value;
    return CFigure{value, DecimalsOf(value)};
}

std::optional<CDealSummary::CFigure> CDealSummary::SideValue(int32_t summaryKind, int block, size_t which) const
{
    if (summaryKind != 1 || which >= kSideValueCount)
        return std::nullopt;
    return CFigure::Of(Side(block).values[which]);
}

std::optional<CDealSummary::CFigure> CDealSummary::InstrumentPrice(size_t which) const
{
    return CFigure::Of(GetPrice(which));
}

std::optional<CDealSummary::CFigure> CDealSummary::PriceFigure(int32_t summaryKind, int32_t valueKind) const
{
    using R = CDealSummaryRecord;
    if (!Record(summaryKind, 1))
        return std::nullopt;
    const int last = LastBlock(summaryKind);
    switch (valueKind)
    {
    case 0:
        if (auto traded = Field(summaryKind, last, R::LastPrice))
            return traded;
        return InstrumentPrice(LastTradedPrice);
    case 1:
    case 2:
        return Field(summaryKind, BlockOf(summaryKind, valueKind), R::LastPrice);
    case 3:
        return CFigure::Combine(PriceFigure(summaryKind, 0), InstrumentPrice(ClosingPrice), -1);
    case 4:
        return CFigure::Combine(PriceFigure(summaryKind, 13), InstrumentPrice(OpeningPrice), -1);
    case 5:
        return InstrumentPrice(ClosingPrice);
    case 6:
        return InstrumentPrice(OpeningPrice);
    case 7:
        return Extreme(summaryKind, R::HighPrice, true);
    case 8:
    case 9:
        return Field(summaryKind, BlockOf(summaryKind, valueKind - 7), R::HighPrice);
    case 10:
        return Extreme(summaryKind, R::LowPrice, false);
    case 11:
    case 12:
        return Field(summaryKind, BlockOf(summaryKind, valueKind - 10), R::LowPrice);
    case 13:
        return Field(summaryKind, last, R::LastPrice);
    case 14:
    case 32:
        return SideValue(summaryKind, last, kAggregatedPrice);
    case 15:
    case 16:
        return SideValue(summaryKind, BlockOf(summaryKind, valueKind - 14), kAggregatedPrice);
    case 30:
    case 31:
        return SideValue(summaryKind, BlockOf(summaryKind, valueKind - 29), kAggregatedPrice);
    case 17:
        return InstrumentPrice(ReferencePrice);
    case 19:
        return LastValue(summaryKind, last);
    case 20:
    case 21:
        return LastValue(summaryKind, BlockOf(summaryKind, valueKind - 19));
    case 22:
        return BothSides(summaryKind, R::TotalValue);
    case 23:
    case 24:
        return Field(summaryKind, BlockOf(summaryKind, valueKind - 22), R::TotalValue);
    default:
        return std::nullopt;
    }
}

std::optional<CDealSummary::CFigure> CDealSummary::QuantityFigure(int32_t summaryKind, int32_t valueKind) const
{
    using R = CDealSummaryRecord;
    if (!Record(summaryKind, 1))
        return std::nullopt;
    const int last = LastBlock(summaryKind);
    switch (valueKind)
    {
    case 0:
    case 15:
        return Field(summaryKind, last, R::LastQuantity);
    case 1:
    case 2:
        return Field(summaryKind, BlockOf(summaryKind, valueKind), R::LastQuantity);
    case 6:
        return BothSides(summaryKind, R::TotalQuantity);
    case 7:
    case 8:
        return Field(summaryKind, BlockOf(summaryKind, valueKind - 6), R::TotalQuantity);
    case 16:
    case 27:
        return SideValue(summaryKind, last, kAggregatedQuantity);
    case 17:
    case 18:
        return SideValue(summaryKind, BlockOf(summaryKind, valueKind - 16), kAggregatedQuantity);
    case 25:
    case 26:
        return SideValue(summaryKind, BlockOf(summaryKind, valueKind - 24), kAggregatedQuantity);
    case 19:
        return BothSides(summaryKind, R::TradeCount);
    case 20:
    case 21:
        return Field(summaryKind, BlockOf(summaryKind, valueKind - 19), R::TradeCount);
    default:
        return std::nullopt;
    }
}

namespace
{
template <typename Figure> bool GiveFigure(const Figure& figure, double& value, uint8_t& decimals)
{
    if (!figure)
        return false;
    value = figure->value.ToDouble();
    decimals = figure->decimals;
    return true;
}
}

bool CDealSummary::GetPriceValue(int32_t summaryKind, int32_t valueKind, double& value, uint8_t& decimals) const
{
    try
    {
        return GiveFigure(PriceFigure(summaryKind, valueKind), value, decimals);
    }
    catch (const Quintrel_Numeric::XRationalOverflow&)
    {
        // A sum or product beyond the exact range is no value.
        return false;
    }
}

bool CDealSummary::GetQuantityValue(int32_t summaryKind, int32_t valueKind, double& value, uint8_t& decimals) const
{
    try
    {
        return GiveFigure(QuantityFigure(summaryKind, valueKind), value, decimals);
    }
    catch (const Quintrel_Numeric::XRationalOverflow&)
    {
        return false;
    }
}

bool CDealSummary::GetTradeTimeText(int32_t summaryKind, int32_t timeKind, std::wstring& text) const
{
    const CDealSummaryRecord* record = Record(summaryKind, LastBlock(summaryKind));
    if (timeKind != 0 || !record)
        return false;
    SYSTEMTIME utc = record->GetLastTradeTime();
    if (!HasTime(utc) && summaryKind == 1 && m_lastTradeTime)
        utc = *m_lastTradeTime;
    SYSTEMTIME local{};
    if (!HasTime(utc) || !UtcToLocalSystemTime(utc, local))
        return false;
    wchar_t buffer[16];
    std::swprintf(buffer, std::size(buffer), L"%02u:%02u:%02u", unsigned{local.wHour}, unsigned{local.wMinute},
                  unsigned{local.wSecond});
    text = buffer;
    return true;
}

bool CDealSummary::GetLastTradeSide(int32_t summaryKind, int32_t& side) const
{
    if (summaryKind == 1)
    {
        if (m_lastTradeSide != 1 && m_lastTradeSide != 2)
            return false;
        side = m_lastTradeSide;
        return true;
    }
    if (summaryKind != 2 || (!HasTime(m_bid.previous.GetLastTradeTime()) && !HasTime(m_ask.previous.GetLastTradeTime())))
        return false;
    side = LastBlock(summaryKind);
    return true;
}

bool CDealSummary::GetLastTradeBroker(int32_t summaryKind, int32_t& userId) const
{
    const CDealSummaryRecord* record = Record(summaryKind, LastBlock(summaryKind));
    if (!record || record->GetLastTradeBrokerUserId() == 0)
        return false;
    userId = record->GetLastTradeBrokerUserId();
    return true;
}

bool CDealSummary::IsLastTradeSynthetic(int32_t summaryKind, int32_t side) const
{
    const CDealSummaryRecord* record = Record(summaryKind, BlockOf(summaryKind, side));
    return record && record->IsLastTradeSynthetic();
}

CSystemTime CDealSummary::GetChangeTime(int32_t summaryKind, int32_t side) const
{
    const CDealSummaryRecord* record = Record(summaryKind, BlockOf(summaryKind, side));
    return record ? record->GetLastTradeTime() : CSystemTime();
}
