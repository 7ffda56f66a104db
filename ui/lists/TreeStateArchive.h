#pragma once
// The archive form of a tree's selection and expansion state, for the first
// root item's subtree: 32-bit little-endian values. Storing writes 1, the
// root's state masked with selected|expanded (0x22), then the root's branch;
// a branch (written only for an item whose children flag is set) is the
// number of direct children and, for each child in order, its masked state
// followed at once by the child's own branch when the child is expanded.
//
// Loading applies the states read to the tree as it goes: a selected state
// selects the item, an expanded one expands it before its branch is read.
// The archive is outside input: a count that differs from the tree's or that
// the bytes left cannot hold, or an archive that ends early, stops the load
// (what was applied until then stays) and the load answers false.

#include <cstdint>

#include "platform/framework/Archive.h"

// The tree the state is taken from and given to.
class ITreeStateTarget
{
public:
    using Item = const void*;
    virtual ~ITreeStateTarget() = default;
    // The first root item; null for an empty tree.
    virtual Item GetRoot() const = 0;
    virtual bool HasChildrenFlag(Item item) const = 0;
    // The first child and the next sibling; null when there is none.
    virtual Item GetFirstChild(Item item) const = 0;
    virtual Item GetNextSibling(Item item) const = 0;
    // The item's state bits (selected 0x2, expanded 0x20 among them).
    virtual uint32_t GetState(Item item) const = 0;
    virtual void Select(Item item) = 0;
    virtual void Expand(Item item) = 0;
};

inline constexpr uint32_t kTreeStateMask = 0x22;

// Writes the state; archive errors pass on to the caller.
void StoreTreeState(platform::Archive& archive, const ITreeStateTarget& tree);
// Reads and applies the state; false when the archive is malformed.
bool LoadTreeState(platform::Archive& archive, ITreeStateTarget& tree);
