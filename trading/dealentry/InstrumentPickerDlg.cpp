#include "trading/dealentry/InstrumentPickerDlg.h"

#include "packages/UserRecord.h"
#include "platform/gui/Notify.h"
#include "platform/windowing/Prompter.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/Sequence.h"
#include "staticdata/instruments/SequenceItem.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/lists/InstrumentTreeServices.h"

#include <QLabel>

namespace
{
constexpr uint32_t kEveryCheck = 255;
constexpr uint32_t kKindMask = CInstLocator::PeriodMask;
constexpr uint32_t kTwoPeriodKinds = CInstLocator::PeriodPair | CInstLocator::PeriodRange;

// The first instrument node standing for the starting locator's
// instrument, kind and sequence.
class CFindStart : public IGroupTreeVisitor
{
public:
    CFindStart(IInstrumentTreeServices& trees, CKXTreeCtrl& tree, const CInstLocator& start)
        : m_trees(trees), m_tree(tree), m_start(start)
    {
    }
    bool Visit(gui::HTREEITEM item, IGroupTreeNode&) override
    {
        CInstLocator locator;
        if (!m_trees.GetInstrumentLocator(m_tree, item, locator))
            return true;
        const uint32_t kind = CInstLocator::Sequence | kKindMask;
        if (locator.GetInstrumentId() != m_start.GetInstrumentId() ||
            (locator.GetFlags() & kind) != (m_start.GetFlags() & kind) ||
            locator.GetFirstSequenceId() != m_start.GetFirstSequenceId())
            return true;
        found = item;
        return false;
    }
    gui::HTREEITEM found = nullptr;

private:
    IInstrumentTreeServices& m_trees;
    CKXTreeCtrl& m_tree;
    const CInstLocator& m_start;
};

void ShowError(const std::wstring& text, const wchar_t* caption, QWidget* window)
{
    platform::MessageBox(text, caption, platform::MB_OK | platform::MB_ICONERROR, window);
}
}

CInstrumentPickerDlg::CInstrumentPickerDlg(const CClientTradingDB& database, const CInstLocator& start,
                                           IInstrumentTreeServices& trees, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_database(database), m_start(start), m_trees(trees)
{
    QObject::connect(&m_tree, &gui::CTreeCtrl::Notify, this, [this](const gui::NMHDR* header) {
        if (!header)
            return;
        if (header->code == gui::TVN_SELCHANGEDW)
            OnTreeSelectionChanged();
        else if (header->code == gui::NM_DBLCLK)
            OnTreeDoubleClick();
    });
}

CInstrumentPickerDlg::~CInstrumentPickerDlg()
{
    QObject::disconnect(&m_tree, &gui::CTreeCtrl::Notify, this, nullptr);
    ReleaseNodes();
}

void CInstrumentPickerDlg::ReleaseNodes()
{
    // The nodes belong to the items; they go before the window does.
    if (m_tree.GetCount() == 0)
        return;
    m_tree.setUpdatesEnabled(false);
    m_lastItem = nullptr;
    m_trees.DeleteAllNodes(m_tree);
}

void CInstrumentPickerDlg::OnDestroy() { ReleaseNodes(); }

bool CInstrumentPickerDlg::OnInitDialog()
{
    SubclassDlgItem(kTreeId, m_tree);
    SubclassDlgItem(kFirstListId, m_firstList);
    SubclassDlgItem(kSecondListId, m_secondList);
    gui::CDialog::OnInitDialog();
    if (m_trees.CreateImageList(m_images))
        m_tree.SetImageList(&m_images, gui::TVSIL_NORMAL);
    const CInstCollection& instruments = m_database.GetInstCollection();
    if (gui::HTREEITEM root = m_trees.FillInstrumentTree(instruments, m_tree, &m_database.GetPermissions()))
        m_tree.Expand(root, gui::TVE_EXPAND);
    FillPeriods();

    CFindStart find(m_trees, m_tree, m_start);
    m_trees.VisitNodes(m_tree, nullptr, find, IInstrumentTreeServices::kVisitAll);
    if (find.found)
    {
        m_tree.SelectItem(find.found);
        m_tree.Expand(find.found, gui::TVE_EXPAND);
        m_tree.EnsureVisible(find.found);
        // The selection change may have been handled already; the caret
        // item is what counts.
        OnTreeSelectionChanged();
        const uint32_t kind = m_start.GetFlags() & kKindMask;
        if (kind != 0)
        {
            SelectEntryOfItem(m_firstList, m_start.GetFirstItemId());
            if (kind & kTwoPeriodKinds)
                SelectEntryOfItem(m_secondList, m_start.GetSecondItemId());
            TakeListItems();
        }
    }
    m_tree.setFocus();
    return false;
}

void CInstrumentPickerDlg::SelectEntryOfItem(gui::CComboBox& list, uint32_t itemId)
{
    int chosen = -1;
    for (int index = 0; index < list.GetCount(); ++index)
        if (itemId != 0 && m_trees.GetPeriodIdAt(list, index) == itemId)
        {
            chosen = index;
            break;
        }
    list.SetCurSel(chosen);
}

bool CInstrumentPickerDlg::SelectNode(gui::HTREEITEM item)
{
    CInstLocator locator;
    if (!item || !m_trees.GetInstrumentLocator(m_tree, item, locator))
    {
        m_picked = CInstLocator();
        return false;
    }
    if (!(locator == m_picked))
    {
        m_picked = locator;
        TakeListItems();
    }
    return true;
}

void CInstrumentPickerDlg::TakeListItems()
{
    const uint32_t kind = m_picked.GetFlags() & kKindMask;
    if (kind == 0)
        return;
    const CSequenceItem* first = PeriodAt(m_firstList, m_firstList.GetCurSel());
    const CSequenceItem* second = PeriodAt(m_secondList, m_secondList.GetCurSel());
    uint32_t flags = CInstLocator::Sequence | kind;
    if (first)
        flags |= CInstLocator::FirstItem;
    const bool twoPeriods = (kind & kTwoPeriodKinds) != 0;
    if (twoPeriods && second)
        flags |= CInstLocator::SecondItem;
    // An item that is not chosen stays out, so the choice does not validate.
    m_picked.Set(m_picked.GetInstrumentId(), flags, m_picked.GetFirstSequenceId(), first ? first->GetItemId() : 0,
                 twoPeriods && second ? second->GetItemId() : 0);
}

void CInstrumentPickerDlg::OnTreeSelectionChanged()
{
    const gui::HTREEITEM caret = m_tree.GetSelectedItem();
    if (caret == m_lastItem)
        return;
    SelectNode(caret);
    FillPeriods();
    m_lastItem = caret;
}

const CSequenceItem* CInstrumentPickerDlg::PeriodAt(const gui::CComboBox& list, int index) const
{
    const uint32_t itemId = m_trees.GetPeriodIdAt(list, index);
    const CSequence* sequence = itemId != 0 ? PickedSequence() : nullptr;
    return sequence ? sequence->GetItems().FindItem(itemId) : nullptr;
}

const CSequence* CInstrumentPickerDlg::PickedSequence() const
{
    if ((m_picked.GetFlags() & kKindMask) == 0)
        return nullptr;
    return m_database.GetInstCollection().FindSequence(m_picked.GetFirstSequenceId());
}

void CInstrumentPickerDlg::FillPeriods()
{
    m_firstList.setUpdatesEnabled(false);
    m_secondList.setUpdatesEnabled(false);
    m_firstList.ResetContent();
    m_secondList.ResetContent();
    const uint32_t kind = m_picked.GetFlags() & kKindMask;
    const CSequence* sequence = PickedSequence();
    if (sequence && sequence->GetItems().GetCount() > 0)
    {
        const CSequenceItemContainer& items = sequence->GetItems();
        const CSequenceItem* current = sequence->FindCurrentOrNextItem(m_database.GetServerTime());
        const int firstIndex = m_trees.FillPeriodList(m_firstList, *sequence, *items.GetItem(0), current);
        if ((kind & kTwoPeriodKinds) && items.GetCount() >= 2)
        {
            const CSequenceItem* chosen = PeriodAt(m_firstList, firstIndex);
            const CSequenceItem* after =
                chosen ? items.GetItemAtPosition(chosen->GetPosition() + 1) : nullptr;
            m_trees.FillPeriodList(m_secondList, *sequence, *items.GetItem(1), after);
        }
    }
    if (kind != 0)
    {
        // The kind decides the shape; the lists give the items.
        const uint32_t shape = kind == CInstLocator::SinglePeriod ? kSinglePeriodKind
                               : kind == CInstLocator::PeriodRange ? kPeriodRangeKind
                                                                   : kPeriodSpreadKind;
        m_picked.Set(m_picked.GetInstrumentId(), shape & ~(CInstLocator::FirstItem | CInstLocator::SecondItem),
                     m_picked.GetFirstSequenceId(), 0, 0);
        TakeListItems();
    }
    for (gui::CComboBox* list : {&m_firstList, &m_secondList})
    {
        const bool entries = list->GetCount() > 0;
        list->setEnabled(entries);
        if (!entries)
            list->setEditText(QString());
    }
    const bool onlyFirst = m_firstList.isEnabled() && !m_secondList.isEnabled();
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(kFirstLabelId)))
        label->setText(QString::fromStdWString(onlyFirst ? kSinglePeriodLabel : kStartPeriodLabel));
    m_firstList.setUpdatesEnabled(true);
    m_secondList.setUpdatesEnabled(true);
}

int CInstrumentPickerDlg::EntryNear(gui::CComboBox& list, uint32_t position, bool later)
{
    int chosen = -1;
    for (int index = 0; index < list.GetCount(); ++index)
    {
        const CSequenceItem* item = PeriodAt(list, index);
        if (!item)
            continue;
        if (item->GetPosition() == position)
            return index;
        if (later && item->GetPosition() > position && chosen < 0)
            chosen = index;
        if (!later && item->GetPosition() < position)
            chosen = index;
    }
    return chosen;
}

void CInstrumentPickerDlg::OnFirstListChanged()
{
    const CSequenceItem* first = PeriodAt(m_firstList, m_firstList.GetCurSel());
    if (!first)
        return;
    const CSequenceItem* second = PeriodAt(m_secondList, m_secondList.GetCurSel());
    if (second && second->GetPosition() < first->GetPosition())
        m_secondList.SetCurSel(EntryNear(m_secondList, first->GetPosition(), true));
    TakeListItems();
}

void CInstrumentPickerDlg::OnSecondListChanged()
{
    const CSequenceItem* second = PeriodAt(m_secondList, m_secondList.GetCurSel());
    if (!second)
        return;
    const CSequenceItem* first = PeriodAt(m_firstList, m_firstList.GetCurSel());
    if (first && second->GetPosition() < first->GetPosition())
        m_firstList.SetCurSel(EntryNear(m_firstList, second->GetPosition(), false));
    TakeListItems();
}

bool CInstrumentPickerDlg::OnCommand(int id, int code)
{
    if (code == gui::CBN_SELCHANGE && id == kFirstListId)
    {
        OnFirstListChanged();
        return true;
    }
    if (code == gui::CBN_SELCHANGE && id == kSecondListId)
    {
        OnSecondListChanged();
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

bool CInstrumentPickerDlg::ValidateSelection()
{
    if (!m_picked.IsValid())
    {
        ShowError(kNotValid, L"Deal Editor", this);
        return false;
    }
    try
    {
        m_database.GetInstCollection().ValidateLocator(m_picked, m_database.GetServerTime(), kEveryCheck);
        return true;
    }
    catch (const CInstCollection::XValidationFailure& failure)
    {
        const uint8_t type = m_database.GetOwnUserRecord().GetUserType();
        // Brokers and administrators may enter deals outside the trading
        // window.
        if (failure.GetCode() == CInstCollection::XValidationFailure::OutsideTradingWindow && (type == 1 || type == 5))
            return true;
        std::wstring text = CInstCollection::GetInstrumentValidationText(failure.GetCode());
        if (text.empty())
            text = L"The selected Instrument is not valid.";
        ShowError(text, L"Deal Editor", this);
        return false;
    }
}

void CInstrumentPickerDlg::OnOK()
{
    if (!SelectNode(m_tree.GetSelectedItem()))
    {
        ShowError(kNotValid, L"Instrument Picker", this);
        return;
    }
    if (ValidateSelection())
        EndDialog(gui::IDOK);
}

void CInstrumentPickerDlg::OnTreeDoubleClick()
{
    if (SelectNode(m_tree.GetSelectedItem()) && ValidateSelection())
        EndDialog(gui::IDOK);
}
