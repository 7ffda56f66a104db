#include "features/wizard/AddSequenceDlg.h"

#include <algorithm>

#include <QAbstractButton>
#include <QComboBox>

#include "features/wizard/PriceSheetWizard.h"
#include "platform/gui/ListCtrl.h"
#include "platform/gui/QtText.h"
#include "platform/gui/SpinButtonCtrl.h"
#include "platform/windowing/Prompter.h"
#include "staticdata/instruments/Sequence.h"
#include "ui/edits/IntEditWnd.h"

namespace nsWorkbookWiz
{
namespace
{
constexpr int kAddSeqMinimum = 1;
constexpr int kAddSeqMaximum = 99;
constexpr int kAddSeqInitialCount = 12;
constexpr int kAddSeqInitialDepth = 3;
constexpr uint32_t kAddSeqNoTenor = 0;

std::wstring AddSeqTenorName(const CSequence* sequence, uint32_t code)
{
    if (!sequence)
        return {};
    const CTenorList::CTenor* tenor = sequence->GetTenors().Find(code);
    return tenor ? tenor->name : std::wstring();
}

}

// ---- The fill adapter.

CAvailableSequencesFiller::CAvailableSequencesFiller(std::vector<CPeriodEntry>& entries, std::vector<QComboBox*> lists)
    : m_entries(entries), m_lists(std::move(lists))
{
    m_entries.clear();
    for (QComboBox* list : m_lists)
        if (list)
            list->clear();
}

int CAvailableSequencesFiller::Append(const CSequenceItem& item, uint32_t tenor, const std::wstring& text)
{
    m_entries.push_back({item, tenor});
    for (QComboBox* list : m_lists)
        if (list)
            list->addItem(gui::ToQString(text));
    return static_cast<int>(m_entries.size()) - 1;
}

int CAvailableSequencesFiller::AddTenorItem(const CSequenceItem& item, const std::wstring& tenorName, uint32_t tenorId,
                                            bool)
{
    return Append(item, tenorId, tenorName);
}

int CAvailableSequencesFiller::AddItem(const CSequenceItem& item, const std::wstring& itemName, bool)
{
    return Append(item, kAddSeqNoTenor, itemName);
}

void CAvailableSequencesFiller::InitStorage(int count, uint32_t)
{
    if (count > 0)
        m_entries.reserve(m_entries.size() + static_cast<size_t>(count));
}

// ---- The dialog.

CAddSequenceDlg::CAddSequenceDlg(const std::vector<std::unique_ptr<CSequence>>& sequences, int32_t accountId,
                                 std::optional<CSystemTime> serverTime, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_sequences(sequences), m_accountId(accountId),
      m_serverTime(std::move(serverTime))
{
}

CAddSequenceDlg::CAddSequenceDlg(const std::vector<std::unique_ptr<CSequence>>& sequences, const CPeriodType& type,
                                 std::optional<CSystemTime> serverTime, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_sequences(sequences), m_accountId(type.GetAccountId()), m_editing(&type),
      m_serverTime(std::move(serverTime))
{
}

CAddSequenceDlg::~CAddSequenceDlg() = default;

QComboBox* CAddSequenceDlg::Combo(int id) const { return qobject_cast<QComboBox*>(GetDlgItem(id)); }

bool CAddSequenceDlg::IsSpreadMode() const { return gui::IsDlgButtonChecked(this, kSpreadMode) != 0; }

const CSequence* CAddSequenceDlg::GetSelectedSequence() const
{
    QComboBox* combo = Combo(kSequence);
    const int index = combo ? combo->currentIndex() : -1;
    if (index < 0 || static_cast<size_t>(index) >= m_sequences.size())
        return nullptr;
    return m_sequences[static_cast<size_t>(index)].get();
}

const CPeriodEntry* CAddSequenceDlg::EntryAt(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_entries.size() ? &m_entries[static_cast<size_t>(index)]
                                                                       : nullptr;
}

bool CAddSequenceDlg::OnInitDialog()
{
    m_count = new CIntEditWnd(kAddSeqInitialCount, kAddSeqMinimum, kAddSeqMaximum);
    if (!SubclassDlgItem(kSingleCount, *m_count))
    {
        delete m_count;
        m_count = nullptr;
    }
    m_depth = new CIntEditWnd(kAddSeqInitialDepth, kAddSeqMinimum, kAddSeqMaximum);
    if (!SubclassDlgItem(kMarketDepth, *m_depth))
    {
        delete m_depth;
        m_depth = nullptr;
    }
    for (const auto& [spinId, edit] : {std::pair{kSingleCountSpin, m_count}, std::pair{kMarketDepthSpin, m_depth}})
    {
        auto* spin = new gui::CSpinButtonCtrl;
        if (!edit || !SubclassDlgItem(spinId, *spin))
        {
            delete spin;
            continue;
        }
        edit->AttachSpin(*spin);
    }
    gui::CDialog::OnInitDialog();
    SetWindowText(m_editing ? L"Edit Period Type" : L"Add Period Type");

    if (QComboBox* combo = Combo(kSequence))
    {
        for (const auto& sequence : m_sequences)
            combo->addItem(gui::ToQString(sequence->GetName()));
        combo->setCurrentIndex(m_sequences.empty() ? -1 : 0);
    }
    FillPeriodLists();

    gui::CheckDlgButton(this, kSingleMode, 1);
    UpdateModeControls();
    UpdateAddButton();
    gui::CheckDlgButton(this, kSingleRolling, 1);
    gui::CheckDlgButton(this, kSpreadRolling, 1);
    m_list = dynamic_cast<gui::CListCtrl*>(GetDlgItem(kPeriods));
    if (m_list)
    {
        m_list->SetExtendedStyle(m_list->GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT);
        int index = 0;
        for (const auto& [title, width] : {std::pair{L"Start", 75}, std::pair{L"End", 75}, std::pair{L"Rolling", 50},
                                           std::pair{L"Tenor 1", 75}, std::pair{L"Tenor 2", 75}})
        {
            gui::LVCOLUMN column;
            column.mask = gui::LVCF_TEXT | gui::LVCF_WIDTH;
            column.text = title;
            column.cx = width;
            m_list->InsertColumn(index++, column);
        }
    }
    if (m_depth)
        ShowIntEdit(*m_depth, kAddSeqInitialDepth);
    if (m_count)
        ShowIntEdit(*m_count, kAddSeqInitialCount);

    if (m_editing)
    {
        if (m_depth)
            ShowIntEdit(*m_depth, static_cast<int32_t>(m_editing->GetDefaultMarketDepth()));
        if (m_count)
            ShowIntEdit(*m_count, static_cast<int32_t>(m_editing->GetPeriodCount()));
        SelectSequenceOfType(*m_editing);
        FillPeriodLists();
        ListPeriodsOfType(*m_editing);
        UpdateListDependents();
    }
    UpdateListDependents();
    for (const auto& [id, bitmap] : {std::pair{kAdd, 2}, std::pair{kRemove, 1}, std::pair{kUp, 4}, std::pair{kDown, 5}})
        CPriceSheetWizard::SetButtonBitmap(qobject_cast<QAbstractButton*>(GetDlgItem(id)), bitmap);
    return true;
}

// The period type's own sequence, by its id; by its name (case ignored) only
// when no offered sequence has that id. The periods listed come from the
// sequence of the id, so the selection must name it too.
void CAddSequenceDlg::SelectSequenceOfType(const CPeriodType& type)
{
    QComboBox* combo = Combo(kSequence);
    if (!combo)
        return;
    for (size_t i = 0; i < m_sequences.size(); ++i)
        if (m_sequences[i]->GetSequenceId() == type.GetSequenceId())
        {
            combo->setCurrentIndex(static_cast<int>(i));
            return;
        }
    const QString name = gui::ToQString(type.GetName());
    for (size_t i = 0; i < m_sequences.size(); ++i)
        if (gui::ToQString(m_sequences[i]->GetName()).compare(name, Qt::CaseInsensitive) == 0)
        {
            combo->setCurrentIndex(static_cast<int>(i));
            return;
        }
}

void CAddSequenceDlg::ListPeriodsOfType(const CPeriodType& type)
{
    const CSequence* sequence = nullptr;
    for (const auto& offered : m_sequences)
        if (offered->GetSequenceId() == type.GetSequenceId())
        {
            sequence = offered.get();
            break;
        }
    if (!sequence)
        return;
    for (const auto& period : type.GetPeriods())
    {
        const CSequenceItem* first = sequence->GetItems().FindItem(period->GetFirstItem().GetItemId());
        if (!first)
            continue;
        CRow row;
        row.first = *first;
        row.firstTenor = period->GetFirstTenor();
        if (period->IsSpread())
            if (const CSequenceItem* second = sequence->GetItems().FindItem(period->GetSecondItem().GetItemId()))
                row.second = *second;
        row.secondTenor = period->GetSecondTenor();
        row.rolling = period->IsRolling();
        AddRow(row);
    }
}

void CAddSequenceDlg::FillPeriodLists()
{
    std::vector<QComboBox*> lists{Combo(kSingleFirst), Combo(kSpreadFirst), Combo(kSpreadSecond)};
    for (QComboBox* list : lists)
        if (list)
            list->setUpdatesEnabled(false);
    {
        CAvailableSequencesFiller filler(m_entries, lists);
        const CSequence* sequence = GetSelectedSequence();
        const CSequenceItem* current =
            sequence && m_serverTime ? sequence->FindCurrentOrNextItem(*m_serverTime) : nullptr;
        if (current)
        {
            ComboBoxPeriod::FillFromItem(filler, *sequence, *current, ComboBoxPeriod::kWithTenors);
            const int selections[] = {0, 0, 1};
            for (size_t i = 0; i < lists.size(); ++i)
                if (lists[i])
                    lists[i]->setCurrentIndex(selections[i] < lists[i]->count() ? selections[i] : -1);
        }
    }
    for (QComboBox* list : lists)
        if (list)
            list->setUpdatesEnabled(true);
    UpdateAddButton();
}

void CAddSequenceDlg::UpdateModeControls()
{
    const bool spread = IsSpreadMode();
    for (const int id : {1622, static_cast<int>(kSingleFirst), 1625, static_cast<int>(kSingleCount),
                         static_cast<int>(kSingleCountSpin), static_cast<int>(kSingleRolling)})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(!spread);
    for (const int id :
         {1627, static_cast<int>(kSpreadFirst), 1629, static_cast<int>(kSpreadSecond), static_cast<int>(kSpreadRolling)})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(spread);
}

bool CAddSequenceDlg::IsAddEnabled() const
{
    if (!GetSelectedSequence())
        return false;
    const int depth = m_depth ? m_depth->GetEdit().GetValue() : kAddSeqInitialDepth;
    if (depth < kAddSeqMinimum || depth > kAddSeqMaximum)
        return false;
    if (!IsSpreadMode())
    {
        QComboBox* first = Combo(kSingleFirst);
        const int count = m_count ? m_count->GetEdit().GetValue() : kAddSeqInitialCount;
        return first && first->currentIndex() >= 0 && count >= kAddSeqMinimum && count <= kAddSeqMaximum;
    }
    QComboBox* first = Combo(kSpreadFirst);
    QComboBox* second = Combo(kSpreadSecond);
    if (!first || !second || first->currentIndex() < 0 || second->currentIndex() < 0)
        return false;
    const CPeriodEntry* a = EntryAt(first->currentIndex());
    const CPeriodEntry* b = EntryAt(second->currentIndex());
    if (!a || !b || a->item.GetItemId() == 0 || b->item.GetItemId() == 0)
        return true;
    return a->item.GetPosition() < b->item.GetPosition();
}

void CAddSequenceDlg::UpdateAddButton()
{
    if (QWidget* add = GetDlgItem(kAdd))
        add->setEnabled(IsAddEnabled());
}

void CAddSequenceDlg::UpdateListDependents()
{
    const bool empty = !m_list || m_list->GetItemCount() == 0;
    if (QWidget* sequence = GetDlgItem(kSequence))
        sequence->setEnabled(empty);
    if (QWidget* ok = GetDlgItem(gui::IDOK))
        ok->setEnabled(!empty);
}

void CAddSequenceDlg::AddRow(const CRow& row)
{
    if (!m_list)
        return;
    const CSequence* sequence = GetSelectedSequence();
    auto record = std::make_unique<CRow>(row);
    const int at = m_list->InsertItem(m_list->GetItemCount(), row.first.GetName());
    m_list->SetItemText(at, 1, row.second.GetItemId() != 0 ? row.second.GetName() : std::wstring());
    m_list->SetItemText(at, 2, row.rolling ? L"Yes" : L"No");
    m_list->SetItemText(at, 3, AddSeqTenorName(sequence, row.firstTenor));
    m_list->SetItemText(at, 4, AddSeqTenorName(sequence, row.secondTenor));
    m_list->SetItemData(at, reinterpret_cast<intptr_t>(record.get()));
    m_rows.push_back(std::move(record));
}

void CAddSequenceDlg::OnAdd()
{
    if (!IsAddEnabled())
        return;
    if (!IsSpreadMode())
    {
        const int count = m_count ? ReadIntEdit(*m_count) : kAddSeqInitialCount;
        const bool rolling = gui::IsDlgButtonChecked(this, kSingleRolling) != 0;
        int added = 0;
        for (int entry = Combo(kSingleFirst)->currentIndex(); added < count && EntryAt(entry); ++entry, ++added)
        {
            CRow row;
            row.first = EntryAt(entry)->item;
            row.firstTenor = EntryAt(entry)->tenor;
            row.secondTenor = kAddSeqNoTenor;
            row.rolling = rolling;
            AddRow(row);
        }
    }
    else
    {
        QComboBox* first = Combo(kSpreadFirst);
        QComboBox* second = Combo(kSpreadSecond);
        CRow row;
        row.first = EntryAt(first->currentIndex())->item;
        row.firstTenor = EntryAt(first->currentIndex())->tenor;
        row.second = EntryAt(second->currentIndex())->item;
        row.secondTenor = EntryAt(second->currentIndex())->tenor;
        row.rolling = gui::IsDlgButtonChecked(this, kSpreadRolling) != 0;
        AddRow(row);
        for (QComboBox* list : {first, second})
        {
            const int next = list->currentIndex() + 1;
            list->setCurrentIndex(next < list->count() ? next : -1);
        }
        UpdateAddButton();
    }
    UpdateListDependents();
}

void CAddSequenceDlg::OnRemove()
{
    if (!m_list)
        return;
    std::vector<int> selected;
    for (int row = m_list->GetNextItem(-1, gui::LVNI_SELECTED); row >= 0;
         row = m_list->GetNextItem(row, gui::LVNI_SELECTED))
        selected.push_back(row);
    if (selected.empty())
        return;
    for (auto row = selected.rbegin(); row != selected.rend(); ++row)
    {
        auto* record = reinterpret_cast<CRow*>(m_list->GetItemData(*row));
        m_list->DeleteItem(*row);
        std::erase_if(m_rows, [record](const std::unique_ptr<CRow>& kept) { return kept.get() == record; });
    }
    UpdateListDependents();
    const int count = m_list->GetItemCount();
    if (count > 0)
        m_list->SetItemState(std::min(selected.front(), count - 1), gui::LVIS_SELECTED, gui::LVIS_SELECTED);
}

bool CAddSequenceDlg::OnCommand(int id, int code)
{
    switch (id)
    {
    case kSequence:
        if (code == gui::CBN_SELCHANGE)
            FillPeriodLists();
        return true;
    case kSingleMode:
    case kSpreadMode:
        UpdateModeControls();
        UpdateAddButton();
        return true;
    case kSingleFirst:
    case kSpreadFirst:
    case kSpreadSecond:
        if (code == gui::CBN_SELCHANGE)
            UpdateAddButton();
        return true;
    case kMarketDepth:
    case kSingleCount:
        if (code == gui::EN_CHANGE)
            UpdateAddButton();
        return true;
    case kAdd:
        OnAdd();
        return true;
    case kRemove:
        OnRemove();
        return true;
    case kUp:
    case kDown:
        if (m_list)
            CPriceSheetWizard::MoveSelectedItems(*m_list, id == kUp ? -1 : 1);
        return true;
    default:
        return gui::CDialog::OnCommand(id, code);
    }
}

void CAddSequenceDlg::OnOK()
{
    const CSequence* sequence = GetSelectedSequence();
    if (!sequence)
        return;
    const int rows = m_list ? m_list->GetItemCount() : 0;
    const CSequenceItem* current = m_serverTime ? sequence->FindCurrentOrNextItem(*m_serverTime) : nullptr;
    // Periods made without a current item would have nothing to roll from.
    if (!current && rows > 0)
    {
        platform::MessageBox(kNoCurrentPeriod, GetWindowText(), platform::MB_OK | platform::MB_ICONWARNING, this);
        return;
    }
    const uint32_t base = current ? current->GetItemId() : 0;
    const int32_t depth = m_depth ? ReadIntEdit(*m_depth) : kAddSeqInitialDepth;
    auto type = std::make_unique<CPeriodType>(sequence->GetSequenceId(), sequence->GetName(), m_accountId);
    for (int i = 0; i < rows; ++i)
    {
        const auto* row = reinterpret_cast<const CRow*>(m_list->GetItemData(i));
        if (!row)
            continue;
        type->AddPeriod(std::make_unique<CPeriod>(type.get(), row->first, row->second, static_cast<uint32_t>(depth),
                                                  row->rolling, base, row->firstTenor, row->secondTenor));
    }
    m_result = std::move(type);
    EndDialog(gui::IDOK);
}
}
