#pragma once
// A user's choice of an instrument group's instruments: the ones taken out
// and the order of the ones kept. It survives changes of the group:
// instruments that join later can be appended after the ordered ones, and
// instruments that left simply drop out. Stored in workbook archives
// ("GroupFilter") and in persisted details. Window thread only.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "records/InstLocator.h"

class CClientTradingDB;
class CPersistableDetails;
class CSerializationContext;
namespace platform
{
class Archive;
}

class CGroupFilter
{
public:
    static constexpr const char* kClassTag = "GroupFilter";
    static constexpr uint32_t kVersion = 1;

    CGroupFilter() = default;
    CGroupFilter(const CGroupFilter& other);
    CGroupFilter& operator=(const CGroupFilter& other);
    ~CGroupFilter();

    // Shows the kept instruments in the given order and hides the group's
    // others.
    void Build(const CClientTradingDB& session, uint32_t groupId, const std::vector<CInstLocator>& kept);
    // The group's visible instruments now: the ordered ones in their order,
    // then (appendNew) the ones the filter has never seen, in group order.
    // The filter itself does not change.
    void Update(const CClientTradingDB& session, uint32_t groupId, std::vector<CInstLocator>& out,
                bool appendNew) const;
    // The same hidden set and the same order.
    bool IsEqual(const CGroupFilter& other) const;
    void Swap(CGroupFilter& other) noexcept;

    // Tag and version 1, the hidden locators ascending, the order. Reading
    // throws bad schema for another tag, an unreadable locator or a count
    // beyond the stream; version 0 reads as an empty filter.
    void Serialize(platform::Archive& archive, const CSerializationContext& context);
    void Save(CPersistableDetails& details) const;
    // Nothing without the "GroupFilter" key; empty for its value 0.
    void Load(const CPersistableDetails& details);

    // The locators the group offers through the builder over the session's
    // collection and permissions; kind 0 ascending ids, 1 group order.
    static void CollectGroupInstruments(const CClientTradingDB& session, uint32_t groupId,
                                        std::vector<CInstLocator>& out, int32_t indexKind);

    const std::set<CInstLocator>& GetHidden() const noexcept { return m_hidden; }
    const std::vector<CInstLocator>& GetOrder() const noexcept { return m_order; }

private:
    void RebuildPositions();

    std::set<CInstLocator> m_hidden;
    std::vector<CInstLocator> m_order;
    std::map<CInstLocator, uint32_t> m_positions;
};
