#pragma once
// A trading session's model of the server's static data: units, sequences of
// periods, instrument types and instrument groups, each found by id and by
// name, with the id counters that number objects arriving without an id. The
// collection owns everything it holds; it has no lock of its own (its trading
// database loads, assigns and patches it on the window thread, and nothing
// reads it meanwhile).
//
// Names of units, sequences and instruments and instrument codes compare by
// UTF-16 code unit: case-sensitive and independent of the locale.

#include "foundation/SystemTime.h"
#include "platform/text/Guid.h"
#include "records/InstLocator.h"
#include "records/PriceLocator.h"
#include "staticdata/instruments/InstGroupCollection.h"
#include "staticdata/instruments/InstTypeBase.h"
#include "staticdata/instruments/LocatorStringDualMaps.h"
#include "staticdata/instruments/Sequence.h"
#include "staticdata/instruments/Unit.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

class CBPFAssociationCollection;
class CBlobField;
class CInstCollectionDelta;

// What the rest of the client asks of an instrument collection. Name texts
// are zero-terminated; a null text is the empty text.
class IInstCollection
{
public:
    virtual const GUID& GetRevisionGuid() const = 0;
    virtual const CSequence* FindSequenceByName(const wchar_t* name) const = 0;
    virtual CSequence* FindSequenceByName(const wchar_t* name) = 0;
    virtual const CSequence* FindSequence(uint32_t sequenceId) const = 0;
    virtual CSequence* FindSequence(uint32_t sequenceId) = 0;
    virtual const CInstTypeBase* FindInstrumentByName(const wchar_t* name) const = 0;
    virtual CInstTypeBase* FindInstrumentByName(const wchar_t* name) = 0;
    virtual const CInstTypeBase* FindInstrument(uint32_t instrumentId) const = 0;
    virtual CInstTypeBase* FindInstrument(uint32_t instrumentId) = 0;
    // An instrument with the id exists and is sequential.
    virtual bool IsSequentialInstrument(uint32_t instrumentId) const = 0;

protected:
    IInstCollection() = default;
    IInstCollection(const IInstCollection&) = default;
    IInstCollection& operator=(const IInstCollection&) = default;
    ~IInstCollection() = default;
};

class CInstCollection : public IInstCollection
{
public:
    static constexpr uint8_t kVersion = 2;
    static constexpr uint8_t kIdCountersVersion = 1;
    // Written before every sequence: the user-defined sequence.
    static constexpr uint32_t kSequenceMarker = 200;

    // Keys of the id counters.
    static constexpr int32_t CounterUnused = 1;
    static constexpr int32_t CounterUnits = 2;
    static constexpr int32_t CounterSequences = 3;
    static constexpr int32_t CounterInstruments = 4;
    static constexpr int32_t CounterTenors = 5;
    static constexpr int32_t CounterUserInstruments = 6;
    static constexpr int32_t CounterUserSequences = 7;
    // Ids from the first to the last (both included) are the user range.
    static constexpr uint32_t kUserRangeFirst = 10000000;
    static constexpr uint32_t kUserRangeLast = 11000000;

    using CUnitMaps = CLocatorStringDualMaps<int32_t, CUnit::unary_GetUnitID, CUnit::unary_GetUnitCode, CUnit>;
    using CSequenceMaps = CLocatorStringDualMaps<uint32_t, CSequence::unary_GetSequenceID,
                                                 CSequence::unary_GetSequenceName, CSequence>;
    using CInstrumentMaps = CLocatorStringDualMaps<int32_t, CInstTypeBase::unary_GetInstID,
                                                   CInstTypeBase::unary_GetInstName, CInstTypeBase>;
    using IdCounters = std::map<int32_t, int32_t>;

    // A locator an instrument does not accept, with the failure's code. The
    // locator is all zero where the failure is raised; the collection fills
    // in the locator it was validating.
    class XValidationFailure
    {
    public:
        enum ECode : int32_t
        {
            MalformedLocator = 0,
            NoSuchInstrument = 1,
            NotLive = 2,
            NoAdaptor = 3,
            NoSuchSequence = 4,
            OutsideTradingWindow = 5,
            BadSequenceItem = 6,
            InvalidInstrumentType = 7,
            FormNotAllowed = 8,
            NoPeriod = 9,
            PeriodOnPlainInstrument = 10,
            SecondSequenceKind = 11,
        };

        explicit XValidationFailure(int32_t code) noexcept : m_code(code) {}
        int32_t GetCode() const noexcept { return m_code; }
        const CInstLocator& GetLocator() const noexcept { return m_locator; }
        void SetLocator(const CInstLocator& locator) noexcept { m_locator = locator; }

    private:
        int32_t m_code;
        CInstLocator m_locator;
    };

    // Empty, with value 0, no counters and a fresh revision.
    CInstCollection();
    explicit CInstCollection(std::wstring name);
    // Copies name, value, revision, counters and groups, then adds a copy of
    // every unit, sequence and instrument in name order (an object whose add
    // is refused is left out).
    CInstCollection(const CInstCollection& other);
    CInstCollection& operator=(const CInstCollection& other);
    virtual ~CInstCollection();
    virtual std::unique_ptr<CInstCollection> Clone() const;
    void swap(CInstCollection& other) noexcept;

    // Deletes every object and group; the name empties, value and revision
    // become 0. The counters stay.
    void Clear();

    const std::wstring& GetName() const noexcept { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }
    int32_t GetCollectionValue() const noexcept { return m_collectionValue; }
    void SetCollectionValue(int32_t value) noexcept { m_collectionValue = value; }
    const GUID& GetRevisionGuid() const override { return m_revision; }
    void SetRevisionGuid(const GUID& revision) noexcept { m_revision = revision; }
    const IdCounters& GetIdCounters() const noexcept { return m_counters; }
    // Keys 1 to 5 become 1 where absent; keys 6 and 7 become 10000000.
    bool ResetIdCounters();

    // Each takes the object (the caller keeps it when refused): refused for
    // null, a duplicate id or a duplicate name, and for instruments a
    // duplicate code. An object without an id takes the next id of its
    // counter; one that comes with an id raises its counter past it. A
    // sequence is refused (and not kept) when its counter is absent or
    // negative.
    bool AddUnit(std::unique_ptr<CUnit>& unit);
    bool AddSequence(std::unique_ptr<CSequence>& sequence);
    bool AddInstrument(std::unique_ptr<CInstTypeBase>& instrument, bool userRange = false);

    const CUnitMaps& GetUnits() const noexcept { return m_units; }
    const CSequenceMaps& GetSequences() const noexcept { return m_sequences; }
    const CInstrumentMaps& GetInstruments() const noexcept { return m_instruments; }
    const CUnit* FindUnit(int32_t unitId) const noexcept { return m_units.FindById(unitId); }
    const CUnit* FindUnitByCode(const wchar_t* code) const noexcept;
    const CInstTypeBase* FindInstrumentByCode(const wchar_t* code) const noexcept;

    const CSequence* FindSequenceByName(const wchar_t* name) const override;
    CSequence* FindSequenceByName(const wchar_t* name) override;
    const CSequence* FindSequence(uint32_t sequenceId) const override;
    CSequence* FindSequence(uint32_t sequenceId) override;
    const CInstTypeBase* FindInstrumentByName(const wchar_t* name) const override;
    CInstTypeBase* FindInstrumentByName(const wchar_t* name) override;
    const CInstTypeBase* FindInstrument(uint32_t instrumentId) const override;
    CInstTypeBase* FindInstrument(uint32_t instrumentId) override;
    bool IsSequentialInstrument(uint32_t instrumentId) const override;

    // Calls visit for every instrument in ascending instrument id until it
    // answers false.
    void VisitInstruments(const std::function<bool(const CInstTypeBase&)>& visit) const;

    // Instrument queries by the locator's instrument; an unknown instrument
    // gives the stated default.
    // The kind code; 0 when unknown.
    int32_t GetInstrumentKind(uint32_t instrumentId) const;
    // The invalid engine id (0) when unknown.
    CEngineId GetEngineId(const CInstLocator& locator) const;
    int32_t GetPriceSorterId(const CInstLocator& locator) const;
    int32_t GetAliasBundleId(const CInstLocator& locator) const;
    // The series of trading sessions of the locator: the atomic or
    // combination instrument's own, or that of the sequential instrument's
    // adaptor for the locator's sequence; 0 when there is none (callers take
    // a value below 1 as no series).
    int32_t GetSeriesOfSessionsId(const CInstLocator& locator) const;
    const CSequenceItem* FindSequenceItem(uint32_t sequenceId, uint32_t itemId) const;
    // These follow a sequential instrument's underlying to its instrument;
    // an unknown instrument, and a chain of underlyings that leads back to an
    // instrument already met, answer false.
    // A combination, or a period spread of a sequential instrument.
    bool IsCombinationLocator(const CInstLocator& locator) const;
    // The combination's flag "Use Legs In Sequence Bilateral".
    bool UsesLegsInSequenceBilateral(const CInstLocator& locator) const;
    // Whether deals on the locator may not be split: a combination without
    // "Deal Splitting"; a period spread whose adaptor lacks flag 0x20; true
    // for kinds without deal splitting.
    bool HasNoDealSplitting(const CInstLocator& locator) const;
    // The names of the instruments (in name order) whose associations use
    // the price format, each followed by "\n"; after 20 of them "...\n" ends
    // the list. True when at least one does.
    bool ListInstrumentsUsingPriceFormat(const CBPFAssociationCollection& associations, int32_t priceFormatId,
                                         std::wstring& out) const;
    // Every price format that the associations of some instrument name,
    // gathered in one visit of the instruments.
    std::set<int32_t> CollectUsedPriceFormats(const CBPFAssociationCollection& associations) const;
    const CInstGroupCollection& GetInstrumentGroups() const noexcept { return m_groups; }
    CInstGroupCollection& GetInstrumentGroups() noexcept { return m_groups; }
    bool HasInstrumentGroupEntry(uint32_t instrumentId) const;
    bool HasInstrumentGroupEntry(const CInstTypeBase& instrument) const;

    // Validation of locators before they are traded on. Returns normally for
    // a valid locator; otherwise throws XValidationFailure with its code and
    // the validated locator. The checks in order: well formed (0), a known
    // instrument (1), live when options has RequireLive (2), then the
    // instrument's own checks. The form without a time checks neither
    // liveness nor trading windows.
    void ValidateLocator(const CInstLocator& locator, const CSystemTime& time, uint32_t options) const;
    void ValidateLocator(const CInstLocator& locator) const;
    // A pattern whose ids may be the wildcard: one for any instrument is
    // valid; otherwise a known instrument, live as asked, and the
    // instrument's pattern checks. A failure's locator stays all zero.
    void ValidatePattern(const CInstLocator& pattern, const CSystemTime& time, uint32_t options) const;
    // The user text of a validation failure code.
    static const wchar_t* GetInstrumentValidationText(int32_t code) noexcept;

    // Texts of single objects, by the locator's instrument id. Each bool form
    // answers false, out unchanged, when the object is unknown.
    bool GetInstrumentText(const CInstLocator& locator, std::wstring& out) const;
    bool GetInstrumentName(const CInstLocator& locator, std::wstring& out) const;
    // The code of the instrument's unit; empty when instrument or unit is unknown.
    std::wstring GetUnitCode(const CInstLocator& locator) const;
    bool GetUnitCode(const CInstLocator& locator, std::wstring& out) const;
    bool GetUnitName(const CInstLocator& locator, std::wstring& out) const;
    // Empty when the sequence is unknown.
    std::wstring GetSequenceName(uint32_t sequenceId) const;

    // Period names. False, out unchanged, for an unknown instrument.
    // Otherwise true: out empty for an instrument that is not sequential;
    // for a sequential one the name of the item when the instrument has an
    // adaptor for the locator's sequence and that sequence holds the item,
    // else unchanged.
    bool GetSequenceItemName(const CInstLocator& locator, uint32_t itemId, std::wstring& out) const;
    bool GetFirstItemName(const CInstLocator& locator, std::wstring& out) const;
    bool GetSecondItemName(const CInstLocator& locator, std::wstring& out) const;
    // The name of the tenor that names the item at the time, else the
    // item's own name, else empty; false with out emptied for an unknown
    // sequence.
    bool GetSequenceItemNameAt(uint32_t sequenceId, uint32_t itemId, const CSystemTime& time,
                               std::wstring& out) const;
    // As above for the locator's sequence and first or second item; a
    // locator without a period empties out and answers true.
    bool GetFirstItemNameAt(const CInstLocator& locator, const CSystemTime& time, std::wstring& out) const;
    bool GetSecondItemNameAt(const CInstLocator& locator, const CSystemTime& time, std::wstring& out) const;

    // The period text by the locator's period bits: the first text (single),
    // "first x second" (spread), "first - second" (range), else empty.
    static std::wstring ComposePeriodText(const CInstLocator& locator, const std::wstring& first,
                                          const std::wstring& second);
    // With the plain item names, and with tenor names where a tenor applies.
    std::wstring GetPeriodText(const CInstLocator& locator) const;
    std::wstring GetPeriodTextAt(const CInstLocator& locator, const CSystemTime& time) const;
    // The instrument name, then for a locator with a period a blank and the
    // period text (also when the instrument is unknown). The answer is that
    // of the instrument name.
    bool GetLocatorName(const CInstLocator& locator, std::wstring& out) const;
    bool GetLocatorNameAt(const CInstLocator& locator, const CSystemTime& time, std::wstring& out) const;
    // The name at the time; where a tenor named either period, the plain
    // period text follows in parentheses. The form without a time uses the
    // current time.
    bool GetLocatorDisplayName(const CInstLocator& locator, const CSystemTime& time, std::wstring& out) const;
    bool GetLocatorDisplayName(const CInstLocator& locator, std::wstring& out) const;

    // Applies a collection delta in place: refuses (before any change) a
    // delta older than version 2 or built on another revision; takes the
    // delta's value and new revision, its name, groups and counters where
    // flagged, then patches the unit, sequence and instrument indices and
    // indexes the codes again. Every failure leaves as an XDeltaError (or
    // one of its kinds) with the collection partly changed: its owner
    // restores it.
    void Patch(const CInstCollectionDelta& delta);
    // The delta that turns the other (old) collection into this one, built
    // on the other's revision; the second form sets the revisions it names.
    std::unique_ptr<CInstCollectionDelta> Diff(const CInstCollection& other) const;
    std::unique_ptr<CInstCollectionDelta> Diff(const CInstCollection& other, const GUID& newRevision,
                                               const GUID& baseRevision) const;
    // A copy that keeps every object whatever its counters and codes (the
    // copy constructor adds the objects one by one and leaves out those an
    // add refuses): the backup a delta transaction restores from.
    std::unique_ptr<CInstCollection> CloneWhole() const;

    // One section, version 2: name, an empty legacy text, value, the unit,
    // sequence and instrument counts, the id counters' section, the
    // revision, then the units, the sequences (each after the marker 200)
    // and the instruments (each after its kind code), all in name order,
    // and the instrument groups.
    uint32_t GetSerializedSize(const CBlobField& blob) const;
    bool Write(CBlobField& blob) const;
    // Reads into this collection without clearing it (callers read into a
    // new one); false at the first part that does not read or object that is
    // not added. Objects added before stay.
    bool Read(CBlobField& blob);

private:
    int32_t TakeNextId(int32_t key, int32_t firstValue);
    void RaiseCounter(int32_t key, int64_t id);
    void RebuildCodeIndex();
    bool WriteIdCounters(CBlobField& blob) const;
    bool ReadIdCounters(CBlobField& blob);
    // The instrument the locator leads to through sequential underlyings, as
    // decide(instrument, locator) asks; false for an unknown instrument or a
    // loop.
    template <typename Decide> bool FollowUnderlyings(const CInstLocator& locator, Decide decide) const;

    std::wstring m_name;
    int32_t m_collectionValue = 0;
    GUID m_revision;
    IdCounters m_counters;
    CUnitMaps m_units;
    CSequenceMaps m_sequences;
    CInstrumentMaps m_instruments;
    CInstGroupCollection m_groups;
    std::map<std::wstring, CInstTypeBase*, platform::Utf16Less> m_codes;
};
