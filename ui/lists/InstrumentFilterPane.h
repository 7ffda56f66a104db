#pragma once
// The instrument check-tree pane of the filter dialogs as the windows below
// instrument selection use it: a tree of the instruments of every session
// of a session collection (one root per session, named after its account),
// bound to a store of checked (or, by the pane's mode, unchecked)
// instruments per session id. The pane hears its own tree's check changes
// and records them in the store; expanding branches is its own business
// too. Instrument selection implements it; the host dialog subclasses its
// tree control into the pane's tree. Window thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "records/InstLocator.h"

class CKXTreeCtrl;
class IDetailsValues;
namespace gui
{
class CImageList;
}
namespace Zentry::ServerConnection
{
class COrdoCollection;
}

class IInstrumentFilterPane
{
public:
    // Per session id, the instruments in the order they were recorded.
    using CStore = std::map<int32_t, std::vector<CInstLocator>>;

    virtual ~IInstrumentFilterPane() = default;
    virtual CKXTreeCtrl& GetTree() = 0;
    // The image list (made by the host) and the tree's style flags; the tree
    // gets check boxes.
    virtual bool Init(gui::CImageList* images, uint32_t treeStyleFlags, uint32_t paneOptions) = 0;
    // Empties the tree and builds it afresh from every session of the
    // collection, keeping only instruments whose names pass the text (none:
    // every instrument).
    virtual void Populate(const Zentry::ServerConnection::COrdoCollection& sessions, const std::wstring& text) = 0;
    // Sets the check marks from the store: a session without an entry is
    // checked whole.
    virtual int ApplyCheckState() = 0;
    // Replaces each session's list in the store with the leaves the visit
    // mode selects (IInstrumentTreeServices::EVisitMode: 3 checked, 4
    // unchecked); false when a root has no session.
    virtual bool CollectAll(CStore& store, int visitMode) = 0;
    // Deletes every item and the node it carries.
    virtual void Clear() = 0;
    // Which branches are open, by the path text of their items; applying
    // opens and closes the branches named.
    virtual std::map<std::wstring, bool> GetBranchStates() const { return {}; }
    virtual void ApplyBranchStates(const std::map<std::wstring, bool>& /*states*/) {}
    // Brings the first item into view.
    virtual void ScrollToTop() {}
    // Opens every branch that holds a checked instrument.
    virtual void ExpandChecked() {}
};

// What a pane's check marks were, kept by the pane's host between rebuilds
// of the tree and inside the host's persisted details: sessions named by
// their accounts, instruments by their locators (and what instrument
// selection remembers besides). Made by instrument selection
// (IInstrumentTreeServices), from a pane's current marks or from details.
class IFilterPaneMemento
{
public:
    virtual ~IFilterPaneMemento() = default;
    // Rebuilds the pane's tree from every session and shows the remembered
    // marks, which the pane's store then holds.
    virtual void ApplyTo(IInstrumentFilterPane& pane) = 0;
    // Writes the memento into the details (a form that is only read any
    // more writes nothing).
    virtual void SaveTo(IDetailsValues& details) const = 0;
};
