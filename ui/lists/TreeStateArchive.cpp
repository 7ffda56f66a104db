#include "ui/lists/TreeStateArchive.h"

namespace
{
constexpr uint32_t kSelected = 0x2;
constexpr uint32_t kExpanded = 0x20;

int32_t CountChildren(const ITreeStateTarget& tree, ITreeStateTarget::Item item)
{
    int32_t count = 0;
    for (auto child = tree.GetFirstChild(item); child; child = tree.GetNextSibling(child))
        ++count;
    return count;
}

void StoreBranch(platform::Archive& archive, const ITreeStateTarget& tree, ITreeStateTarget::Item item)
{
    if (!tree.HasChildrenFlag(item))
        return;
    archive << CountChildren(tree, item);
    for (auto child = tree.GetFirstChild(item); child; child = tree.GetNextSibling(child))
    {
        const uint32_t state = tree.GetState(child) & kTreeStateMask;
        archive << static_cast<int32_t>(state);
        if (state & kExpanded)
            StoreBranch(archive, tree, child);
    }
}

int32_t ReadValue(platform::Archive& archive)
{
    int32_t value = 0;
    archive >> value;
    return value;
}

void ApplyState(ITreeStateTarget& tree, ITreeStateTarget::Item item, int32_t state)
{
    if (state & kSelected)
        tree.Select(item);
    if (state & kExpanded)
        tree.Expand(item);
}

bool LoadBranch(platform::Archive& archive, ITreeStateTarget& tree, ITreeStateTarget::Item item)
{
    if (!tree.HasChildrenFlag(item))
        return true;
    const int32_t count = ReadValue(archive);
    // The stored tree must be the tree being restored, and every child's
    // state must still be in the archive.
    if (count != CountChildren(tree, item) || static_cast<uint64_t>(count) * 4 > archive.Remaining())
        return false;
    for (auto child = tree.GetFirstChild(item); child; child = tree.GetNextSibling(child))
    {
        const int32_t state = ReadValue(archive);
        ApplyState(tree, child, state);
        if ((state & kExpanded) && !LoadBranch(archive, tree, child))
            return false;
    }
    return true;
}
}

void StoreTreeState(platform::Archive& archive, const ITreeStateTarget& tree)
{
    const ITreeStateTarget::Item root = tree.GetRoot();
    archive << int32_t{1};
    archive << static_cast<int32_t>(root ? tree.GetState(root) & kTreeStateMask : 0);
    if (root)
        StoreBranch(archive, tree, root);
}

bool LoadTreeState(platform::Archive& archive, ITreeStateTarget& tree)
{
    try
    {
        if (ReadValue(archive) <= 0)
            return true;
        const int32_t state = ReadValue(archive);
        const ITreeStateTarget::Item root = tree.GetRoot();
        if (!root)
            return true;
        ApplyState(tree, root, state);
        return LoadBranch(archive, tree, root);
    }
    catch (const platform::ArchiveError&)
    {
        return false;
    }
}
