#pragma once
// What a market event applies to: a set of instruments (each a whole
// instrument or one sequence of a sequential instrument), or a set of
// instrument groups, or nothing at all (a template offered on price menus).
// When an event fires, the trading database expands the targets into the
// locators whose instrument states change.

#include "platform/text/Guid.h"
#include "records/InstLocator.h"

#include <cstdint>
#include <set>

class CBlobField;

// The form in which instrument states and market event targets hold a
// locator: only the instrument id and, when the locator names a sequence, the
// sequence flag and id; items are never kept.
CInstLocator ReduceLocator(const CInstLocator& locator) noexcept;

// Orders GUIDs by their 16 raw bytes compared as unsigned bytes, first byte
// first.
struct CGuidByteOrder
{
    bool operator()(const GUID& a, const GUID& b) const noexcept;
};

class CMarketEventTargets
{
public:
    using CInstruments = std::set<CInstLocator>;
    using CGroups = std::set<GUID, CGuidByteOrder>;

    enum EKind : int32_t
    {
        KindInstruments = 0,
        KindGroups = 1,
        KindNone = 2,
    };

    // Length word and the two counts.
    static constexpr uint32_t kEmptySize = 12;

    // Inserts the reduced locator: items of one sequence are one target.
    void AddInstrument(const CInstLocator& locator);
    void AddGroup(const GUID& guid);
    bool ContainsGroup(const GUID& guid) const { return m_groups.count(guid) != 0; }

    // Groups whenever there is a group, whatever the instruments; else none
    // without instruments; else instruments.
    EKind GetKind() const noexcept;
    bool HasNoTargets() const noexcept { return m_instruments.empty() && m_groups.empty(); }

    const CInstruments& GetInstruments() const noexcept { return m_instruments; }
    const CGroups& GetGroups() const noexcept { return m_groups; }

    bool operator==(const CMarketEventTargets& other) const;

    // One section without a version byte: the instrument count and the
    // locators (29 bytes each), then the group count and the GUIDs (16
    // bytes each), in set order.
    uint32_t GetSerializedSize() const noexcept;
    bool Write(CBlobField& blob) const;
    // A locator whose own section is intact but does not read is skipped;
    // the groups are read only when the last locator was. Fails when the
    // data ends before a count is reached. Bytes after the groups are
    // skipped.
    bool Read(CBlobField& blob);

private:
    CInstruments m_instruments;
    CGroups m_groups;
};
