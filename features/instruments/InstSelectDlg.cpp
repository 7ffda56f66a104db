#include "features/instruments/InstSelectDlg.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

#include "features/instruments/InstrumentTree.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestEditData.h"
#include "grid/interests/SingleMessage.h"
#include "settings/PersistableDetails.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/ServerSessionAccount.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

using Zentry::ServerConnection::COrdoCollection;
using Zentry::ServerConnection::COrdoSession;

namespace
{
// The locator an item stands for: an instrument's own, or a sequence's
// (its instrument with both sequence fields set); false for other items.
class CLocatorOfItem : public InstrumentTree::CInstrumentNode::CVisitor,
                       public InstrumentTree::CSequenceAdaptorNode::CVisitor
{
public:
    using InstrumentTree::CInstrumentNode::CVisitor::Visit;
    bool Visit(CKXTreeCtrl&, gui::HTREEITEM, InstrumentTree::CInstrumentNode& node) override
    {
        node.GetLocator(locator);
        found = true;
        return false;
    }
    bool Visit(CKXTreeCtrl&, gui::HTREEITEM, InstrumentTree::CSequenceAdaptorNode& node) override
    {
        locator = CInstLocator(node.GetInstrumentId(), 1, node.GetSequenceId(), 0, 0);
        found = true;
        return false;
    }
    CInstLocator locator;
    bool found = false;
};

// The first instrument item showing the wanted instrument, flags and
// sequence (whatever its periods).
class CFindInstrument : public InstrumentTree::CInstrumentNode::CVisitor
{
public:
    explicit CFindInstrument(const CInstLocator& wanted) : m_wanted(wanted) {}
    using InstrumentTree::CInstrumentNode::CVisitor::Visit;
    bool Visit(CKXTreeCtrl&, gui::HTREEITEM item, InstrumentTree::CInstrumentNode& node) override
    {
        CInstLocator locator;
        node.GetLocator(locator);
        if (locator.GetInstrumentId() != m_wanted.GetInstrumentId() || locator.GetFlags() != m_wanted.GetFlags() ||
            locator.GetFirstSequenceId() != m_wanted.GetFirstSequenceId())
            return true;
        found = item;
        return false;
    }
    gui::HTREEITEM found = nullptr;

private:
    CInstLocator m_wanted;
};

class CFindGroup : public DataDisplayTree::CNode::CVisitor
{
public:
    explicit CFindGroup(int32_t groupId) : m_groupId(groupId) {}
    bool Visit(CKXTreeCtrl&, gui::HTREEITEM item, DataDisplayTree::CNode& node) override
    {
        if (!node.IsGroupNode() || node.GetGroupId() != m_groupId)
            return true;
        found = item;
        return false;
    }
    gui::HTREEITEM found = nullptr;

private:
    int32_t m_groupId;
};

// The first group below the account's root (whose own node stands for the
// account, group -1), in the order the tree lists them.
class CFindFirstGroup : public DataDisplayTree::CNode::CVisitor
{
public:
    bool Visit(CKXTreeCtrl&, gui::HTREEITEM, DataDisplayTree::CNode& node) override
    {
        if (!node.IsGroupNode() || node.GetGroupId() == -1)
            return true;
        groupId = node.GetGroupId();
        return false;
    }
    int32_t groupId = -1;
};

void ShowItem(CKXTreeCtrl& tree, gui::HTREEITEM item)
{
    tree.SelectItem(item);
    tree.Expand(item, gui::TVE_EXPAND);
    tree.EnsureVisible(item);
}
}

bool CInstSelectDlg::CTree::OnReflectNotify(gui::NMHDR& header, intptr_t& result)
{
    if (header.code == gui::TVN_ITEMEXPANDINGW && (m_dialog.m_dialogOptions & kFirstRootFixed))
    {
        const auto& note = reinterpret_cast<const gui::NMTREEVIEW&>(header);
        if (note.action == gui::TVE_COLLAPSE && note.itemNew.hItem && note.itemNew.hItem == GetRootItem())
        {
            result = 1;
            return true;
        }
    }
    return CKXTreeCtrl::OnReflectNotify(header, result);
}

namespace
{
COrdoCollection* ProcessWideSessions()
{
    const CInterestContext* context = CInterestContext::GetProcessWide();
    return context ? context->Sessions : nullptr;
}
}

CInstSelectDlg::CInstSelectDlg(uint32_t templateId, uint32_t dialogOptions)
    : CInstSelectDlg(ProcessWideSessions(), nullptr, false, -1, templateId, dialogOptions)
{
}

CInstSelectDlg::CInstSelectDlg(COrdoCollection* sessions, bool groupsOnly, int32_t startGroupId, uint32_t templateId,
                               uint32_t dialogOptions)
    : CInstSelectDlg(sessions, nullptr, groupsOnly, startGroupId, templateId, dialogOptions)
{
}

CInstSelectDlg::CInstSelectDlg(COrdoCollection* sessions, const InstrumentList* instrumentList, bool groupsOnly,
                               int32_t startGroupId, uint32_t templateId, uint32_t dialogOptions)
    : CAbstractInstSelectionDlg(templateId), m_sessions(sessions), m_instrumentList(instrumentList), m_tree(*this),
      m_startGroup(startGroupId), m_groupsOnly(groupsOnly), m_dialogOptions(dialogOptions)
{
    QObject::connect(&m_tree, &gui::CTreeCtrl::Notify, this, [this](const gui::NMHDR* header) {
        if (!header)
            return;
        if (header->code == gui::TVN_SELCHANGEDW)
            OnSelectionChanged();
        else if (header->code == gui::NM_DBLCLK)
            NotifyListener(true);
    });
}

CInstSelectDlg::~CInstSelectDlg()
{
    // The host hears nothing of a pane that goes: emptying the tree moves
    // its caret, and the host may be half gone already.
    m_paneListener = nullptr;
    SetListener(static_cast<CAbstractInstSelectionDlg::IListener*>(nullptr));
    QObject::disconnect(&m_tree, &gui::CTreeCtrl::Notify, this, nullptr);
    // The nodes belong to the items; they go with the tree's content.
    m_tree.setUpdatesEnabled(false);
    DataDisplayTree::DeleteAllNodes(m_tree);
}

bool CInstSelectDlg::CreateNested(QWidget* parent, QWidget* placeholder)
{
    return CAbstractInstSelectionDlg::CreateNested(parent, placeholder);
}

bool CInstSelectDlg::OnInitDialog()
{
    SubclassDlgItem(kTreeId, m_tree);
    CAbstractInstSelectionDlg::OnInitDialog();
    if (InstrumentTree::CreateImageList(m_images))
        m_tree.SetImageList(&m_images, gui::TVSIL_NORMAL);
    FillAllSessions();
    LayoutControls(width(), height());
    return true;
}

uint32_t CInstSelectDlg::FillOptions() const
{
    return m_groupsOnly ? InstrumentTree::kWithSequences
                        : InstrumentTree::kWithSequences | InstrumentTree::kWithInstruments;
}

COrdoSession* CInstSelectDlg::FindSession(int32_t sessionId) const
{
    if (!m_sessions || sessionId <= 0)
        return nullptr;
    const auto& sessions = m_sessions->GetSessions();
    const auto found = sessions.find(sessionId);
    return found == sessions.end() ? nullptr : found->second;
}

bool CInstSelectDlg::AddSession(COrdoSession& session, int32_t startGroupId, uint32_t options)
{
    const int32_t sessionId = session.GetConnectorId().Get();
    if (FindRoot(sessionId))
        return true;
    std::unique_ptr<InstrumentTree::InstFilter> filter;
    if (m_instrumentList)
        filter = std::make_unique<InstrumentTree::InstListFilter>(*m_instrumentList);
    else
        filter = std::make_unique<InstrumentTree::LiveInstNameFilter>();
    gui::HTREEITEM root = InstrumentTree::FillTree(&session.GetTradingDB().GetInstCollection(), m_tree, options,
                                                   startGroupId, &session.GetTradingDB().GetPermissions(),
                                                   filter.get(), false);
    if (!root)
        return false;
    m_tree.Expand(root, gui::TVE_EXPAND);
    m_tree.SetItemText(root, session.GetAccount().GetName());
    m_roots[root] = sessionId;
    return true;
}

void CInstSelectDlg::FillAllSessions()
{
    if (m_sessions && m_shownSession <= 0)
    {
        for (const auto& [sessionId, session] : m_sessions->GetSessions())
            if (session)
                AddSession(*session, -1, FillOptions());
    }
    else if (COrdoSession* session = FindSession(m_shownSession))
        AddSession(*session, m_startGroup, FillOptions());
    if (m_pendingSession <= 0)
        return;
    const int32_t session = m_pendingSession;
    m_pendingSession = 0;
    if (m_pendingGroup == -1)
    {
        SelectGroup(session, m_startGroup);
        SelectInstrument(session, m_pendingLocator);
    }
    else
        SelectGroup(session, m_pendingGroup);
}

gui::HTREEITEM CInstSelectDlg::FindRoot(int32_t sessionId) const
{
    for (const auto& [root, session] : m_roots)
        if (session == sessionId)
            return root;
    return nullptr;
}

int32_t CInstSelectDlg::GroupAtOrAbove(gui::HTREEITEM item) const
{
    for (; item; item = m_tree.GetParentItem(item))
        if (const DataDisplayTree::CNode* node = DataDisplayTree::GetNode(m_tree, item); node && node->IsGroupNode())
            return node->GetGroupId();
    return -1;
}

void CInstSelectDlg::OnSelectionChanged()
{
    const gui::HTREEITEM caret = m_tree.GetSelectedItem();
    gui::HTREEITEM root = caret;
    while (root && m_tree.GetParentItem(root))
        root = m_tree.GetParentItem(root);
    if (const auto found = m_roots.find(root); found != m_roots.end())
        m_selectedSession = found->second;
    m_selectedGroup = GroupAtOrAbove(caret);
    CLocatorOfItem locator;
    if (caret)
        DataDisplayTree::VisitNodes(m_tree, caret, locator, DataDisplayTree::VisitItemOnly);
    m_selectedLocator = locator.found ? locator.locator : CInstLocator();
    m_startValue = 0;
    m_endValue = 0;
    UpdatePeriods();
    NotifyListener();
}

void CInstSelectDlg::NotifyListener(bool activated)
{
    CAbstractInstSelectionDlg::NotifyListener(activated);
    if (m_paneListener)
        m_paneListener->OnSelectionChanged(IsSelectionValid());
}

bool CInstSelectDlg::IsLeafSelected() const
{
    const gui::HTREEITEM caret = m_tree.GetSelectedItem();
    return caret && !m_tree.GetChildItem(caret);
}

bool CInstSelectDlg::IsSelectionValid() const
{
    // The groups tree offers groups: any group of a session will do.
    if (m_groupsOnly)
        return m_selectedSession > 0 && GetSelectedGroup() != nullptr;
    return IsLeafSelected() && m_selectedLocator.IsValid();
}

bool CInstSelectDlg::SelectInstrument(int32_t sessionId, const CInstLocator& locator)
{
    if (!IsWindowCreated())
    {
        m_pendingSession = sessionId;
        m_pendingLocator = locator;
        m_pendingGroup = -1;
        return sessionId > 0 && locator.IsValid();
    }
    const gui::HTREEITEM root = FindRoot(sessionId);
    if (!root)
        return false;
    CFindInstrument find(locator);
    DataDisplayTree::VisitNodes(m_tree, root, find, DataDisplayTree::VisitAll);
    if (!find.found)
        return false;
    ShowItem(m_tree, find.found);
    m_selectedSession = sessionId;
    m_selectedLocator = locator;
    m_startValue = 0;
    m_endValue = 0;
    m_selectedGroup = GroupAtOrAbove(m_tree.GetSelectedItem());
    UpdatePeriods();
    return true;
}

void CInstSelectDlg::SelectInstrument(int32_t accountId, int32_t groupId)
{
    SelectGroup(accountId, groupId);
}

bool CInstSelectDlg::SelectGroup(int32_t sessionId, int32_t groupId)
{
    if (!IsWindowCreated())
    {
        m_pendingSession = sessionId;
        m_pendingGroup = groupId;
        return sessionId > 0;
    }
    const gui::HTREEITEM root = FindRoot(sessionId);
    if (!root)
        return false;
    CFindGroup find(groupId);
    DataDisplayTree::VisitNodes(m_tree, root, find, DataDisplayTree::VisitAll);
    if (!find.found)
        return false;
    ShowItem(m_tree, find.found);
    m_selectedSession = sessionId;
    m_selectedGroup = groupId;
    m_selectedLocator = CInstLocator();
    m_startValue = 0;
    m_endValue = 0;
    NotifyListener();
    return true;
}

const CInstCollection* CInstSelectDlg::GetSelectedCollection() const
{
    const COrdoSession* session = FindSession(m_selectedSession);
    return session ? &session->GetTradingDB().GetInstCollection() : nullptr;
}

const InstrumentGroups::CInstrumentGroup* CInstSelectDlg::GetSelectedGroup() const
{
    const CInstCollection* collection = GetSelectedCollection();
    if (!collection || m_selectedGroup == -1)
        return nullptr;
    for (const InstrumentGroups::CInstrumentGroup& group : collection->GetInstrumentGroups().GetGroups())
        if (group.GetGroupId() == m_selectedGroup)
            return &group;
    return nullptr;
}

std::optional<IInstSelectionPane::CGroupChoice> CInstSelectDlg::GetSelectedInstrument() const
{
    const InstrumentGroups::CInstrumentGroup* group = GetSelectedGroup();
    if (!group)
        return std::nullopt;
    return CGroupChoice{group->GetGroupId(), group->GetGuid()};
}

bool CInstSelectDlg::RemoveSession(int32_t sessionId)
{
    const gui::HTREEITEM root = FindRoot(sessionId);
    if (!root)
        return false;
    m_roots.erase(root);
    DataDisplayTree::DeleteNode(m_tree, root, true);
    // Nothing stays selected of a session that left.
    if (m_selectedSession == sessionId)
    {
        m_selectedSession = 0;
        m_selectedGroup = -1;
        m_selectedLocator = CInstLocator();
    }
    return true;
}

bool CInstSelectDlg::SelectFirstGroup(int32_t sessionId)
{
    const gui::HTREEITEM root = IsWindowCreated() ? FindRoot(sessionId) : nullptr;
    if (!root)
        return false;
    CFindFirstGroup find;
    DataDisplayTree::VisitNodes(m_tree, root, find, DataDisplayTree::VisitAll);
    return find.groupId != -1 && SelectGroup(sessionId, find.groupId);
}

void CInstSelectDlg::RefreshSession(int32_t sessionId)
{
    COrdoSession* session = FindSession(sessionId);
    // A chooser limited to one session shows no other, and shows its own
    // from the start group, as the first fill did; a chooser not open yet
    // fills every session when it opens.
    if (!session || !IsWindowCreated() || (m_shownSession > 0 && sessionId != m_shownSession))
        return;
    // The session stays: so does what is selected of it.
    const int32_t selectedSession = m_selectedSession;
    const int32_t selectedGroup = m_selectedGroup;
    const CInstLocator selectedLocator = m_selectedLocator;
    RemoveSession(sessionId);
    AddSession(*session, m_shownSession > 0 ? m_startGroup : -1, FillOptions());
    m_selectedSession = selectedSession;
    m_selectedGroup = selectedGroup;
    m_selectedLocator = selectedLocator;
}

bool CInstSelectDlg::SetSelection(int32_t sessionId, const std::vector<CInstLocator>& instruments)
{
    return instruments.size() == 1 && SelectInstrument(sessionId, instruments.front());
}

std::unique_ptr<CInterestEditData>
CInstSelectDlg::CreateEditData(int32_t typeId, bool orientation, int32_t firstRow, int32_t lastRow,
                               const CInterestFieldListSpecificsInterface& fields, bool readOnly, bool dynamic, bool,
                               bool, bool) const
{
    return std::make_unique<CInterestEditData>(typeId, orientation, firstRow, lastRow, m_selectedSession,
                                               m_selectedLocator, CInterestEditData::InstrumentList{}, fields,
                                               CSingleMessage(), readOnly, dynamic, false);
}

void CInstSelectDlg::Refill()
{
    const int32_t group = m_selectedGroup;
    const CInstLocator locator = m_selectedLocator;
    const int32_t session = m_selectedSession;
    m_tree.setUpdatesEnabled(false);
    DataDisplayTree::DeleteAllNodes(m_tree);
    m_roots.clear();
    FillAllSessions();
    if (SelectGroup(session, group))
        SelectInstrument(session, locator);
    m_tree.setUpdatesEnabled(true);
}

void CInstSelectDlg::OnOK() { ForwardKeyToFrame(Qt::Key_Return); }

void CInstSelectDlg::keyPressEvent(QKeyEvent* event)
{
    // A pane has no default button of its own: Enter is its OK.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
    {
        OnOK();
        return;
    }
    CAbstractInstSelectionDlg::keyPressEvent(event);
}

void CInstSelectDlg::OnCancel()
{
    if (!ForwardKeyToFrame(Qt::Key_Escape))
        CAbstractInstSelectionDlg::OnCancel();
}

namespace
{
// The scroll-info record's fields, little-endian, in their order.
enum EScrollField
{
    ScrollSize,
    ScrollMask,
    ScrollMin,
    ScrollMax,
    ScrollPage,
    ScrollPos,
    ScrollTrackPos,
    ScrollFieldCount
};
// Range, page, position and track position.
constexpr uint32_t kScrollInfoAll = 0x17;

void PutField(std::array<uint8_t, CInstSelectDlg::kScrollInfoSize>& info, int field, int32_t value)
{
    const auto raw = static_cast<uint32_t>(value);
    for (int byte = 0; byte < 4; ++byte)
        info[static_cast<size_t>(field * 4 + byte)] = static_cast<uint8_t>(raw >> (8 * byte));
}

int32_t GetField(const std::vector<uint8_t>& info, int field)
{
    uint32_t raw = 0;
    for (int byte = 0; byte < 4; ++byte)
        raw |= static_cast<uint32_t>(info[static_cast<size_t>(field * 4 + byte)]) << (8 * byte);
    return static_cast<int32_t>(raw);
}

// The range as a scroll-info record has it: its maximum counts the page
// in, and a bar that does not scroll has the range 0 to 0.
int32_t RecordMaximum(const QScrollBar& bar)
{
    if (bar.maximum() <= bar.minimum())
        return 0;
    return bar.maximum() + bar.pageStep() - 1;
}
}

std::array<uint8_t, CInstSelectDlg::kScrollInfoSize> CInstSelectDlg::GetScrollInfo(const QScrollBar& bar)
{
    std::array<uint8_t, kScrollInfoSize> info{};
    PutField(info, ScrollSize, static_cast<int32_t>(kScrollInfoSize));
    PutField(info, ScrollMask, static_cast<int32_t>(kScrollInfoAll));
    PutField(info, ScrollMin, bar.minimum());
    PutField(info, ScrollMax, RecordMaximum(bar));
    PutField(info, ScrollPage, bar.pageStep());
    PutField(info, ScrollPos, bar.value());
    PutField(info, ScrollTrackPos, bar.sliderPosition());
    return info;
}

bool CInstSelectDlg::ApplyScrollInfo(QScrollBar& bar, const std::vector<uint8_t>& info)
{
    if (info.size() != kScrollInfoSize)
        return false;
    // A bar that was never set has the range 0 to 100; one that does not
    // scroll 0 to 0: only a tree that really scrolls takes the record.
    const int32_t current = RecordMaximum(bar);
    if (current == 0 || current == 100)
        return false;
    const int32_t minimum = GetField(info, ScrollMin);
    const int32_t maximum = GetField(info, ScrollMax);
    const int32_t page = GetField(info, ScrollPage);
    if (page < 0 || maximum < minimum)
        return false;
    // The record's maximum counts the page in.
    const int32_t last = page > 0 ? maximum - page + 1 : maximum;
    bar.setRange(minimum, std::max(minimum, last));
    if (page > 0)
        bar.setPageStep(page);
    bar.setValue(GetField(info, ScrollPos));
    return true;
}

void CInstSelectDlg::Save(CPersistableDetails& details)
{
    const auto horizontal = GetScrollInfo(*m_tree.horizontalScrollBar());
    const auto vertical = GetScrollInfo(*m_tree.verticalScrollBar());
    details.SetBinary(L"HScrollInfo", horizontal.data(), horizontal.size());
    details.SetBinary(L"VScrollInfo", vertical.data(), vertical.size());
}

void CInstSelectDlg::Load(const CPersistableDetails& details)
{
    std::vector<uint8_t> info;
    if (details.GetBytes(L"HScrollInfo", info))
        ApplyScrollInfo(*m_tree.horizontalScrollBar(), info);
    info.clear();
    if (details.GetBytes(L"VScrollInfo", info))
        ApplyScrollInfo(*m_tree.verticalScrollBar(), info);
}

void CInstSelectDlg::LayoutControls(int width, int height)
{
    const QPoint corner = m_tree.geometry().topLeft();
    m_tree.setGeometry(corner.x(), corner.y(), width, height);
}

void CInstSelectDlg::resizeEvent(QResizeEvent* event)
{
    CAbstractInstSelectionDlg::resizeEvent(event);
    if (IsWindowCreated())
        LayoutControls(event->size().width(), event->size().height());
}

void CInstSelectDlg::focusInEvent(QFocusEvent* event)
{
    CAbstractInstSelectionDlg::focusInEvent(event);
    m_tree.setFocus();
    NotifyListener();
}
