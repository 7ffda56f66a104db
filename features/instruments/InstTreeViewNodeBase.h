#pragma once
// The instrument tree view: a tree of instruments, sequences, kinds of
// period and ranges of periods whose ticked items name the targets of an
// operation. Unlike the instrument tree it keeps its own object tree beside
// the control: every node owns its children in ordered maps, knows the item
// it was inserted as (the item's data word holds the node) and gives the
// locator pattern it stands for, with the range offsets of a rolling range.
//
// The root owns the whole object tree; destroying it never touches the
// control, so the owner clears the control first. Window thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "features/instruments/CreatePeriodRangeDlg.h"
#include "platform/gui/TreeCtrl.h"
#include "records/InstLocator.h"

class CInstCollection;
class CInstTypeBase;
class CInstTypeSequential;
class CKXTreeCtrl;
class CRegistryEx;
class QWidget;
namespace platform
{
class ISystemClock;
}

class CInstTreeViewNodeBase
{
public:
    enum EKind : int
    {
        KindAll = 1,
        KindInstrument = 2,
        KindSequence = 3,
        KindPeriodKind = 4,
        KindRange = 5,
    };
    // The first and second offsets of a rolling range; -1 and -1 otherwise.
    using Offsets = std::pair<int32_t, int32_t>;

    CInstTreeViewNodeBase(CInstTreeViewNodeBase* parent, int kind, bool periodKinds);
    CInstTreeViewNodeBase(const CInstTreeViewNodeBase&) = delete;
    CInstTreeViewNodeBase& operator=(const CInstTreeViewNodeBase&) = delete;
    virtual ~CInstTreeViewNodeBase() = default;

    // The pattern the node stands for: its own part over its ancestors'.
    virtual void GetLocator(CInstLocator& out, Offsets* offsets) const;
    virtual void GetText(std::wstring& out) const = 0;

    CInstTreeViewNodeBase* GetParent() const noexcept { return m_parent; }
    gui::HTREEITEM GetItem() const noexcept { return m_item; }
    int GetKind() const noexcept { return m_kind; }
    bool ShowsPeriodKinds() const noexcept { return m_periodKinds; }

    // The node an item carries (null for none).
    static CInstTreeViewNodeBase* FromItem(const CKXTreeCtrl& tree, gui::HTREEITEM item);

protected:
    // Writes the node's own fields into the locator.
    virtual void AddLocatorPart(CInstLocator& locator) const = 0;
    virtual Offsets GetOffsets() const { return {-1, -1}; }
    // Inserts the node as the last child of the item, with its caption and
    // itself as the item's data.
    bool InsertItem(CKXTreeCtrl& tree, gui::HTREEITEM parentItem);

private:
    CInstTreeViewNodeBase* m_parent;
    gui::HTREEITEM m_item = nullptr;
    int m_kind;
    bool m_periodKinds;
};

class CInstTreeViewNodeSequenceRange;

// The key of a range among its owner's ranges.
struct CInstTreeViewRangeKey
{
    bool rolling = false;
    uint32_t firstItemId = 0;
    uint32_t secondItemId = 0;
    bool operator<(const CInstTreeViewRangeKey& other) const
    {
        return std::tie(rolling, firstItemId, secondItemId) <
               std::tie(other.rolling, other.firstItemId, other.secondItemId);
    }
};

// A range of periods: "Rolling 0 - 2 (Mar - May)" or "Mar - May".
class CInstTreeViewNodeSequenceRange : public CInstTreeViewNodeBase
{
public:
    CInstTreeViewNodeSequenceRange(CInstTreeViewNodeBase* parent, uint32_t firstItemId, std::wstring firstName,
                                   uint32_t secondItemId, std::wstring secondName, int32_t firstOffset,
                                   int32_t secondOffset);
    void GetText(std::wstring& out) const override;
    bool Insert(CKXTreeCtrl& tree, gui::HTREEITEM parentItem) { return InsertItem(tree, parentItem); }
    CInstTreeViewRangeKey GetKey() const { return {m_firstOffset != -1, m_firstItemId, m_secondItemId}; }

protected:
    void AddLocatorPart(CInstLocator& locator) const override;
    Offsets GetOffsets() const override { return {m_firstOffset, m_secondOffset}; }

private:
    uint32_t m_firstItemId;
    std::wstring m_firstName;
    uint32_t m_secondItemId;
    std::wstring m_secondName;
    int32_t m_firstOffset;
    int32_t m_secondOffset;
};

// What a sequence node and a period-kind node share: their ranges, the
// context menu and the creation of a range with the period range dialog.
class CInstTreeViewRangeOwner : public CInstTreeViewNodeBase
{
public:
    static constexpr int kAddRangeCommand = 47000;
    static constexpr int kRemoveRangesCommand = 47001;
    static constexpr int kUntickAllCommand = 47006;
    struct CMenuEntry
    {
        int command;
        std::wstring text;
        bool enabled;
    };

    using CInstTreeViewNodeBase::CInstTreeViewNodeBase;

    uint32_t GetSequenceId() const noexcept { return m_sequenceId; }
    const std::map<CInstTreeViewRangeKey, std::unique_ptr<CInstTreeViewNodeSequenceRange>>& GetRanges() const
    {
        return m_ranges;
    }
    CInstTreeViewNodeSequenceRange* FindRange(const CInstTreeViewRangeKey& key) const;
    // Removes every range node and its item.
    void RemoveAllRanges(CKXTreeCtrl& tree);

    // The entries of the node's context menu.
    std::vector<CMenuEntry> GetContextMenu(bool disable, bool offerUntick) const;
    // Shows the menu at the mouse position; the command chosen, or 0.
    int TrackContextMenu(QWidget* parent, bool disable, bool offerUntick) const;
    // The clock the range dialog tells the current period by (the
    // system's by default).
    void SetClock(const platform::ISystemClock* clock) { m_clock = clock; }

protected:
    // Adds the range of the pattern's items here (or finds it); false when
    // its insertion failed.
    bool AddRangeHere(CKXTreeCtrl& tree, const CInstLocator& pattern, const CInstCollection& collection,
                      CInstTreeViewNodeSequenceRange*& node, int32_t firstOffset, int32_t secondOffset);
    CInstTreeViewNodeSequenceRange* RunRangeDialog(QWidget* parent, CKXTreeCtrl& tree,
                                                   const CInstCollection& collection, bool rollingAllowed,
                                                   CRegistryEx* registry, CCreatePeriodRangeDlg::IRangeFilter* filter,
                                                   const std::wstring& caption);
    bool InsertRanges(CKXTreeCtrl& tree);

    uint32_t m_sequenceId = 0;
    const platform::ISystemClock* m_clock = nullptr;
    std::map<CInstTreeViewRangeKey, std::unique_ptr<CInstTreeViewNodeSequenceRange>> m_ranges;
};

// A kind of period on a sequence: "Single Period", "Period Spread" or
// "Period Range".
class CInstTreeViewNodeSequenceAdaptorFlag : public CInstTreeViewRangeOwner
{
public:
    CInstTreeViewNodeSequenceAdaptorFlag(CInstTreeViewNodeBase* parent, uint32_t sequenceId, uint32_t periodFlag);
    void GetText(std::wstring& out) const override { out = m_caption; }
    uint32_t GetPeriodFlag() const noexcept { return m_periodFlag; }
    bool Insert(CKXTreeCtrl& tree, gui::HTREEITEM parentItem);
    bool AddRange(CKXTreeCtrl& tree, const CInstLocator& pattern, const CInstCollection& collection,
                  CInstTreeViewNodeSequenceRange*& node, int32_t firstOffset, int32_t secondOffset);
    // "Create <kind> for Range"; no defaults are kept.
    CInstTreeViewNodeSequenceRange* CreateRangeWithDialog(QWidget* parent, CKXTreeCtrl& tree,
                                                          const CInstCollection& collection, bool rollingAllowed,
                                                          CCreatePeriodRangeDlg::IRangeFilter* filter);

protected:
    void AddLocatorPart(CInstLocator& locator) const override;

private:
    uint32_t m_periodFlag;
    std::wstring m_caption;
};

// A sequence of a sequential instrument.
class CInstTreeViewNodeSequenceType : public CInstTreeViewRangeOwner
{
public:
    CInstTreeViewNodeSequenceType(CInstTreeViewNodeBase* parent, uint32_t sequenceId, std::wstring name);
    void GetText(std::wstring& out) const override { out = m_name; }
    bool Insert(CKXTreeCtrl& tree, gui::HTREEITEM parentItem);
    // The period-kind node of a flag, made when missing; false for a
    // duplicate.
    bool AddPeriodKind(uint32_t periodFlag);
    CInstTreeViewNodeSequenceAdaptorFlag* FindPeriodKind(uint32_t periodFlag) const;
    // With period kinds shown the range goes to the kind of the pattern's
    // period bit (none: failure).
    bool AddRange(CKXTreeCtrl& tree, const CInstLocator& pattern, const CInstCollection& collection,
                  CInstTreeViewNodeSequenceRange*& node, int32_t firstOffset, int32_t secondOffset);
    // "New Sequence Range", with the registry for the dialog's defaults.
    CInstTreeViewNodeSequenceRange* CreateRangeWithDialog(QWidget* parent, CKXTreeCtrl& tree,
                                                          const CInstCollection& collection, bool rollingAllowed,
                                                          CRegistryEx* registry,
                                                          CCreatePeriodRangeDlg::IRangeFilter* filter);
    // The period-kind or range node a locator names below this node (this
    // node for a locator without period bits, or with both items any).
    CInstTreeViewNodeBase* FindNode(const CInstLocator& locator, bool rolling) const;

protected:
    void AddLocatorPart(CInstLocator& locator) const override;

private:
    std::wstring m_name;
    std::map<uint32_t, std::unique_ptr<CInstTreeViewNodeSequenceAdaptorFlag>> m_periodKinds;
};

class CInstTreeViewNodeInstTypeBase : public CInstTreeViewNodeBase
{
public:
    CInstTreeViewNodeInstTypeBase(CInstTreeViewNodeBase* parent, uint32_t instrumentId, int32_t rootId,
                                  std::wstring name);
    void GetText(std::wstring& out) const override { out = m_name; }
    const std::wstring& GetName() const noexcept { return m_name; }
    uint32_t GetInstrumentId() const noexcept { return m_instrumentId; }

    virtual bool AddSequences(const CInstCollection& collection, const CInstTypeSequential& instrument,
                              const CInstTreeViewNodeBase& root);
    virtual CInstTreeViewNodeSequenceType* FindSequenceNode(const CInstLocator& locator) const;
    virtual bool Insert(CKXTreeCtrl& tree, gui::HTREEITEM parentItem);
    virtual CInstTreeViewNodeBase* FindNode(const CInstLocator& locator, bool rolling);

protected:
    void AddLocatorPart(CInstLocator& locator) const override;

private:
    uint32_t m_instrumentId;
    int32_t m_rootId;
    std::wstring m_name;
};

class CInstTreeViewNodeAtomic : public CInstTreeViewNodeInstTypeBase
{
public:
    using CInstTreeViewNodeInstTypeBase::CInstTreeViewNodeInstTypeBase;
};

class CInstTreeViewNodeSequential : public CInstTreeViewNodeInstTypeBase
{
public:
    using CInstTreeViewNodeInstTypeBase::CInstTreeViewNodeInstTypeBase;
    bool AddSequences(const CInstCollection& collection, const CInstTypeSequential& instrument,
                      const CInstTreeViewNodeBase& root) override;
    CInstTreeViewNodeSequenceType* FindSequenceNode(const CInstLocator& locator) const override;
    bool Insert(CKXTreeCtrl& tree, gui::HTREEITEM parentItem) override;
    CInstTreeViewNodeBase* FindNode(const CInstLocator& locator, bool rolling) override;

private:
    std::map<uint32_t, std::unique_ptr<CInstTreeViewNodeSequenceType>> m_sequences;
};

// The root: every instrument of a collection.
class CInstTreeViewNodeAll : public CInstTreeViewNodeBase
{
public:
    static constexpr const wchar_t* kDefaultCaption = L"Server Name";
    using InstrumentPredicate = std::function<bool(const CInstTypeBase&)>;

    explicit CInstTreeViewNodeAll(bool periodKinds, int32_t id = 0);
    void GetText(std::wstring& out) const override { out = m_caption; }

    // With sequences (default true); with instruments that are not live
    // (default true); with instruments that fail the collection's own
    // validity rules (default true).
    void SetOptions(bool withSequences, bool includeNotLive, bool includeInvalid);

    // Adds every instrument (in id order) that the predicate accepts; false
    // for a duplicate.
    bool Build(const CInstCollection& collection, const InstrumentPredicate& predicate);
    // Under the control's current root item, or at the top when there is
    // none; instruments by name ignoring case.
    bool Insert(CKXTreeCtrl& tree);
    CInstTreeViewNodeBase* FindNode(const CInstLocator& locator, bool rolling);
    CInstTreeViewNodeSequenceType* FindSequenceNode(const CInstLocator& locator);
    // Adds the range a locator names (instrument and sequence must exist);
    // the node the locator names afterwards, or null.
    CInstTreeViewNodeBase* AddRange(CKXTreeCtrl& tree, const CInstLocator& locator, const CInstCollection& collection,
                                    Offsets offsets);
    int32_t GetId() const noexcept { return m_id; }

protected:
    void AddLocatorPart(CInstLocator& locator) const override;

private:
    std::wstring m_caption = kDefaultCaption;
    int32_t m_id;
    bool m_withSequences = true;
    bool m_includeNotLive = true;
    bool m_includeInvalid = true;
    std::map<uint32_t, std::unique_ptr<CInstTreeViewNodeInstTypeBase>> m_instruments;
};
