#include "staticdata/tradingdb/StaticDataTransaction.h"

#include "staticdata/instruments/DeltaError.h"

CStaticDataTransaction::CStaticDataTransaction(CStaticDataContainers& containers)
    : m_containers(containers), m_collection(containers.collection.CloneWhole()), m_engines(containers.engines),
      m_associations(containers.associations), m_priceSorters(containers.priceSorters),
      m_aliasBundles(containers.aliasBundles), m_seriesOfSessions(containers.seriesOfSessions)
{
    for (const auto& [id, format] : containers.priceFormats)
        m_priceFormats.emplace(id, format ? std::make_unique<CPriceFormatRecord>(*format) : nullptr);
}

CStaticDataTransaction::~CStaticDataTransaction()
{
    if (!m_committed)
        Restore();
}

void CStaticDataTransaction::Restore() noexcept
{
    if (m_restored)
        return;
    m_restored = true;
    m_containers.collection.swap(*m_collection);
    m_containers.engines.swap(m_engines);
    m_containers.priceFormats.swap(m_priceFormats);
    m_containers.associations.swap(m_associations);
    m_containers.priceSorters.swap(m_priceSorters);
    m_containers.aliasBundles.swap(m_aliasBundles);
    m_containers.seriesOfSessions.swap(m_seriesOfSessions);
}

ECollectionDeltaResult ApplyCollectionDeltaRecord(const CICOLDeltaRecord& record, CStaticDataContainers& containers,
                                                  const CCollectionDeltaOptions& options)
{
    const CInstCollectionDelta& collectionDelta = record.GetCollectionDelta();
    if (containers.collection.GetRevisionGuid() == collectionDelta.GetNewRevision())
        return ECollectionDeltaResult::AlreadyApplied;
    if (!(containers.collection.GetRevisionGuid() == collectionDelta.GetBaseRevision()))
        return ECollectionDeltaResult::WrongBase;

    CStaticDataTransaction transaction(containers);
    try
    {
        containers.collection.Patch(collectionDelta);
        const CTransactionEngineContainerDelta* restricted = record.GetSecondEngineDelta();
        if (options.completeEngineSet || !restricted)
            record.GetEngineDelta().Apply(containers.engines);
        else if (restricted->HasChanges())
            restricted->Apply(containers.engines);
        record.GetPriceFormatDelta().Apply(containers.priceFormats);
        if (record.GetFlags() & CICOLDeltaRecord::HasAliasBundles)
            containers.aliasBundles = record.GetAliasBundles();
        if (record.GetFlags() & CICOLDeltaRecord::HasPriceSorters)
            containers.priceSorters = record.GetPriceSorters();
        if (record.GetFlags() & CICOLDeltaRecord::HasSeriesOfSessions)
            containers.seriesOfSessions.AssignFrom(record.GetSeriesOfSessions());
        if (options.applyAssociationDelta)
            record.GetAssociationDelta().Apply(containers.associations);
        else
            FillDefaultAssociations(containers.associations, containers.collection, options.defaultBrokerId);
    }
    catch (const XDeltaError&)
    {
        return ECollectionDeltaResult::RolledBack;
    }
    transaction.Commit();
    return ECollectionDeltaResult::Applied;
}
