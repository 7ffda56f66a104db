#pragma once
// What the kit uses of the instrument trees that instrument selection builds:
// every tree item carries a node as its item data (with a 16-byte key, and a
// group id when it stands for an instrument group); the builder fills a tree
// from an instrument collection and makes its icons; nodes are walked
// depth-first from an item (that item and everything below it) or, from no
// item, over every top-level item and everything below them, choosing nodes
// by a mode; a visitor answers false to stop the walk, which then answers
// false. Instrument selection implements it.

#include <cstdint>
#include <memory>

#include "platform/text/Guid.h"
#include "platform/gui/TreeCtrl.h"

#include "ui/lists/InstrumentFilterPane.h"

class CInstCollection;
class CInstLocator;
class CKXTreeCtrl;
class CSequence;
class CSequenceItem;
class ICheckPermissions;
class IDetailsValues;
namespace gui
{
class CComboBox;
class CImageList;
}

class IGroupTreeNode
{
public:
    virtual ~IGroupTreeNode() = default;
    virtual GUID GetKey() const = 0;
    // Whether the node stands for an instrument group, and its group id.
    virtual bool IsGroupNode() const = 0;
    virtual int32_t GetGroupId() const = 0;
};

class IGroupTreeVisitor
{
public:
    virtual ~IGroupTreeVisitor() = default;
    // True to go on.
    virtual bool Visit(gui::HTREEITEM item, IGroupTreeNode& node) = 0;
};

// An instrument type tree placed in a tree control: every instrument of a
// collection (sequential ones with their sequences) under one root item
// "Server Name". Its nodes live as long as this object; the owner empties
// the control before letting it go.
class IInstrumentTypeTree
{
public:
    virtual ~IInstrumentTypeTree() = default;
    // The locator the item's node stands for; false for an item without one.
    virtual bool GetItemLocator(gui::HTREEITEM item, CInstLocator& out) const = 0;
    // The item of a reduced target locator: the sequence's item for a
    // locator with the sequence flag, else the instrument's; null for none.
    virtual gui::HTREEITEM FindTargetItem(const CInstLocator& locator) const = 0;
};

class IInstrumentTreeServices
{
public:
    enum EVisitMode : int
    {
        kVisitAll = 0,
        kVisitItemOnly = 1,
        kVisitChildren = 2,
        kVisitChecked = 3,
        kVisitUnchecked = 4,
        kVisitSelected = 5,
    };

    virtual ~IInstrumentTreeServices() = default;
    virtual bool CreateImageList(gui::CImageList& images) = 0;
    // Builds the groups, instruments and sequences under the parent item
    // (null for the top); answers the root item inserted, null for none.
    virtual gui::HTREEITEM FillTree(const CInstCollection* instruments, CKXTreeCtrl& tree, gui::HTREEITEM parent) = 0;
    virtual bool VisitNodes(CKXTreeCtrl& tree, gui::HTREEITEM start, IGroupTreeVisitor& visitor, int mode) = 0;
    // Deletes every item and the node it carries.
    virtual void DeleteAllNodes(CKXTreeCtrl& tree) = 0;
    // Fills the tree (at its top) with the instrument type tree of the
    // collection; null when nothing could be placed.
    virtual std::unique_ptr<IInstrumentTypeTree> FillInstrumentTypeTree(const CInstCollection& instruments,
                                                                        CKXTreeCtrl& tree) = 0;
    // The whole instrument tree of a collection as a new top-level item:
    // every group level with its instruments, their sequences and the kinds
    // of period each offers, as far as the permissions (null: all) let them
    // through. Answers the root item, null when nothing was placed.
    virtual gui::HTREEITEM FillInstrumentTree(const CInstCollection& /*instruments*/, CKXTreeCtrl& /*tree*/,
                                              const ICheckPermissions* /*permissions*/)
    {
        return nullptr;
    }
    // The locator of the item's instrument node (an instrument, or a kind of
    // period of one of its sequences); false for any other item.
    virtual bool GetInstrumentLocator(const CKXTreeCtrl& /*tree*/, gui::HTREEITEM /*item*/, CInstLocator& /*out*/)
    {
        return false;
    }
    // Fills a period list with the sequence's items from the first item on
    // (from the current item when that lies before it), each entry carrying
    // its item's id, and selects the current item (the first entry without
    // one).
    // Answers the selected index, -1 for an empty list.
    virtual int FillPeriodList(gui::CComboBox& /*list*/, const CSequence& /*sequence*/, const CSequenceItem& /*first*/,
                               const CSequenceItem* /*current*/)
    {
        return -1;
    }
    // The item id of a period list's entry; 0 for none. Looked up in the
    // sequence as it is when read: an update may have replaced the item.
    virtual uint32_t GetPeriodIdAt(const gui::CComboBox& /*list*/, int /*index*/) { return 0; }
    // The instrument filter pane over a store the caller keeps alive as long
    // as the pane; mode 1: the store lists the checked instruments (any
    // other: the unchecked ones). Null where no pane can be made.
    virtual std::unique_ptr<IInstrumentFilterPane> MakeFilterPane(IInstrumentFilterPane::CStore& /*store*/,
                                                                  int /*mode*/)
    {
        return nullptr;
    }
    // A memento of the marks of a pane this object made, naming the sessions
    // of the collection; null for another pane.
    virtual std::unique_ptr<IFilterPaneMemento> CaptureCheckState(
        IInstrumentFilterPane& /*pane*/, const Zentry::ServerConnection::COrdoCollection& /*sessions*/)
    {
        return nullptr;
    }
    // The memento the details hold, read against the collection's sessions;
    // null when they hold none.
    virtual std::unique_ptr<IFilterPaneMemento> ReadCheckState(
        const IDetailsValues& /*details*/, const Zentry::ServerConnection::COrdoCollection& /*sessions*/)
    {
        return nullptr;
    }
};
