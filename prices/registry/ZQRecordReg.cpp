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

void CZQRecordReg::Clear()
{
    // The lists point at the records: they go first.
    m_listIndex.clear();
    m_lists.clear();
    m_compiled.clear();
    m_companies.clear();
    m_records.ForEach([](CPriceNode* node) { delete node->record; });
    m_records.Clear();
    m_pool->Release();
}

CInstPriceList& CZQRecordReg::ListFor(const CInstLocator& instrument)
{
    if (const auto indexed = m_listIndex.find(instrument); indexed != m_listIndex.end())
        return *indexed->second;
    CInstPriceList::CAlgorithmPtr algorithm = m_algorithms.GetAlgorithm(instrument);
    CInstPriceList::CKeyMakerPtr keys = CompiledSorter(algorithm);
    auto list = std::make_unique<CInstPriceList>(instrument, std::move(algorithm), std::move(keys), m_deferred, m_pool);
    CInstPriceList& added = *list;
    m_listIndex.emplace(instrument, &added);
    try
    {
        m_lists.emplace(instrument, std::move(list));
    }
    catch (...)
    {
        m_listIndex.erase(instrument);
        throw;
    }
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

void CZQRecordReg::IndexCompany(CPriceNode& node)
{
    CCompanyChain& chain = m_companies[node.record->GetCompanyId()];
    node.companyPrevious = chain.last;
    node.companyNext = nullptr;
    (chain.last ? chain.last->companyNext : chain.first) = &node;
    chain.last = &node;
}

void CZQRecordReg::UnindexCompany(CPriceNode& node) noexcept
{
    CCompanyChain& chain = m_companies.find(node.record->GetCompanyId())->second;
    (node.companyPrevious ? node.companyPrevious->companyNext : chain.first) = node.companyNext;
    (node.companyNext ? node.companyNext->companyPrevious : chain.last) = node.companyPrevious;
    node.companyPrevious = nullptr;
    node.companyNext = nullptr;
}

CZQRecord* CZQRecordReg::Insert(std::unique_ptr<CZQRecord>& record)
{
    if (!record)
        return nullptr;
    // The node takes the record only when every structure holds it, so an
    // exception leaves the record with the caller.
    CPriceNode* node = m_pool->Allocate(*record);
    node->locator = CPriceSortKeyMaker::LocatorWord(record->GetPriceLocator());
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
        list = &ListFor(record->GetInstLocator());
        list->Place(*node);
        placed = true;
        IndexCompany(*node);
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
    UnindexCompany(*node);
    std::unique_ptr<CZQRecord> record(node->record);
    if (CInstPriceList* list = FindInstPriceList(record->GetInstLocator()))
        list->Unplace(*node);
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
            for (const CPriceNode* node = company->second.first; node; node = node->companyNext)
                if (matcher.Matches(*node->record))
                    out.push_back(node->record);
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
        CPriceNode* companyPrevious;
        CPriceNode* companyNext;
    };
    std::vector<CKeptNode> kept;
    kept.reserve(m_records.GetSize());
    m_records.ForEach([&kept](CPriceNode* node) {
        kept.push_back({node, node->key, node->companyPrevious, node->companyNext});
    });
    CListIndex oldIndex;
    CListMap oldLists;
    CCompanyIndex oldCompanies;
    oldIndex.swap(m_listIndex);
    oldLists.swap(m_lists);
    oldCompanies.swap(m_companies);
    try
    {
        m_records.ForEach([this](CPriceNode* node) {
            ListFor(node->record->GetInstLocator()).Place(*node);
            IndexCompany(*node);
        });
    }
    catch (...)
    {
        m_listIndex.swap(oldIndex);
        m_lists.swap(oldLists);
        m_companies.swap(oldCompanies);
        for (const CKeptNode& entry : kept)
        {
            entry.node->key = entry.key;
            entry.node->companyPrevious = entry.companyPrevious;
            entry.node->companyNext = entry.companyNext;
        }
        throw;
    }
}

CInstPriceList* CZQRecordReg::FindInstPriceList(const CInstLocator& instrument) const
{
    const auto found = m_listIndex.find(instrument);
    return found != m_listIndex.end() ? found->second : nullptr;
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
