// The archive form of a tree's selection and expansion state, read back into
// trees of a few shapes: the first byte picks the shape, the rest is the
// archive. Loading must stop at any malformed count or early end without
// touching anything outside the tree, and leave at most one item selected.
#include "ui/lists/TreeStateArchive.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
struct CNode
{
    bool childrenFlag = false;
    bool selected = false;
    bool expanded = false;
    CNode* parent = nullptr;
    std::vector<std::unique_ptr<CNode>> children;
};

class CTree : public ITreeStateTarget
{
public:
    // Breadth and depth from the shape byte; some items carry the children
    // flag without children.
    explicit CTree(uint8_t shape)
    {
        Build(root, 1 + (shape & 3), 1 + ((shape >> 2) & 3), shape);
    }

    Item GetRoot() const override { return &root; }
    bool HasChildrenFlag(Item item) const override { return Node(item)->childrenFlag; }
    Item GetFirstChild(Item item) const override
    {
        const CNode* node = Node(item);
        return node->children.empty() ? nullptr : node->children.front().get();
    }
    Item GetNextSibling(Item item) const override
    {
        const CNode* node = Node(item);
        if (!node->parent)
            return nullptr;
        auto& siblings = node->parent->children;
        for (size_t i = 0; i + 1 < siblings.size(); ++i)
            if (siblings[i].get() == node)
                return siblings[i + 1].get();
        return nullptr;
    }
    uint32_t GetState(Item item) const override
    {
        return (Node(item)->selected ? 0x2u : 0u) | (Node(item)->expanded ? 0x20u : 0u);
    }
    void Select(Item item) override
    {
        ClearSelection(root);
        const_cast<CNode*>(Node(item))->selected = true;
    }
    void Expand(Item item) override { const_cast<CNode*>(Node(item))->expanded = true; }

    int CountSelected(const CNode& node) const
    {
        int count = node.selected ? 1 : 0;
        for (const auto& child : node.children)
            count += CountSelected(*child);
        return count;
    }

    CNode root;

private:
    static const CNode* Node(Item item)
    {
        if (!item)
            std::abort();
        return static_cast<const CNode*>(item);
    }
    static void ClearSelection(CNode& node)
    {
        node.selected = false;
        for (auto& child : node.children)
            ClearSelection(*child);
    }
    static void Build(CNode& node, int breadth, int depth, uint8_t shape)
    {
        node.childrenFlag = depth > 0 || (shape & 0x40);
        if (depth == 0)
            return;
        for (int i = 0; i < breadth; ++i)
        {
            auto child = std::make_unique<CNode>();
            child->parent = &node;
            Build(*child, breadth, (i % 2 == 0 || (shape & 0x80)) ? depth - 1 : 0, shape);
            node.children.push_back(std::move(child));
        }
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CTree tree(data[0]);
    platform::MemoryStream stream(data + 1, size - 1);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    const bool loaded = LoadTreeState(archive, tree);
    if (tree.CountSelected(tree.root) > 1)
        std::abort();
    // The state taken from the tree loads into a fresh tree of the same shape
    // and is taken from it again unchanged.
    if (loaded)
    {
        platform::MemoryStream first;
        platform::Archive storeFirst(first, platform::Archive::Mode::store);
        StoreTreeState(storeFirst, tree);
        CTree fresh(data[0]);
        platform::MemoryStream in(first.Bytes());
        platform::Archive load(in, platform::Archive::Mode::load);
        if (!LoadTreeState(load, fresh))
            std::abort();
        platform::MemoryStream second;
        platform::Archive storeSecond(second, platform::Archive::Mode::store);
        StoreTreeState(storeSecond, fresh);
        if (first.Bytes() != second.Bytes())
            std::abort();
    }
    return 0;
}
