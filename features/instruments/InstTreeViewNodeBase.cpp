#include "features/instruments/InstTreeViewNodeBase.h"

#include <QCursor>
#include <QMenu>
#include <QString>

#include "platform/gui/ModalLoops.h"
#include "platform/gui/QtText.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "ui/lists/KXTreeCtrl.h"

using gui::HTREEITEM;

namespace
{
constexpr uint32_t kAny = CInstLocator::kWildcard;

struct CPeriodKind
{
    uint32_t flag;
    const wchar_t* caption;
};
constexpr CPeriodKind kPeriodKinds[] = {
    {CInstLocator::SinglePeriod, L"Single Period"},
    {CInstLocator::PeriodPair, L"Period Spread"},
    {CInstLocator::PeriodRange, L"Period Range"},
};

const wchar_t* PeriodKindCaption(uint32_t flag)
{
    for (const CPeriodKind& kind : kPeriodKinds)
        if (kind.flag == flag)
            return kind.caption;
    return L"";
}

void SetLocatorFields(CInstLocator& locator, uint32_t instrumentId, uint32_t flags, uint32_t sequenceId,
                      uint32_t firstItemId, uint32_t secondItemId)
{
    locator.Set(instrumentId, flags, sequenceId, firstItemId, secondItemId);
}

bool NoCaseLess(const std::wstring& a, const std::wstring& b)
{
    return gui::ToQString(a).compare(gui::ToQString(b), Qt::CaseInsensitive) < 0;
}

std::wstring ItemName(const CInstCollection& collection, uint32_t sequenceId, uint32_t itemId)
{
    const CSequenceItem* item = collection.FindSequenceItem(sequenceId, itemId);
    return item ? item->GetName() : std::wstring();
}
}

// Base.

CInstTreeViewNodeBase::CInstTreeViewNodeBase(CInstTreeViewNodeBase* parent, int kind, bool periodKinds)
    : m_parent(parent), m_kind(kind), m_periodKinds(periodKinds)
{
}

void CInstTreeViewNodeBase::GetLocator(CInstLocator& out, Offsets* offsets) const
{
    std::vector<const CInstTreeViewNodeBase*> path;
    for (const CInstTreeViewNodeBase* node = this; node; node = node->m_parent)
        path.push_back(node);
    out = CInstLocator(kAny, 0, kAny, kAny, kAny);
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        (*it)->AddLocatorPart(out);
    if (offsets)
        *offsets = GetOffsets();
}

CInstTreeViewNodeBase* CInstTreeViewNodeBase::FromItem(const CKXTreeCtrl& tree, HTREEITEM item)
{
    return item ? reinterpret_cast<CInstTreeViewNodeBase*>(tree.GetItemData(item)) : nullptr;
}

bool CInstTreeViewNodeBase::InsertItem(CKXTreeCtrl& tree, HTREEITEM parentItem)
{
    std::wstring caption;
    GetText(caption);
    HTREEITEM item = tree.InsertItem(caption, parentItem ? parentItem : gui::TVI_ROOT, gui::TVI_LAST);
    if (!item)
        return false;
    tree.SetItemData(item, reinterpret_cast<intptr_t>(this));
    m_item = item;
    return true;
}

// Ranges.

CInstTreeViewNodeSequenceRange::CInstTreeViewNodeSequenceRange(CInstTreeViewNodeBase* parent, uint32_t firstItemId,
                                                               std::wstring firstName, uint32_t secondItemId,
                                                               std::wstring secondName, int32_t firstOffset,
                                                               int32_t secondOffset)
    : CInstTreeViewNodeBase(parent, KindRange, parent ? parent->ShowsPeriodKinds() : false),
      m_firstItemId(firstItemId),
      m_firstName(std::move(firstName)),
      m_secondItemId(secondItemId),
      m_secondName(std::move(secondName)),
      m_firstOffset(firstOffset),
      m_secondOffset(secondOffset)
{
}

void CInstTreeViewNodeSequenceRange::GetText(std::wstring& out) const
{
    if (m_firstOffset != -1 && m_secondOffset != -1)
        out = L"Rolling " + std::to_wstring(m_firstOffset) + L" - " + std::to_wstring(m_secondOffset) + L" (" +
              m_firstName + L" - " + m_secondName + L")";
    else
        out = m_firstName + L" - " + m_secondName;
}

void CInstTreeViewNodeSequenceRange::AddLocatorPart(CInstLocator& locator) const
{
    SetLocatorFields(locator, locator.GetInstrumentId(),
                     locator.GetFlags() | CInstLocator::FirstItem | CInstLocator::SecondItem,
                     locator.GetFirstSequenceId(), m_firstItemId, m_secondItemId);
}

// Range owners.

CInstTreeViewNodeSequenceRange* CInstTreeViewRangeOwner::FindRange(const CInstTreeViewRangeKey& key) const
{
    auto found = m_ranges.find(key);
    return found == m_ranges.end() ? nullptr : found->second.get();
}

void CInstTreeViewRangeOwner::RemoveAllRanges(CKXTreeCtrl& tree)
{
    for (auto& [key, range] : m_ranges)
        if (range->GetItem())
            tree.DeleteItem(range->GetItem());
    m_ranges.clear();
}

std::vector<CInstTreeViewRangeOwner::CMenuEntry> CInstTreeViewRangeOwner::GetContextMenu(bool disable,
                                                                                        bool offerUntick) const
{
    std::vector<CMenuEntry> entries{{kAddRangeCommand, L"&Add Sequence Range", !disable},
                                    {kRemoveRangesCommand, L"&Remove All Sequence Ranges",
                                     !disable && !m_ranges.empty()}};
    if (offerUntick)
        entries.push_back({kUntickAllCommand, L"&Untick All", true});
    return entries;
}

int CInstTreeViewRangeOwner::TrackContextMenu(QWidget* parent, bool disable, bool offerUntick) const
{
    QMenu menu(parent);
    for (const CMenuEntry& entry : GetContextMenu(disable, offerUntick))
    {
        QAction* action = menu.addAction(gui::ToQString(entry.text));
        action->setEnabled(entry.enabled);
        action->setData(entry.command);
    }
    QAction* chosen = gui::ExecPopupMenu(menu, QCursor::pos());
    return chosen ? chosen->data().toInt() : 0;
}

bool CInstTreeViewRangeOwner::AddRangeHere(CKXTreeCtrl& tree, const CInstLocator& pattern,
                                           const CInstCollection& collection, CInstTreeViewNodeSequenceRange*& node,
                                           int32_t firstOffset, int32_t secondOffset)
{
    node = nullptr;
    if (pattern.GetFirstItemId() == kAny && pattern.GetSecondItemId() == kAny)
        return true;
    const CInstTreeViewRangeKey key{firstOffset != -1, pattern.GetFirstItemId(), pattern.GetSecondItemId()};
    if ((node = FindRange(key)))
        return true;
    auto range = std::make_unique<CInstTreeViewNodeSequenceRange>(
        this, key.firstItemId, ItemName(collection, m_sequenceId, key.firstItemId), key.secondItemId,
        ItemName(collection, m_sequenceId, key.secondItemId), firstOffset, secondOffset);
    if (GetItem() && !range->Insert(tree, GetItem()))
        return false;
    node = range.get();
    m_ranges.emplace(key, std::move(range));
    return true;
}

bool CInstTreeViewRangeOwner::InsertRanges(CKXTreeCtrl& tree)
{
    for (auto& [key, range] : m_ranges)
        if (!range->Insert(tree, GetItem()))
            return false;
    return true;
}

CInstTreeViewNodeSequenceRange* CInstTreeViewRangeOwner::RunRangeDialog(QWidget* parent, CKXTreeCtrl& tree,
                                                                        const CInstCollection& collection,
                                                                        bool rollingAllowed, CRegistryEx* registry,
                                                                        CCreatePeriodRangeDlg::IRangeFilter* filter,
                                                                        const std::wstring& caption)
{
    CCreatePeriodRangeDlg::CRange range;
    range.sequenceId = m_sequenceId;
    CCreatePeriodRangeDlg dialog(caption, range, &collection, rollingAllowed, registry, filter, parent);
    dialog.SetClock(m_clock);
    if (dialog.DoModal() != gui::IDOK)
        return nullptr;
    CInstLocator pattern;
    GetLocator(pattern, nullptr);
    SetLocatorFields(pattern, pattern.GetInstrumentId(),
                     pattern.GetFlags() | CInstLocator::FirstItem | CInstLocator::SecondItem, m_sequenceId,
                     range.fromItemId, range.toItemId);
    CInstTreeViewNodeSequenceRange* node = nullptr;
    if (!AddRangeHere(tree, pattern, collection, node, range.rolling ? range.fromOffset : -1,
                      range.rolling ? range.toOffset : -1) ||
        !node)
        return nullptr;
    if (GetItem())
        tree.Expand(GetItem(), gui::TVE_EXPAND);
    if (node->GetItem())
        tree.SelectItem(node->GetItem());
    return node;
}

// Period kinds.

CInstTreeViewNodeSequenceAdaptorFlag::CInstTreeViewNodeSequenceAdaptorFlag(CInstTreeViewNodeBase* parent,
                                                                           uint32_t sequenceId, uint32_t periodFlag)
    : CInstTreeViewRangeOwner(parent, KindPeriodKind, parent ? parent->ShowsPeriodKinds() : true),
      m_periodFlag(periodFlag),
      m_caption(PeriodKindCaption(periodFlag))
{
    m_sequenceId = sequenceId;
}

bool CInstTreeViewNodeSequenceAdaptorFlag::Insert(CKXTreeCtrl& tree, HTREEITEM parentItem)
{
    return InsertItem(tree, parentItem) && InsertRanges(tree);
}

void CInstTreeViewNodeSequenceAdaptorFlag::AddLocatorPart(CInstLocator& locator) const
{
    const uint32_t items = m_periodFlag == CInstLocator::SinglePeriod
                               ? CInstLocator::FirstItem
                               : CInstLocator::FirstItem | CInstLocator::SecondItem;
    SetLocatorFields(locator, locator.GetInstrumentId(),
                     locator.GetFlags() | CInstLocator::Sequence | m_periodFlag | items, m_sequenceId,
                     locator.GetFirstItemId(), locator.GetSecondItemId());
}

bool CInstTreeViewNodeSequenceAdaptorFlag::AddRange(CKXTreeCtrl& tree, const CInstLocator& pattern,
                                                    const CInstCollection& collection,
                                                    CInstTreeViewNodeSequenceRange*& node, int32_t firstOffset,
                                                    int32_t secondOffset)
{
    return AddRangeHere(tree, pattern, collection, node, firstOffset, secondOffset);
}

CInstTreeViewNodeSequenceRange* CInstTreeViewNodeSequenceAdaptorFlag::CreateRangeWithDialog(
    QWidget* parent, CKXTreeCtrl& tree, const CInstCollection& collection, bool rollingAllowed,
    CCreatePeriodRangeDlg::IRangeFilter* filter)
{
    return RunRangeDialog(parent, tree, collection, rollingAllowed, nullptr, filter,
                          L"Create " + m_caption + L" for Range");
}

// Sequences.

CInstTreeViewNodeSequenceType::CInstTreeViewNodeSequenceType(CInstTreeViewNodeBase* parent, uint32_t sequenceId,
                                                             std::wstring name)
    : CInstTreeViewRangeOwner(parent, KindSequence, parent ? parent->ShowsPeriodKinds() : false),
      m_name(std::move(name))
{
    m_sequenceId = sequenceId;
}

void CInstTreeViewNodeSequenceType::AddLocatorPart(CInstLocator& locator) const
{
    const uint32_t flags = ShowsPeriodKinds() ? CInstLocator::Sequence : CInstLocator::Sequence | CInstLocator::PeriodMask;
    SetLocatorFields(locator, locator.GetInstrumentId(), locator.GetFlags() | flags, m_sequenceId,
                     locator.GetFirstItemId(), locator.GetSecondItemId());
}

bool CInstTreeViewNodeSequenceType::AddPeriodKind(uint32_t periodFlag)
{
    if (m_periodKinds.count(periodFlag))
        return false;
    m_periodKinds.emplace(periodFlag,
                          std::make_unique<CInstTreeViewNodeSequenceAdaptorFlag>(this, m_sequenceId, periodFlag));
    return true;
}

CInstTreeViewNodeSequenceAdaptorFlag* CInstTreeViewNodeSequenceType::FindPeriodKind(uint32_t periodFlag) const
{
    auto found = m_periodKinds.find(periodFlag);
    return found == m_periodKinds.end() ? nullptr : found->second.get();
}

bool CInstTreeViewNodeSequenceType::Insert(CKXTreeCtrl& tree, HTREEITEM parentItem)
{
    if (!InsertItem(tree, parentItem))
        return false;
    for (auto& [flag, kind] : m_periodKinds)
        if (!kind->Insert(tree, GetItem()))
            return false;
    return InsertRanges(tree);
}

bool CInstTreeViewNodeSequenceType::AddRange(CKXTreeCtrl& tree, const CInstLocator& pattern,
                                             const CInstCollection& collection, CInstTreeViewNodeSequenceRange*& node,
                                             int32_t firstOffset, int32_t secondOffset)
{
    node = nullptr;
    if (!ShowsPeriodKinds())
        return AddRangeHere(tree, pattern, collection, node, firstOffset, secondOffset);
    CInstTreeViewNodeSequenceAdaptorFlag* kind = FindPeriodKind(pattern.GetFlags() & CInstLocator::PeriodMask);
    return kind && kind->AddRange(tree, pattern, collection, node, firstOffset, secondOffset);
}

CInstTreeViewNodeSequenceRange* CInstTreeViewNodeSequenceType::CreateRangeWithDialog(
    QWidget* parent, CKXTreeCtrl& tree, const CInstCollection& collection, bool rollingAllowed,
    CRegistryEx* registry, CCreatePeriodRangeDlg::IRangeFilter* filter)
{
    return RunRangeDialog(parent, tree, collection, rollingAllowed, registry, filter, L"New Sequence Range");
}

CInstTreeViewNodeBase* CInstTreeViewNodeSequenceType::FindNode(const CInstLocator& locator, bool rolling) const
{
    const CInstTreeViewRangeOwner* owner = this;
    if (ShowsPeriodKinds())
    {
        const uint32_t period = locator.GetFlags() & CInstLocator::PeriodMask;
        if (!period)
            return const_cast<CInstTreeViewNodeSequenceType*>(this);
        owner = FindPeriodKind(period);
        if (!owner)
            return nullptr;
    }
    if (locator.GetFirstItemId() == kAny && locator.GetSecondItemId() == kAny)
        return const_cast<CInstTreeViewRangeOwner*>(owner);
    return owner->FindRange({rolling, locator.GetFirstItemId(), locator.GetSecondItemId()});
}

// Instruments.

CInstTreeViewNodeInstTypeBase::CInstTreeViewNodeInstTypeBase(CInstTreeViewNodeBase* parent, uint32_t instrumentId,
                                                             int32_t rootId, std::wstring name)
    : CInstTreeViewNodeBase(parent, KindInstrument, parent ? parent->ShowsPeriodKinds() : false),
      m_instrumentId(instrumentId),
      m_rootId(rootId),
      m_name(std::move(name))
{
}

void CInstTreeViewNodeInstTypeBase::AddLocatorPart(CInstLocator& locator) const
{
    SetLocatorFields(locator, m_instrumentId, locator.GetFlags(), locator.GetFirstSequenceId(),
                     locator.GetFirstItemId(), locator.GetSecondItemId());
}

bool CInstTreeViewNodeInstTypeBase::AddSequences(const CInstCollection&, const CInstTypeSequential&,
                                                 const CInstTreeViewNodeBase&)
{
    return false;
}

CInstTreeViewNodeSequenceType* CInstTreeViewNodeInstTypeBase::FindSequenceNode(const CInstLocator&) const
{
    return nullptr;
}

bool CInstTreeViewNodeInstTypeBase::Insert(CKXTreeCtrl& tree, HTREEITEM parentItem)
{
    return InsertItem(tree, parentItem);
}

CInstTreeViewNodeBase* CInstTreeViewNodeInstTypeBase::FindNode(const CInstLocator&, bool) { return this; }

bool CInstTreeViewNodeSequential::AddSequences(const CInstCollection& collection, const CInstTypeSequential& instrument,
                                               const CInstTreeViewNodeBase&)
{
    for (size_t i = 0; i < instrument.GetSequenceAdaptorCount(); ++i)
    {
        const CSequenceAdaptor* adaptor = instrument.GetSequenceAdaptor(i);
        const auto sequenceId = static_cast<uint32_t>(adaptor->GetSequenceId());
        // A sequence the collection does not know has nothing to offer.
        if (!collection.FindSequence(sequenceId))
            continue;
        if (m_sequences.count(sequenceId))
            return false;
        auto sequence =
            std::make_unique<CInstTreeViewNodeSequenceType>(this, sequenceId, collection.GetSequenceName(sequenceId));
        if (ShowsPeriodKinds())
            for (const CPeriodKind& kind : kPeriodKinds)
                if (adaptor->GetAllowedForms() & kind.flag)
                    sequence->AddPeriodKind(kind.flag);
        m_sequences.emplace(sequenceId, std::move(sequence));
    }
    return true;
}

CInstTreeViewNodeSequenceType* CInstTreeViewNodeSequential::FindSequenceNode(const CInstLocator& locator) const
{
    auto found = m_sequences.find(locator.GetFirstSequenceId());
    return found == m_sequences.end() ? nullptr : found->second.get();
}

bool CInstTreeViewNodeSequential::Insert(CKXTreeCtrl& tree, HTREEITEM parentItem)
{
    if (!InsertItem(tree, parentItem))
        return false;
    for (auto& [id, sequence] : m_sequences)
        if (!sequence->Insert(tree, GetItem()))
            return false;
    return true;
}

CInstTreeViewNodeBase* CInstTreeViewNodeSequential::FindNode(const CInstLocator& locator, bool rolling)
{
    if (locator.GetFirstSequenceId() == kAny)
        return this;
    CInstTreeViewNodeSequenceType* sequence = FindSequenceNode(locator);
    return sequence ? sequence->FindNode(locator, rolling) : nullptr;
}

// The root.

CInstTreeViewNodeAll::CInstTreeViewNodeAll(bool periodKinds, int32_t id)
    : CInstTreeViewNodeBase(nullptr, KindAll, periodKinds), m_id(id)
{
}

void CInstTreeViewNodeAll::SetOptions(bool withSequences, bool includeNotLive, bool includeInvalid)
{
    m_withSequences = withSequences;
    m_includeNotLive = includeNotLive;
    m_includeInvalid = includeInvalid;
}

void CInstTreeViewNodeAll::AddLocatorPart(CInstLocator& locator) const
{
    SetLocatorFields(locator, kAny, 0, kAny, kAny, kAny);
}

bool CInstTreeViewNodeAll::Build(const CInstCollection& collection, const InstrumentPredicate& predicate)
{
    m_caption = collection.GetName();
    bool built = true;
    collection.VisitInstruments([&](const CInstTypeBase& instrument) {
        if (predicate && !predicate(instrument))
            return true;
        if (!m_includeNotLive && !instrument.HasFlag(CInstTypeBase::FlagLiveInstrument))
            return true;
        if (!m_includeInvalid && !instrument.IsValid())
            return true;
        const uint32_t id = instrument.GetInstrumentId();
        if (m_instruments.count(id))
        {
            built = false;
            return false;
        }
        const auto* sequential = dynamic_cast<const CInstTypeSequential*>(&instrument);
        std::unique_ptr<CInstTreeViewNodeInstTypeBase> node;
        if (sequential)
            node = std::make_unique<CInstTreeViewNodeSequential>(this, id, m_id, instrument.GetName());
        else
            node = std::make_unique<CInstTreeViewNodeAtomic>(this, id, m_id, instrument.GetName());
        if (sequential && m_withSequences && !node->AddSequences(collection, *sequential, *this))
        {
            built = false;
            return false;
        }
        m_instruments.emplace(id, std::move(node));
        return true;
    });
    return built;
}

bool CInstTreeViewNodeAll::Insert(CKXTreeCtrl& tree)
{
    if (!InsertItem(tree, tree.GetRootItem()))
        return false;
    std::vector<CInstTreeViewNodeInstTypeBase*> byName;
    for (auto& [id, instrument] : m_instruments)
        byName.push_back(instrument.get());
    std::stable_sort(byName.begin(), byName.end(),
                     [](const auto* a, const auto* b) { return NoCaseLess(a->GetName(), b->GetName()); });
    for (CInstTreeViewNodeInstTypeBase* instrument : byName)
        if (!instrument->Insert(tree, GetItem()))
            return false;
    return true;
}

CInstTreeViewNodeBase* CInstTreeViewNodeAll::FindNode(const CInstLocator& locator, bool rolling)
{
    if (locator.GetInstrumentId() == kAny)
        return this;
    auto found = m_instruments.find(locator.GetInstrumentId());
    return found == m_instruments.end() ? nullptr : found->second->FindNode(locator, rolling);
}

CInstTreeViewNodeSequenceType* CInstTreeViewNodeAll::FindSequenceNode(const CInstLocator& locator)
{
    auto found = m_instruments.find(locator.GetInstrumentId());
    return found == m_instruments.end() ? nullptr : found->second->FindSequenceNode(locator);
}

CInstTreeViewNodeBase* CInstTreeViewNodeAll::AddRange(CKXTreeCtrl& tree, const CInstLocator& locator,
                                                      const CInstCollection& collection, Offsets offsets)
{
    if (!collection.FindInstrument(locator.GetInstrumentId()))
        return nullptr;
    if (locator.HasPeriodSpecifier())
    {
        CInstTreeViewNodeSequenceType* sequence = FindSequenceNode(locator);
        if (!sequence)
            return nullptr;
        CInstTreeViewNodeSequenceRange* range = nullptr;
        if (!sequence->AddRange(tree, locator, collection, range, offsets.first, offsets.second))
            return nullptr;
        if (range)
            return range;
    }
    return FindNode(locator, offsets.first != -1);
}
