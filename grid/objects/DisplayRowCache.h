#pragma once
// The display lines of an instrument group object. For every entry locator
// of the group (a concrete locator or a period wildcard) it keeps the lines
// built from the session's price registry: one line per price level of each
// concrete locator under the entry, pairing the n-th bid with the n-th ask
// as the price list sorts them, up to the object's market depth, each line
// holding copies of its records. A flat index lists every line in display
// order, and a text index finds entries by what the user types. The listener
// hears when an instrument starts or stops having lines. Window thread only.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/noncopyable.hpp>

#include "grid/IndexedDataSearchArray.h"
#include "grid/objects/InstrumentDisplayProvider.h"
#include "records/InstLocator.h"
#include "records/PriceLocator.h"

class CClientTradingDB;
class CZQRecord;
class CZQRecordReg;
class ZqFilter;

class CDisplayRowCache : public CInstrumentDisplayProvider, private boost::noncopyable
{
public:
    // What the lines show (the owner's "InstDisplayState").
    enum EDisplayState : uint32_t
    {
        kRecentPrices = 0,
        kOnlyWithPrices = 1,
        kAllInstruments = 2,
    };
    static const wchar_t* GetDisplayStateText(uint32_t state) noexcept;

    class CDisplayRow
    {
    public:
        CDisplayRow(const CInstLocator& locator, std::shared_ptr<CZQRecord> bid, std::shared_ptr<CZQRecord> ask);
        const CInstLocator& GetLocator() const noexcept { return m_locator; }
        // Copies taken when the line was built; null for a side without a
        // price.
        const std::shared_ptr<CZQRecord>& GetBid() const noexcept { return m_bid; }
        const std::shared_ptr<CZQRecord>& GetAsk() const noexcept { return m_ask; }
        // The price locator of the bid's (ask's) copy, or the empty one: read
        // without reading the copy.
        const CPriceLocator& GetBidLocator() const noexcept { return m_bidLocator; }
        const CPriceLocator& GetAskLocator() const noexcept { return m_askLocator; }
        // Same locator and the very same record copies.
        bool operator==(const CDisplayRow& other) const noexcept
        {
            return m_locator == other.m_locator && m_bid == other.m_bid && m_ask == other.m_ask;
        }

    private:
        CInstLocator m_locator;
        std::shared_ptr<CZQRecord> m_bid;
        std::shared_ptr<CZQRecord> m_ask;
        CPriceLocator m_bidLocator;
        CPriceLocator m_askLocator;
    };

    struct CEntry
    {
        CInstLocator locator;
        // A list, so that the flat index's pointers stay put.
        std::list<CDisplayRow> rows;
    };

    // The rows of the flat index that an update replaced: [first, end) now
    // holds the entry's lines, and the index grew by delta (negative when
    // it shrank).
    struct CRowChange
    {
        size_t first = 0;
        size_t end = 0;
        int64_t delta = 0;
        bool operator==(const CRowChange&) const = default;
    };

    using CColumnIds = std::vector<int>;
    // The text an entry shows in a column; false when it has none.
    using CTextProvider = std::function<bool(const CInstLocator& entry, int columnId, std::wstring& text)>;
    using CSearchArray = IndexedDataSearchArray<std::wstring, CInstLocator, std::wstring>;

    // None of the pointers is owned; the filter and listener may be null.
    CDisplayRowCache(CZQRecordReg& registry, CClientTradingDB& database, uint32_t depth, int32_t filterKey,
                     const ZqFilter* filter, IListener* listener);
    ~CDisplayRowCache() override;

    // Builds every entry's lines anew; entries that had lines are first
    // reported as no longer shown.
    void Rebuild(const std::vector<CInstLocator>& entries, uint32_t displayState, const CColumnIds& columns,
                 const CTextProvider& texts);
    // The same without the first reports, appending every concrete locator
    // that gets lines to the collector.
    void RebuildCollecting(const std::vector<CInstLocator>& entries, uint32_t displayState,
                           std::vector<CInstLocator>& collector, const CColumnIds& columns,
                           const CTextProvider& texts);
    // Rebuilds the entry of a locator whose prices changed; hadNoRows tells
    // whether that entry had no lines before. (0, 0, 0) and false when no
    // entry takes the locator. differing, when given, gets the entry's lines
    // that are not what they were (another locator or other record copies
    // in the same place): the whole change when the count of lines changed,
    // an empty range when no line did.
    CRowChange UpdateLocator(const CInstLocator& locator, bool& hadNoRows, CRowChange* differing = nullptr);

    size_t GetRowCount() const noexcept { return m_Rows.size(); }
    const CDisplayRow& GetRow(size_t index) const { return *m_Rows.at(index); }
    const std::vector<CEntry>& GetEntries() const noexcept { return m_Entries; }
    uint32_t GetDisplayState() const noexcept { return m_DisplayState; }
    uint32_t GetDepth() const noexcept { return m_Depth; }

    // The first line of the first entry with lines whose text in the column
    // begins with the search text (case-sensitive).
    bool FindRowByText(const std::wstring& text, int columnId, size_t& row) const;
    // The first line whose bid copy, or else ask copy, has the order id.
    bool FindRowOfPrice(int32_t orderId, size_t& row) const;
    // Reports every entry with lines as no longer shown, then forgets the
    // entries.
    void Clear();

    // The entry pattern takes the locator: the same instrument, and for
    // sequential instruments the same flags and the sequences the flags
    // name; items are never compared.
    bool Matches(const CInstLocator& pattern, const CInstLocator& locator) const;
    // Valid now at the server and visible to the user.
    bool IsDisplayable(const CInstLocator& locator) const;
    // Whether the cell text begins with the search text; false for no
    // search text.
    static bool PartialStringMatch(const wchar_t* search, const std::wstring& cell);

private:
    void BuildAll(const std::vector<CInstLocator>& entries, uint32_t displayState,
                  std::vector<CInstLocator>* collector, const CColumnIds& columns, const CTextProvider& texts);
    // The entry's lines before a refresh, in order: a line's copy of a
    // record the registry still holds unchanged serves the new line too.
    struct CEarlierRows
    {
        std::list<CDisplayRow>::const_iterator next;
        std::list<CDisplayRow>::const_iterator end;
    };
    void BuildRows(const CInstLocator& locator, std::list<CDisplayRow>& rows, CEarlierRows* earlier) const;
    std::vector<CInstLocator> ExpandLivePeriods(const CEntry& entry) const;
    // Builds the entry's lines anew; answers the lines it had.
    std::list<CDisplayRow> RefreshEntry(CEntry& entry, std::vector<CInstLocator>* collector);
    void AddRowsOf(CEntry& entry, const CInstLocator& locator, std::vector<CInstLocator>* collector,
                   CEarlierRows* earlier);
    void NotifyRowLocatorChanges(const std::list<CDisplayRow>& before, const std::list<CDisplayRow>& after) const;
    int32_t KindOf(uint32_t instrumentId) const;

    std::vector<CEntry> m_Entries;
    // The entries of each instrument id, in display order: only they can
    // take a locator of that instrument.
    std::unordered_map<uint32_t, std::vector<size_t>> m_EntriesOfInstrument;
    std::vector<const CDisplayRow*> m_Rows;
    uint32_t m_Depth;
    CZQRecordReg& m_Registry;
    const ZqFilter* m_Filter;
    int32_t m_FilterKey;
    uint32_t m_DisplayState = kRecentPrices;
    CClientTradingDB& m_TradingDB;
    std::unique_ptr<CSearchArray> m_Search;
};
