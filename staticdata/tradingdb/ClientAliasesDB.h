#pragma once
// The server's alias bundles in the order received, held as the vector of a
// bundle list package (3/56) so that a load replaces them by a swap.

#include "packages/TradingStaticDataLists.h"

#include <cstdint>
#include <vector>

class IStaticDataQuerier;

class CAliasesDB
{
public:
    CAliasesDB() = default;
    CAliasesDB(const CAliasesDB&) = delete;
    CAliasesDB& operator=(const CAliasesDB&) = delete;
    virtual ~CAliasesDB();

    // The first bundle with the id, or null.
    const CAliasBundle* FindBundle(int32_t id) const;
    // Erases the first bundle with the id; the others keep their order.
    void RemoveBundle(int32_t id);
    // Erases the bundle of the same id, if any, and appends the given one.
    void ReplaceBundle(const CAliasBundle& bundle);
    const std::vector<CAliasBundle>& GetBundles() const noexcept { return m_bundles.GetRecords(); }
    std::vector<CAliasBundle>& GetBundles() noexcept { return m_bundles.GetRecords(); }
    void CopyBundles(std::vector<CAliasBundle>& bundles) const { bundles = m_bundles.GetRecords(); }

private:
    CAliasBundleListPackage m_bundles;
};

class CClientAliasesDB : public CAliasesDB
{
public:
    static constexpr uint32_t kTimeoutMs = 120000;

    // Asks the server "DO ZQVERBS ACTION" for its bundles (one 3/56) and takes
    // the whole list when it came; false, the bundles kept, otherwise.
    bool Load(IStaticDataQuerier& querier);
};
