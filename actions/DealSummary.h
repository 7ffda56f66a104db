#pragma once
// The summary of the deals in an instrument that the server pushes in deal
// summary actions: per side (the bid side, then the ask side) two blocks of
// statistics (the figures of the current trading and of the previous
// session) and three further values of the side; then four prices of the
// instrument each with the time it was set (the last traded price, the
// reference price, the opening price and the closing price), the side of the
// last trade, and the time of the last trade when there was one.
//
// Blob form (one section, version 1; fields only ever appended, a reader
// skips what it does not know): the instrument locator, the two side blocks,
// the four pairs, the side byte, a presence byte and the last-trade time when
// present. A statistics block is its own section (version 1): its seven
// values, the time of its last trade, the broker user of its last trade and
// its flag byte (bit 0: the last trade was synthetic). A side block is the
// two statistics blocks and the three values.
//
// The summary also answers the deal summary cells by value kind, each for a
// summary kind (1 the current statistics, 2 the previous session's) and with
// a success flag. Their sides are those of the cells: side 1 the paid
// trades (the ask side's block, the buys), side 2 the given ones (the bid
// side's block, the sells); "either side" values are those of the block of
// the last trade. Price-like kinds: 0 last traded price (either side; the
// instrument's own when that block holds none), 1 and 2 that of side 1 and 2; 3 market movement (0 less the previous close); 4 the
// movement today (13 less today's opening); 5 previous close; 6 today's
// opening; 7 to 9 the highest price traded today (either, side 1, side 2);
// 10 to 12 the lowest; 13 last traded price today; 14, 30 and 31 the last
// aggregated price (either, side 1, side 2), 15, 16 and 32 likewise by side
// then either; 17 the reference price; 19 to 21 the last traded value
// (price times quantity: either, side 1, side 2); 22 to 24 the total value
// traded today (both sides, side 1, side 2). Quantity-like kinds: 0 to 2 last
// traded quantity (either, side 1, side 2); 6 to 8 total quantity traded
// today (both, side 1, side 2); 15 last traded quantity today; 16, 25 and 26
// the last aggregated quantity (either, side 1, side 2), 17, 18 and 27 by
// side then either; 19 to 21 the number of trades today (both, side 1,
// side 2). The aggregated figures are the side's first two further values
// and belong to the current statistics only. Kinds the summary does not
// carry (the automatched trades, the external and auction prices, the
// quantities at the best and worst prices) give false.

#include "actions/BaseSummary.h"
#include "actions/OptionalRational.h"
#include "foundation/SystemTime.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

class CBlobField;

// One block of deal statistics of a side.
class CDealSummaryRecord
{
public:
    enum EField : uint8_t
    {
        LastPrice = 0,
        LastQuantity,
        TotalQuantity,
        TotalValue,
        HighPrice,
        LowPrice,
        TradeCount,
        kFieldCount,
    };
    static constexpr uint8_t kVersion = 1;
    static constexpr uint8_t kSynthetic = 0x1;

    const OptionalRational& GetField(size_t field) const noexcept;
    void SetField(size_t field, const OptionalRational& value) noexcept;
    const CSystemTime& GetLastTradeTime() const noexcept { return m_lastTradeTime; }
    void SetLastTradeTime(const SYSTEMTIME& time) noexcept { m_lastTradeTime = time; }
    int32_t GetLastTradeBrokerUserId() const noexcept { return m_brokerUserId; }
    void SetLastTradeBrokerUserId(int32_t id) noexcept { m_brokerUserId = id; }
    bool IsLastTradeSynthetic() const noexcept { return (m_flags & kSynthetic) != 0; }
    uint8_t GetFlags() const noexcept { return m_flags; }
    void SetFlags(uint8_t flags) noexcept { m_flags = flags; }

    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);
    static constexpr uint32_t GetSerialisedSize() noexcept
    {
        return 4 + 1 + kFieldCount * OptionalRational::kSerialisedSize + 16 + 4 + 1;
    }

    bool operator==(const CDealSummaryRecord&) const = default;

private:
    std::array<OptionalRational, kFieldCount> m_fields;
    CSystemTime m_lastTradeTime;
    int32_t m_brokerUserId = 0;
    uint8_t m_flags = 0;
};

class CDealSummary : public CBaseSummary
{
public:
    enum EPrice : uint8_t
    {
        LastTradedPrice = 0,
        ReferencePrice,
        OpeningPrice,
        ClosingPrice,
        kPriceCount,
    };
    static constexpr size_t kSideValueCount = 3;
    static constexpr uint8_t kVersion = 1;

    // The figures of one side.
    struct CSideBlock
    {
        CDealSummaryRecord current;
        CDealSummaryRecord previous;
        std::array<OptionalRational, kSideValueCount> values;

        bool operator==(const CSideBlock&) const = default;
    };

    explicit CDealSummary(const CInstLocator& instrument = CInstLocator(), const void* associated = nullptr)
        : CBaseSummary(instrument, associated)
    {
    }
    // Copies the base part, both side blocks, the four prices with their
    // times, the side byte and the last-trade time (none when the source has
    // none).
    CDealSummary(const CDealSummary& other) = default;
    CDealSummary& operator=(const CDealSummary& other) = default;

    std::unique_ptr<CBaseSummary> Clone() const override { return std::make_unique<CDealSummary>(*this); }

    uint32_t GetSerialisedSize(CBlobField&) const noexcept;
    bool Serialise(CBlobField& blob) const;
    // False when the bytes do not hold a summary; the summary is then left
    // as it was.
    bool Deserialise(CBlobField& blob);

    // Side 2 selects the ask side; 1 and every other value the bid side.
    const CDealSummaryRecord& GetSideRecord(int side) const noexcept { return Side(side).current; }
    const CDealSummaryRecord& GetSideSecondRecord(int side) const noexcept { return Side(side).previous; }
    const CSideBlock& GetSide(int side) const noexcept { return Side(side); }
    CSideBlock& GetSide(int side) noexcept { return side == 2 ? m_ask : m_bid; }

    const OptionalRational& GetPrice(size_t which) const noexcept;
    const CSystemTime& GetPriceTime(size_t which) const noexcept;
    void SetPrice(size_t which, const OptionalRational& value, const SYSTEMTIME& time) noexcept;

    // A field of the current statistics of the first (bid) side; none when
    // the field is out of range or the summary holds no value for it. A new
    // order's price defaults to the last price (field 0) when the instrument
    // has no live price.
    std::optional<OptionalRational::Rational> GetFirstSideField(size_t field) const noexcept
    {
        OptionalRational::Rational value;
        if (field >= CDealSummaryRecord::kFieldCount || !m_bid.current.GetField(field).Get(value))
            return std::nullopt;
        return value;
    }

    // The side of the last trade: 1 bid (given), 2 ask (paid), else none.
    uint8_t GetLastTradeSide() const noexcept { return m_lastTradeSide; }
    void SetLastTradeSide(uint8_t side) noexcept { m_lastTradeSide = side; }
    const std::optional<CSystemTime>& GetLastTradeTime() const noexcept { return m_lastTradeTime; }
    void SetLastTradeTime(const std::optional<CSystemTime>& time) noexcept { m_lastTradeTime = time; }

    // The deal summary cells' values (see above); decimals are the places
    // the exact value needs (at most 15). False for a kind not carried, a
    // value not held, or a summary kind other than 1 or 2.
    bool GetPriceValue(int32_t summaryKind, int32_t valueKind, double& value, uint8_t& decimals) const;
    bool GetQuantityValue(int32_t summaryKind, int32_t valueKind, double& value, uint8_t& decimals) const;
    // Time kind 0: the local time of the last trade as "hh:mm:ss".
    bool GetTradeTimeText(int32_t summaryKind, int32_t timeKind, std::wstring& text) const;
    // The side code of the last trade (1 given, 2 paid): the one sent for
    // kind 1, the block with the later trade for kind 2.
    bool GetLastTradeSide(int32_t summaryKind, int32_t& side) const;
    // The broker user of the last trade; false when none is named.
    bool GetLastTradeBroker(int32_t summaryKind, int32_t& userId) const;
    // Whether the last trade of side 1 or 2 (any other: either side) was
    // synthetic.
    bool IsLastTradeSynthetic(int32_t summaryKind, int32_t side) const;
    // When the last trade of side 1 or 2 (any other: either side) was made;
    // an empty time when never.
    CSystemTime GetChangeTime(int32_t summaryKind, int32_t side) const;

    // Equal in everything the server sent (the creation time and the
    // associated object are the client's own).
    bool SameFigures(const CDealSummary& other) const noexcept;
    // Both without a last-trade time, or both with the same one.
    bool SameLastTradeTime(const CDealSummary& other) const noexcept;

private:
    struct CFigure;
    const CSideBlock& Side(int side) const noexcept { return side == 2 ? m_ask : m_bid; }
    // The statistics of a summary kind's block (1 bid, 2 ask); null for
    // another summary kind.
    const CDealSummaryRecord* Record(int32_t summaryKind, int block) const noexcept;
    // The block of the kind's last trade (1 when nothing tells), and the
    // block of a cell side (any side but 1 and 2: the last trade's).
    int LastBlock(int32_t summaryKind) const noexcept;
    int BlockOf(int32_t summaryKind, int32_t side) const noexcept;
    std::optional<CFigure> PriceFigure(int32_t summaryKind, int32_t valueKind) const;
    std::optional<CFigure> QuantityFigure(int32_t summaryKind, int32_t valueKind) const;
    std::optional<CFigure> Field(int32_t summaryKind, int block, size_t field) const;
    std::optional<CFigure> BothSides(int32_t summaryKind, size_t field) const;
    std::optional<CFigure> Extreme(int32_t summaryKind, size_t field, bool highest) const;
    std::optional<CFigure> LastValue(int32_t summaryKind, int block) const;
    std::optional<CFigure> SideValue(int32_t summaryKind, int block, size_t which) const;
    std::optional<CFigure> InstrumentPrice(size_t which) const;

    CSideBlock m_bid;
    CSideBlock m_ask;
    std::array<std::pair<OptionalRational, CSystemTime>, kPriceCount> m_prices;
    uint8_t m_lastTradeSide = 0;
    std::optional<CSystemTime> m_lastTradeTime;
};
