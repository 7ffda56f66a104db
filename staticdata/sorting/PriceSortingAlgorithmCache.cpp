#include "staticdata/sorting/PriceSortingAlgorithmCache.h"

#include "foundation/ReadLocker.h"
#include "foundation/WriteLocker.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/sorting/PriceSortersDB.h"

namespace PriceSorting
{
CPriceSortingAlgorithmCache::CLockProxy::CLockProxy(bool withLock)
    : m_lock(withLock ? std::make_unique<Locking::CReadWriteLock>() : nullptr)
{
}

void CPriceSortingAlgorithmCache::CLockProxy::LockRead()
{
    if (m_lock)
        m_lock->LockRead();
}

void CPriceSortingAlgorithmCache::CLockProxy::UnlockRead()
{
    if (m_lock)
        m_lock->UnlockRead();
}

void CPriceSortingAlgorithmCache::CLockProxy::LockWrite()
{
    if (m_lock)
        m_lock->LockWrite();
}

void CPriceSortingAlgorithmCache::CLockProxy::UnlockWrite()
{
    if (m_lock)
        m_lock->UnlockWrite();
}

CPriceSortingAlgorithmCache::CPriceSortingAlgorithmCache(const CInstCollection& instruments,
                                                         const IReadOnlyPriceSortersDB& sorters, bool withLock)
    : m_instruments(instruments), m_sorters(sorters), m_lock(withLock),
      m_default(CPriceSortingAlgorithm::CreateSystemDefault()), m_sortersRevision(sorters.GetRevision())
{
}

CPriceSortingAlgorithmCache::~CPriceSortingAlgorithmCache() = default;

boost::shared_ptr<const CPriceSortingAlgorithm> CPriceSortingAlgorithmCache::GetAlgorithm(
    const CInstLocator& instrument)
{
    const uint32_t key = instrument.GetInstrumentId();
    const uint64_t revision = m_sorters.GetRevision();
    {
        Locking::CReadLocker<CLockProxy> reading(m_lock);
        if (revision == m_sortersRevision)
            if (const auto found = m_algorithms.find(key); found != m_algorithms.end())
                return found->second;
    }
    // Built with no lock held: two threads that miss on one instrument may
    // both build; the first entry stays and each uses its own.
    boost::shared_ptr<const CPriceSortingAlgorithm> algorithm = m_default;
    const int32_t sorterId = m_instruments.GetPriceSorterId(instrument);
    if (sorterId != 0)
        if (const CPriceSorter* sorter = m_sorters.FindSorter(sorterId))
            algorithm = boost::make_shared<const CPriceSortingAlgorithm>(sorter->GetAlgorithm());
    Locking::CWriteLocker<CLockProxy> writing(m_lock);
    if (revision != m_sortersRevision)
    {
        m_algorithms.clear();
        m_sortersRevision = revision;
    }
    m_algorithms.emplace(key, algorithm);
    return algorithm;
}

void CPriceSortingAlgorithmCache::Clear()
{
    Locking::CWriteLocker<CLockProxy> writing(m_lock);
    m_algorithms.clear();
}
}
