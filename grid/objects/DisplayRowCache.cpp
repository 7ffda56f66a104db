#include "grid/objects/DisplayRowCache.h"

#include <algorithm>
#include <set>
#include <memory>
#include <stdexcept>
#include <utility>

#include "grid/interests/ZqFilter.h"
#include "prices/registry/InstPriceList.h"
#include "prices/registry/ZQRecordReg.h"
#include "records/ZQRecord.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeBase.h"
#include "staticdata/instruments/Sequence.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

namespace
{
// Every check the collection knows.
constexpr uint32_t kAllValidationChecks = 255;
constexpr uint32_t kViewPermission = 0x1;
constexpr uint32_t kSinglePeriodWildcard = 0x100;
constexpr uint32_t kLivePeriodFlags = 0x105;

// A copy of the record: one of the earlier lines' copies when it is an
// exact copy of it (the registry replaces a changed record whole), else a
// new one.
template <typename Iterator>
std::shared_ptr<CZQRecord> CopyOf(const CZQRecord* record, Iterator first, Iterator last)
{
    if (!record)
        return nullptr;
    const CPriceLocator& locator = record->GetPriceLocator();
    for (Iterator row = first; row != last; ++row)
    {
        if (row->GetBid() && row->GetBidLocator() == locator && row->GetBid()->IsExactCopyOf(*record))
            return row->GetBid();
        if (row->GetAsk() && row->GetAskLocator() == locator && row->GetAsk()->IsExactCopyOf(*record))
            return row->GetAsk();
    }
    return std::shared_ptr<CZQRecord>(record->Clone());
}

// The column ids with repeats dropped (a repeat names the same texts).
CDisplayRowCache::CColumnIds DistinctColumns(const CDisplayRowCache::CColumnIds& columns)
{
    CDisplayRowCache::CColumnIds distinct;
    for (int id : columns)
        if (std::find(distinct.begin(), distinct.end(), id) == distinct.end())
            distinct.push_back(id);
    return distinct;
}
}

CDisplayRowCache::CDisplayRow::CDisplayRow(const CInstLocator& locator, std::shared_ptr<CZQRecord> bid,
                                           std::shared_ptr<CZQRecord> ask)
    : m_locator(locator), m_bid(std::move(bid)), m_ask(std::move(ask))
{
    if (m_bid)
        m_bidLocator = m_bid->GetPriceLocator();
    if (m_ask)
        m_askLocator = m_ask->GetPriceLocator();
}

const wchar_t* CDisplayRowCache::GetDisplayStateText(uint32_t state) noexcept
{
    switch (state)
    {
    case kRecentPrices: return L"Instruments with recent Prices";
    case kOnlyWithPrices: return L"Only Instruments with Prices";
    case kAllInstruments: return L"All Instruments";
    default: return L"";
    }
}

CDisplayRowCache::CDisplayRowCache(CZQRecordReg& registry, CClientTradingDB& database, uint32_t depth,
                                   int32_t filterKey, const ZqFilter* filter, IListener* listener)
    : CInstrumentDisplayProvider(listener), m_Depth(depth), m_Registry(registry), m_Filter(filter),
      m_FilterKey(filterKey), m_TradingDB(database)
{
}

CDisplayRowCache::~CDisplayRowCache()
{
    Clear();
    m_Search.reset();
    m_Rows.clear();
}

bool CDisplayRowCache::PartialStringMatch(const wchar_t* search, const std::wstring& cell)
{
    return search && cell.compare(0, std::wstring::traits_type::length(search), search) == 0 &&
           cell.size() >= std::wstring::traits_type::length(search);
}

int32_t CDisplayRowCache::KindOf(uint32_t instrumentId) const
{
    const CInstTypeBase* instrument = m_TradingDB.GetInstCollection().FindInstrument(instrumentId);
    return instrument ? instrument->GetKind() : 0;
}

bool CDisplayRowCache::Matches(const CInstLocator& pattern, const CInstLocator& locator) const
{
    if (pattern.GetInstrumentId() != locator.GetInstrumentId())
        return false;
    const int32_t kind = KindOf(pattern.GetInstrumentId());
    if (kind == CInstTypeBase::KindAtomic || kind == CInstTypeBase::KindCombination)
        return true;
    if (pattern.GetFlags() != locator.GetFlags())
        return false;
    if ((pattern.GetFlags() & CInstLocator::Sequence) && pattern.GetFirstSequenceId() != locator.GetFirstSequenceId())
        return false;
    if ((pattern.GetFlags() & 0x2) && pattern.GetSecondSequenceId() != locator.GetSecondSequenceId())
        return false;
    return true;
}

bool CDisplayRowCache::IsDisplayable(const CInstLocator& locator) const
{
    try
    {
        m_TradingDB.GetInstCollection().ValidateLocator(locator, m_TradingDB.GetServerTime(), kAllValidationChecks);
    }
    catch (const CInstCollection::XValidationFailure&)
    {
        return false;
    }
    return m_TradingDB.GetPermissions().HasInstrumentPermission(locator, kViewPermission);
}

void CDisplayRowCache::BuildRows(const CInstLocator& locator, std::list<CDisplayRow>& rows,
                                 CEarlierRows* earlier) const
{
    // The earlier lines of the locator: the run of them at or after the
    // cursor (lines of both builds come in the same order of locators).
    auto first = earlier ? earlier->next : std::list<CDisplayRow>::const_iterator();
    auto last = first;
    if (earlier)
    {
        while (first != earlier->end && !(first->GetLocator() == locator))
            ++first;
        last = first;
        while (last != earlier->end && last->GetLocator() == locator)
            ++last;
        if (first != earlier->end)
            earlier->next = last;
    }
    CInstPriceList* list = m_Registry.FindInstPriceList(locator);
    std::vector<const CZQRecord*> bids;
    std::vector<const CZQRecord*> asks;
    const auto passes = [this](const CZQRecord& record) { return !m_Filter || m_Filter->Matches(m_FilterKey, record); };
    if (list)
        for (auto it = list->BeginRows(0), end = list->EndRows(0);
             it != end && bids.size() < m_Depth && asks.size() < m_Depth; ++it)
        {
            if (const CZQRecord* bid = it.GetRecord(1); bid && passes(*bid))
                bids.push_back(bid);
            if (const CZQRecord* ask = it.GetRecord(2); ask && passes(*ask))
                asks.push_back(ask);
        }
    size_t produced = 0;
    if (list && m_Depth != 0)
    {
        size_t b = 0;
        size_t a = 0;
        while (produced < m_Depth && (b < bids.size() || a < asks.size()))
        {
            const CZQRecord* bid = nullptr;
            const CZQRecord* ask = nullptr;
            if (a >= asks.size())
                bid = bids[b++];
            else if (b >= bids.size())
                ask = asks[a++];
            else
            {
                const int order = list->Compare(*bids[b], *asks[a]);
                if (order == 0)
                    bid = bids[b++];
                else if (order == 1)
                {
                    bid = bids[b++];
                    ask = asks[a++];
                }
                else
                    ask = asks[a++];
            }
            rows.emplace_back(locator, CopyOf(bid, first, last), CopyOf(ask, first, last));
            ++produced;
        }
    }
    if (produced == 0 && m_DisplayState != kOnlyWithPrices)
        rows.emplace_back(locator, nullptr, nullptr);
}

std::vector<CInstLocator> CDisplayRowCache::ExpandLivePeriods(const CEntry& entry) const
{
    std::vector<CInstLocator> periods;
    if (!(entry.locator.GetFlags() & kSinglePeriodWildcard))
        return periods;
    const CSequence* sequence = m_TradingDB.GetInstCollection().FindSequence(entry.locator.GetFirstSequenceId());
    if (!sequence)
        return periods;
    const CSystemTime now = m_TradingDB.GetServerTime();
    const auto& items = sequence->GetItems();
    const uint32_t first = items.GetFirstPosition();
    const uint32_t last = items.GetLastPosition();
    for (uint64_t position = first; position <= last; ++position)
    {
        const CSequenceItem* item = items.GetItemAtPosition(static_cast<uint32_t>(position));
        if (item && now < item->GetTradingEnd())
            periods.emplace_back(entry.locator.GetInstrumentId(), kLivePeriodFlags, sequence->GetSequenceId(), item->GetItemId(),
                                 0);
    }
    return periods;
}

void CDisplayRowCache::AddRowsOf(CEntry& entry, const CInstLocator& locator, std::vector<CInstLocator>* collector,
                                 CEarlierRows* earlier)
{
    BuildRows(locator, entry.rows, earlier);
    if (collector)
        collector->push_back(locator);
}

std::list<CDisplayRowCache::CDisplayRow> CDisplayRowCache::RefreshEntry(CEntry& entry,
                                                                        std::vector<CInstLocator>* collector)
{
    std::list<CDisplayRow> old;
    old.swap(entry.rows);
    CEarlierRows earlier{old.cbegin(), old.cend()};
    const int32_t kind = KindOf(entry.locator.GetInstrumentId());
    bool expandPriceLists = false;
    if (kind == CInstTypeBase::KindAtomic || kind == CInstTypeBase::KindCombination)
    {
        if (m_DisplayState == kAllInstruments)
        {
            if (IsDisplayable(entry.locator))
                AddRowsOf(entry, entry.locator, collector, &earlier);
        }
        else
            expandPriceLists = true;
    }
    else if (kind == CInstTypeBase::KindSequential)
    {
        if (m_DisplayState == kAllInstruments && (entry.locator.GetFlags() & kSinglePeriodWildcard))
        {
            for (const CInstLocator& period : ExpandLivePeriods(entry))
                if (IsDisplayable(period))
                    AddRowsOf(entry, period, collector, &earlier);
        }
        else
            expandPriceLists = true;
    }
    if (expandPriceLists)
    {
        CZQRecordReg::CLocatorPointers locators;
        m_Registry.CollectLocatorsOfInstrument(entry.locator.GetInstrumentId(), locators);
        // Copied: building rows reads the registry's lists.
        std::vector<CInstLocator> concrete;
        for (const CInstLocator* locator : locators)
            concrete.push_back(*locator);
        for (const CInstLocator& locator : concrete)
            if (IsDisplayable(locator) && Matches(entry.locator, locator))
                AddRowsOf(entry, locator, collector, &earlier);
    }

    if (entry.locator.HasPeriodSpecifier())
    {
        if (!std::equal(old.begin(), old.end(), entry.rows.begin(), entry.rows.end()))
            NotifyRowLocatorChanges(old, entry.rows);
    }
    else if (old.empty() != entry.rows.empty())
        NotifyListener(entry.locator, !entry.rows.empty());
    return old;
}

void CDisplayRowCache::NotifyRowLocatorChanges(const std::list<CDisplayRow>& before,
                                               const std::list<CDisplayRow>& after) const
{
    std::set<CInstLocator> was;
    std::set<CInstLocator> now;
    for (const CDisplayRow& row : before)
        was.insert(row.GetLocator());
    for (const CDisplayRow& row : after)
        now.insert(row.GetLocator());
    for (const CInstLocator& locator : was)
        if (!now.count(locator))
            NotifyListener(locator, false);
    for (const CInstLocator& locator : now)
        if (!was.count(locator))
            NotifyListener(locator, true);
}

void CDisplayRowCache::Clear()
{
    for (const CEntry& entry : m_Entries)
        if (!entry.rows.empty())
            NotifyListener(entry.locator, false);
    m_Rows.clear();
    m_Entries.clear();
    m_EntriesOfInstrument.clear();
}

void CDisplayRowCache::Rebuild(const std::vector<CInstLocator>& entries, uint32_t displayState,
                               const CColumnIds& columns, const CTextProvider& texts)
{
    Clear();
    BuildAll(entries, displayState, nullptr, columns, texts);
}

void CDisplayRowCache::RebuildCollecting(const std::vector<CInstLocator>& entries, uint32_t displayState,
                                         std::vector<CInstLocator>& collector, const CColumnIds& columns,
                                         const CTextProvider& texts)
{
    BuildAll(entries, displayState, &collector, columns, texts);
}

void CDisplayRowCache::BuildAll(const std::vector<CInstLocator>& entries, uint32_t displayState,
                                std::vector<CInstLocator>* collector, const CColumnIds& columns,
                                const CTextProvider& texts)
{
    m_Rows.clear();
    m_Entries.clear();
    m_EntriesOfInstrument.clear();
    m_DisplayState = displayState;
    const CColumnIds distinct = DistinctColumns(columns);
    m_Search = std::make_unique<CSearchArray>(
        distinct, [](const std::wstring& search, const std::wstring& cell) {
            return PartialStringMatch(search.c_str(), cell);
        });
    m_Entries.reserve(entries.size());
    for (const CInstLocator& locator : entries)
    {
        m_EntriesOfInstrument[locator.GetInstrumentId()].push_back(m_Entries.size());
        m_Entries.push_back(CEntry{locator, {}});
    }
    size_t total = 0;
    for (CEntry& entry : m_Entries)
    {
        RefreshEntry(entry, collector);
        std::vector<std::wstring> kept;
        for (int column : distinct)
        {
            std::wstring text;
            if (texts && texts(entry.locator, column, text))
                kept.push_back(std::move(text));
        }
        try
        {
            m_Search->AddDataGroup(std::move(kept), entry.locator);
        }
        catch (const std::invalid_argument&)
        {
            // Without a text in every column the entry cannot be searched.
        }
        total += entry.rows.size();
    }
    m_Rows.reserve(total);
    for (const CEntry& entry : m_Entries)
        for (const CDisplayRow& row : entry.rows)
            m_Rows.push_back(&row);
}

CDisplayRowCache::CRowChange CDisplayRowCache::UpdateLocator(const CInstLocator& locator, bool& hadNoRows,
                                                             CRowChange* differing)
{
    hadNoRows = false;
    CEntry* found = nullptr;
    size_t index = 0;
    if (const auto of = m_EntriesOfInstrument.find(locator.GetInstrumentId()); of != m_EntriesOfInstrument.end())
        for (const size_t candidate : of->second)
            if (Matches(m_Entries[candidate].locator, locator))
            {
                found = &m_Entries[candidate];
                index = candidate;
                break;
            }
    if (!found)
    {
        if (differing)
            *differing = CRowChange{};
        return CRowChange{};
    }
    // The entry's lines start after those of every entry before it.
    size_t first = 0;
    for (size_t before = 0; before < index; ++before)
        first += m_Entries[before].rows.size();
    hadNoRows = found->rows.empty();
    const size_t oldCount = found->rows.size();
    const std::list<CDisplayRow> before = RefreshEntry(*found, nullptr);
    const size_t newCount = found->rows.size();
    const auto start = m_Rows.begin() + static_cast<std::ptrdiff_t>(first);
    if (newCount < oldCount)
        m_Rows.erase(start + static_cast<std::ptrdiff_t>(newCount), start + static_cast<std::ptrdiff_t>(oldCount));
    else if (newCount > oldCount)
        m_Rows.insert(start + static_cast<std::ptrdiff_t>(oldCount), newCount - oldCount, nullptr);
    size_t at = first;
    for (const CDisplayRow& row : found->rows)
        m_Rows[at++] = &row;
    const CRowChange change{first, first + newCount,
                            static_cast<int64_t>(newCount) - static_cast<int64_t>(oldCount)};
    if (differing)
    {
        *differing = change;
        if (newCount == oldCount)
        {
            // The lines alike at the start and at the end of the entry stay.
            size_t leading = 0;
            for (auto was = before.cbegin(), now = found->rows.cbegin(); now != found->rows.cend() && *was == *now;
                 ++was, ++now)
                ++leading;
            size_t trailing = 0;
            for (auto was = before.crbegin(), now = found->rows.crbegin();
                 leading + trailing < newCount && *was == *now; ++was, ++now)
                ++trailing;
            *differing = CRowChange{first + leading, first + newCount - trailing, 0};
        }
    }
    return change;
}

bool CDisplayRowCache::FindRowByText(const std::wstring& text, int columnId, size_t& row) const
{
    if (!m_Search)
        return false;
    std::vector<CInstLocator> matches;
    if (m_Search->Search(text, {columnId}, matches) == 0)
        return false;
    size_t index = 0;
    for (const CEntry& entry : m_Entries)
    {
        const auto match = std::find(matches.begin(), matches.end(), entry.locator);
        if (match != matches.end())
        {
            if (!entry.rows.empty())
            {
                row = index;
                return true;
            }
            matches.erase(match);
        }
        index += entry.rows.size();
    }
    return false;
}

bool CDisplayRowCache::FindRowOfPrice(int32_t orderId, size_t& row) const
{
    for (size_t i = 0; i < m_Rows.size(); ++i)
        for (const auto* record : {m_Rows[i]->GetBid().get(), m_Rows[i]->GetAsk().get()})
            if (record && record->GetPriceLocator().GetOrderId().Get() == orderId)
            {
                row = i;
                return true;
            }
    return false;
}
