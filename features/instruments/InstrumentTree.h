#pragma once
// The instrument tree of one trading session: instrument groups, the
// instruments in them and, for sequential instruments, their sequences and
// the kinds of period each sequence offers. Its node kinds, the filters that
// decide what it shows, the building of a whole tree from an instrument
// collection, the editing of group items and the conversion of a tree back
// into a group list. Window thread only.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "features/instruments/DataDisplayTree.h"
#include "platform/text/Guid.h"
#include "records/InstLocator.h"
#include "staticdata/instruments/InstrumentGroup.h"
#include "ui/lists/KXTreeCtrl.h"

class CInstCollection;
class CInstTypeBase;
class ICheckPermissions;
namespace gui
{
class CImageList;
}

namespace InstrumentTree
{
// Image indices of the tree's image list.
enum EImage : int
{
    ImageGroup = 0,
    ImageSpare = 1,
    ImageAtomic = 2,
    ImageCombination = 3,
    ImageSequential = 4,
    ImageSequence = 5,
    ImageSinglePeriod = 6,
    ImagePeriodRange = 7,
    ImagePeriodSpread = 8,
};

// Options of FillTree.
inline constexpr uint32_t kWithSequences = 0x1;
inline constexpr uint32_t kKeepEmptyGroups = 0x2;
inline constexpr uint32_t kWithInstruments = 0x4;
inline constexpr uint32_t kNoSequenceTypes = 0x8;

// Group flag: the group is shown expanded.
inline constexpr uint32_t kGroupExpanded = 0x80000000u;

using DataDisplayTree::CNode;

class CGroupNode : public CNode
{
public:
    class CVisitor : public virtual CNode::CVisitor
    {
    public:
        using CNode::CVisitor::Visit;
        virtual bool Visit(CKXTreeCtrl& tree, gui::HTREEITEM item, CGroupNode& node) = 0;
    };

    CGroupNode(int32_t groupId, std::wstring name, uint32_t flags, int32_t secondValue, const GUID& guid);
    explicit CGroupNode(const InstrumentGroups::CInstrumentGroup& group, uint32_t extraFlags = 0);

    std::wstring GetText() const override { return m_name; }
    // Bold, and expanded when its flags say so.
    void ApplyOwnItemState(CKXTreeCtrl& tree, gui::HTREEITEM item) override;
    bool PrepareItem(DataDisplayTree::CItemDescription& item) override;
    bool Accept(CKXTreeCtrl& tree, gui::HTREEITEM item, CNode::CVisitor& visitor) override;

    GUID GetKey() const override { return m_guid; }
    bool IsGroupNode() const override { return true; }
    int32_t GetGroupId() const override { return m_groupId; }

    const std::wstring& GetName() const noexcept { return m_name; }
    uint32_t GetFlags() const noexcept { return m_flags; }
    int32_t GetSecondValue() const noexcept { return m_secondValue; }
    const GUID& GetGuid() const noexcept { return m_guid; }
    void SetName(std::wstring name) { m_name = std::move(name); }
    void SetFlags(uint32_t flags) noexcept { m_flags = flags; }
    void SetSecondValue(int32_t value) noexcept { m_secondValue = value; }

private:
    int32_t m_groupId;
    std::wstring m_name;
    uint32_t m_flags;
    int32_t m_secondValue;
    GUID m_guid;
};

class CBasicInstNode;
class CSequenceInstNode;
class CSequenceTypeNode;

class CInstrumentNode : public CNode
{
public:
    class CVisitor : public virtual CNode::CVisitor
    {
    public:
        using CNode::CVisitor::Visit;
        virtual bool Visit(CKXTreeCtrl& tree, gui::HTREEITEM item, CInstrumentNode& node);
    };

    bool Accept(CKXTreeCtrl& tree, gui::HTREEITEM item, CNode::CVisitor& visitor) override;
    virtual void GetLocator(CInstLocator& out) const = 0;
    virtual const CInstCollection* GetInstCollection() const = 0;
};

class CBasicInstNode : public CInstrumentNode
{
public:
    class CVisitor : public CInstrumentNode::CVisitor
    {
    public:
        using CInstrumentNode::CVisitor::Visit;
        virtual bool Visit(CKXTreeCtrl& tree, gui::HTREEITEM item, CBasicInstNode& node) = 0;
    };

    static constexpr const wchar_t* kUnknownText = L"Unknown or Deleted Instrument";

    CBasicInstNode(const CInstCollection* collection, uint32_t instrumentId);

    // The name as the collection has it now.
    std::wstring GetText() const override;
    bool PrepareItem(DataDisplayTree::CItemDescription& item) override;
    bool Accept(CKXTreeCtrl& tree, gui::HTREEITEM item, CNode::CVisitor& visitor) override;
    void GetLocator(CInstLocator& out) const override;
    const CInstCollection* GetInstCollection() const override { return m_collection; }

    uint32_t GetInstrumentId() const noexcept { return m_instrumentId; }
    // 100 atomic, 300 sequential, 400 combination; -1 when unknown.
    int32_t GetKind() const noexcept { return m_kind; }

private:
    const CInstCollection* m_collection;
    uint32_t m_instrumentId;
    int32_t m_kind;
};

// A sequential instrument shown with its sequences.
class CSequenceInstNode : public CBasicInstNode
{
public:
    class CVisitor : public CBasicInstNode::CVisitor
    {
    public:
        using CBasicInstNode::CVisitor::Visit;
        virtual bool Visit(CKXTreeCtrl& tree, gui::HTREEITEM item, CSequenceInstNode& node) = 0;
    };

    using CBasicInstNode::CBasicInstNode;
    bool Accept(CKXTreeCtrl& tree, gui::HTREEITEM item, CNode::CVisitor& visitor) override;
};

// One sequence of a sequential instrument.
class CSequenceAdaptorNode : public CNode
{
public:
    class CVisitor : public virtual CNode::CVisitor
    {
    public:
        using CNode::CVisitor::Visit;
        virtual bool Visit(CKXTreeCtrl& tree, gui::HTREEITEM item, CSequenceAdaptorNode& node) = 0;
    };

    CSequenceAdaptorNode(const CInstCollection* collection, uint32_t instrumentId, uint32_t sequenceId,
                         uint32_t periodFlags);

    std::wstring GetText() const override;
    bool PrepareItem(DataDisplayTree::CItemDescription& item) override;
    bool Accept(CKXTreeCtrl& tree, gui::HTREEITEM item, CNode::CVisitor& visitor) override;

    uint32_t GetInstrumentId() const noexcept { return m_instrumentId; }
    uint32_t GetSequenceId() const noexcept { return m_sequenceId; }
    uint32_t GetPeriodFlags() const noexcept { return m_periodFlags; }

private:
    const CInstCollection* m_collection;
    uint32_t m_instrumentId;
    uint32_t m_sequenceId;
    uint32_t m_periodFlags;
};

// A kind of period that can be chosen on a sequence: a pattern locator.
class CSequenceTypeNode : public CInstrumentNode
{
public:
    class CVisitor : public CInstrumentNode::CVisitor
    {
    public:
        using CInstrumentNode::CVisitor::Visit;
        virtual bool Visit(CKXTreeCtrl& tree, gui::HTREEITEM item, CSequenceTypeNode& node) = 0;
    };

    CSequenceTypeNode(const CInstLocator& pattern, std::wstring caption, const CInstCollection* collection,
                      int image);

    std::wstring GetText() const override { return m_caption; }
    bool PrepareItem(DataDisplayTree::CItemDescription& item) override;
    bool Accept(CKXTreeCtrl& tree, gui::HTREEITEM item, CNode::CVisitor& visitor) override;
    void GetLocator(CInstLocator& out) const override { out = m_pattern; }
    const CInstCollection* GetInstCollection() const override { return m_collection; }

private:
    CInstLocator m_pattern;
    std::wstring m_caption;
    const CInstCollection* m_collection;
    int m_image;
};

// What a tree shows. The base accepts everything.
class InstFilter
{
public:
    virtual ~InstFilter() = default;
    virtual bool AcceptInstrument(const CInstTypeBase& instrument) const;
    // A sequence-type pattern.
    virtual bool AcceptLocator(const CInstLocator& pattern) const;
};

// Live instruments whose name holds the text, ignoring case (an empty text
// matches every name).
class LiveInstNameFilter : public InstFilter
{
public:
    explicit LiveInstNameFilter(const std::wstring& text = {});
    bool AcceptInstrument(const CInstTypeBase& instrument) const override;

private:
    std::wstring m_text;
};

// Live instruments of a list of locators, and the period patterns the list
// holds for them.
class InstListFilter : public InstFilter
{
public:
    explicit InstListFilter(const std::vector<CInstLocator>& locators);
    bool AcceptInstrument(const CInstTypeBase& instrument) const override;
    bool AcceptLocator(const CInstLocator& pattern) const override;

private:
    std::multimap<uint32_t, CInstLocator> m_locators;
};

// The 24 by 16 images of the tree's nodes, by EImage.
bool CreateImageList(gui::CImageList& images);

// The deepest group a tree shows, counted from the group it is built from
// (the top group or the start group as level 1): a group nested deeper is
// left out with all below it.
inline constexpr size_t kMostGroupLevels = 256;

// Builds the tree of the collection's groups (from the start group, -1 for
// all) as a new last top-level item, or under parent when one is given;
// the root item, or null when nothing was built. The filter and the
// permission checker may be null. An instrument a group lists more than
// once is shown once in it. The build takes time in proportion to the list
// and no stack for its depth.
gui::HTREEITEM FillTree(const CInstCollection* collection, CKXTreeCtrl& tree, uint32_t options,
                        int32_t startGroupId, const ICheckPermissions* permissions, const InstFilter* filter,
                        bool expandAllAndPrune, gui::HTREEITEM parent = nullptr);

// A new group node (group id -1) or basic instrument node under the parent
// in sorted place (groups first, then instruments, by caption ignoring
// case); null for a duplicate caption. The parent is expanded on success.
gui::HTREEITEM AddGroupNode(CKXTreeCtrl& tree, gui::HTREEITEM parent, const std::wstring& name, uint32_t flags,
                            int32_t secondValue, const GUID& guid);
gui::HTREEITEM AddInstrumentNode(CKXTreeCtrl& tree, gui::HTREEITEM parent, const CInstCollection* collection,
                                 uint32_t instrumentId);
// Renames a group item: a new item in sorted place takes the children and
// the user value and the old item goes. Only the flags and second value
// change when the name is the same; null when the item is no group or the
// new name is taken.
gui::HTREEITEM UpdateGroupNode(CKXTreeCtrl& tree, gui::HTREEITEM item, const std::wstring& name, uint32_t flags,
                               int32_t secondValue, const GUID& guid);
CGroupNode* GetGroupNode(const CKXTreeCtrl& tree, gui::HTREEITEM item);
bool GetGroupNodeInfo(const CKXTreeCtrl& tree, gui::HTREEITEM item, std::wstring& name, uint32_t& flags,
                      int32_t& secondValue, GUID& guid);
// Every instrument of the collection (in id order) under the parent,
// without permission test, with sequence types.
void AddAllInstruments(const CInstCollection* collection, CKXTreeCtrl& tree, gui::HTREEITEM parent,
                       bool withSequences, const InstFilter* filter);

// Converts the branch at an item into a group list (cleared first): groups
// renumbered in visiting order, each instrument in its enclosing group.
class CPersist : public CGroupNode::CVisitor, public CBasicInstNode::CVisitor
{
public:
    // An instrument item outside any group.
    class XInstrumentNode
    {
    };

    using GroupList = std::list<InstrumentGroups::CInstrumentGroup>;
    CPersist(CKXTreeCtrl& tree, gui::HTREEITEM item, GroupList& groups);

    bool Visit(CKXTreeCtrl& tree, gui::HTREEITEM item, CGroupNode& node) override;
    bool Visit(CKXTreeCtrl& tree, gui::HTREEITEM item, CBasicInstNode& node) override;
    using CBasicInstNode::CVisitor::Visit;

private:
    GroupList& m_groups;
    InstrumentGroups::CInstrumentGroup* m_enclosing = nullptr;
    // Set by the visit of a group: the walk goes on into its children.
    bool m_opened = false;
};

// While it lives the tree reports no check changes to its parent window.
class CDisableCheckNotifications
{
public:
    explicit CDisableCheckNotifications(CKXTreeCtrl& tree);
    ~CDisableCheckNotifications();
    CDisableCheckNotifications(const CDisableCheckNotifications&) = delete;
    CDisableCheckNotifications& operator=(const CDisableCheckNotifications&) = delete;

private:
    CKXTreeCtrl& m_tree;
    uint32_t m_flags;
};
}
