#pragma once
// The items of a sequence at contiguous positions from a first position, each
// owned, with an index from item id to position. No two items share a
// non-zero id; id 0 is never found.
//
// The id index maps only the ids present (not a table spanning the lowest to
// the highest id), so ids read from the wire cannot make it grow beyond the
// items held.

#include "staticdata/instruments/SequenceItem.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CBlobField;
class CSequenceItemContainerDelta;

class CSequenceItemContainer
{
public:
    static constexpr uint8_t kVersion = 1;
    static constexpr uint32_t kNoItemId = 0xFFFFFFFF;

    CSequenceItemContainer() = default;
    // Adds a copy of each item in order.
    CSequenceItemContainer(const CSequenceItemContainer& other);
    CSequenceItemContainer& operator=(const CSequenceItemContainer& other);
    ~CSequenceItemContainer();

    // Appends the item, which the container then owns. The first item sets
    // the first position; a later item whose position is not the next one is
    // renumbered to it. Refused (false, the caller keeps it) for null or a
    // non-zero id already held.
    bool Add(std::unique_ptr<CSequenceItem>& item);
    // Null outside [first position, first position + count).
    const CSequenceItem* GetItemAtPosition(uint32_t position) const noexcept;
    CSequenceItem* GetItemAtPosition(uint32_t position) noexcept;
    // The id of the item at the position; 0xFFFFFFFF outside the range.
    uint32_t GetItemIdAtPosition(uint32_t position) const noexcept;
    // Null for id 0 and an id no item has.
    const CSequenceItem* FindItem(uint32_t itemId) const noexcept;
    CSequenceItem* FindItem(uint32_t itemId) noexcept;
    // Deletes every item; first position, lowest and highest id become 0.
    void Clear() noexcept;

    uint32_t GetFirstPosition() const noexcept { return m_firstPosition; }
    size_t GetCount() const noexcept { return m_items.size(); }
    // The item at an index (0 is the first position); null beyond the end.
    const CSequenceItem* GetItem(size_t index) const noexcept;
    // The range of non-zero ids held (both 0 while none is).
    uint32_t GetMinId() const noexcept { return m_minId; }
    uint32_t GetMaxId() const noexcept { return m_maxId; }

    // The last position (first + count - 1; 0 for the empty container that
    // starts at 0).
    uint32_t GetLastPosition() const noexcept;

    // The delta that turns the other (old) container into this one.
    std::unique_ptr<CSequenceItemContainerDelta> Diff(const CSequenceItemContainer& other) const;
    // Builds the new content (items patched, inserted, carried over or
    // removed, in the delta's position and id ranges) and takes it over. A
    // delta that would modify an item not held, or put an item outside the
    // new ranges, onto a position or id already taken or leave a position
    // empty throws an XDelta error and changes nothing; an error from an
    // item's own patch passes.
    void Patch(const CSequenceItemContainerDelta& delta);

    // Section, version 1, first position, item count, the items: 13 + the
    // items.
    uint32_t GetSerializedSize(const CBlobField& blob) const;
    bool Write(CBlobField& blob) const;
    // Sets the first position and Adds each item read (one Add refuses is
    // dropped); an item that does not read, or a negative count, fails the
    // read. Does not clear the container first.
    bool Read(CBlobField& blob);

private:
    uint32_t m_firstPosition = 0;
    std::vector<std::unique_ptr<CSequenceItem>> m_items;
    std::map<uint32_t, uint32_t> m_positionOfId;
    uint32_t m_minId = 0;
    uint32_t m_maxId = 0;
};
