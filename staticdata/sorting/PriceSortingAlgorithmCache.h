#pragma once
// The sorting algorithm of every instrument of a session: a copy of the
// algorithm of the instrument's sorter, or the built-in default that all
// other instruments share. Entries are made on first demand per instrument
// (every locator of one instrument shares one) and live until Clear; the
// whole cache starts afresh whenever the sorters database changed since it
// was filled, so no instrument sorts by sorters of an earlier load.
//
// An algorithm handed out stays valid for its holders after a clear (shared
// ownership). The lock is optional: the trading database, whose cache only
// the window thread uses, makes it without one.

#include "foundation/ReadWriteLock.h"
#include "staticdata/sorting/PriceSortingAlgorithmDB.h"

#include <boost/make_shared.hpp>
#include <boost/noncopyable.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>

class CInstCollection;

namespace PriceSorting
{
class IReadOnlyPriceSortersDB;

class CPriceSortingAlgorithmCache : public IPriceSortingAlgorithmDB, private boost::noncopyable
{
public:
    // The read and write sides of the optional lock; without a lock each
    // does nothing. Taken only through the scoped lockers.
    class CLockProxy
    {
    public:
        explicit CLockProxy(bool withLock);
        void LockRead();
        void UnlockRead();
        void LockWrite();
        void UnlockWrite();

    private:
        std::unique_ptr<Locking::CReadWriteLock> m_lock;
    };

    // Neither the collection nor the sorters are owned; both must outlive
    // the cache.
    CPriceSortingAlgorithmCache(const CInstCollection& instruments, const IReadOnlyPriceSortersDB& sorters,
                                bool withLock);
    ~CPriceSortingAlgorithmCache() override;

    boost::shared_ptr<const CPriceSortingAlgorithm> GetAlgorithm(const CInstLocator& instrument) override;
    // Forgets every cached algorithm; the default stays.
    void Clear();

    const boost::shared_ptr<const CPriceSortingAlgorithm>& GetDefaultAlgorithm() const noexcept { return m_default; }

private:
    const CInstCollection& m_instruments;
    const IReadOnlyPriceSortersDB& m_sorters;
    CLockProxy m_lock;
    std::unordered_map<uint32_t, boost::shared_ptr<const CPriceSortingAlgorithm>> m_algorithms;
    boost::shared_ptr<const CPriceSortingAlgorithm> m_default;
    // The sorters' revision the entries were made from.
    uint64_t m_sortersRevision;
};
}
