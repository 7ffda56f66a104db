#include "actions/DealSummary.h"

#include "records/BlobField.h"

namespace
{
constexpr uint32_t kSideBlockSize =
    2 * CDealSummaryRecord::GetSerialisedSize() + CDealSummary::kSideValueCount * OptionalRational::kSerialisedSize;
}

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
