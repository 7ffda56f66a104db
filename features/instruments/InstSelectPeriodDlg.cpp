#include "features/instruments/InstSelectPeriodDlg.h"

#include <QApplication>
#include <QLabel>

#include "grid/views/ZentryGridView.h"
#include "grid/workbook/ZentryWorkbookFrame.h"
#include "platform/gui/WinApp.h"
#include "session/OrdoSession.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/Sequence.h"
#include "staticdata/instruments/SequenceItem.h"

namespace
{
// Locator flags: a range or spread needs an end.
constexpr uint32_t kNeedsEnd = CInstLocator::PeriodPair | CInstLocator::PeriodRange;

void SetFirstItem(CInstLocator& locator, uint32_t itemId)
{
    locator.Set(locator.GetInstrumentId(), locator.GetFlags() | CInstLocator::FirstItem,
                locator.GetFirstSequenceId(), itemId, locator.GetSecondItemId());
}

void SetSecondItem(CInstLocator& locator, uint32_t itemId)
{
    locator.Set(locator.GetInstrumentId(), locator.GetFlags() | CInstLocator::SecondItem,
                locator.GetFirstSequenceId(), locator.GetFirstItemId(), itemId);
}

// The sequence's item of that id, or null (also for a wildcard).
const CSequenceItem* ItemOf(const CSequence& sequence, uint32_t itemId)
{
    return itemId == 0 || itemId == CInstLocator::kWildcard ? nullptr : sequence.GetItems().FindItem(itemId);
}

CZentryGridView* GridViewOf(QWidget* window)
{
    auto* frame = dynamic_cast<CZentryWorkbookFrame*>(window);
    return frame ? frame->GetCurrentGridView() : nullptr;
}
}

CInstSelectPeriodDlg::CFiller::CFiller(gui::CComboBox& combo, CEntries& entries)
    : CComboFillAdapter(combo), m_entries(entries)
{
    m_entries.clear();
}

int CInstSelectPeriodDlg::CFiller::AddTenorItem(const CSequenceItem& item, const std::wstring& tenorName,
                                                uint32_t tenorId, bool selected)
{
    return Add(item, tenorName, static_cast<int32_t>(tenorId), selected);
}

int CInstSelectPeriodDlg::CFiller::AddItem(const CSequenceItem& item, const std::wstring& itemName, bool selected)
{
    return Add(item, itemName, 0, selected);
}

void CInstSelectPeriodDlg::CFiller::InitStorage(int count, uint32_t bytesPerEntry)
{
    // The entries live in a container that never moves them; only the list
    // reserves.
    CComboFillAdapter::InitStorage(count, bytesPerEntry);
}

int CInstSelectPeriodDlg::CFiller::Add(const CSequenceItem& item, const std::wstring& text, int32_t value,
                                       bool selected)
{
    m_entries.emplace_back(item.GetItemId(), value);
    const int index = AppendEntry(text, reinterpret_cast<intptr_t>(&m_entries.back()), selected);
    if (index < 0)
        m_entries.pop_back();
    return index;
}

CInstSelectPeriodDlg::CInstSelectPeriodDlg(uint32_t templateId, uint32_t dialogOptions)
    : CInstSelectDlg(templateId, dialogOptions)
{
}

CInstSelectPeriodDlg::CInstSelectPeriodDlg(COrdoCollection* sessions, bool groupsOnly, int32_t startGroupId,
                                           uint32_t templateId, uint32_t dialogOptions)
    : CInstSelectDlg(sessions, groupsOnly, startGroupId, templateId, dialogOptions)
{
}

CInstSelectPeriodDlg::CInstSelectPeriodDlg(COrdoCollection* sessions, const InstrumentList* instrumentList,
                                           bool groupsOnly, int32_t startGroupId, uint32_t templateId,
                                           uint32_t dialogOptions)
    : CInstSelectDlg(sessions, instrumentList, groupsOnly, startGroupId, templateId, dialogOptions)
{
}

bool CInstSelectPeriodDlg::OnInitDialog()
{
    SubclassDlgItem(kStartList, m_startList);
    SubclassDlgItem(kEndList, m_endList);
    // The lists are filled (and the labels set) by the first selection.
    ClearPeriodLists();
    return CInstSelectDlg::OnInitDialog();
}

const CInstSelectPeriodDlg::CEntry* CInstSelectPeriodDlg::GetEntryAt(const gui::CComboBox& list, int index)
{
    if (index < 0 || index >= list.GetCount())
        return nullptr;
    return reinterpret_cast<const CEntry*>(list.GetItemData(index));
}

void CInstSelectPeriodDlg::ClearPeriodLists()
{
    m_startList.ResetContent();
    m_endList.ResetContent();
    m_startEntries.clear();
    m_endEntries.clear();
    SetLabelsAndEnabling();
}

void CInstSelectPeriodDlg::SetLabelsAndEnabling()
{
    const bool starts = m_startList.GetCount() > 0;
    const bool ends = m_endList.GetCount() > 0;
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(kPeriodLabel)))
    {
        label->setText(QString::fromStdWString(starts && !ends ? kSinglePeriodLabel : kStartPeriodLabel));
        label->setEnabled(starts);
    }
    if (QWidget* label = GetDlgItem(kEndLabel))
        label->setEnabled(ends);
    m_startList.setEnabled(starts);
    m_endList.setEnabled(ends);
}

void CInstSelectPeriodDlg::UpdatePeriods()
{
    if (!IsWindowCreated())
        return;
    m_startList.setUpdatesEnabled(false);
    m_endList.setUpdatesEnabled(false);
    m_startList.ResetContent();
    m_endList.ResetContent();
    m_startEntries.clear();
    m_endEntries.clear();

    CInstLocator& locator = SelectedLocator();
    const CInstCollection* collection = locator.HasPeriodSpecifier() ? GetSelectedCollection() : nullptr;
    const CSequence* sequence = collection ? collection->FindSequence(locator.GetFirstSequenceId()) : nullptr;
    const CSequenceItem* reference = sequence ? GetReferenceItem(*sequence) : nullptr;
    if (sequence && reference)
    {
        {
            CFiller filler(m_startList, m_startEntries);
            ComboBoxPeriod::FillFrom(filler, *sequence, *reference, ItemOf(*sequence, locator.GetFirstItemId()),
                                     ComboBoxPeriod::kWithTenors);
        }
        TakeStart(GetEntryAt(m_startList, m_startList.GetCurSel()));
        if (locator.GetFlags() & kNeedsEnd)
        {
            const CSequenceItem* end = ItemOf(*sequence, locator.GetSecondItemId());
            if (!end)
                end = sequence->GetItems().GetItemAtPosition(reference->GetPosition() + 1);
            {
                CFiller filler(m_endList, m_endEntries);
                ComboBoxPeriod::FillFrom(filler, *sequence, *reference, end, ComboBoxPeriod::kWithTenors);
            }
            TakeEnd(GetEntryAt(m_endList, m_endList.GetCurSel()));
        }
    }
    SetLabelsAndEnabling();
    m_startList.setUpdatesEnabled(true);
    m_endList.setUpdatesEnabled(true);
}

const CSequenceItem* CInstSelectPeriodDlg::GetReferenceItem(const CSequence& sequence)
{
    return sequence.FindCurrentOrNextItem(GetNow());
}

CZentryGridView* CInstSelectPeriodDlg::FindActiveGridView() const
{
    // The workbook this chooser was opened from, else the main window's.
    for (const QWidget* widget = this; widget; widget = widget->parentWidget())
        if (CZentryGridView* view = GridViewOf(const_cast<QWidget*>(widget)))
            return view;
    if (gui::CWinApp* app = gui::CWinApp::Get())
        if (CZentryGridView* view = GridViewOf(app->GetMainWnd()))
            return view;
    return GridViewOf(QApplication::activeWindow());
}

CSystemTime CInstSelectPeriodDlg::GetNow() const
{
    const int32_t session = GetSelectedSession();
    const Zentry::ServerConnection::COrdoSession* found = FindSession(session);
    CSystemTime now = found ? found->GetServerTime() : CSystemTime::Now();
    // A grid view answers its own time (the time design mode was entered in
    // design mode) and leaves it as it is without the session.
    if (CZentryGridView* view = FindActiveGridView())
        view->GetServerTime(session, now);
    return now;
}

void CInstSelectPeriodDlg::AdvancePeriods()
{
    CInstLocator& locator = SelectedLocator();
    const auto advance = [](gui::CComboBox& list) -> const CEntry* {
        const int current = list.GetCurSel();
        // Past the last entry the list has no selection.
        list.SetCurSel(current < 0 ? 0 : current + 1);
        return GetEntryAt(list, list.GetCurSel());
    };
    if (locator.HasPeriodSpecifier())
    {
        TakeStart(advance(m_startList));
        if (locator.GetFlags() & kNeedsEnd)
            TakeEnd(advance(m_endList));
    }
    NotifyListener(false);
}

void CInstSelectPeriodDlg::TakeStart(const CEntry* entry)
{
    if (!entry)
        return;
    SetFirstItem(SelectedLocator(), entry->first);
    m_startValue = entry->second;
}

void CInstSelectPeriodDlg::TakeEnd(const CEntry* entry)
{
    if (!entry)
        return;
    SetSecondItem(SelectedLocator(), entry->first);
    m_endValue = entry->second;
}

bool CInstSelectPeriodDlg::HoldsItem(uint32_t itemId) const
{
    const CInstCollection* collection = GetSelectedCollection();
    const CSequence* sequence =
        collection ? collection->FindSequence(GetSelectedLocator().GetFirstSequenceId()) : nullptr;
    return sequence && ItemOf(*sequence, itemId);
}

void CInstSelectPeriodDlg::ClearChoice(bool start)
{
    (start ? m_startList : m_endList).SetCurSel(-1);
    CInstLocator& locator = SelectedLocator();
    const uint32_t flag = start ? CInstLocator::FirstItem : CInstLocator::SecondItem;
    locator.Set(locator.GetInstrumentId(), locator.GetFlags() & ~flag, locator.GetFirstSequenceId(),
                start ? 0 : locator.GetFirstItemId(), start ? locator.GetSecondItemId() : 0);
    (start ? m_startValue : m_endValue) = 0;
}

void CInstSelectPeriodDlg::OnListChoice(bool start)
{
    gui::CComboBox& list = start ? m_startList : m_endList;
    const CEntry* entry = GetEntryAt(list, list.GetCurSel());
    if (entry && !HoldsItem(entry->first))
    {
        UpdatePeriods();
        ClearChoice(start);
    }
    else if (start)
        TakeStart(entry);
    else
        TakeEnd(entry);
    NotifyListener(false);
}

bool CInstSelectPeriodDlg::OnCommand(int id, int code)
{
    // A choice in a list takes its period (a start choice leaves the end
    // list as it is).
    if (code == gui::CBN_SELCHANGE && (id == kStartList || id == kEndList))
    {
        OnListChoice(id == kStartList);
        return true;
    }
    return CInstSelectDlg::OnCommand(id, code);
}

bool CInstSelectPeriodDlg::RemoveSession(int32_t sessionId)
{
    const bool selected = sessionId == GetSelectedSession();
    const bool removed = CInstSelectDlg::RemoveSession(sessionId);
    if (selected && IsWindowCreated())
    {
        ClearPeriodLists();
        NotifyListener(false);
    }
    return removed;
}

void CInstSelectPeriodDlg::RefreshSession(int32_t sessionId)
{
    const bool selected = sessionId == GetSelectedSession();
    const CInstLocator chosen = GetSelectedLocator();
    CInstSelectDlg::RefreshSession(sessionId);
    if (!selected || !IsWindowCreated() || chosen.GetInstrumentId() == 0 || !SelectInstrument(sessionId, chosen))
        return;
    // A period the server took away is not replaced by another for the user.
    if ((chosen.GetFlags() & CInstLocator::FirstItem) && !HoldsItem(chosen.GetFirstItemId()))
        ClearChoice(true);
    if ((chosen.GetFlags() & CInstLocator::SecondItem) && !HoldsItem(chosen.GetSecondItemId()))
        ClearChoice(false);
    NotifyListener(false);
}

void CInstSelectPeriodDlg::MoveDown(int id, int distance)
{
    if (QWidget* control = GetDlgItem(id))
        control->move(control->x(), control->y() + distance);
}

void CInstSelectPeriodDlg::LayoutControls(int width, int height)
{
    const int distance = height - 4 - (m_startList.y() + m_startList.height());
    for (int id : {kPeriodLabel, kEndLabel, kStartList, kEndList})
        MoveDown(id, distance);
    const QWidget* label = GetDlgItem(kPeriodLabel);
    const int labelTop = label ? label->y() : m_startList.y();
    CInstSelectDlg::LayoutControls(width, labelTop - 6 - GetTree().y());
}
