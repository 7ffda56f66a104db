#include "prices/registry/ZQRecordReg.h"

#include "actions/PriceMatcher.h"
#include "staticdata/sorting/PriceSortingAlgorithmDB.h"

#include <algorithm>

CZQRecordReg::CZQRecordReg(PriceSorting::IPriceSortingAlgorithmDB& algorithms, bool immediateSorting)
    : m_algorithms(algorithms), m_deferred(!immediateSorting), m_pool(std::make_shared<CPriceNodePool>())
{
}

CZQRecordReg::~CZQRecordReg()
{
    Clear();
}

CInstPriceList* CZQRecordReg::CListIndex::Find(const CInstLocator& instrument, uint64_t hash) const noexcept
{
    if (m_slots.empty())
        return nullptr;
    // The table is never full, so an empty slot ends every run.
    for (size_t at = hash & m_mask;; at = (at + 1) & m_mask)
    {
        const CSlot& slot = m_slots[at];
        if (!slot.list)
            return nullptr;
        if (slot.hash != hash)
            continue;
        // The list's fields are wanted next in any case.
        slot.list->Prefetch();
        if (CInstLocatorKeyEqual()(slot.list->GetInstLocator(), instrument))
            return slot.list;
    }
}

void CZQRecordReg::CListIndex::Reserve()
{
    // At most half the slots in use.
    if ((m_size + 1) * 2 <= m_slots.size())
        return;
    const size_t capacity = m_slots.empty() ? 64 : 2 * m_slots.size();
    std::vector<CSlot> grown(capacity);
    for (const CSlot& slot : m_slots)
        if (slot.list)
        {
            size_t at = slot.hash & (capacity - 1);
            while (grown[at].list)
                at = (at + 1) & (capacity - 1);
            grown[at] = slot;
        }
    m_slots.swap(grown);
    m_mask = capacity - 1;
}

void CZQRecordReg::CListIndex::Add(CInstPriceList& list, uint64_t hash) noexcept
{
    size_t at = hash & m_mask;
    while (m_slots[at].list)
        at = (at + 1) & m_mask;
    m_slots[at] = CSlot{hash, &list};
    ++m_size;
}

void CZQRecordReg::CListIndex::Clear() noexcept
{
    m_slots = std::vector<CSlot>();
    m_mask = 0;
    m_size = 0;
}

void CZQRecordReg::CListIndex::Swap(CListIndex& other) noexcept
{
    m_slots.swap(other.m_slots);
    std::swap(m_mask, other.m_mask);
    std::swap(m_size, other.m_size);
}

void CZQRecordReg::Clear()
{
    // The lists point at the records: they go first.
    m_listIndex.Clear();
    m_lists.clear();
    m_compiled.clear();
    m_companies.clear();
    m_records.ForEach([](CPriceNode* node) { delete node->record; });
    m_records.Clear();
    m_pool->Release();
}

CInstPriceList& CZQRecordReg::ListFor(const CInstLocator& instrument, uint64_t hash)
{
    if (CInstPriceList* indexed = m_listIndex.Find(instrument, hash))
        return *indexed;
    CInstPriceList::CAlgorithmPtr algorithm = m_algorithms.GetAlgorithm(instrument);
    CInstPriceList::CKeyMakerPtr keys = CompiledSorter(algorithm);
    auto list = std::make_unique<CInstPriceList>(instrument, std::move(algorithm), std::move(keys), m_deferred, m_pool);
    CInstPriceList& added = *list;
    m_listIndex.Reserve();
    m_lists.emplace(instrument, std::move(list));
    m_listIndex.Add(added, hash);
    return added;
}

CInstPriceList::CKeyMakerPtr CZQRecordReg::CompiledSorter(const CInstPriceList::CAlgorithmPtr& algorithm)
{
    if (const auto found = m_compiled.find(algorithm.get()); found != m_compiled.end())
        return found->second.keys;
    if (m_compiled.size() >= m_compiledLimit)
    {
        std::erase_if(m_compiled, [](const auto& entry) { return entry.second.keys.use_count() == 1; });
        m_compiledLimit = std::max<size_t>(16, 2 * m_compiled.size());
    }
    auto keys = std::make_shared<const CPriceSortKeyMaker>(*algorithm);
    m_compiled.emplace(algorithm.get(), CCompiledSorter{algorithm, keys});
    return keys;
}

void CZQRecordReg::IndexCompany(CPriceNode& node, uint32_t number)
{
    CCompanyChain& chain = m_companies[node.record->GetCompanyId()];
    node.companyPrevious = chain.last;
    node.companyNext = 0;
    (chain.last ? m_pool->At(chain.last)->companyNext : chain.first) = number;
    chain.last = number;
}

void CZQRecordReg::UnindexCompany(CPriceNode& node) noexcept
{
    const uint32_t previous = node.companyPrevious;
    const uint32_t next = node.companyNext;
    if (previous)
        m_pool->At(previous)->companyNext = next;
    if (next)
        m_pool->At(next)->companyPrevious = previous;
    if (!previous || !next)
    {
        CCompanyChain& chain = m_companies.find(node.record->GetCompanyId())->second;
        if (!previous)
            chain.first = next;
        if (!next)
            chain.last = previous;
    }
    node.companyPrevious = 0;
    node.companyNext = 0;
}

CZQRecord* CZQRecordReg::Insert(std::unique_ptr<CZQRecord>& record)
{
    if (!record)
        return nullptr;
    // The node takes the record only when every structure holds it, so an
    // exception leaves the record with the caller.
    // The list's slot is fetched while the node table is searched.
    const uint64_t locator = CPriceSortKeyMaker::LocatorWord(record->GetPriceLocator());
    m_records.Prefetch(locator);
    const uint64_t listHash = CListIndex::Hash(record->GetInstLocator());
    m_listIndex.Prefetch(listHash);
    CPriceNode* node = m_pool->Allocate(*record);
    node->locator = locator;
    CInstPriceList* list = nullptr;
    bool held = false;
    bool placed = false;
    try
    {
        if (m_records.Insert(node))
        {
            // A record of that locator is held already.
            m_pool->Free(node);
            return nullptr;
        }
        held = true;
        list = &ListFor(record->GetInstLocator(), listHash);
        list->Place(*node);
        node->list = list;
        placed = true;
        IndexCompany(*node, m_pool->NumberOf(node));
    }
    catch (...)
    {
        if (placed)
            list->Unplace(*node);
        if (held)
            m_records.Erase(node);
        m_pool->Free(node);
        throw;
    }
    return record.release();
}

std::unique_ptr<CZQRecord> CZQRecordReg::Extract(const CPriceLocator& locator)
{
    CPriceNode* node = m_records.Find(CPriceSortKeyMaker::LocatorWord(locator));
    if (!node)
        return nullptr;
    // The company neighbours are fetched while the list takes the node out.
    if (node->companyPrevious)
        __builtin_prefetch(m_pool->At(node->companyPrevious));
    if (node->companyNext)
        __builtin_prefetch(m_pool->At(node->companyNext));
    // The list the record was placed in, which its instrument locator finds.
    if (CInstPriceList* list = node->list)
    {
        list->Prefetch();
        list->Unplace(*node);
    }
    UnindexCompany(*node);
    std::unique_ptr<CZQRecord> record(node->record);
    m_records.Erase(node);
    m_pool->Free(node);
    return record;
}

bool CZQRecordReg::Remove(const CPriceLocator& locator)
{
    return Extract(locator) != nullptr;
}

CZQRecord* CZQRecordReg::Replace(const CPriceLocator& old, std::unique_ptr<CZQRecord> record)
{
    if (!Remove(old))
        return nullptr;
    return Insert(record);
}

CZQRecord* CZQRecordReg::Find(const CPriceLocator& locator) const
{
    const CPriceNode* node = m_records.Find(CPriceSortKeyMaker::LocatorWord(locator));
    return node ? node->record : nullptr;
}

std::unique_ptr<CZQRecord> CZQRecordReg::FindCopy(const CPriceLocator& locator) const
{
    const CZQRecord* record = Find(locator);
    return record ? record->Clone() : nullptr;
}

void CZQRecordReg::CollectMatching(const CPriceMatcher& matcher, CRecordPointers& out) const
{
    const uint32_t flags = matcher.GetFlags();
    if (matcher.HasPriceLocators())
    {
        for (const CPriceLocator& locator : matcher.GetPriceLocators())
            if (CZQRecord* record = Find(locator); record && matcher.Matches(*record))
                out.push_back(record);
    }
    else if (flags & CPriceMatcher::INSTRUMENT)
    {
        if (CInstPriceList* list = FindInstPriceList(matcher.GetInstrument()))
            list->CollectMatching(matcher, out);
    }
    else if (flags & CPriceMatcher::COMPANY)
    {
        if (const auto company = m_companies.find(matcher.GetCompanyId()); company != m_companies.end())
            for (uint32_t number = company->second.first; number;)
            {
                const CPriceNode* node = m_pool->At(number);
                if (matcher.Matches(*node->record))
                    out.push_back(node->record);
                number = node->companyNext;
            }
    }
    else
    {
        m_records.ForEach([&](const CPriceNode* node) {
            if (matcher.Matches(*node->record))
                out.push_back(node->record);
        });
    }
}

CZQRecord* CZQRecordReg::FindFirstMatching(const CPriceMatcher& matcher) const
{
    return FindFirstMatchingIn(matcher.GetInstrument(), matcher);
}

CZQRecord* CZQRecordReg::FindFirstMatchingIn(const CInstLocator& instrument, const CPriceMatcher& matcher) const
{
    CInstPriceList* list = FindInstPriceList(instrument);
    return list ? list->FindFirstMatching(matcher) : nullptr;
}

CZQRecord* CZQRecordReg::FindLastMatching(const CPriceMatcher& matcher) const
{
    CInstPriceList* list = FindInstPriceList(matcher.GetInstrument());
    return list ? list->FindLastMatching(matcher) : nullptr;
}

bool CZQRecordReg::SortsLowerPricesFirst(const CInstLocator& instrument) const
{
    return PriceSorting::OrdersAsksByAscendingPrice(*m_algorithms.GetAlgorithm(instrument), instrument);
}

void CZQRecordReg::CollectInstrumentLocators(CLocatorPointers& out) const
{
    for (const auto& [locator, list] : m_lists)
        out.push_back(&locator);
}

void CZQRecordReg::Reindex()
{
    // The fresh lists and index are built while the old ones are kept aside:
    // when building throws part-way, the old ones, which still hold every
    // record, come back with each node's key and company links before the
    // exception passes on.
    struct CKeptNode
    {
        CPriceNode* node;
        COrderKey key;
        CInstPriceList* list;
        uint32_t companyPrevious;
        uint32_t companyNext;
    };
    std::vector<CKeptNode> kept;
    kept.reserve(m_records.GetSize());
    m_records.ForEach([&kept](CPriceNode* node) {
        kept.push_back({node, node->key, node->list, node->companyPrevious, node->companyNext});
    });
    CListIndex oldIndex;
    CListMap oldLists;
    CCompanyIndex oldCompanies;
    oldIndex.Swap(m_listIndex);
    oldLists.swap(m_lists);
    oldCompanies.swap(m_companies);
    try
    {
        m_records.ForEach([this](CPriceNode* node) {
            const CInstLocator& instrument = node->record->GetInstLocator();
            CInstPriceList& list = ListFor(instrument, CListIndex::Hash(instrument));
            list.Place(*node);
            node->list = &list;
            IndexCompany(*node, m_pool->NumberOf(node));
        });
    }
    catch (...)
    {
        m_listIndex.Swap(oldIndex);
        m_lists.swap(oldLists);
        m_companies.swap(oldCompanies);
        for (const CKeptNode& entry : kept)
        {
            entry.node->key = entry.key;
            entry.node->list = entry.list;
            entry.node->companyPrevious = entry.companyPrevious;
            entry.node->companyNext = entry.companyNext;
        }
        throw;
    }
}

CInstPriceList* CZQRecordReg::FindInstPriceList(const CInstLocator& instrument) const
{
    return m_listIndex.Find(instrument, CListIndex::Hash(instrument));
}

void CZQRecordReg::CollectLocatorsOfInstrument(uint32_t instrumentId, CLocatorPointers& out) const
{
    for (auto at = m_lists.lower_bound(CInstLocator(instrumentId, 0, 0, 0, 0));
         at != m_lists.end() && at->first.GetInstrumentId() == instrumentId; ++at)
        out.push_back(&at->first);
}

bool CZQRecordReg::CollectMatchingPriceLists(const CInstLocator& pattern, CPriceLists& out) const
{
    out.clear();
    // Appends the matching lists of one instrument id's keys; true once a
    // list without a period kind ended the walk.
    const auto walk = [&](uint32_t instrumentId) {
        for (auto at = m_lists.lower_bound(CInstLocator(instrumentId, 0, 0, 0, 0));
             at != m_lists.end() && at->first.GetInstrumentId() == instrumentId; ++at)
            if (at->first.Matches(pattern))
            {
                out.push_back(at->second.get());
                if (!at->first.HasPeriodSpecifier())
                    return true;
            }
        return false;
    };
    const uint32_t instrumentId = pattern.GetInstrumentId();
    if (instrumentId == CInstLocator::kWildcard)
    {
        for (const auto& [key, list] : m_lists)
            if (key.Matches(pattern))
            {
                out.push_back(list.get());
                if (!key.HasPeriodSpecifier())
                    break;
            }
    }
    // Keys of other instruments cannot match a pattern naming one, except
    // keys whose own instrument id is the wildcard; both walks go in locator
    // order.
    else if (instrumentId < CInstLocator::kWildcard)
    {
        if (!walk(instrumentId))
            walk(CInstLocator::kWildcard);
    }
    else if (!walk(CInstLocator::kWildcard))
        walk(instrumentId);
    return !out.empty();
}
