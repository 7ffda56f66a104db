#pragma once
// A complete image of the static data that prices depend on: the
// transaction-engine instances, the instrument collection, the price formats,
// the price sorters, the alias bundles, the series of trading sessions, the
// engine ids and the broker price-format associations. The server sends a
// list of them (3/53); the trading database replaces its own copies from one.
//
// Section (version 6): the engine instances' plain list, the collection, the
// flag word, the price-format count and records (ascending format id), the
// sorters', alias bundles' and series' plain lists, the engine-id list and
// the associations. Older versions carry fewer fields: 2 up to the alias
// bundles, 3 the series, 5 the engine ids, 6 the associations; versions
// before 4 hold their texts in ANSI, for this section only.

#include "packages/PriceFormatRecord.h"
#include "packages/StaticDataLists.h"
#include "packages/TradingStaticDataLists.h"
#include "staticdata/instruments/BPFAssociationCollection.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/sorting/PriceSorter.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

class CInstrumentSetRecord
{
public:
    using CPriceFormats = std::map<int32_t, CPriceFormatRecord>;

    static constexpr uint8_t kVersion = 6;
    static constexpr uint8_t kMinimumVersion = 2;
    static constexpr uint8_t kFirstUtf16Version = 4;

    // Every member empty; the engine-id list made and empty.
    CInstrumentSetRecord();
    // Copies every member; the engine-id list only when the other has one.
    CInstrumentSetRecord(const CInstrumentSetRecord& other);
    CInstrumentSetRecord& operator=(const CInstrumentSetRecord&) = delete;
    ~CInstrumentSetRecord();

    uint32_t GetSerialisedSize(const CBlobField& blob) const;
    bool Serialise(CBlobField& blob) const;
    // Members read before a failure keep what they read, the others their
    // old contents. A record of a version before 5 has no engine-id list.
    bool Deserialise(CBlobField& blob);

    CEngineInstanceListPackage& GetEngineInstances() noexcept { return m_engineInstances; }
    const CEngineInstanceListPackage& GetEngineInstances() const noexcept { return m_engineInstances; }
    CInstCollection& GetInstCollection() noexcept { return m_instruments; }
    const CInstCollection& GetInstCollection() const noexcept { return m_instruments; }
    CPriceFormats& GetPriceFormats() noexcept { return m_priceFormats; }
    const CPriceFormats& GetPriceFormats() const noexcept { return m_priceFormats; }
    uint32_t GetFlags() const noexcept { return m_flags; }
    void SetFlags(uint32_t flags) noexcept { m_flags = flags; }
    CPriceSorterListPackage& GetPriceSorters() noexcept { return m_priceSorters; }
    const CPriceSorterListPackage& GetPriceSorters() const noexcept { return m_priceSorters; }
    CAliasBundleListPackage& GetAliasBundles() noexcept { return m_aliasBundles; }
    const CAliasBundleListPackage& GetAliasBundles() const noexcept { return m_aliasBundles; }
    CSeriesOfSessionsListPackage& GetSeriesOfSessions() noexcept { return m_seriesOfSessions; }
    const CSeriesOfSessionsListPackage& GetSeriesOfSessions() const noexcept { return m_seriesOfSessions; }
    CBPFAssociationCollection& GetBPFAssociations() noexcept { return m_associations; }
    const CBPFAssociationCollection& GetBPFAssociations() const noexcept { return m_associations; }

    // What the trading database takes over from a set: new copies, owned by
    // the caller, and the engine ids (null when the record has none).
    std::unique_ptr<PriceSorting::CPriceSorterVector> CopyPriceSorters() const;
    std::unique_ptr<std::vector<CAliasBundle>> CopyAliasBundles() const;
    std::unique_ptr<std::list<nsTradingSessions::CSeriesOfSessions>> CopySeriesOfSessions() const;
    const std::vector<CEngineId>* GetEngineIds() const noexcept;
    // Gives the record an engine-id list (empty) when it has none.
    std::vector<CEngineId>& GetEngineIdsForChange();

private:
    CEngineInstanceListPackage m_engineInstances;
    CInstCollection m_instruments;
    CPriceFormats m_priceFormats;
    uint32_t m_flags = 0;
    CPriceSorterListPackage m_priceSorters;
    CAliasBundleListPackage m_aliasBundles;
    CSeriesOfSessionsListPackage m_seriesOfSessions;
    std::unique_ptr<CEngineIdListPackage> m_engineIds;
    CBPFAssociationCollection m_associations;
};

// 3/53: instrument sets, extended form, pushed by the server when its static
// data changes.
using CInstrumentSetListPackage =
    CorePackageTypes::CContainerRecord<std::list<std::unique_ptr<CInstrumentSetRecord>>, 3, 53,
                                       CorePackageTypes::EContainerForm::Extended>;
