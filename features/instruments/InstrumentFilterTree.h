#pragma once
// The instrument check-tree pane of the filter dialogs: the instruments of
// one or more trading sessions (one root each, named after the session's
// account), bound to a store of checked instruments per session, with name
// filtering as the user types, remembered expansion of branches, and
// mementos of its check marks.
//
// The pane is a member of its host dialog; the host subclasses its tree
// control (and its status text) into the pane's tree. The pane hears its own
// tree's check changes and expansions, so every host records check changes
// and keeps roots open alike; the notifications still reach the host.
//
// Window thread only.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "features/instruments/CheckedStore.h"
#include "ui/lists/InstrumentFilterPane.h"
#include "ui/lists/KXTreeCtrl.h"

class COrdoKitSessions;
class CGroupAwareTreeCheckStateMemento;
class ICheckPermissions;
class IKitSession;
class IKitSessionMap;
class QWidget;
namespace gui
{
class CImageList;
}

class CInstrumentFilterTree : public IInstrumentFilterPane
{
public:
    using ExpandedPaths = std::map<std::wstring, bool>;
    // The instruments a user's check change ticked or unticked (those whose
    // mark it changed) and their new state.
    using CheckListener = std::function<void(const std::vector<CInstLocator>& changed, bool checked)>;
    // Where the filter dialogs keep the tree and its status text.
    static constexpr int kTreeId = 1036;
    // The message a host receives after the user typed into its filter box.
    static constexpr uint32_t kNameFilterMessage = 0x0401;
    // Mode: the store lists the checked instruments (any other value: the
    // unchecked ones).
    static constexpr int kStoreChecked = 1;
    // Pane option: sequences are leaves and are collected as instruments.
    static constexpr uint32_t kSequencesAsLeaves = 0x1;
    static constexpr const wchar_t* kFilteringText = L"Filtering...";
    static constexpr const wchar_t* kNothingFoundText = L"No Instruments Found";

    CInstrumentFilterTree(CheckedStore& store, int mode);
    ~CInstrumentFilterTree() override;
    CInstrumentFilterTree(const CInstrumentFilterTree&) = delete;
    CInstrumentFilterTree& operator=(const CInstrumentFilterTree&) = delete;

    CKXTreeCtrl& GetTree() override { return m_tree; }
    // The host's static text that stands in for the tree while it is
    // rebuilt or empty (may be null).
    void SetStatusText(QWidget* text) { m_statusText = text; }
    // The tree when it has any item; else the status text, reading "No
    // Instruments Found", in its place. Every rebuild ends with it.
    void ShowTreeOrStatus();
    // The permission checker of a session by id; without it trees show
    // every instrument.
    void SetPermissionLookup(std::function<const ICheckPermissions*(int32_t)> lookup);
    // Hears every check change after the store recorded it.
    void SetCheckListener(CheckListener listener) { m_checkListener = std::move(listener); }

    // The image list (made by the host) and the tree's style flags; the tree
    // gets check boxes.
    bool Init(gui::CImageList* images, uint32_t treeStyleFlags, uint32_t paneOptions) override;

    void AddSession(int32_t sessionId, const IKitSession& session, int32_t startGroup, const std::wstring& text);
    bool AddAllSessions(const IKitSessionMap& sessions, int32_t startGroup, const std::wstring& text);
    void Populate(int32_t sessionId, const IKitSession& session, int32_t startGroup);
    // Every session of the collection under its connector id; without a
    // permission lookup of the host's, each session's own permissions
    // decide which instruments show.
    void Populate(const Zentry::ServerConnection::COrdoCollection& sessions, const std::wstring& text) override;
    void Clear() override;

    // Sets every root's check marks from the store: a session without an
    // entry is checked whole.
    int ApplyCheckState() override;
    void UncheckInstruments(const std::vector<CInstLocator>& locators);
    // Records a check change of the tree in the store of the session whose
    // root holds the item, and re-marks that root's branch.
    bool OnCheckChanged(const CKXTreeCtrl::NMTVCHECKCHANGE& note);

    // Replaces the session's list with the leaves the visit mode selects
    // (0 all, 3 checked, 4 unchecked); false when the root has no session.
    bool CollectBranch(gui::HTREEITEM root, CheckedStore& store, int visitMode);
    bool CollectAll(CheckedStore& store, int visitMode) override;
    bool GetCheckedInstruments();
    int CountUnchecked();

    // A memento of the current check marks, owned by the caller.
    std::unique_ptr<CGroupAwareTreeCheckStateMemento> CreateMemento(const IKitSessionMap& sessions);
    // The tree halves of applying a memento. Ticked groups are checked in
    // the first root only when it is the groups session's.
    void RestoreGroupAware(const IKitSessionMap& sessions, const CheckedStore& ticked,
                           const std::set<int32_t>& tickedGroups, std::optional<int32_t> groupsSession);
    void RestoreLegacy(const IKitSessionMap& sessions, const CheckedStore& unticked);

    void ApplyNameFilter(const IKitSessionMap& sessions, int32_t startGroup, const std::wstring& text);
    // Keeps the expanded paths; result true refuses the change (a root
    // being collapsed).
    bool OnItemExpanding(const gui::NMTREEVIEW& note, intptr_t& result);
    void RestoreExpansion(const ExpandedPaths& paths);
    const ExpandedPaths& GetExpandedPaths() const { return m_expanded; }
    void ExpandChecked() override;
    std::map<std::wstring, bool> GetBranchStates() const override { return m_expanded; }
    void ApplyBranchStates(const std::map<std::wstring, bool>& states) override { RestoreExpansion(states); }
    void ScrollToTop() override;

    CheckedStore& GetStore() { return m_store; }
    int32_t GetCurrentSession() const { return m_currentSession; }
    // The session a host took a selection for (collecting sets it too).
    void SetCurrentSession(int32_t sessionId) { m_currentSession = sessionId; }
    // The session id a root item stands for; false for a root without one.
    bool GetRootSession(gui::HTREEITEM root, int32_t& sessionId) const;
    // The path text that names an item independently of its handle.
    std::wstring GetNodePath(gui::HTREEITEM item) const;

private:
    // The pane's tree: it asks the pane before a branch expands or collapses.
    class CTree : public CKXTreeCtrl
    {
    public:
        explicit CTree(CInstrumentFilterTree& pane) : m_pane(pane) {}

    protected:
        bool OnReflectNotify(gui::NMHDR& header, intptr_t& result) override;

    private:
        CInstrumentFilterTree& m_pane;
    };
    struct CRootSession
    {
        int32_t id;
        const IKitSession* session;
    };

    void MarkBranch(gui::HTREEITEM root, const std::vector<CInstLocator>& list, bool listHoldsChecked);
    // Every session afresh, without a name filter, for a memento: a tree
    // populated from a collection is rebuilt from it (its roots then keep
    // to the tree's own views and permissions), any other from the map.
    void RebuildAll(const IKitSessionMap& sessions);
    void ApplyExpandedPaths(gui::HTREEITEM item, const ExpandedPaths& paths);

    CTree m_tree;
    int32_t m_currentSession = -1;
    QWidget* m_statusText = nullptr;
    CheckedStore& m_store;
    ExpandedPaths m_expanded;
    int m_mode;
    uint32_t m_options = 0;
    std::list<CRootSession> m_rootSessions;
    std::function<const ICheckPermissions*(int32_t)> m_permissions;
    CheckListener m_checkListener;
    // The collection the tree was last populated from, and its views.
    const Zentry::ServerConnection::COrdoCollection* m_collection = nullptr;
    std::unique_ptr<COrdoKitSessions> m_collectionSessions;
};
