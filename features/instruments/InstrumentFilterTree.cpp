#include "features/instruments/InstrumentFilterTree.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <QObject>
#include <QWidget>

#include "features/instruments/InstrumentTree.h"
#include "features/instruments/InstrumentTreeServices.h"
#include "grid/interests/OrdoKitSessions.h"
#include "features/instruments/TreeCheckStateMemento.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/ImageList.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/instruments/InstCollection.h"
#include "ui/KitSessions.h"
#include "ui/dialogs/SelectInstGroupDlg.h"

using gui::HTREEITEM;

namespace
{
// The locator that stands for a sequence item: the instrument on that
// sequence, without periods.
CInstLocator SequenceLocator(const InstrumentTree::CSequenceAdaptorNode& node)
{
    return CInstLocator(node.GetInstrumentId(), CInstLocator::Sequence, node.GetSequenceId(), 0, 0);
}

// Hands every leaf instrument item (an item without children) to the
// callback with its locator; with sequences, every sequence item too.
class CLeafVisitor : public InstrumentTree::CInstrumentNode::CVisitor,
                     public InstrumentTree::CSequenceAdaptorNode::CVisitor
{
public:
    using Callback = std::function<void(HTREEITEM item, const CInstLocator& locator)>;
    CLeafVisitor(bool sequences, Callback callback) : m_sequences(sequences), m_callback(std::move(callback)) {}

    using InstrumentTree::CInstrumentNode::CVisitor::Visit;
    bool Visit(CKXTreeCtrl& tree, HTREEITEM item, InstrumentTree::CInstrumentNode& node) override
    {
        if (!tree.GetChildItem(item))
        {
            CInstLocator locator;
            node.GetLocator(locator);
            m_callback(item, locator);
        }
        return true;
    }
    bool Visit(CKXTreeCtrl&, HTREEITEM item, InstrumentTree::CSequenceAdaptorNode& node) override
    {
        if (m_sequences)
            m_callback(item, SequenceLocator(node));
        return true;
    }

private:
    bool m_sequences;
    Callback m_callback;
};

// Ticks the leaves of a branch by a list, without notifications: a leaf in
// the list is checked and every other unchecked when the list holds checked
// instruments, the reverse when it holds unchecked ones.
class CCheckInstruments
{
public:
    CCheckInstruments(const std::vector<CInstLocator>& list, CKXTreeCtrl& tree, HTREEITEM item, bool listHoldsChecked,
                      bool sequences)
    {
        InstrumentTree::CDisableCheckNotifications quiet(tree);
        const std::set<CInstLocator> listed(list.begin(), list.end());
        CLeafVisitor visitor(sequences, [&](HTREEITEM leaf, const CInstLocator& locator) {
            const bool inList = listed.count(locator) != 0;
            tree.SetCheck(leaf, inList == listHoldsChecked);
        });
        DataDisplayTree::VisitNodes(tree, item, visitor, DataDisplayTree::VisitAll);
    }
};

// Unticks the leaves of a branch that the list holds; leaves the others.
class CUncheckInstruments
{
public:
    CUncheckInstruments(const std::vector<CInstLocator>& list, CKXTreeCtrl& tree, HTREEITEM item, bool sequences)
    {
        InstrumentTree::CDisableCheckNotifications quiet(tree);
        const std::set<CInstLocator> listed(list.begin(), list.end());
        CLeafVisitor visitor(sequences, [&](HTREEITEM leaf, const CInstLocator& locator) {
            if (listed.count(locator))
                tree.SetCheck(leaf, false);
        });
        DataDisplayTree::VisitNodes(tree, item, visitor, DataDisplayTree::VisitAll);
    }
};

HTREEITEM TopItemOf(const CKXTreeCtrl& tree, HTREEITEM item)
{
    while (HTREEITEM parent = tree.GetParentItem(item))
        item = parent;
    return item;
}

// The item and its ancestors below the top-level item, topmost first.
std::vector<HTREEITEM> PathItems(const CKXTreeCtrl& tree, HTREEITEM item)
{
    std::vector<HTREEITEM> items;
    for (; item && tree.GetParentItem(item); item = tree.GetParentItem(item))
        items.push_back(item);
    std::reverse(items.begin(), items.end());
    return items;
}

std::wstring ExtendPath(const CKXTreeCtrl& tree, const std::wstring& path, HTREEITEM item)
{
    int image = -1;
    int selected = -1;
    tree.GetItemImage(item, image, selected);
    const wchar_t* kind = image == InstrumentTree::ImageGroup ? L"GROUP" : L"INST";
    return path + tree.GetItemText(item) + L"/*(" + kind + L")*/";
}
}

bool CInstrumentFilterTree::CTree::OnReflectNotify(gui::NMHDR& header, intptr_t& result)
{
    if (header.code == gui::TVN_ITEMEXPANDINGW &&
        m_pane.OnItemExpanding(reinterpret_cast<const gui::NMTREEVIEW&>(header), result) && result)
        return true;
    return CKXTreeCtrl::OnReflectNotify(header, result);
}

CInstrumentFilterTree::CInstrumentFilterTree(CheckedStore& store, int mode)
    : m_tree(*this), m_store(store), m_mode(mode)
{
    QObject::connect(&m_tree, &gui::CTreeCtrl::Notify, [this](const gui::NMHDR* header) {
        if (header && header->code == CKXTreeCtrl::TVN_CHECKCHANGE)
            OnCheckChanged(*reinterpret_cast<const CKXTreeCtrl::NMTVCHECKCHANGE*>(header));
    });
}

CInstrumentFilterTree::~CInstrumentFilterTree() { Clear(); }

void CInstrumentFilterTree::SetPermissionLookup(std::function<const ICheckPermissions*(int32_t)> lookup)
{
    m_permissions = std::move(lookup);
}

bool CInstrumentFilterTree::Init(gui::CImageList* images, uint32_t treeStyleFlags, uint32_t paneOptions)
{
    m_tree.ModifyStyle(0, gui::TVS_CHECKBOXES);
    m_tree.SetImageList(images, gui::TVSIL_NORMAL);
    m_options = paneOptions;
    m_tree.SetStyleFlags(treeStyleFlags);
    return true;
}

void CInstrumentFilterTree::AddSession(int32_t sessionId, const IKitSession& session, int32_t startGroup,
                                       const std::wstring& text)
{
    const uint32_t options = (m_options & kSequencesAsLeaves)
                                 ? InstrumentTree::kWithSequences | InstrumentTree::kWithInstruments |
                                       InstrumentTree::kNoSequenceTypes
                                 : InstrumentTree::kWithSequences | InstrumentTree::kWithInstruments;
    const ICheckPermissions* permissions = m_permissions ? m_permissions(sessionId) : nullptr;
    InstrumentTree::LiveInstNameFilter filter(text);
    HTREEITEM root = InstrumentTree::FillTree(session.GetInstCollection(), m_tree, options, startGroup, permissions,
                                              &filter, !text.empty());
    if (!root)
        return;
    m_rootSessions.push_back(CRootSession{sessionId, &session});
    DataDisplayTree::SetNodeData(m_tree, root, reinterpret_cast<intptr_t>(&m_rootSessions.back()));
    // The root takes the account's name in place, so roots stay in session
    // order and the first root is the session with the lowest id.
    if (InstrumentTree::CGroupNode* group = InstrumentTree::GetGroupNode(m_tree, root))
    {
        group->SetName(session.GetAccountName());
        group->SetFlags(InstrumentTree::kGroupExpanded);
        group->SetSecondValue(-1);
        m_tree.SetItemText(root, group->GetName());
        group->ApplyItemState(m_tree, root);
    }
}

bool CInstrumentFilterTree::AddAllSessions(const IKitSessionMap& sessions, int32_t startGroup, const std::wstring& text)
{
    Clear();
    for (const auto& [sessionId, session] : sessions.GetSessions())
        if (session)
            AddSession(sessionId, *session, startGroup, text);
    return true;
}

void CInstrumentFilterTree::Populate(int32_t sessionId, const IKitSession& session, int32_t startGroup)
{
    Clear();
    AddSession(sessionId, session, startGroup, std::wstring());
    ShowTreeOrStatus();
}

void CInstrumentFilterTree::Populate(const Zentry::ServerConnection::COrdoCollection& sessions,
                                     const std::wstring& text)
{
    // The roots of the old views go before the views themselves.
    Clear();
    m_collection = &sessions;
    m_collectionSessions = std::make_unique<COrdoKitSessions>(sessions);
    const auto ownPermissions = [&sessions](int32_t sessionId) -> const ICheckPermissions* {
        const Zentry::ServerConnection::COrdoSession* session = sessions.FindSession(CSessionLocator(sessionId));
        return session ? &session->GetTradingDB().GetPermissions() : nullptr;
    };
    const bool hostLookup = static_cast<bool>(m_permissions);
    if (!hostLookup)
        m_permissions = ownPermissions;
    AddAllSessions(*m_collectionSessions, -1, text);
    if (!hostLookup)
        m_permissions = nullptr;
    ShowTreeOrStatus();
}

void CInstrumentFilterTree::Clear()
{
    m_tree.ClearSelection();
    DataDisplayTree::DeleteAllNodes(m_tree);
    m_rootSessions.clear();
}

bool CInstrumentFilterTree::GetRootSession(HTREEITEM root, int32_t& sessionId) const
{
    const auto* entry = reinterpret_cast<const CRootSession*>(DataDisplayTree::GetNodeData(m_tree, root));
    if (!entry)
        return false;
    sessionId = entry->id;
    return true;
}

void CInstrumentFilterTree::MarkBranch(HTREEITEM root, const std::vector<CInstLocator>& list, bool listHoldsChecked)
{
    CCheckInstruments(list, m_tree, root, listHoldsChecked, (m_options & kSequencesAsLeaves) != 0);
}

int CInstrumentFilterTree::ApplyCheckState()
{
    for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root))
    {
        int32_t sessionId = 0;
        auto entry = GetRootSession(root, sessionId) ? m_store.find(sessionId) : m_store.end();
        if (entry == m_store.end())
            m_tree.SetCheck(root, true);
        else
            MarkBranch(root, entry->second, m_mode == kStoreChecked);
    }
    return 1;
}

void CInstrumentFilterTree::UncheckInstruments(const std::vector<CInstLocator>& locators)
{
    for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root))
        CUncheckInstruments(locators, m_tree, root, (m_options & kSequencesAsLeaves) != 0);
    m_tree.viewport()->repaint();
}

bool CInstrumentFilterTree::OnCheckChanged(const CKXTreeCtrl::NMTVCHECKCHANGE& note)
{
    if (!note.hItem || !m_tree.GetRootItem())
        return false;
    // The list of the session whose root holds the item records the change.
    HTREEITEM root = TopItemOf(m_tree, note.hItem);
    int32_t sessionId = 0;
    if (!GetRootSession(root, sessionId))
        return false;
    std::set<CInstLocator> changed;
    CLeafVisitor collect((m_options & kSequencesAsLeaves) != 0,
                         [&](HTREEITEM, const CInstLocator& locator) { changed.insert(locator); });
    DataDisplayTree::VisitNodes(m_tree, note.hItem, collect, DataDisplayTree::VisitAll);
    std::vector<CInstLocator>& list = m_store[sessionId];
    // The branch's instruments whose mark the change turned: those not yet
    // listed when checking, those listed when unchecking.
    std::vector<CInstLocator> turned;
    for (const CInstLocator& locator : changed)
        if ((std::find(list.begin(), list.end(), locator) != list.end()) != (note.checked != 0))
            turned.push_back(locator);
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const CInstLocator& locator) { return changed.count(locator) != 0; }),
               list.end());
    if (note.checked)
        list.insert(list.end(), changed.begin(), changed.end());
    MarkBranch(root, list, true);
    if (m_checkListener && !turned.empty())
        m_checkListener(turned, note.checked != 0);
    return true;
}

bool CInstrumentFilterTree::CollectBranch(HTREEITEM root, CheckedStore& store, int visitMode)
{
    int32_t sessionId = 0;
    if (!GetRootSession(root, sessionId))
        return false;
    std::vector<CInstLocator>& list = store[sessionId];
    list.clear();
    CLeafVisitor collect((m_options & kSequencesAsLeaves) != 0,
                         [&](HTREEITEM, const CInstLocator& locator) { list.push_back(locator); });
    DataDisplayTree::VisitNodes(m_tree, root, collect, visitMode);
    m_currentSession = sessionId;
    return true;
}

bool CInstrumentFilterTree::CollectAll(CheckedStore& store, int visitMode)
{
    bool all = true;
    for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root))
        if (!CollectBranch(root, store, visitMode))
            all = false;
    return all;
}

bool CInstrumentFilterTree::GetCheckedInstruments()
{
    return CollectAll(m_store, m_mode == kStoreChecked ? DataDisplayTree::VisitChecked : DataDisplayTree::VisitUnchecked);
}

int CInstrumentFilterTree::CountUnchecked()
{
    CheckedStore unchecked;
    CollectAll(unchecked, DataDisplayTree::VisitUnchecked);
    size_t count = 0;
    for (const auto& [sessionId, list] : unchecked)
        count += list.size();
    return static_cast<int>(count);
}

std::unique_ptr<CGroupAwareTreeCheckStateMemento> CInstrumentFilterTree::CreateMemento(const IKitSessionMap& sessions)
{
    m_tree.UpdatePendingParents();
    CheckedStore ticked;
    CollectAll(ticked, DataDisplayTree::VisitChecked);
    CInstrumentTreeServices services;
    std::set<int32_t> groups;
    std::optional<int32_t> groupsSession;
    int32_t firstSession = 0;
    if (HTREEITEM root = m_tree.GetRootItem(); root && GetRootSession(root, firstSession))
    {
        groups = CCheckedGroupCollector(services, m_tree, root).GetGroups();
        groupsSession = firstSession;
    }
    return std::make_unique<CGroupAwareTreeCheckStateMemento>(sessions, std::move(ticked), std::move(groups),
                                                              groupsSession);
}

void CInstrumentFilterTree::RestoreGroupAware(const IKitSessionMap& sessions, const CheckedStore& ticked,
                                              const std::set<int32_t>& tickedGroups,
                                              std::optional<int32_t> groupsSession)
{
    RebuildAll(sessions);
    if (&ticked != &m_store)
        m_store = ticked;
    ApplyCheckState();
    // Through the tree's own propagation and notification, so a ticked
    // group's instruments are recorded, those that joined it later too.
    // Group ids name groups of one session's collection: another session's
    // groups of the same ids are not the ones ticked.
    int32_t firstSession = 0;
    if (!groupsSession || !GetRootSession(m_tree.GetRootItem(), firstSession) || firstSession != *groupsSession)
        return;
    CInstrumentTreeServices services;
    CGroupChecker(services, tickedGroups, m_tree);
}

void CInstrumentFilterTree::RebuildAll(const IKitSessionMap& sessions)
{
    if (m_collection)
        Populate(*m_collection, std::wstring());
    else
        AddAllSessions(sessions, -1, std::wstring());
}

void CInstrumentFilterTree::RestoreLegacy(const IKitSessionMap& sessions, const CheckedStore& unticked)
{
    RebuildAll(sessions);
    CollectAll(m_store, DataDisplayTree::VisitAll);
    for (auto& [sessionId, list] : m_store)
    {
        auto entry = unticked.find(sessionId);
        if (entry == unticked.end())
            continue;
        const std::set<CInstLocator> remove(entry->second.begin(), entry->second.end());
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const CInstLocator& locator) { return remove.count(locator) != 0; }),
                   list.end());
    }
    ApplyCheckState();
}

std::wstring CInstrumentFilterTree::GetNodePath(HTREEITEM item) const
{
    std::wstring path;
    for (HTREEITEM step : PathItems(m_tree, item))
        path = ExtendPath(m_tree, path, step);
    return path;
}

void CInstrumentFilterTree::ApplyExpandedPaths(HTREEITEM item, const ExpandedPaths& paths)
{
    for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child))
        ApplyExpandedPaths(child, paths);
    auto found = paths.find(GetNodePath(item));
    if (found != paths.end() && m_tree.GetParentItem(item))
        m_tree.Expand(item, found->second ? gui::TVE_EXPAND : gui::TVE_COLLAPSE);
}

void CInstrumentFilterTree::ShowTreeOrStatus()
{
    const bool any = m_tree.GetRootItem() != nullptr;
    m_tree.setVisible(any);
    if (m_statusText)
    {
        gui::SetWindowTextOf(m_statusText, any ? std::wstring() : std::wstring(kNothingFoundText));
        m_statusText->setVisible(!any);
    }
}

void CInstrumentFilterTree::ApplyNameFilter(const IKitSessionMap& sessions, int32_t startGroup,
                                            const std::wstring& text)
{
    m_tree.setVisible(false);
    if (m_statusText)
    {
        gui::SetWindowTextOf(m_statusText, kFilteringText);
        m_statusText->setVisible(true);
    }
    const ExpandedPaths paths = m_expanded;
    AddAllSessions(sessions, startGroup, text);
    ApplyCheckState();
    if (HTREEITEM root = m_tree.GetRootItem())
        ApplyExpandedPaths(root, paths);
    m_expanded = paths;
    ShowTreeOrStatus();
}

bool CInstrumentFilterTree::OnItemExpanding(const gui::NMTREEVIEW& note, intptr_t& result)
{
    HTREEITEM item = note.itemNew.hItem;
    result = 0;
    if (!item)
        return false;
    if (note.action == gui::TVE_EXPAND)
    {
        std::wstring path;
        for (HTREEITEM step : PathItems(m_tree, item))
        {
            path = ExtendPath(m_tree, path, step);
            m_expanded[path] = true;
        }
    }
    else if (note.action == gui::TVE_COLLAPSE)
    {
        if (!m_tree.GetParentItem(item))
            result = 1;
        else
            m_expanded[GetNodePath(item)] = false;
    }
    return true;
}

void CInstrumentFilterTree::RestoreExpansion(const ExpandedPaths& paths)
{
    if (HTREEITEM root = m_tree.GetRootItem())
        ApplyExpandedPaths(root, paths);
    m_expanded = paths;
}

namespace
{
// Expands every item that is checked or has a checked item below it;
// answers whether the branch holds a checked item.
bool ExpandCheckedBranch(CKXTreeCtrl& tree, HTREEITEM item)
{
    bool below = false;
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
        below = ExpandCheckedBranch(tree, child) || below;
    const bool checked = tree.IsChecked(item);
    if (checked || below)
        tree.Expand(item, gui::TVE_EXPAND);
    return checked || below;
}
}

void CInstrumentFilterTree::ExpandChecked()
{
    // Every session's branch, not only the first.
    for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root))
        ExpandCheckedBranch(m_tree, root);
}

void CInstrumentFilterTree::ScrollToTop()
{
    if (gui::HTREEITEM root = m_tree.GetRootItem())
        m_tree.EnsureVisible(root);
}
