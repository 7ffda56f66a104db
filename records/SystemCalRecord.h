#pragma once
// An implied price calculated by this client's relations. A relation keeps one
// such record for each implied locator and side it produces and rebuilds it
// leg by leg: AddLeg accumulates each leg's quantity, increment, minimum
// quantity and flags, Finish rounds the result to the instrument's steps.
// It never travels in a blob: its reads and writes fail.

#include "records/CalculatedZqRecord.h"

namespace InstrumentProperties
{
class CRecord;
}

namespace DuviZode
{
class CSystemCalRecord : public CCalculatedZqRecord
{
public:
    // An empty record of the kind for the locator (none: all zero).
    CSystemCalRecord(const CRelationship* relationship, int32_t kind, const CInstLocator& instrument = CInstLocator());
    // A deep copy.
    CSystemCalRecord(const CSystemCalRecord& other);
    ~CSystemCalRecord() override;

    bool Deserialise(CBlobField&) override { return false; }
    bool Serialise(CBlobField&) const override { return false; }
    uint32_t GetSerialisedSize(CBlobField&) const override { return 0; }

    std::unique_ptr<CCalculatedZqRecord> CloneCalculated() const override;
    CRatio GetRatio() const override { return CRatio(1); }
    bool GetFlag() const override { return true; }
    // A server-calculated price is held through a copy of its own, any
    // other implied price through a reference to the relation's record.
    std::shared_ptr<CConstituent> MakeConstituentEntry(const CCalculatedZqRecord& price) const override;

    // Adds the leg with ratio 1 and no deal volume, with the property record
    // of its instrument (for a plain leg: as its origin server sees it where
    // known). The first leg's quantity, increment, minimum quantity, update
    // time and system rank are taken; later legs keep the least quantity
    // (tracking all-or-none), the common increment, the largest minimum, the
    // latest update time and the largest rank. A plain leg the instrument
    // does not allow to be dealt singly makes the price untradable. Nothing
    // happens for a null leg. A plain leg is held on the copy given where
    // AddConstituent takes it.
    void AddLeg(const CZQRecord* leg, const InstrumentProperties::CRecord& properties,
                std::shared_ptr<const CZQRecord> copy = nullptr);
    // Rounds the minimum quantity up and the quantity down to the increment,
    // the calculation price to the instrument's price decimals (a bid down,
    // an ask up) and stores it as the price; the price is untradable unless
    // the instrument trades implied prices, and indicative when one order is
    // used twice. Throws bad_rational for a zero increment and
    // XRationalOverflow for arithmetic beyond 64 bits.
    void Finish(const InstrumentProperties::CRecord& properties);

    // A stamp the relation that keeps the record may set for its own
    // bookkeeping (0 until set); it says nothing to anyone else.
    uint64_t GetRelationStamp() const noexcept { return m_relationStamp; }
    void SetRelationStamp(uint64_t stamp) noexcept { m_relationStamp = stamp; }

private:
    uint64_t m_relationStamp = 0;
};

// The stored price rounded to the decimals away from the better price: the
// remainder below a step is dropped toward zero, and a positive value (an
// ask) goes up one step for it, so an ask is rounded up and a bid (stored
// negated) shows rounded down. XRationalOverflow beyond 18 decimals.
CZQRecord::CPrice RoundImpliedPrice(const CZQRecord::CPrice& value, uint8_t decimals);
}
