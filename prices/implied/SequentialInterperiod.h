#pragma once
// Period spreads: the relation between the single periods and the period
// spreads of one sequential instrument over one sequence. From two single
// periods it calculates the implied spread between them; from one single
// period and a spread, the implied price of the spread's other period. Every
// pair of periods from the first one still trading when the relation was
// built is related, not only neighbours.

#include "prices/implied/CalsClient.h"
#include "prices/implied/InstCal.h"
#include "prices/implied/PricePredicate.h"
#include "prices/implied/Relationship.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CSequence;
namespace InstrumentProperties
{
class CRecord;
}

namespace DuviZode
{
class CSystemCalRecord;

class CSequentialInterperiod : public CInstCal, public CRelationship
{
public:
    // Calculation flags.
    static constexpr uint32_t SpreadTriggers = 0x4;       // spread changes calculate single periods
    static constexpr uint32_t SinglePeriodTriggers = 0x8; // single-period changes calculate
    static constexpr uint32_t SecondMinusFirst = 0x10;    // a spread is worth the later minus the earlier period
    static constexpr uint32_t SpreadLegsPlain = 0x40;     // spread legs are plain for the counterparty rule
    static constexpr uint32_t OwnRelationshipSources = 0x80;

    // Refuses a price of the locator being calculated, and an implied price
    // built (at any depth) on one.
    class CNotFromPeriodPred : public CPricePredicate
    {
    public:
        explicit CNotFromPeriodPred(const CInstLocator& locator) noexcept : m_locator(locator) {}
        bool Accept(const CZQRecord& price) const override;

    private:
        CInstLocator m_locator;
    };

    // Over the sequence (which must outlive the relation), from the period at
    // the first position.
    CSequentialInterperiod(uint32_t instrumentId, const CSequence& sequence, uint32_t firstPosition, uint32_t flags);
    ~CSequentialInterperiod() override;

    const CRelationship& GetRelationship() const override { return *this; }
    void RegisterSources(CPriceSubscriber& subscriber) override;
    void Recalculate(CCalsClient& client, const CChangedInstruments& changed) override;
    void Rebuild(CCalsClient& client) override;
    void Withdraw(CCalsClient& client) override;
    ESourceKind ListSources(const CInstLocator& locator, int32_t side, CSourceList& out) const override;
    bool CheckDealLegs(CDealInfoNode& node, const CDealInfoNode::CLegAcceptor& acceptor) const override;
    bool PriceDeal(CCalsClient& client, CDealInfoNode& implied, CDealInfoNode& target) const override;

    uint32_t GetFlags() const noexcept { return m_flags; }
    size_t GetRowCount() const noexcept { return m_rows.size(); }

private:
    using CSlot = std::unique_ptr<CSystemCalRecord>;
    struct CPairEntry
    {
        CInstLocator locator; // the spread's
        const InstrumentProperties::CRecord* properties = nullptr;
        CCalsClient::CLookupNote note; // the client's note for the spread
        CSlot bid;
        CSlot ask;
    };
    struct CRow
    {
        std::vector<CSlot> bids; // implied via every other period
        std::vector<CSlot> asks;
        std::vector<CPairEntry> pairs; // spreads with every later period
        const InstrumentProperties::CRecord* properties = nullptr;
        CCalsClient::CLookupNote note; // the client's note for the period
        uint32_t itemId = 0; // the period's item, read from the sequence once
        CInstLocator locator; // the period's
    };
    // A leg: the locator, the side to find it on, and the table's cache of
    // the locator's property record and note for the client.
    struct CLeg
    {
        CInstLocator locator;
        int32_t side;
        const InstrumentProperties::CRecord*& properties;
        CCalsClient::CLookupNote& note;
    };

    bool HasFlag(uint32_t flag) const noexcept { return (m_flags & flag) != 0; }
    // The table row of the item, growing the table to it; none when the item
    // is outside the covered periods.
    std::optional<size_t> RowOf(uint32_t itemId);
    void Grow(size_t rows);
    const CInstLocator& Single(size_t row) const;
    const CInstLocator& Spread(size_t first, size_t second) const;
    CSlot& SingleSlot(size_t row, size_t via, int32_t side);
    CPairEntry& Pair(size_t first, size_t second);

    // Calls visit(first row, second row, side mask) for every change of a
    // period (its row twice) or spread of the covered periods, growing the
    // table to them.
    template <typename Visit> void ForEachChange(const CChangedInstruments& changed, Visit&& visit);
    void SinglePeriodChanged(CCalsClient& client, size_t row, uint32_t mask);
    void SpreadChanged(CCalsClient& client, size_t first, size_t second, uint32_t mask);
    // The implied spread of the rows on the side; the changed row is the
    // second leg.
    void EvaluateSpread(CCalsClient& client, size_t first, size_t second, int32_t side, size_t changed,
                        bool enabled);
    // The implied price of the row on the side via the other row and their
    // spread.
    void EvaluateSingle(CCalsClient& client, size_t row, size_t via, int32_t side, bool enabled);
    void Evaluate(CCalsClient& client, CSlot& slot, const CInstLocator& implied, int32_t side,
                  const InstrumentProperties::CRecord*& properties, const CLeg& first, const CLeg& second,
                  bool enabled);
    // The side of period first's leg in the spread of first and second on
    // the spread's side.
    int32_t EarlierLegSide(int32_t spreadSide) const noexcept;
    // Whether the record stays in a rebuild: both legs the very prices it
    // was built on.
    bool KeptByRebuild(CSystemCalRecord& record, const CZQRecord& a, const CZQRecord& b) const;
    // A copy of the plain price made for a record earlier in this run of
    // evaluations; null when there is none.
    std::shared_ptr<const CZQRecord> SharedCopy(const CZQRecord& price);
    // Remembers the record's copy of the plain price for the records after
    // it.
    void ShareCopy(const CZQRecord& price, const CSystemCalRecord& record);
    // Withdraws the records an evaluation of the changes would not reach.
    void WithdrawUnreached(CCalsClient& client, const CChangedInstruments& changed);

    uint32_t m_flags;
    uint32_t m_instrumentId;
    const CSequence& m_sequence;
    uint32_t m_firstPosition;
    std::vector<CRow> m_rows;
    bool m_rebuilding = false; // within Rebuild
    // Each rebuild's own stamp, set on the records it checked or made: their
    // copies of plain legs are exact copies of the session's prices, which
    // cannot change within the rebuild, so a later check of them compares
    // orders only.
    uint64_t m_rebuildStamp = 0;
    // The copies of the two plain prices last used as legs within one
    // Recalculate or Rebuild (the session's prices cannot change within it,
    // so a price's address stands for its contents): the records built on a
    // period's new price all share one copy of it. Forgotten when the run
    // ends.
    struct CSharedCopy
    {
        const CZQRecord* price = nullptr;
        std::shared_ptr<const CZQRecord> copy;
    };
    CSharedCopy m_sharedCopies[2];
    size_t m_nextSharedCopy = 0; // the one to replace
    // Forgets the shared copies when the run of evaluations ends.
    class CSharedCopiesScope;
};
}
