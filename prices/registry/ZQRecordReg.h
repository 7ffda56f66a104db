#pragma once
// The registry of all live price records of a session: the server's prices
// and the implied prices the session calculates. It owns the records, finds
// them by price locator (a hash lookup), keeps every instrument locator's
// prices in a price list ordered by the instrument's sorter, and keeps an
// index by company. Records are never changed in place: a changed price is
// replaced whole. A record handed out stays valid until it leaves the
// registry.
//
// Every record held has one node from the registry's pool, shared by the
// hash table, the record's price list (which keeps the record's sort key in
// it, and which the node names, so that taking a record out needs no look-up
// of its list) and the company index (whose links it carries).
//
// The session's registry sorts lazily (bursts of inserts cost no sorting
// until a list is read); the registries of bulk price commands sort at once.
// Window thread only; no lock. It is also the registry the session's
// server-action processing reads.

#include "prices/registry/InstPriceList.h"
#include "prices/registry/PriceNodeTable.h"
#include "prices/registry/RecordReg.h"
#include "session/ZQRecordReg.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace PriceSorting
{
class IPriceSortingAlgorithmDB;
}

class CZQRecordReg : public CSortAwareRecordReg,
                     public CInstrumentAwareRecordReg,
                     public Zentry::ServerConnection::IZQRecordReg
{
public:
    using CPriceLists = std::vector<CInstPriceList*>;
    using CLocatorPointers = std::vector<const CInstLocator*>;

    // The algorithm source is asked for an instrument's algorithm whenever a
    // price list is created; it must outlive the registry.
    CZQRecordReg(PriceSorting::IPriceSortingAlgorithmDB& algorithms, bool immediateSorting);
    ~CZQRecordReg() override;

    // Deletes every record and price list.
    void Clear() override;

    CZQRecord* Insert(std::unique_ptr<CZQRecord>& record) override;
    bool Remove(const CPriceLocator& locator) override;
    CZQRecord* Replace(const CPriceLocator& old, std::unique_ptr<CZQRecord> record) override;
    std::unique_ptr<CZQRecord> Extract(const CPriceLocator& locator) override;
    CZQRecord* Find(const CPriceLocator& locator) const override;
    std::unique_ptr<CZQRecord> FindCopy(const CPriceLocator& locator) const override;
    // Walks the matcher's explicit price locators when it has them, else the
    // price list of its instrument, else its company's records, else every
    // record; the matcher's own test decides in every case.
    void CollectMatching(const CPriceMatcher& matcher, CRecordPointers& out) const override;
    CZQRecord* FindFirstMatching(const CPriceMatcher& matcher) const override;
    CZQRecord* FindLastMatching(const CPriceMatcher& matcher) const override;
    bool SortsLowerPricesFirst(const CInstLocator& instrument) const override;
    void CollectInstrumentLocators(CLocatorPointers& out) const override;

    // Rebuilds the price lists and the company index from the records held,
    // with the algorithms the source gives now (after static data changed).
    void Reindex();
    // The list whose key equals the locator exactly, or null.
    CInstPriceList* FindInstPriceList(const CInstLocator& instrument) const;
    CZQRecord* FindFirstMatchingIn(const CInstLocator& instrument, const CPriceMatcher& matcher) const;
    // Appends, in locator order, the key of every list of the instrument id.
    void CollectLocatorsOfInstrument(uint32_t instrumentId, CLocatorPointers& out) const;
    // Clears the vector and appends, in locator order, every list whose key
    // matches the pattern; stops after the first appended list whose key has
    // no period kind. True when something was appended.
    bool CollectMatchingPriceLists(const CInstLocator& pattern, CPriceLists& out) const;

    size_t GetRecordCount() const noexcept { return m_records.GetSize(); }
    size_t GetPriceListCount() const noexcept { return m_lists.size(); }

private:
    // Each company's records in the order they came, linked through their
    // nodes by node number (0: none).
    struct CCompanyChain
    {
        uint32_t first = 0;
        uint32_t last = 0;
    };
    using CCompanyIndex = std::unordered_map<int32_t, CCompanyChain>;
    using CListMap = std::map<CInstLocator, std::unique_ptr<CInstPriceList>>;
    // The lists by instrument locator, keyed by the locators' strict order
    // (locators that differ only in ids their flags do not select are one
    // key): an open-addressed table of each list's key hash and address, so
    // that a look-up reads one slot and then the list it finds.
    class CListIndex
    {
    public:
        static uint64_t Hash(const CInstLocator& instrument) noexcept { return CInstLocatorKeyHash()(instrument); }
        void Prefetch(uint64_t hash) const noexcept
        {
            if (!m_slots.empty())
                __builtin_prefetch(&m_slots[hash & m_mask]);
        }
        CInstPriceList* Find(const CInstLocator& instrument, uint64_t hash) const noexcept;
        // Makes room for one more list; bad_alloc changes nothing.
        void Reserve();
        // Room must have been made, and no list of the key be held.
        void Add(CInstPriceList& list, uint64_t hash) noexcept;
        void Clear() noexcept;
        void Swap(CListIndex& other) noexcept;

    private:
        struct CSlot
        {
            uint64_t hash = 0;
            CInstPriceList* list = nullptr;
        };
        std::vector<CSlot> m_slots;
        size_t m_mask = 0;
        size_t m_size = 0;
    };

    // hash is CListIndex::Hash of the instrument.
    CInstPriceList& ListFor(const CInstLocator& instrument, uint64_t hash);
    // The algorithm compiled, once for every list of it.
    CInstPriceList::CKeyMakerPtr CompiledSorter(const CInstPriceList::CAlgorithmPtr& algorithm);
    // The node's number in the pool is given.
    void IndexCompany(CPriceNode& node, uint32_t number);
    void UnindexCompany(CPriceNode& node) noexcept;

    PriceSorting::IPriceSortingAlgorithmDB& m_algorithms;
    bool m_deferred;
    std::shared_ptr<CPriceNodePool> m_pool;
    CListMap m_lists;
    CListIndex m_listIndex;
    // The sorters compiled for the lists, by algorithm (held, so that its
    // address is not reused while the entry lasts); entries no list uses
    // any more are dropped as the table grows.
    struct CCompiledSorter
    {
        CInstPriceList::CAlgorithmPtr algorithm;
        CInstPriceList::CKeyMakerPtr keys;
    };
    std::unordered_map<const PriceSorting::CPriceSortingAlgorithm*, CCompiledSorter> m_compiled;
    size_t m_compiledLimit = 16;
    // The nodes by price locator; each owns its record.
    CPriceNodeTable m_records;
    CCompanyIndex m_companies;
};
