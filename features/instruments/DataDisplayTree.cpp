#include "features/instruments/DataDisplayTree.h"

#include <vector>

#include "ui/lists/KXTreeCtrl.h"

namespace DataDisplayTree
{
bool CNode::CVisitor::Visit(CKXTreeCtrl&, gui::HTREEITEM, CNode&) { return true; }

void CNode::ApplyItemState(CKXTreeCtrl& tree, gui::HTREEITEM item)
{
    WalkBranch(tree, item, [&](gui::HTREEITEM at) {
        CNode* node = at == item ? this : GetNode(tree, at);
        if (!node)
            return EWalkStep::Over;
        node->ApplyOwnItemState(tree, at);
        return EWalkStep::Into;
    });
}

void CNode::ApplyOwnItemState(CKXTreeCtrl&, gui::HTREEITEM) {}

bool CNode::PrepareItem(CItemDescription&) { return true; }

gui::HTREEITEM CNode::Insert(CKXTreeCtrl& tree, gui::HTREEITEM parent, gui::HTREEITEM insertAfter)
{
    CItemDescription description;
    description.text = GetText();
    if (!PrepareItem(description))
        return nullptr;
    if (description.mask & gui::TVIF_PARAM)
        m_userValue = description.data;
    const int image = (description.mask & gui::TVIF_IMAGE) ? description.image : -1;
    const int selectedImage = (description.mask & gui::TVIF_SELECTEDIMAGE) ? description.selectedImage : image;
    gui::HTREEITEM item = tree.InsertItem(description.text, image, selectedImage, parent ? parent : gui::TVI_ROOT,
                                          insertAfter ? insertAfter : gui::TVI_LAST);
    if (!item)
        return nullptr;
    if (description.mask & gui::TVIF_STATE)
        tree.SetItemState(item, description.state, description.stateMask);
    tree.SetItemData(item, reinterpret_cast<intptr_t>(static_cast<IGroupTreeNode*>(this)));
    return item;
}

CNode* GetNode(const CKXTreeCtrl& tree, gui::HTREEITEM item)
{
    if (!item)
        return nullptr;
    auto* node = reinterpret_cast<IGroupTreeNode*>(tree.GetItemData(item));
    return static_cast<CNode*>(node);
}

void SetNodeData(CKXTreeCtrl& tree, gui::HTREEITEM item, intptr_t value)
{
    if (CNode* node = GetNode(tree, item))
        node->SetUserValue(value);
}

intptr_t GetNodeData(const CKXTreeCtrl& tree, gui::HTREEITEM item)
{
    const CNode* node = GetNode(tree, item);
    return node ? node->GetUserValue() : 0;
}

namespace
{
bool ChosenByMode(CKXTreeCtrl& tree, gui::HTREEITEM item, int mode)
{
    switch (mode)
    {
    case VisitChecked: return tree.IsChecked(item);
    case VisitUnchecked: return !tree.IsChecked(item);
    case VisitSelected: return tree.IsItemSelected(item);
    default: return true;
    }
}

bool VisitItem(CKXTreeCtrl& tree, gui::HTREEITEM item, CNode::CVisitor& visitor, int mode)
{
    if (mode == VisitItemOnly)
    {
        CNode* node = GetNode(tree, item);
        return !node || node->Accept(tree, item, visitor);
    }
    if (mode == VisitChildren)
    {
        for (gui::HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
            if (!VisitItem(tree, child, visitor, VisitItemOnly))
                return false;
        return true;
    }
    return WalkBranch(tree, item, [&](gui::HTREEITEM at) {
        CNode* node = GetNode(tree, at);
        if (node && ChosenByMode(tree, at, mode) && !node->Accept(tree, at, visitor))
            return EWalkStep::Stop;
        return EWalkStep::Into;
    });
}

void ClearBranchNodes(CKXTreeCtrl& tree, gui::HTREEITEM item)
{
    WalkBranch(tree, item, [&tree](gui::HTREEITEM at) {
        delete GetNode(tree, at);
        tree.SetItemData(at, 0);
        return EWalkStep::Into;
    });
}
}

bool VisitNodes(CKXTreeCtrl& tree, gui::HTREEITEM item, CNode::CVisitor& visitor, int mode)
{
    if (item)
        return VisitItem(tree, item, visitor, mode);
    if (mode == VisitItemOnly)
        return false;
    for (gui::HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root))
        if (!VisitItem(tree, root, visitor, mode))
            return false;
    return true;
}

void DeleteNode(CKXTreeCtrl& tree, gui::HTREEITEM item, bool deleteItem)
{
    if (!item)
        return;
    ClearBranchNodes(tree, item);
    if (deleteItem)
        tree.DeleteItem(item);
}

void DeleteAllNodes(CKXTreeCtrl& tree)
{
    while (gui::HTREEITEM root = tree.GetRootItem())
    {
        ClearBranchNodes(tree, root);
        tree.DeleteItem(root);
    }
    tree.DeleteAllItems();
}

gui::HTREEITEM CopyBranch(CKXTreeCtrl& tree, gui::HTREEITEM item, gui::HTREEITEM newParent)
{
    // Each copy is inserted before its children and takes its states after
    // them (an item expands only once it has children), as a recursive copy
    // would do, with the work kept on an explicit stack.
    struct CStep
    {
        gui::HTREEITEM source;
        gui::HTREEITEM parent; // where the copy goes; null once it was made
        gui::HTREEITEM copy;
    };
    std::vector<CStep> steps{{item, newParent, nullptr}};
    gui::HTREEITEM first = nullptr;
    std::vector<gui::HTREEITEM> children;
    while (!steps.empty())
    {
        const CStep step = steps.back();
        steps.pop_back();
        if (step.copy)
        {
            if (tree.GetItemState(step.source, gui::TVIS_EXPANDED) & gui::TVIS_EXPANDED)
                tree.Expand(step.copy, gui::TVE_EXPAND);
            if (tree.IsItemSelected(step.source))
                tree.SelectItem(step.copy, true, false);
            if (tree.IsItemBold(step.source))
                tree.SetItemBold(step.copy, true);
            continue;
        }
        CNode* node = GetNode(tree, step.source);
        gui::HTREEITEM copy = node ? node->Insert(tree, step.parent, gui::TVI_LAST) : nullptr;
        if (!copy)
            continue;
        if (!first)
            first = copy;
        steps.push_back({step.source, nullptr, copy});
        children.clear();
        for (gui::HTREEITEM child = tree.GetChildItem(step.source); child; child = tree.GetNextSiblingItem(child))
            children.push_back(child);
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            steps.push_back({*child, copy, nullptr});
    }
    return first;
}

gui::HTREEITEM InsertSorted(CKXTreeCtrl& tree, gui::HTREEITEM parent, CNode& node, const LessFunction& less,
                            bool unique)
{
    gui::HTREEITEM const under = parent ? parent : gui::TVI_ROOT;
    gui::HTREEITEM previous = nullptr;
    gui::HTREEITEM child = parent ? tree.GetChildItem(parent) : tree.GetRootItem();
    for (; child; previous = child, child = tree.GetNextSiblingItem(child))
    {
        const CNode* other = GetNode(tree, child);
        if (other && less(*other, node))
            continue;
        if (unique && other && !less(node, *other))
            return nullptr;
        break;
    }
    gui::HTREEITEM place = child ? (previous ? previous : gui::TVI_FIRST) : gui::TVI_LAST;
    gui::HTREEITEM item = node.Insert(tree, under, place);
    if (item)
        node.ApplyItemState(tree, item);
    return item;
}
}
