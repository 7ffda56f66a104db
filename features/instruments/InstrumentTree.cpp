#include "features/instruments/InstrumentTree.h"

#include <iterator>
#include <set>
#include <unordered_set>
#include <vector>

#include <QString>

#include "platform/gui/ImageList.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/tradingdb/CheckPermissions.h"

namespace InstrumentTree
{
namespace
{
int ImageOfKind(int32_t kind)
{
    switch (kind)
    {
    case CInstTypeBase::KindAtomic: return ImageAtomic;
    case CInstTypeBase::KindSequential: return ImageSequential;
    case CInstTypeBase::KindCombination: return ImageCombination;
    default: return -1;
    }
}

void SetImages(DataDisplayTree::CItemDescription& item, int image)
{
    item.mask |= gui::TVIF_IMAGE | gui::TVIF_SELECTEDIMAGE;
    item.image = image;
    item.selectedImage = image;
}

// Hands the node to its own visitor interface when the visitor has it,
// else to the fallback (the parent kind's Accept, or the generic visit).
template <typename Node, typename Fallback>
bool AcceptAs(Node& node, CKXTreeCtrl& tree, gui::HTREEITEM item, CNode::CVisitor& visitor, Fallback fallback)
{
    if (auto* own = dynamic_cast<typename Node::CVisitor*>(&visitor))
        return own->Visit(tree, item, node);
    return fallback();
}

int CompareNoCase(const std::wstring& a, const std::wstring& b)
{
    return gui::ToQString(a).compare(gui::ToQString(b), Qt::CaseInsensitive);
}

// Groups first, then instruments; within a sort by caption ignoring case.
bool GroupsThenInstrumentsLess(const CNode& a, const CNode& b)
{
    const bool aInstrument = typeid(a) == typeid(CBasicInstNode);
    const bool bInstrument = typeid(b) == typeid(CBasicInstNode);
    if (aInstrument && dynamic_cast<const CGroupNode*>(&b))
        return false;
    if (!aInstrument && bInstrument)
        return true;
    return CompareNoCase(a.GetText(), b.GetText()) < 0;
}

gui::HTREEITEM InsertSortedAndExpand(CKXTreeCtrl& tree, gui::HTREEITEM parent, std::unique_ptr<CNode> node)
{
    gui::HTREEITEM item = DataDisplayTree::InsertSorted(tree, parent, *node, GroupsThenInstrumentsLess, true);
    if (!item)
        return nullptr;
    node.release();
    if (parent)
        tree.Expand(parent, gui::TVE_EXPAND);
    return item;
}

// Inserts an owned node last under the parent; null (and the node gone)
// when it refused.
gui::HTREEITEM InsertLast(CKXTreeCtrl& tree, gui::HTREEITEM parent, std::unique_ptr<CNode> node)
{
    gui::HTREEITEM item = node->Insert(tree, parent, gui::TVI_LAST);
    if (item)
        node.release();
    return item;
}

struct CSequenceType
{
    uint32_t periodFlag;
    uint32_t locatorFlags;
    uint32_t secondItem;
    const wchar_t* caption;
    int image;
};
// In the order they are added.
constexpr CSequenceType kSequenceTypes[] = {
    {CInstLocator::SinglePeriod, 0x105, 0, L"Single Period", ImageSinglePeriod},
    {CInstLocator::PeriodRange, 0x40D, CInstLocator::kWildcard, L"Period Range", ImagePeriodRange},
    {CInstLocator::PeriodPair, 0x20D, CInstLocator::kWildcard, L"Period Spread", ImagePeriodSpread},
};

// One FillTree or AddAllInstruments run.
class CTreeBuilder
{
public:
    using Groups = std::list<InstrumentGroups::CInstrumentGroup>;

    CTreeBuilder(const CInstCollection* collection, CKXTreeCtrl& tree, uint32_t options, int32_t startGroupId,
                 const ICheckPermissions* permissions, const InstFilter* filter, bool expandAllAndPrune)
        : m_collection(collection),
          m_tree(tree),
          m_options(options),
          m_startGroupId(startGroupId),
          m_permissions(permissions),
          m_filter(filter ? filter : &m_acceptAll),
          m_expandAllAndPrune(expandAllAndPrune)
    {
    }

    gui::HTREEITEM Fill(gui::HTREEITEM parent)
    {
        if (!m_collection)
            return nullptr;
        const Groups& groups = m_collection->GetInstrumentGroups().GetGroups();
        if (groups.empty())
            return nullptr;
        m_position = groups.begin();
        m_end = groups.end();
        const uint32_t extra = m_expandAllAndPrune ? kGroupExpanded : 0;
        m_root = InsertLast(m_tree, parent, std::make_unique<CGroupNode>(groups.front(), extra));
        if (!m_root)
            return nullptr;
        if (m_startGroupId != -1)
        {
            while (m_position != m_end && m_position->GetGroupId() != m_startGroupId)
                ++m_position;
            if (m_position == m_end)
                return m_root;
        }
        if (!BuildGroup(m_root, false, extra))
        {
            if (m_root)
                DataDisplayTree::DeleteNode(m_tree, m_root, true);
            return nullptr;
        }
        if (CNode* node = DataDisplayTree::GetNode(m_tree, m_root))
            node->ApplyItemState(m_tree, m_root);
        return m_root;
    }

    void AddInstrument(gui::HTREEITEM parent, uint32_t instrumentId)
    {
        const CInstTypeBase* instrument = m_collection->FindInstrument(instrumentId);
        if (!instrument || !m_filter->AcceptInstrument(*instrument))
            return;
        const auto* sequential = dynamic_cast<const CInstTypeSequential*>(instrument);
        if ((m_options & kWithSequences) && sequential)
        {
            gui::HTREEITEM item =
                InsertLast(m_tree, parent, std::make_unique<CSequenceInstNode>(m_collection, instrumentId));
            if (!item)
                return;
            for (size_t i = 0; i < sequential->GetSequenceAdaptorCount(); ++i)
                AddSequence(item, instrumentId, *sequential->GetSequenceAdaptor(i));
            if (!m_tree.GetChildItem(item))
                DataDisplayTree::DeleteNode(m_tree, item, true);
            return;
        }
        if (m_permissions && !m_permissions->HasInstrumentPermission(CInstLocator(instrumentId, 0, 0, 0, 0), 1))
            return;
        InsertLast(m_tree, parent, std::make_unique<CBasicInstNode>(m_collection, instrumentId));
    }

private:
    bool InStartGroup(const InstrumentGroups::CInstrumentGroup& group) const
    {
        return group.GetGroupId() == m_startGroupId;
    }

    // A group being built: its record, its item and whether its parent was
    // inside the start group.
    struct COpenGroup
    {
        const InstrumentGroups::CInstrumentGroup* group;
        gui::HTREEITEM item;
        bool inside;
    };

    // Builds the group at the position under the current item and consumes
    // its whole branch of the list: each group's subgroups first (they
    // follow it in the list), then its instruments. The open groups wait on
    // a stack of their own, so the list's depth costs no call stack. The
    // group's item, or null when it went.
    gui::HTREEITEM BuildGroup(gui::HTREEITEM current, bool inside, uint32_t extra)
    {
        std::vector<COpenGroup> open;
        if (!OpenGroup(open, current, inside, extra))
            return nullptr;
        for (;;)
        {
            const COpenGroup& last = open.back();
            if (m_position != m_end && m_position->GetParentGroupId() == last.group->GetGroupId())
            {
                const bool childInside = last.inside || InStartGroup(*last.group);
                if (open.size() < kMostGroupLevels)
                    OpenGroup(open, last.item, childInside, extra);
                else
                    SkipBranch();
                continue;
            }
            const COpenGroup finished = open.back();
            open.pop_back();
            gui::HTREEITEM item = CloseGroup(finished);
            if (open.empty())
                return item;
        }
    }

    // Makes the item of the group at the position and steps past it; false
    // (and its branch skipped) when it could not be inserted.
    bool OpenGroup(std::vector<COpenGroup>& open, gui::HTREEITEM current, bool inside, uint32_t extra)
    {
        const InstrumentGroups::CInstrumentGroup& group = *m_position;
        gui::HTREEITEM item = m_root;
        if (group.GetParentGroupId() != -1)
            item = InsertLast(m_tree, current, std::make_unique<CGroupNode>(group, extra));
        if (!item)
        {
            SkipBranch();
            return false;
        }
        ++m_position;
        open.push_back({&group, item, inside});
        return true;
    }

    // Adds the group's instruments once its subgroups are built and prunes
    // it; its item, or null when it went.
    gui::HTREEITEM CloseGroup(const COpenGroup& open)
    {
        const InstrumentGroups::CInstrumentGroup& group = *open.group;
        gui::HTREEITEM item = open.item;
        if ((m_options & kWithInstruments) && (open.inside || m_startGroupId == -1 || InStartGroup(group) ||
                                              group.GetParentGroupId() == m_startGroupId))
        {
            std::unordered_set<int32_t> added;
            for (int32_t instrumentId : group.GetMembers())
                if (added.insert(instrumentId).second)
                    AddInstrument(item, static_cast<uint32_t>(instrumentId));
        }
        if (!(m_options & kKeepEmptyGroups) && !m_tree.GetChildItem(item) &&
            (m_expandAllAndPrune || group.GetMembers().empty()))
        {
            DataDisplayTree::DeleteNode(m_tree, item, true);
            if (item == m_root)
                m_root = nullptr;
            return nullptr;
        }
        return item;
    }

    // Steps over the group at the position and all below it.
    void SkipBranch()
    {
        const int32_t groupId = m_position->GetGroupId();
        ++m_position;
        SkipDescendants(groupId);
    }

    // Steps over the descendants of a group that could not be shown.
    void SkipDescendants(int32_t groupId)
    {
        std::set<int32_t> branch{groupId};
        while (m_position != m_end && branch.count(m_position->GetParentGroupId()))
        {
            branch.insert(m_position->GetGroupId());
            ++m_position;
        }
    }

    void AddSequence(gui::HTREEITEM parent, uint32_t instrumentId, const CSequenceAdaptor& adaptor)
    {
        const auto sequenceId = static_cast<uint32_t>(adaptor.GetSequenceId());
        if (!m_collection->FindSequence(sequenceId))
            return;
        const uint32_t periodFlags = adaptor.GetAllowedForms() & CInstLocator::PeriodMask;
        gui::HTREEITEM item = InsertLast(
            m_tree, parent,
            std::make_unique<CSequenceAdaptorNode>(m_collection, instrumentId, sequenceId, periodFlags));
        if (!item || (m_options & kNoSequenceTypes))
            return;
        bool added = false;
        for (const CSequenceType& type : kSequenceTypes)
        {
            if (!(periodFlags & type.periodFlag))
                continue;
            CInstLocator pattern(instrumentId, type.locatorFlags, sequenceId, CInstLocator::kWildcard,
                                 type.secondItem);
            if (!m_filter->AcceptLocator(pattern))
                continue;
            if (m_permissions && !m_permissions->HasInstrumentPermission(pattern, 1))
                continue;
            if (InsertLast(m_tree, item,
                           std::make_unique<CSequenceTypeNode>(pattern, type.caption, m_collection, type.image)))
                added = true;
        }
        if (!added)
            DataDisplayTree::DeleteNode(m_tree, item, true);
    }

    const CInstCollection* m_collection;
    CKXTreeCtrl& m_tree;
    uint32_t m_options;
    int32_t m_startGroupId;
    const ICheckPermissions* m_permissions;
    InstFilter m_acceptAll;
    const InstFilter* m_filter;
    bool m_expandAllAndPrune;
    Groups::const_iterator m_position;
    Groups::const_iterator m_end;
    gui::HTREEITEM m_root = nullptr;
};
}

// Nodes.

CGroupNode::CGroupNode(int32_t groupId, std::wstring name, uint32_t flags, int32_t secondValue, const GUID& guid)
    : m_groupId(groupId), m_name(std::move(name)), m_flags(flags), m_secondValue(secondValue), m_guid(guid)
{
}

CGroupNode::CGroupNode(const InstrumentGroups::CInstrumentGroup& group, uint32_t extraFlags)
    : CGroupNode(group.GetGroupId(), group.GetName(), group.GetGroupFlags() | extraFlags, group.GetGroupValue(),
                 group.GetGuid())
{
}

void CGroupNode::ApplyOwnItemState(CKXTreeCtrl& tree, gui::HTREEITEM item)
{
    tree.SetItemBold(item, true);
    if (m_flags & kGroupExpanded)
        tree.Expand(item, gui::TVE_EXPAND);
}

bool CGroupNode::PrepareItem(DataDisplayTree::CItemDescription& item)
{
    SetImages(item, ImageGroup);
    return true;
}

bool CGroupNode::Accept(CKXTreeCtrl& tree, gui::HTREEITEM item, CNode::CVisitor& visitor)
{
    return AcceptAs(*this, tree, item, visitor, [&] { return visitor.Visit(tree, item, static_cast<CNode&>(*this)); });
}

bool CInstrumentNode::CVisitor::Visit(CKXTreeCtrl&, gui::HTREEITEM, CInstrumentNode&) { return true; }

bool CInstrumentNode::Accept(CKXTreeCtrl& tree, gui::HTREEITEM item, CNode::CVisitor& visitor)
{
    return AcceptAs(*this, tree, item, visitor, [&] { return visitor.Visit(tree, item, static_cast<CNode&>(*this)); });
}

CBasicInstNode::CBasicInstNode(const CInstCollection* collection, uint32_t instrumentId)
    : m_collection(collection), m_instrumentId(instrumentId), m_kind(-1)
{
    if (const CInstTypeBase* instrument = collection ? collection->FindInstrument(instrumentId) : nullptr)
        m_kind = instrument->GetKind();
}

std::wstring CBasicInstNode::GetText() const
{
    const CInstTypeBase* instrument = m_collection ? m_collection->FindInstrument(m_instrumentId) : nullptr;
    return instrument ? instrument->GetName() : std::wstring(kUnknownText);
}

bool CBasicInstNode::PrepareItem(DataDisplayTree::CItemDescription& item)
{
    const int image = ImageOfKind(m_kind);
    if (image < 0)
        return false;
    SetImages(item, image);
    return true;
}

bool CBasicInstNode::Accept(CKXTreeCtrl& tree, gui::HTREEITEM item, CNode::CVisitor& visitor)
{
    return AcceptAs(*this, tree, item, visitor, [&] { return CInstrumentNode::Accept(tree, item, visitor); });
}

void CBasicInstNode::GetLocator(CInstLocator& out) const { out = CInstLocator(m_instrumentId, 0, 0, 0, 0); }

bool CSequenceInstNode::Accept(CKXTreeCtrl& tree, gui::HTREEITEM item, CNode::CVisitor& visitor)
{
    return AcceptAs(*this, tree, item, visitor, [&] { return CBasicInstNode::Accept(tree, item, visitor); });
}

CSequenceAdaptorNode::CSequenceAdaptorNode(const CInstCollection* collection, uint32_t instrumentId,
                                           uint32_t sequenceId, uint32_t periodFlags)
    : m_collection(collection), m_instrumentId(instrumentId), m_sequenceId(sequenceId), m_periodFlags(periodFlags)
{
}

std::wstring CSequenceAdaptorNode::GetText() const
{
    return m_collection ? m_collection->GetSequenceName(m_sequenceId) : std::wstring();
}

bool CSequenceAdaptorNode::PrepareItem(DataDisplayTree::CItemDescription& item)
{
    SetImages(item, ImageSequence);
    return true;
}

bool CSequenceAdaptorNode::Accept(CKXTreeCtrl& tree, gui::HTREEITEM item, CNode::CVisitor& visitor)
{
    return AcceptAs(*this, tree, item, visitor, [&] { return visitor.Visit(tree, item, static_cast<CNode&>(*this)); });
}

CSequenceTypeNode::CSequenceTypeNode(const CInstLocator& pattern, std::wstring caption,
                                     const CInstCollection* collection, int image)
    : m_pattern(pattern), m_caption(std::move(caption)), m_collection(collection), m_image(image)
{
}

bool CSequenceTypeNode::PrepareItem(DataDisplayTree::CItemDescription& item)
{
    SetImages(item, m_image);
    return true;
}

bool CSequenceTypeNode::Accept(CKXTreeCtrl& tree, gui::HTREEITEM item, CNode::CVisitor& visitor)
{
    return AcceptAs(*this, tree, item, visitor, [&] { return CInstrumentNode::Accept(tree, item, visitor); });
}

// Filters.

bool InstFilter::AcceptInstrument(const CInstTypeBase&) const { return true; }
bool InstFilter::AcceptLocator(const CInstLocator&) const { return true; }

LiveInstNameFilter::LiveInstNameFilter(const std::wstring& text)
    : m_text(gui::FromQString(gui::ToQString(text).toUpper()))
{
}

bool LiveInstNameFilter::AcceptInstrument(const CInstTypeBase& instrument) const
{
    if (!instrument.HasFlag(CInstTypeBase::FlagLiveInstrument))
        return false;
    if (m_text.empty())
        return true;
    return gui::FromQString(gui::ToQString(instrument.GetName()).toUpper()).find(m_text) != std::wstring::npos;
}

InstListFilter::InstListFilter(const std::vector<CInstLocator>& locators)
{
    for (const CInstLocator& locator : locators)
        m_locators.emplace(locator.GetInstrumentId(), locator);
}

bool InstListFilter::AcceptInstrument(const CInstTypeBase& instrument) const
{
    return instrument.HasFlag(CInstTypeBase::FlagLiveInstrument) && m_locators.count(instrument.GetInstrumentId());
}

bool InstListFilter::AcceptLocator(const CInstLocator& pattern) const
{
    if (!pattern.HasPeriodSpecifier())
        return false;
    auto [first, last] = m_locators.equal_range(pattern.GetInstrumentId());
    for (auto it = first; it != last; ++it)
        if (it->second == pattern)
            return true;
    return false;
}

// Building and editing.

bool CreateImageList(gui::CImageList& images)
{
    if (!images.Create(24, 16, gui::ILC_COLOR24 | gui::ILC_MASK, 8, 8))
        return false;
    static constexpr uint32_t kBitmaps[][2] = {{6006, 6005}, {6012, 6013}, {6014, 6015}, {6016, 6017}, {6024, 6025},
                                               {6018, 6019}, {6020, 6021}, {6022, 6023}, {6026, 6027}};
    for (const auto& [picture, mask] : kBitmaps)
    {
        gui::CBitmap bitmap;
        gui::CBitmap maskBitmap;
        bitmap.Attach(gui::LoadBitmapResource(picture).toImage());
        maskBitmap.Attach(gui::LoadBitmapResource(mask).toImage());
        if (bitmap.IsNull() || maskBitmap.IsNull() || images.Add(bitmap, maskBitmap) < 0)
            return false;
    }
    return true;
}

gui::HTREEITEM FillTree(const CInstCollection* collection, CKXTreeCtrl& tree, uint32_t options,
                        int32_t startGroupId, const ICheckPermissions* permissions, const InstFilter* filter,
                        bool expandAllAndPrune, gui::HTREEITEM parent)
{
    CTreeBuilder builder(collection, tree, options, startGroupId, permissions, filter, expandAllAndPrune);
    return builder.Fill(parent);
}

gui::HTREEITEM AddGroupNode(CKXTreeCtrl& tree, gui::HTREEITEM parent, const std::wstring& name, uint32_t flags,
                            int32_t secondValue, const GUID& guid)
{
    return InsertSortedAndExpand(tree, parent, std::make_unique<CGroupNode>(-1, name, flags, secondValue, guid));
}

gui::HTREEITEM AddInstrumentNode(CKXTreeCtrl& tree, gui::HTREEITEM parent, const CInstCollection* collection,
                                 uint32_t instrumentId)
{
    return InsertSortedAndExpand(tree, parent, std::make_unique<CBasicInstNode>(collection, instrumentId));
}

CGroupNode* GetGroupNode(const CKXTreeCtrl& tree, gui::HTREEITEM item)
{
    return dynamic_cast<CGroupNode*>(DataDisplayTree::GetNode(tree, item));
}

bool GetGroupNodeInfo(const CKXTreeCtrl& tree, gui::HTREEITEM item, std::wstring& name, uint32_t& flags,
                      int32_t& secondValue, GUID& guid)
{
    const CGroupNode* node = GetGroupNode(tree, item);
    if (!node)
        return false;
    name = node->GetName();
    flags = node->GetFlags();
    secondValue = node->GetSecondValue();
    guid = node->GetGuid();
    return true;
}

gui::HTREEITEM UpdateGroupNode(CKXTreeCtrl& tree, gui::HTREEITEM item, const std::wstring& name, uint32_t flags,
                               int32_t secondValue, const GUID& guid)
{
    CGroupNode* old = GetGroupNode(tree, item);
    if (!old)
        return nullptr;
    if (old->GetName() == name)
    {
        old->SetFlags(flags);
        old->SetSecondValue(secondValue);
        return item;
    }
    tree.setUpdatesEnabled(false);
    auto node = std::make_unique<CGroupNode>(old->GetGroupId(), name, flags, secondValue, guid);
    gui::HTREEITEM parent = tree.GetParentItem(item);
    gui::HTREEITEM added = DataDisplayTree::InsertSorted(tree, parent, *node, GroupsThenInstrumentsLess, true);
    if (!added)
    {
        tree.setUpdatesEnabled(true);
        return nullptr;
    }
    CGroupNode* moved = node.release();
    for (gui::HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
        DataDisplayTree::CopyBranch(tree, child, added);
    moved->SetUserValue(old->GetUserValue());
    const bool expanded = (tree.GetItemState(item, gui::TVIS_EXPANDED) & gui::TVIS_EXPANDED) != 0;
    // The children's nodes now belong to the copies; removing the old items
    // deletes no node.
    delete old;
    tree.SetItemData(item, 0);
    tree.DeleteItem(item);
    if (expanded)
        tree.Expand(added, gui::TVE_EXPAND);
    tree.setUpdatesEnabled(true);
    return added;
}

void AddAllInstruments(const CInstCollection* collection, CKXTreeCtrl& tree, gui::HTREEITEM parent,
                       bool withSequences, const InstFilter* filter)
{
    if (!collection)
        return;
    CTreeBuilder builder(collection, tree, withSequences ? kWithSequences : 0, -1, nullptr, filter, false);
    gui::HTREEITEM last = parent ? tree.GetChildItem(parent) : tree.GetRootItem();
    while (last && tree.GetNextSiblingItem(last))
        last = tree.GetNextSiblingItem(last);
    collection->VisitInstruments([&](const CInstTypeBase& instrument) {
        builder.AddInstrument(parent, instrument.GetInstrumentId());
        return true;
    });
    gui::HTREEITEM item = last ? tree.GetNextSiblingItem(last) : (parent ? tree.GetChildItem(parent) : tree.GetRootItem());
    for (; item; item = tree.GetNextSiblingItem(item))
        if (CNode* node = DataDisplayTree::GetNode(tree, item))
            node->ApplyItemState(tree, item);
}

// Conversion into a group list.

CPersist::CPersist(CKXTreeCtrl& tree, gui::HTREEITEM item, GroupList& groups) : m_groups(groups)
{
    m_groups.clear();
    // The item, and below each group item converted its children, each as
    // the item alone; the walk keeps the open group records, innermost
    // last, in place of a recursion as deep as the tree.
    std::vector<std::pair<gui::HTREEITEM, InstrumentGroups::CInstrumentGroup*>> open;
    DataDisplayTree::WalkBranch(tree, item, [&](gui::HTREEITEM at) {
        const gui::HTREEITEM parent = at == item ? nullptr : tree.GetParentItem(at);
        while (!open.empty() && open.back().first != parent)
            open.pop_back();
        m_enclosing = open.empty() ? nullptr : open.back().second;
        m_opened = false;
        if (!DataDisplayTree::VisitNodes(tree, at, *this, DataDisplayTree::VisitItemOnly))
            return DataDisplayTree::EWalkStep::Stop;
        if (!m_opened)
            return DataDisplayTree::EWalkStep::Over;
        open.emplace_back(at, &m_groups.back());
        return DataDisplayTree::EWalkStep::Into;
    });
    m_enclosing = nullptr;
}

bool CPersist::Visit(CKXTreeCtrl&, gui::HTREEITEM, CGroupNode& node)
{
    const auto id = static_cast<int32_t>(m_groups.size());
    const int32_t parentId = m_enclosing ? m_enclosing->GetGroupId() : -1;
    m_groups.emplace_back(id, node.GetName(), parentId, node.GetFlags(), node.GetSecondValue(), node.GetGuid());
    m_opened = true;
    return true;
}

bool CPersist::Visit(CKXTreeCtrl&, gui::HTREEITEM, CBasicInstNode& node)
{
    if (!m_enclosing)
        throw XInstrumentNode();
    m_enclosing->GetMembers().push_back(static_cast<int32_t>(node.GetInstrumentId()));
    return true;
}

CDisableCheckNotifications::CDisableCheckNotifications(CKXTreeCtrl& tree)
    : m_tree(tree), m_flags(tree.GetStyleFlags())
{
    m_tree.SetStyleFlags(m_flags & ~(CKXTreeCtrl::kNotifyChecks | CKXTreeCtrl::kNotifyPropagated));
}

CDisableCheckNotifications::~CDisableCheckNotifications() { m_tree.SetStyleFlags(m_flags); }
}
