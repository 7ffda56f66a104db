#pragma once
// An implied price: a price record that also knows what it was made of. It
// keeps its constituent prices (each with an optional deal volume and a
// ratio), the generation depth and constituent count that bound nested
// calculations, the quantity increment and minimum quantity the deal chooser
// reads, the unrounded calculation price, the relationship that generated it
// and its calculation kind. Two classes derive from it: the prices this
// client's relations calculate (SystemCalRecord.h) and the prices the server
// calculated (ExternalCalRecord.h).
//
// In this subsystem the record's control flags (ZQQ_*) are its qualifier
// flags, and the permitted-actions word is its control flag word.

#include "foundation/DiscriminatedRational.h"
#include "records/ZQRecord.h"

#include <boost/container/small_vector.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CBlobField;

namespace DuviZode
{
class CRelationship;

struct CRatioTag
{
};
// The ratio of a constituent; carried and serialised unchanged.
using CRatio = Quintrel_Numeric::CDiscriminatedRational<CRatioTag>;

// Calculation kinds of implied prices.
enum ECalculationKind : int32_t
{
    CombinationLegCalculation = 2,
    PeriodSpreadCalculation = 3,
    PeriodAggregationCalculation = 4,
    ServerCalculation = 5,
};

// Qualifier bit of a price whose counterparty standing is not yet determined.
inline constexpr uint32_t kCounterpartyUndetermined = 0x10;
// The control flag word of a record after Reset.
inline constexpr uint32_t kResetControlWord = 0x80E;

// 10^decimals; XRationalOverflow above 18 decimals (beyond 64 bits).
int64_t DecimalScale(uint8_t decimals);

// The quantity step of an implied price: a whole number of units of ten to
// the minus its decimal count. Empty is 0 with no decimals.
class CQuantityIncrement
{
public:
    using CQuantity = CZQRecord::CQuantity;

    // The largest decimal count and value a read increment may carry: beyond
    // them the increment has no exact rational form.
    static constexpr uint8_t kMaximumDecimals = 18;
    static constexpr double kMaximumValue = 9007199254740992.0; // 2^53
    static constexpr uint32_t kSerialisedSize = 14;

    CQuantityIncrement() noexcept = default;
    CQuantityIncrement(double value, uint8_t decimals) noexcept : m_value(value), m_decimals(decimals) {}
    // r × 10^decimals with that many decimals.
    static CQuantityIncrement FromRational(const CQuantity& r, uint8_t decimals);

    double GetValue() const noexcept { return m_value; }
    uint8_t GetDecimals() const noexcept { return m_decimals; }
    bool IsEmpty() const noexcept { return m_value == 0; }

    // Combines another increment into this one: both go to the larger decimal
    // count, the other rounded to a whole number; an empty one takes the
    // other's value, otherwise the result is the least common multiple.
    void Combine(const CQuantityIncrement& other);
    // value / 10^decimals; XRationalOverflow when it has no exact form.
    CQuantity ToRational() const;

    // A section: version 1, the value as a double, the decimal count.
    bool Write(CBlobField& blob) const;
    // Refuses version 0, and a value that is not a whole number from 0 to
    // 2^53 or a decimal count above 18 (such bytes name no increment).
    bool Read(CBlobField& blob);

    bool operator==(const CQuantityIncrement&) const noexcept = default;

private:
    double m_value = 0;
    uint8_t m_decimals = 0;
};

class CCalculatedZqRecord : public CZQRecord
{
public:
    // One constituent price of an implied price. A record's entries do not
    // change once it holds them (a changed constituent is a new entry), so
    // copies of the record share them.
    class CConstituent
    {
    public:
        // An entry without a record (as read from a blob).
        explicit CConstituent(const CPriceLocator& locator) noexcept : m_locator(locator) {}
        // An owning entry on a copy of the price (a clone handed over, or a
        // copy another owning entry holds): a copy held by an owning entry
        // is never changed, so every entry holding it reads it as its own.
        CConstituent(const CPriceLocator& locator, std::shared_ptr<const CZQRecord> copy) noexcept;
        // An entry referring to a record that someone else keeps alive.
        CConstituent(const CPriceLocator& locator, const CZQRecord& reference) noexcept;
        CConstituent(const CConstituent&) = delete;
        CConstituent& operator=(const CConstituent&) = delete;

        const CPriceLocator& GetPriceLocator() const noexcept { return m_locator; }
        // Null until the constituent is resolved.
        const CZQRecord* GetRecord() const noexcept { return m_record; }
        bool IsOwning() const noexcept { return m_owned != nullptr; }
        // The entry's own copy of the price (null for a referring entry).
        const std::shared_ptr<const CZQRecord>& GetOwnedRecord() const noexcept { return m_owned; }

        bool HasDealVolume() const noexcept { return m_dealVolumePresent; }
        const CQuantity& GetDealVolume() const noexcept { return m_dealVolume; }
        // A present zero deal volume keeps the constituent (and everything
        // below it) out of deals.
        bool IsExcludedFromDeals() const noexcept { return m_dealVolumePresent && !m_dealVolume; }
        void SetDealVolume(const CQuantity& volume, bool present) noexcept
        {
            m_dealVolume = volume;
            m_dealVolumePresent = present;
        }
        const CRatio& GetRatio() const noexcept { return m_ratio; }
        bool GetRatioFlag() const noexcept { return m_ratioFlag; }
        void SetRatio(const CRatio& ratio, bool flag) noexcept
        {
            m_ratio = ratio;
            m_ratioFlag = flag;
        }
        // Deal volume and ratio of the other entry.
        void CopyTermsFrom(const CConstituent& other) noexcept;

    private:
        CPriceLocator m_locator;
        // Immutable once made: copies of the calculated record share it.
        std::shared_ptr<const CZQRecord> m_owned;
        const CZQRecord* m_record = nullptr;
        CQuantity m_dealVolume;
        bool m_dealVolumePresent = false;
        CRatio m_ratio;
        bool m_ratioFlag = false;
    };
    // Most implied prices have two constituents: lists of up to two live
    // inside the record.
    using CConstituentPointers = boost::container::small_vector<const CConstituent*, 2>;

    static constexpr uint8_t kCalculatedPartVersion = 2;

    CCalculatedZqRecord& operator=(const CCalculatedZqRecord&) = delete;
    ~CCalculatedZqRecord() override;

    const CCalculatedZqRecord* GetCalculatedRecord() const noexcept override { return this; }

    // Clone as a price record: CloneCalculated.
    std::unique_ptr<CZQRecord> Clone() const override;
    // The calculated part: a section with version 2, the price record, the
    // quantity increment, the minimum quantity, the calculation price, the
    // generation depth, the constituent count, the kind, and the entries
    // with their ratio blocks after them. A read keeps nothing of what it
    // read when it fails; entries are read without records.
    bool Deserialise(CBlobField& blob) override;
    bool Serialise(CBlobField& blob) const override;
    uint32_t GetSerialisedSize(CBlobField& blob) const override;

    // A deep copy.
    virtual std::unique_ptr<CCalculatedZqRecord> CloneCalculated() const = 0;
    virtual CRatio GetRatio() const = 0;
    virtual bool GetFlag() const = 0;
    // The entry for an implied price that is being added as a constituent
    // of this record (owning a clone, or referring to the price).
    virtual std::shared_ptr<CConstituent> MakeConstituentEntry(const CCalculatedZqRecord& price) const = 0;

    // Drops every constituent and returns the calculated part to its empty
    // state: depth 1, count 0, empty increment, zero calculation price,
    // minimum quantity and quantity (present), COUNTERPARTY_OK as the only
    // qualifier of 0x1F, control word 0x80E, update time cleared, system
    // rank and owner company at their defaults (present), state
    // IMPLIED|FIRM. The instrument locator is kept.
    void Reset();
    // Appends an entry for the price: an implied price through
    // MakeConstituentEntry, any other as an owning entry on a copy (one the
    // last Reset dropped that is exact, else the copy given, which the caller
    // knows to be an exact copy of the price as it is now, else a clone).
    // Updates depth and count; unless the deal volume is a present zero,
    // carries the price's qualifier bits 0x4 and 0x8 and ANDs its control
    // word in.
    void AddConstituent(const CZQRecord& price, const CQuantity& dealVolume, bool dealVolumePresent,
                        const CRatio& ratio, bool ratioFlag, std::shared_ptr<const CZQRecord> copy = nullptr);
    // An implied price: an implied constituent with its locator. Any other: a
    // plain constituent with its locator whose record has the same price,
    // quantity, qualifiers and control word (an update may keep the order's
    // locator and change its price).
    bool HasConstituent(const CZQRecord& price) const;
    // Puts the current version of the price into every entry with its
    // locator, keeping their terms; false for a null price or when an entry
    // of the price's locator is not of the price's kind (entries replaced
    // before stay replaced).
    bool ReplaceConstituent(const CZQRecord* price);
    // The price of a constituent by its locator, or null.
    using CPriceFinder = std::function<const CZQRecord*(const CPriceLocator&)>;
    // Puts into every entry, in order, the price found for its locator (each
    // locator is looked for once), as ReplaceConstituent does; false at the
    // first entry whose price is not found or is not of the entry's kind
    // (entries replaced before stay replaced).
    bool ResolveConstituents(const CPriceFinder& find);
    // Whether one order (price locator) is used twice, counting nested
    // constituents and leaving out those excluded from deals.
    bool HasDuplicateOrder() const;
    // Replaces the price record and calculated part with the source's;
    // implied constituents are copied when deep is set or the source entry
    // owns its record, otherwise referred to; plain ones are always copied.
    // An entry owning its copy (or without a record) is shared, not cloned:
    // it never changes, so sharing it reads exactly as a copy of its own.
    void CopyFrom(const CCalculatedZqRecord& source, bool deep);

    const CConstituentPointers& GetConstituents() const noexcept { return m_all; }
    const CConstituentPointers& GetPlainConstituents() const noexcept { return m_plain; }
    const CConstituentPointers& GetImpliedConstituents() const noexcept { return m_implied; }
    uint32_t GetGenerationDepth() const noexcept { return m_generationDepth; }
    uint32_t GetConstituentCount() const noexcept { return m_constituentCount; }
    int32_t GetCalculationKind() const noexcept { return m_calculationKind; }
    const CQuantityIncrement& GetQuantityIncrement() const noexcept { return m_increment; }
    void SetQuantityIncrement(const CQuantityIncrement& increment) noexcept { m_increment = increment; }
    const CQuantity& GetMinimumQuantity() const noexcept { return m_minimumQuantity; }
    void SetMinimumQuantity(const CQuantity& quantity) noexcept { m_minimumQuantity = quantity; }
    const CPrice& GetCalculationPrice() const noexcept { return m_calculationPrice; }
    void SetCalculationPrice(const CPrice& price) noexcept { m_calculationPrice = price; }
    // The relationship that generated the record; null for server prices.
    const CRelationship* GetRelationship() const noexcept { return m_relationship; }

    // The implied price behind the record, or null for a price that is not
    // implied (a record that carries the IMPLIED state without being a
    // calculated record counts as plain).
    static const CCalculatedZqRecord* AsImplied(const CZQRecord& price) noexcept;
    // What a relation adds up for a leg: an implied price's calculation
    // price, any other price's stored price.
    static const CPrice& GetCalculationValue(const CZQRecord& price) noexcept;
    // Whether the price, or any price met in the walk of an implied price,
    // is owned by the company.
    static bool ContainsCompanyPrice(const CZQRecord& price, int32_t companyId);

protected:
    CCalculatedZqRecord(const CRelationship* relationship, int32_t kind);
    // A deep copy of the record and every constituent (the copies the
    // other's entries own are shared; they never change).
    CCalculatedZqRecord(const CCalculatedZqRecord& other);

    bool WriteCalculatedPart(CBlobField& blob) const;
    bool ReadCalculatedPart(CBlobField& blob);
    uint32_t GetCalculatedPartSize(CBlobField& blob) const;

private:
    using COwnedConstituents = boost::container::small_vector<std::shared_ptr<const CConstituent>, 2>;
    using CSpareCopies = boost::container::small_vector<std::shared_ptr<const CZQRecord>, 2>;

    std::shared_ptr<CConstituent> MakeEntry(const CZQRecord& price) const;
    // Which list holds each entry of all constituents (the implied or the
    // plain one, at which index), found in one pass: both lists, and the
    // owners, keep the order of all constituents.
    enum class EList : uint8_t
    {
        Implied,
        Plain,
        Neither,
    };
    struct CPlace
    {
        EList list;
        uint32_t index;
    };
    std::vector<CPlace> PlacesOfEntries() const;
    // Replaces, in order, each entry whose locator the finder has a price
    // for: an entry without one is kept (keepUnfound) or fails the call.
    bool ReplaceEntries(const CPriceFinder& find, bool keepUnfound);
    // A copy of a plain price dropped by the last Reset that is exact, taken
    // out of the spares; null when there is none.
    std::shared_ptr<const CZQRecord> TakeSpare(const CZQRecord& price);
    // The source's entries into empty lists.
    static void CopyConstituents(const CCalculatedZqRecord& source, bool deep, COwnedConstituents& entries,
                                 CConstituentPointers& all, CConstituentPointers& plain,
                                 CConstituentPointers& implied);

    COwnedConstituents m_entries; // in the order added; holds every entry
    // Copies of plain prices the last Reset dropped: a record rebuilt on the
    // same prices keeps them instead of copying the prices again.
    CSpareCopies m_spare;
    CConstituentPointers m_all;
    CConstituentPointers m_plain;
    CConstituentPointers m_implied;
    CQuantityIncrement m_increment;
    CQuantity m_minimumQuantity;
    CPrice m_calculationPrice;
    const CRelationship* m_relationship = nullptr;
    uint32_t m_generationDepth = 1;
    uint32_t m_constituentCount = 0;
    int32_t m_calculationKind = 0;
};

// Whether this client's own engine calculated the price: it is implied and
// of any kind but the server's. Such prices are never reported to the engine
// as changes.
bool IsLocallyCalculatedPrice(const CZQRecord& price) noexcept;

// Visits a price and, for an implied price, every price of its tree of
// constituents: phase 1 on entering an implied price, 0 for a plain price,
// 2 on leaving an implied price.
class CPriceCallback
{
public:
    enum EPhase : int32_t
    {
        Plain = 0,
        Entering = 1,
        Leaving = 2,
    };

    virtual ~CPriceCallback() = default;
    // With the constituent entry that led to the price (null at the top);
    // forwards to the two-argument form.
    virtual bool OnPrice(const CZQRecord& price, EPhase phase, const CCalculatedZqRecord::CConstituent* constituent)
    {
        (void)constituent;
        return OnPrice(price, phase);
    }
    // False stops the walk.
    virtual bool OnPrice(const CZQRecord& price, EPhase phase) = 0;
};

// Walks the price: a plain price is one phase-0 call; an implied price is
// entered, its constituents walked in order (constituents not yet resolved
// are passed over) and left. True when a call returned false and the walk
// stopped.
bool WalkPrice(const CZQRecord& price, CPriceCallback& callback);
}
