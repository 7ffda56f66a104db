#pragma once
// One step of a server's static data as the server pushes it: the instrument
// collection's delta, the deltas of the transaction engines (for the complete
// set and, optionally, a restricted set), the price formats and the broker
// price-format associations, and, where flagged, complete replacement lists of
// the price sorters, alias bundles and trading-session series. The element of
// the collection delta list (family 3, type id 82).

#include "packages/AliasBundle.h"
#include "packages/SeriesOfSessions.h"
#include "staticdata/instruments/BPFAssociationContainerDelta.h"
#include "staticdata/instruments/InstCollectionDelta.h"
#include "staticdata/instruments/PriceFormatContainerDelta.h"
#include "staticdata/sorting/PriceSorter.h"
#include "staticdata/instruments/TransactionEngineContainerDelta.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class CBlobField;

using CAliasBundleVector = std::vector<CAliasBundle>;
using CSeriesOfSessionsList = std::list<nsTradingSessions::CSeriesOfSessions>;

class CICOLDeltaRecord
{
public:
    static constexpr uint8_t kVersion = 3;
    static constexpr uint16_t HasValue = 0x1;
    static constexpr uint16_t HasPriceSorters = 0x2;
    static constexpr uint16_t HasAliasBundles = 0x4;
    static constexpr uint16_t HasSeriesOfSessions = 0x8;
    static constexpr uint16_t kFlagMask = 0xF;

    CICOLDeltaRecord();
    // Copies every part.
    CICOLDeltaRecord(const CICOLDeltaRecord& other);
    CICOLDeltaRecord& operator=(const CICOLDeltaRecord&) = delete;
    virtual ~CICOLDeltaRecord();
    std::unique_ptr<CICOLDeltaRecord> Clone() const { return std::make_unique<CICOLDeltaRecord>(*this); }

    uint16_t GetFlags() const noexcept { return m_flags; }
    void SetFlags(uint16_t flags) noexcept { m_flags = flags & kFlagMask; }
    int32_t GetValue() const noexcept { return m_value; }
    void SetValue(int32_t value) noexcept { m_value = value; }

    CInstCollectionDelta& GetCollectionDelta() noexcept { return *m_collection; }
    const CInstCollectionDelta& GetCollectionDelta() const noexcept { return *m_collection; }
    CTransactionEngineContainerDelta& GetEngineDelta() noexcept { return *m_engines; }
    const CTransactionEngineContainerDelta& GetEngineDelta() const noexcept { return *m_engines; }
    // Null when the record has none.
    const CTransactionEngineContainerDelta* GetSecondEngineDelta() const noexcept { return m_secondEngines.get(); }
    void SetSecondEngineDelta(std::unique_ptr<CTransactionEngineContainerDelta> delta)
    {
        m_secondEngines = std::move(delta);
    }
    CPriceFormatContainerDelta& GetPriceFormatDelta() noexcept { return *m_priceFormats; }
    const CPriceFormatContainerDelta& GetPriceFormatDelta() const noexcept { return *m_priceFormats; }
    CBPFAssociationContainerDelta& GetAssociationDelta() noexcept { return *m_associations; }
    const CBPFAssociationContainerDelta& GetAssociationDelta() const noexcept { return *m_associations; }
    PriceSorting::CPriceSorterVector& GetPriceSorters() noexcept { return m_priceSorters; }
    const PriceSorting::CPriceSorterVector& GetPriceSorters() const noexcept { return m_priceSorters; }
    CAliasBundleVector& GetAliasBundles() noexcept { return m_aliasBundles; }
    const CAliasBundleVector& GetAliasBundles() const noexcept { return m_aliasBundles; }
    CSeriesOfSessionsList& GetSeriesOfSessions() noexcept { return m_seriesOfSessions; }
    const CSeriesOfSessionsList& GetSeriesOfSessions() const noexcept { return m_seriesOfSessions; }

    // Section, version 3, flags (16-bit), the value and the flagged lists,
    // the collection delta, the engine delta, the price-format delta, the
    // second engine delta (an empty one when there is none) and the
    // association delta: 7 + the flagged parts + the sections.
    uint32_t GetSerializedSize(const CBlobField& blob) const;
    bool Write(CBlobField& blob) const;
    // Reads every version from 1 on: version 1 has no second engine delta,
    // versions 1 and 2 no association delta.
    bool Read(CBlobField& blob);

private:
    uint16_t m_flags = 0;
    std::unique_ptr<CInstCollectionDelta> m_collection;
    std::unique_ptr<CTransactionEngineContainerDelta> m_engines;
    std::unique_ptr<CTransactionEngineContainerDelta> m_secondEngines;
    std::unique_ptr<CPriceFormatContainerDelta> m_priceFormats;
    std::unique_ptr<CBPFAssociationContainerDelta> m_associations;
    int32_t m_value = 0;
    PriceSorting::CPriceSorterVector m_priceSorters;
    CAliasBundleVector m_aliasBundles;
    CSeriesOfSessionsList m_seriesOfSessions;
};
