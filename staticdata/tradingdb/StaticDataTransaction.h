#pragma once
// Applying a collection delta record to the containers of a trading
// database as one transaction: every container is copied before the first
// change, and any failure puts every copy back, so that a record is applied
// whole or not at all.

#include "packages/SOSContainer.h"
#include "staticdata/instruments/BPFAssociationCollection.h"
#include "staticdata/instruments/ICOLDeltaRecord.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/PriceFormatContainerDelta.h"
#include "staticdata/instruments/TransactionEngineContainerDelta.h"

#include <memory>

// The containers a collection delta record changes.
struct CStaticDataContainers
{
    CInstCollection& collection;
    CEngineInstanceList& engines;
    CPriceFormatMap& priceFormats;
    CBPFAssociationCollection& associations;
    PriceSorting::CPriceSorterVector& priceSorters;
    CAliasBundleVector& aliasBundles;
    nsTradingSessions::CSOSContainer& seriesOfSessions;
};

// Copies of every container, taken at construction; unless committed, the
// destructor puts them all back. The collection's copy keeps every object it
// holds, whatever its counters and codes.
class CStaticDataTransaction
{
public:
    explicit CStaticDataTransaction(CStaticDataContainers& containers);
    CStaticDataTransaction(const CStaticDataTransaction&) = delete;
    CStaticDataTransaction& operator=(const CStaticDataTransaction&) = delete;
    ~CStaticDataTransaction();

    // Keeps the changes: the copies are dropped.
    void Commit() noexcept { m_committed = true; }
    // Puts every copy back now.
    void Restore() noexcept;

private:
    CStaticDataContainers& m_containers;
    std::unique_ptr<CInstCollection> m_collection;
    CEngineInstanceList m_engines;
    CPriceFormatMap m_priceFormats;
    CBPFAssociationCollection m_associations;
    PriceSorting::CPriceSorterVector m_priceSorters;
    CAliasBundleVector m_aliasBundles;
    nsTradingSessions::CSOSContainer m_seriesOfSessions;
    bool m_committed = false;
    bool m_restored = false;
};

// How a database applies records: with the complete engine set (else the
// restricted engine delta, when a record has one with changes), and with the
// association delta (servers that send it) or by deriving the associations
// again from the instruments for the default broker.
struct CCollectionDeltaOptions
{
    bool completeEngineSet = true;
    bool applyAssociationDelta = true;
    int32_t defaultBrokerId = 0;
};

enum class ECollectionDeltaResult
{
    Applied,
    // The collection already has the record's new revision: nothing changed.
    AlreadyApplied,
    // The collection does not have the record's base revision: nothing
    // changed.
    WrongBase,
    // A delta failed: every container is as it was.
    RolledBack,
};

// Applies the record in this order: the collection delta, one engine delta,
// the price-format delta, the alias bundles, price sorters and series that
// the record carries, and the associations. Any XDelta error rolls every
// container back (RolledBack); any other failure rolls them back too and
// passes on.
ECollectionDeltaResult ApplyCollectionDeltaRecord(const CICOLDeltaRecord& record, CStaticDataContainers& containers,
                                                  const CCollectionDeltaOptions& options);
