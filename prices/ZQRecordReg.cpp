#include "prices/ZQRecordReg.h"

#include "actions/PriceMatcher.h"
#include "staticdata/PriceSortingAlgorithmDB.h"

CZQRecordReg::CZQRecordReg(PriceSorting::IPriceSortingAlgorithmDB& algorithms, bool immediateSorting)
    : m_algorithms(algorithms), m_deferred(!immediateSorting)
{
}

CZQRecordReg::~CZQRecordReg()
{
    Clear();
}

void CZQRecordReg::Clear()
{
    // The lists point at the records: they go first.
    m_lists.clear();
    m_companies.clear();
    m_records.clear();
}

CInstPriceList& CZQRecordReg::ListFor(const CInstLocator& instrument)
{
    auto found = m_lists.lower_bound(instrument);
    if (found == m_lists.end() || instrument < found->first)
        found = m_lists.emplace_hint(
            found, instrument,
            std::make_unique<CInstPriceList>(instrument, m_algorithms.GetAlgorithm(instrument), m_deferred));
    return *found->second;
}

CZQRecord* CZQRecordReg::Insert(std::unique_ptr<CZQRecord>& record)
{
    if (!record)
        return nullptr;
    const auto [entry, added] = m_records.try_emplace(record->GetPriceLocator());
    if (!added)
        return nullptr;
    CInstPriceList* list = nullptr;
    try
    {
        list = &ListFor(record->GetInstLocator());
        list->Insert(*record);
        entry->second.company = m_companies.emplace(record->GetCompanyId(), record.get());
    }
    catch (...)
    {
        if (list)
            list->Remove(*record);
        m_records.erase(entry);
        throw;
    }
    entry->second.record = std::move(record);
    return entry->second.record.get();
}

std::unique_ptr<CZQRecord> CZQRecordReg::Extract(const CPriceLocator& locator)
{
    const auto entry = m_records.find(locator);
    if (entry == m_records.end())
        return nullptr;
    std::unique_ptr<CZQRecord> record = std::move(entry->second.record);
    m_companies.erase(entry->second.company);
    if (CInstPriceList* list = FindInstPriceList(record->GetInstLocator()))
        list->Remove(*record);
    m_records.erase(entry);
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
    const auto entry = m_records.find(locator);
    return entry != m_records.end() ? entry->second.record.get() : nullptr;
}

std::unique_ptr<CZQRecord> CZQRecordReg::FindCopy(const CPriceLocator& locator) const
{
    const CZQRecord* record = Find(locator);
    return record ? record->Clone() : nullptr;
}

void CZQRecordReg::CollectMatching(const CPriceMatcher& matcher, CRecordPointers& out) const
{
    const uint32_t flags = matcher.GetFlags();
    if (flags & CPriceMatcher::PRICE_LOCATORS)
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
        const auto [first, last] = m_companies.equal_range(matcher.GetCompanyId());
        for (auto at = first; at != last; ++at)
            if (matcher.Matches(*at->second))
                out.push_back(at->second);
    }
    else
    {
        for (const auto& [locator, entry] : m_records)
            if (matcher.Matches(*entry.record))
                out.push_back(entry.record.get());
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
    m_lists.clear();
    m_companies.clear();
    for (auto& [locator, entry] : m_records)
    {
        CZQRecord& record = *entry.record;
        ListFor(record.GetInstLocator()).Insert(record);
        entry.company = m_companies.emplace(record.GetCompanyId(), &record);
    }
}

CInstPriceList* CZQRecordReg::FindInstPriceList(const CInstLocator& instrument) const
{
    const auto found = m_lists.find(instrument);
    return found != m_lists.end() ? found->second.get() : nullptr;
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
