#pragma once
// A small layer that attaches an object (a node) to every item of a tree
// control and walks the items with visitors. The item's data word holds the
// node; the node keeps a user value of its own, so callers attach their data
// to the node and never to the item. Nodes are owned by the tree from a
// successful insertion on and are deleted only through DeleteNode and
// DeleteAllNodes: deleting items by other means never deletes nodes.
//
// Every node is also the kit's group-tree node (key, group id), so the kit's
// dialogs can walk the same trees through their narrow interface.
//
// Window thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/TreeCtrl.h"
#include "ui/lists/KXTreeCtrl.h"
#include "ui/lists/InstrumentTreeServices.h"


namespace DataDisplayTree
{
// What a node may set on the item about to be inserted.
struct CItemDescription
{
    std::wstring text;
    uint32_t mask = 0; // gui::TVIF_IMAGE, TVIF_SELECTEDIMAGE, TVIF_STATE, TVIF_PARAM
    int image = -1;
    int selectedImage = -1;
    uint32_t state = 0;
    uint32_t stateMask = 0;
    intptr_t data = 0;
};

// How a walk chooses the nodes it visits.
enum EVisitMode : int
{
    VisitAll = 0,
    VisitItemOnly = 1,
    VisitChildren = 2,
    VisitChecked = 3,
    VisitUnchecked = 4,
    VisitSelected = 5,
};

class CNode : public IGroupTreeNode
{
public:
    class CVisitor
    {
    public:
        virtual ~CVisitor() = default;
        // True to go on, false to stop the whole walk.
        virtual bool Visit(CKXTreeCtrl& tree, gui::HTREEITEM item, CNode& node);
    };

    CNode() = default;
    CNode(const CNode&) = delete;
    CNode& operator=(const CNode&) = delete;
    ~CNode() override = default;

    virtual std::wstring GetText() const = 0;
    // Sets the display state once the item and its branch exist: this
    // node's own, then every descendant node's in order (a pass over the
    // branch that goes no deeper than items that carry nodes).
    virtual void ApplyItemState(CKXTreeCtrl& tree, gui::HTREEITEM item);
    // May set the image, state or data of the item about to be inserted;
    // false refuses the insertion.
    virtual bool PrepareItem(CItemDescription& item);
    // Hands the node to the most specific visitor interface the visitor has.
    virtual bool Accept(CKXTreeCtrl& tree, gui::HTREEITEM item, CVisitor& visitor) = 0;

    // Inserts this node as a new item; null when the node refused (the
    // caller still owns the node then).
    gui::HTREEITEM Insert(CKXTreeCtrl& tree, gui::HTREEITEM parent, gui::HTREEITEM insertAfter);

    // The display state of this node's item alone; the base sets nothing.
    virtual void ApplyOwnItemState(CKXTreeCtrl& tree, gui::HTREEITEM item);

    intptr_t GetUserValue() const noexcept { return m_userValue; }
    void SetUserValue(intptr_t value) noexcept { m_userValue = value; }

    // The kit's view of a node: no key and no group unless a kind says so.
    GUID GetKey() const override { return GUID{}; }
    bool IsGroupNode() const override { return false; }
    int32_t GetGroupId() const override { return -1; }

private:
    intptr_t m_userValue = 0;
};

// What a walk over a branch does after visiting an item.
enum class EWalkStep
{
    Into, // on into the item's children
    Over, // on, past the item's children
    Stop  // no further
};

// Visits the branch of the item in order, each item before its children,
// without recursion: the depth of a tree costs no stack. visit (item)
// answers the step; false when it stopped the walk.
template <typename Visit> bool WalkBranch(const CKXTreeCtrl& tree, gui::HTREEITEM top, Visit visit)
{
    for (gui::HTREEITEM item = top; item;)
    {
        const EWalkStep step = visit(item);
        if (step == EWalkStep::Stop)
            return false;
        gui::HTREEITEM next = step == EWalkStep::Into ? tree.GetChildItem(item) : nullptr;
        for (gui::HTREEITEM climb = item; !next && climb != top; climb = tree.GetParentItem(climb))
            next = tree.GetNextSiblingItem(climb);
        item = next;
    }
    return true;
}

// The node an item carries, or null (no item, or an item without node).
CNode* GetNode(const CKXTreeCtrl& tree, gui::HTREEITEM item);
// The user value of the item's node; an item without node is ignored (0).
void SetNodeData(CKXTreeCtrl& tree, gui::HTREEITEM item, intptr_t value);
intptr_t GetNodeData(const CKXTreeCtrl& tree, gui::HTREEITEM item);

// Walks the nodes from the item (or, without one, from every top-level
// item) by the mode; false when a visit stopped the walk, and for
// VisitItemOnly without an item.
bool VisitNodes(CKXTreeCtrl& tree, gui::HTREEITEM item, CNode::CVisitor& visitor, int mode);

// Deletes the nodes of the branch; with deleteItem the branch's items go
// too, otherwise the items stay without data.
void DeleteNode(CKXTreeCtrl& tree, gui::HTREEITEM item, bool deleteItem);
// Empties the tree and deletes every node.
void DeleteAllNodes(CKXTreeCtrl& tree);

// Inserts the item's node again under the new parent (last), with every
// descendant's node below the copy; each new item takes the expanded and
// selected state of the item it copies. The same nodes become the data of
// the new items, so the old items must be removed without their nodes.
gui::HTREEITEM CopyBranch(CKXTreeCtrl& tree, gui::HTREEITEM item, gui::HTREEITEM newParent);

using LessFunction = std::function<bool(const CNode& a, const CNode& b)>;
// Inserts the node among the parent's children before the first child that
// is not less than it; with unique, a node that is neither less nor greater
// than that child is a duplicate and is not inserted (null).
gui::HTREEITEM InsertSorted(CKXTreeCtrl& tree, gui::HTREEITEM parent, CNode& node, const LessFunction& less,
                            bool unique);
}
