#pragma once
// The instrument property records of one trading server: the control tree
// built from the server's records, the version GUID of that property set,
// and a cache of resolved records, one per instrument locator asked for
// (equivalent locators share one entry). Every part of the client that needs
// a property of an instrument asks the accessors with the locator it shows.
//
// Rebuilding and clearing run on the window thread, which owns the tree.
// Resolution may be asked from any thread: lookups take the cache's lock for
// reading, resolution and insertion for writing. A record handed out belongs
// to the cache and is valid until the next Clear or Rebuild.

#include "foundation/ReadWriteLock.h"
#include "platform/text/Guid.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "records/InstLocator.h"
#include "records/InstrumentPropertiesCollectionDelta.h"
#include "records/InstrumentPropertiesRecord.h"
#include "staticdata/properties/InstrumentPropertiesNodeRoot.h"
#include "staticdata/properties/InstrumentPropertiesSource.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

class IInstCollection;

class CInstrumentPropertiesTree : public IInstrumentPropertiesSource
{
public:
    using CRecord = InstrumentProperties::CRecord;
    using CPrice = InstrumentProperties::CPrice;
    using CQuantity = InstrumentProperties::CQuantity;
    using CDisplayFormat = InstrumentProperties::CDisplayFormat;
    using CRecordList = InstrumentProperties::CRecordList;
    using CRecords = std::span<const std::unique_ptr<CRecord>>;

    // Empty, under a random version GUID.
    explicit CInstrumentPropertiesTree(const IInstCollection& collection);
    CInstrumentPropertiesTree(const CInstrumentPropertiesTree&) = delete;
    CInstrumentPropertiesTree& operator=(const CInstrumentPropertiesTree&) = delete;
    ~CInstrumentPropertiesTree() override;

    const GUID& GetVersionGuid() const noexcept { return m_version; }
    void SetVersionGuid(const GUID& version) noexcept { m_version = version; }

    // Empties the cache and the tree; the version GUID becomes a new random one.
    void Clear();
    // Builds a tree from the records, each with its excluded settings reset,
    // and puts it in place of the held one, with an empty cache and a new
    // random version GUID. False when the collection refuses any record (its
    // instrument is unknown) or a record is missing: the held tree, its cache
    // and its version then stay in force. The records stay the caller's.
    bool Rebuild(CRecords records);
    // Appends a clone of every stored record that has sections, in tree order.
    bool CollectRecords(CRecordList& out) const;

    // The resolved record of the locator, never null: a locator no stored
    // record covers gets the default record with that locator.
    const CRecord& GetRecord(const CInstLocator& locator) const;
    const CRecord& GetRecord(const CInstLocator& locator) override;

    // Accessors, each one member of the locator's resolved record.
    // The price formats; empty when the record carries none that read.
    const PrcFmt::CDataTypeDefCollection& GetPriceFormats(const CInstLocator& locator) const;
    std::wstring GetDefinitionText(const CInstLocator& locator) const;
    uint64_t GetPropertyFlags(const CInstLocator& locator) const;
    // Every bit of the mask set in the flags, whether or not the record
    // defines its flags.
    bool HasPropertyFlags(const CInstLocator& locator, uint64_t mask) const;
    // With normal false, the manual-deal block where the record uses it.
    std::pair<CQuantity, CQuantity> GetQuantityLimits(const CInstLocator& locator, bool normal) const;
    CQuantity GetDefaultQuantity(const CInstLocator& locator, bool normal) const;
    CQuantity GetQuantityIncrement(const CInstLocator& locator, bool normal) const;
    CDisplayFormat GetQuantityDisplayFormat(const CInstLocator& locator) const;
    CPrice GetPriceTick(const CInstLocator& locator) const;
    std::array<int32_t, 5> GetPriceRangeTicks(const CInstLocator& locator) const;
    // The range ticks times the default step of the price stepping (the
    // stored levels are not read). Throws XRationalOverflow when a level
    // does not fit.
    std::array<CPrice, 5> GetPriceRangeLevels(const CInstLocator& locator) const;
    CDisplayFormat GetPriceDisplayFormat(const CInstLocator& locator) const;
    uint32_t GetExtendedFlags(const CInstLocator& locator) const;
    bool HasExtendedFlags(const CInstLocator& locator, uint32_t mask) const;
    CPrice GetHiddenQuantityValue(const CInstLocator& locator) const;
    // The first price bounds, low then high.
    std::pair<CPrice, CPrice> GetRationalPair(const CInstLocator& locator) const;
    uint32_t GetTreasuryFraction(const CInstLocator& locator) const;

private:
    struct CEntry
    {
        CRecord record;
        PrcFmt::CDataTypeDefCollection formats;
    };
    // Equivalent locators under the locator's order meet in one entry.
    struct CLocatorHash
    {
        size_t operator()(const CInstLocator& locator) const noexcept;
    };
    struct CLocatorEquivalent
    {
        bool operator()(const CInstLocator& a, const CInstLocator& b) const noexcept { return !(a < b) && !(b < a); }
    };
    using CCache = std::unordered_map<CInstLocator, std::unique_ptr<CEntry>, CLocatorHash, CLocatorEquivalent>;

    const CEntry& GetEntry(const CInstLocator& locator) const;
    // The manual-deal block applies.
    static bool UsesManual(const CRecord& record, bool normal) noexcept
    {
        return record.UseManualDealQuantities && !normal;
    }

    GUID m_version;
    const IInstCollection& m_collection;
    InstrumentProperties::CNodeRoot m_root;
    mutable CCache m_cache;
    mutable Locking::CReadWriteLock m_lock;
};

// The price formats a record carries, read from their serialised image; the
// empty collection when there are none or they do not read.
PrcFmt::CDataTypeDefCollection ReadPriceFormats(const InstrumentProperties::CRecord& record);
