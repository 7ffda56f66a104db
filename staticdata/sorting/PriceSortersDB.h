#pragma once
// The server's price sorters in the order received, found by id. The list is
// held as the vector of a sorters container package, so that a load or a
// change of the static data replaces it by a swap.
//
// Every change moves the database's revision on; the algorithm cache compares
// it with the revision it was filled against and starts afresh on a change,
// so no instrument keeps sorting by a sorter the database no longer holds.

#include "staticdata/sorting/PriceSorter.h"

#include <cstdint>

namespace PriceSorting
{
class IReadOnlyPriceSortersDB
{
public:
    virtual ~IReadOnlyPriceSortersDB() = default;
    // The first sorter with the id in list order, or null.
    virtual const CPriceSorter* FindSorter(int32_t id) const = 0;
    // Changes with every change of the list.
    virtual uint64_t GetRevision() const = 0;
};

class CPriceSortersDB : public IReadOnlyPriceSortersDB
{
public:
    CPriceSortersDB() = default;
    CPriceSortersDB(const CPriceSortersDB&) = delete;
    CPriceSortersDB& operator=(const CPriceSortersDB&) = delete;
    ~CPriceSortersDB() override;

    const CPriceSorter* FindSorter(int32_t id) const override;
    uint64_t GetRevision() const override { return m_revision; }

    // Appends a copy.
    void AddSorter(const CPriceSorter& sorter);
    // Removes the first sorter with the same id, if any, then appends a copy.
    void ReplaceSorter(const CPriceSorter& sorter);
    // Removes the first sorter with the id; the others keep their order.
    void RemoveSorter(int32_t id);
    // Exchanges the whole list with the given one.
    void SwapSorters(CPriceSorterVector& sorters);

    const CPriceSorterVector& GetSorters() const noexcept { return m_sorters.GetRecords(); }
    // The list itself, for a change made in place (a static-data transaction
    // that may restore it): counts as a change.
    CPriceSorterVector& GetSortersForChange() noexcept
    {
        ++m_revision;
        return m_sorters.GetRecords();
    }

private:
    CPriceSorterListPackage m_sorters;
    uint64_t m_revision = 0;
};
}
