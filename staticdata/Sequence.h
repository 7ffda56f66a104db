#pragma once
// A sequence of periods on which sequential instruments trade: its id, its
// name and its items in position order.

#include "staticdata/SequenceItem.h"

#include <cstdint>
#include <string>
#include <vector>

class CSequence
{
public:
    CSequence(uint32_t sequenceId, std::wstring name) : m_sequenceId(sequenceId), m_name(std::move(name)) {}

    uint32_t GetSequenceId() const noexcept { return m_sequenceId; }
    const std::wstring& GetName() const noexcept { return m_name; }

    // Appends an item; false when its id is 0 or already present.
    bool AddItem(CSequenceItem item);
    // The item with that id; null for id 0 or an id no item has.
    const CSequenceItem* FindItem(uint32_t itemId) const noexcept;
    // The name of the item with that id; empty when there is none.
    std::wstring GetItemName(uint32_t itemId) const;

    // In item order, the first item trading at t (trading start <= t <
    // trading end), or null.
    const CSequenceItem* FindItemContaining(const CSystemTime& t) const noexcept;
    // In item order, the first item whose trading starts at or after t, or
    // null.
    const CSequenceItem* FindFirstStartingAtOrAfter(const CSystemTime& t) const noexcept;

private:
    uint32_t m_sequenceId;
    std::wstring m_name;
    std::vector<CSequenceItem> m_items;
};
