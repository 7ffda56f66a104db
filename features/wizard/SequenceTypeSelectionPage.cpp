#include "features/wizard/SequenceTypeSelectionPage.h"

#include <cmath>

#include <QAbstractButton>
#include <QCursor>
#include <QMenu>
#include <QSignalBlocker>

#include "features/wizard/AddSequenceDlg.h"
#include "features/wizard/PeriodOperations.h"
#include "features/wizard/PeriodType.h"
#include "features/wizard/PriceSheetWizard.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/ListCtrl.h"
#include "platform/gui/ModalLoops.h"
#include "platform/gui/QtText.h"
#include "platform/windowing/Prompter.h"
#include "session/OrdoSession.h"
#include "staticdata/instruments/InstTypeBase.h"
#include "staticdata/instruments/Sequence.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/dialogs/NumericEditDlg.h"

namespace nsWorkbookWiz
{
namespace
{
void AddListColumns(gui::CListCtrl& list, std::initializer_list<std::pair<const wchar_t*, int>> columns)
{
    list.SetExtendedStyle(list.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT);
    int index = 0;
    for (const auto& [title, width] : columns)
    {
        gui::LVCOLUMN column;
        column.mask = gui::LVCF_TEXT | gui::LVCF_WIDTH;
        column.text = title;
        column.cx = width;
        list.InsertColumn(index++, column);
    }
}
}

CSequenceTypeSelectionPage::CSequenceTypeSelectionPage(CPriceSheetWizard& wizard, CZentryDoc* document)
    : CBaseWizardPage(kTemplateId, false), m_wizard(wizard), m_document(document)
{
    for (const CSequence* sequence : wizard.GetSequences())
        m_sequences.push_back(sequence->Clone());
}

CSequenceTypeSelectionPage::~CSequenceTypeSelectionPage() = default;

std::wstring CSequenceTypeSelectionPage::GetDescription() const
{
    std::wstring text = L"Select each period type and the periods you require on your price sheet.\r\n"
                        L"The market depth can be set individually on each period.\r\n";
    if (m_wizard.GetSplitSheet())
        text += L"Select at least 2 periods, and at most 16.\r\n";
    return text;
}

std::optional<CSystemTime> CSequenceTypeSelectionPage::GetServerTime() const
{
    Zentry::ServerConnection::COrdoSession* session = m_wizard.FindSession();
    if (!session)
        return std::nullopt;
    return session->GetTradingDB().GetServerTime();
}

bool CSequenceTypeSelectionPage::OnInitDialog()
{
    CBaseWizardPage::OnInitDialog();
    m_types = dynamic_cast<gui::CListCtrl*>(GetDlgItem(kTypes));
    m_periods = dynamic_cast<gui::CListCtrl*>(GetDlgItem(kPeriods));
    if (m_types)
    {
        AddListColumns(*m_types, {{L"Name", 100}});
        m_types->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(m_types, &QWidget::customContextMenuRequested, m_types,
                         [this](const QPoint& at) { ShowTypeMenu(m_types->viewport()->mapToGlobal(at)); });
        // However the selection moves (the mouse, the keyboard), the period
        // list shows the periods of the first selected type, the one the
        // depth commands take their default from.
        QObject::connect(m_types, &gui::CListCtrl::Notify, m_types, [this](const gui::NMHDR* header) {
            const auto* change = reinterpret_cast<const gui::NMLISTVIEW*>(header);
            if (header->code != gui::LVN_ITEMCHANGED ||
                ((change->uNewState ^ change->uOldState) & gui::LVIS_SELECTED) == 0)
                return;
            const int first = m_types->GetNextItem(-1, gui::LVNI_SELECTED);
            if (GetTypeAt(first) != m_shownType)
                ShowPeriodsOf(first);
        });
        QObject::connect(m_types, &gui::CListCtrl::clicked, m_types,
                         [this] { ShowPeriodsOf(m_types->GetNextItem(-1, gui::LVNI_SELECTED)); });
    }
    if (m_periods)
    {
        AddListColumns(*m_periods, {{L"Name", 118}, {L"Market Depth", 78}, {L"Rolling/Static", 75}});
        m_periods->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(m_periods, &QWidget::customContextMenuRequested, m_periods,
                         [this](const QPoint& at) { ShowPeriodMenu(m_periods->viewport()->mapToGlobal(at)); });
    }
    for (const auto& type : m_wizard.GetPeriodTypes())
        AppendType(std::make_unique<CPeriodType>(*type));
    if (m_wizard.HasSettings())
        if (const std::optional<CSystemTime> now = GetServerTime())
            for (const CSavedPeriodType& saved : m_wizard.GetSettings().periodTypes)
            {
                const std::unique_ptr<CSequence> sequence = CPriceSheetWizard::FindSequence(m_sequences, saved.sequenceId);
                if (!sequence)
                    continue;
                auto type = std::make_unique<CPeriodType>(saved.sequenceId, saved.name, m_wizard.GetAccountId());
                type->SetDefaultMarketDepth(saved.defaultMarketDepth);
                std::vector<std::unique_ptr<CPeriod>> periods;
                CPriceSheetWizard::RebuildPeriods(periods, saved.periods, *type, *sequence, *now);
                if (periods.empty())
                    continue;
                for (auto& period : periods)
                    type->AddPeriod(std::move(period));
                AppendType(std::move(type));
            }
    if (m_types && m_types->GetItemCount() > 0)
    {
        m_types->SetItemState(0, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
        ShowPeriodsOf(0);
    }
    for (const auto& [id, bitmap] : {std::pair{kAdd, 0}, std::pair{kRemove, 1}, std::pair{kUp, 4}, std::pair{kDown, 5}})
        CPriceSheetWizard::SetButtonBitmap(qobject_cast<QAbstractButton*>(GetDlgItem(id)), bitmap);
    return true;
}

CPeriodType* CSequenceTypeSelectionPage::GetTypeAt(int row) const
{
    return m_types && row >= 0 && row < m_types->GetItemCount()
               ? reinterpret_cast<CPeriodType*>(m_types->GetItemData(row))
               : nullptr;
}

std::vector<int> CSequenceTypeSelectionPage::SelectedRows(const gui::CListCtrl& list) const
{
    std::vector<int> rows;
    for (int row = list.GetNextItem(-1, gui::LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, gui::LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

void CSequenceTypeSelectionPage::InsertTypeRow(int at, std::unique_ptr<CPeriodType> type)
{
    if (!m_types)
        return;
    const int row = m_types->InsertItem(at, type->GetName());
    m_types->SetItemData(row, reinterpret_cast<intptr_t>(type.get()));
    m_rowTypes.push_back(std::move(type));
}

void CSequenceTypeSelectionPage::DeleteTypeRow(int row)
{
    CPeriodType* type = GetTypeAt(row);
    {
        // The row's record goes with it: the selection leaving it shows
        // nothing of it.
        const QSignalBlocker quiet(m_types);
        m_types->DeleteItem(row);
    }
    if (type == m_shownType && m_periods)
    {
        m_periods->DeleteAllItems();
        m_shownType = nullptr;
    }
    std::erase_if(m_rowTypes, [type](const std::unique_ptr<CPeriodType>& kept) { return kept.get() == type; });
}

void CSequenceTypeSelectionPage::AppendType(std::unique_ptr<CPeriodType> type)
{
    if (m_types)
        InsertTypeRow(m_types->GetItemCount(), std::move(type));
}

void CSequenceTypeSelectionPage::ShowPeriodsOf(int row)
{
    if (!m_periods)
        return;
    m_periods->DeleteAllItems();
    const CPeriodType* type = GetTypeAt(row);
    m_shownType = type;
    if (!type)
        return;
    for (const auto& period : type->GetPeriods())
    {
        const int at = m_periods->InsertItem(m_periods->GetItemCount(), period->GetName());
        m_periods->SetItemText(at, 1, std::to_wstring(period->GetMarketDepth()));
        m_periods->SetItemText(at, 2, period->IsRolling() ? L"Rolling" : L"Static");
        m_periods->SetItemData(at, reinterpret_cast<intptr_t>(period.get()));
    }
}

void CSequenceTypeSelectionPage::RecomputeSequences()
{
    m_chosenSequences.clear();
    for (const auto& sequence : m_sequences)
        for (const auto& instrument : m_wizard.GetInstruments())
            if (HasSequence(*instrument, static_cast<int32_t>(sequence->GetSequenceId())))
            {
                m_chosenSequences.push_back(sequence.get());
                break;
            }
}

void CSequenceTypeSelectionPage::UpdateCompletion()
{
    const int count = m_types ? m_types->GetItemCount() : 0;
    SetComplete(m_wizard.GetSplitSheet() ? count >= kMinSplitTypes && count <= kMaxSplitTypes : count >= 1);
}

bool CSequenceTypeSelectionPage::OnSetActive()
{
    RecomputeSequences();
    UpdateCompletion();
    return CBaseWizardPage::OnSetActive();
}

std::vector<std::unique_ptr<CSequence>> CSequenceTypeSelectionPage::OfferedSequences() const
{
    std::vector<std::unique_ptr<CSequence>> offered;
    if (m_chosenSequences.empty())
        for (const auto& sequence : m_sequences)
            offered.push_back(sequence->Clone());
    else
        for (const CSequence* sequence : m_chosenSequences)
            offered.push_back(sequence->Clone());
    return offered;
}

void CSequenceTypeSelectionPage::AddType()
{
    const std::optional<CSystemTime> now = GetServerTime();
    if (!now || !m_types)
        return;
    const auto offered = OfferedSequences();
    CAddSequenceDlg dialog(offered, m_wizard.GetAccountId(), now, this);
    if (dialog.DoModal() != gui::IDOK)
        return;
    std::unique_ptr<CPeriodType> type = dialog.TakeResult();
    if (!type)
        return;
    AppendType(std::move(type));
    const int row = m_types->GetItemCount() - 1;
    for (const int selected : SelectedRows(*m_types))
        m_types->SetItemState(selected, 0, gui::LVIS_SELECTED);
    m_types->SetItemState(row, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
    ShowPeriodsOf(row);
    UpdateCompletion();
}

void CSequenceTypeSelectionPage::EditType()
{
    const std::optional<CSystemTime> now = GetServerTime();
    if (!now || !m_types)
        return;
    const std::vector<int> rows = SelectedRows(*m_types);
    if (rows.empty())
        return;
    const int row = rows.front();
    const auto offered = OfferedSequences();
    CAddSequenceDlg dialog(offered, *GetTypeAt(row), now, this);
    if (dialog.DoModal() != gui::IDOK)
        return;
    std::unique_ptr<CPeriodType> type = dialog.TakeResult();
    if (!type)
        return;
    DeleteTypeRow(row);
    InsertTypeRow(row, std::move(type));
    m_types->SetItemState(row, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
    ShowPeriodsOf(row);
    UpdateCompletion();
}

void CSequenceTypeSelectionPage::RemoveType()
{
    if (!m_types)
        return;
    const std::vector<int> rows = SelectedRows(*m_types);
    if (rows.size() != 1)
        return;
    const std::wstring text = L"You are about to remove the Sequence (" + GetTypeAt(rows.front())->GetName() +
                              L") and all associated sequence items\r\nAre you sure you wish to continue?";
    if (platform::MessageBox(text, platform::GetApplicationTitle(), platform::MB_YESNO, this) != platform::IDYES)
        return;
    DeleteTypeRow(rows.front());
    if (m_periods)
        m_periods->DeleteAllItems();
    if (m_types->GetItemCount() > 0)
    {
        m_types->SetItemState(0, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
        ShowPeriodsOf(0);
    }
    UpdateCompletion();
}

void CSequenceTypeSelectionPage::EditDepth()
{
    if (!m_periods || SelectedRows(*m_periods).empty())
        return;
    CNumericEditDlg dialog(L"Override Market Depth:", L"Enter Market Depth:", 1, 1, 0, 0, -922000000000000.0,
                           922000000000000.0);
    dialog.SetSpinRange(static_cast<int>(kMinMarketDepth), static_cast<int>(kMaxMarketDepth));
    if (dialog.DoModal() != gui::IDOK)
        return;
    const auto depth = static_cast<int64_t>(std::trunc(dialog.GetValue()));
    for (const int row : SelectedRows(*m_periods))
    {
        auto* period = reinterpret_cast<CPeriod*>(m_periods->GetItemData(row));
        if (!period)
            continue;
        period->SetMarketDepth(static_cast<uint32_t>(depth));
        m_periods->SetItemText(row, 1, std::to_wstring(period->GetMarketDepth()));
    }
}

void CSequenceTypeSelectionPage::ResetDepth()
{
    if (!m_periods || !m_types)
        return;
    const std::vector<int> types = SelectedRows(*m_types);
    const CPeriodType* type = types.empty() ? nullptr : GetTypeAt(types.front());
    if (!type)
        return;
    for (const int row : SelectedRows(*m_periods))
        if (auto* period = reinterpret_cast<CPeriod*>(m_periods->GetItemData(row)))
        {
            period->SetMarketDepth(type->GetDefaultMarketDepth());
            m_periods->SetItemText(row, 1, std::to_wstring(period->GetMarketDepth()));
        }
}

void CSequenceTypeSelectionPage::ShowTypeMenu(const QPoint& at)
{
    QMenu menu(this);
    const bool selected = m_types && !SelectedRows(*m_types).empty();
    QAction* add = menu.addAction(QStringLiteral("Add Period Type"));
    QAction* edit = menu.addAction(QStringLiteral("Edit Period Type"));
    QAction* remove = menu.addAction(QStringLiteral("Remove Period Type"));
    edit->setEnabled(selected);
    remove->setEnabled(selected);
    QAction* chosen = gui::ExecPopupMenu(menu, at);
    if (chosen == add)
        OnCommand(kAddType, 0);
    else if (chosen == edit)
        OnCommand(kEditType, 0);
    else if (chosen == remove)
        OnCommand(kRemoveType, 0);
}

void CSequenceTypeSelectionPage::ShowPeriodMenu(const QPoint& at)
{
    if (!m_periods || SelectedRows(*m_periods).empty())
        return;
    QMenu menu(this);
    QAction* edit = menu.addAction(QStringLiteral("Edit Market Depth"));
    QAction* reset = menu.addAction(QStringLiteral("Reset Market Depth"));
    QAction* chosen = gui::ExecPopupMenu(menu, at);
    if (chosen == edit)
        OnCommand(kEditDepth, 0);
    else if (chosen == reset)
        OnCommand(kResetDepth, 0);
}

bool CSequenceTypeSelectionPage::OnCommand(int id, int code)
{
    switch (id)
    {
    case kAdd:
    case kAddType:
        AddType();
        return true;
    case kEditType:
        EditType();
        return true;
    case kRemove:
    case kRemoveType:
        RemoveType();
        return true;
    case kUp:
    case kDown:
        if (m_types)
            CPriceSheetWizard::MoveSelectedItems(*m_types, id == kUp ? -1 : 1);
        return true;
    case kEditDepth:
        EditDepth();
        return true;
    case kResetDepth:
        ResetDepth();
        return true;
    default:
        return CBaseWizardPage::OnCommand(id, code);
    }
}

void CSequenceTypeSelectionPage::StorePeriodTypes()
{
    std::vector<CPeriodType> types;
    if (m_types)
        for (int row = 0; row < m_types->GetItemCount(); ++row)
            if (const CPeriodType* type = GetTypeAt(row))
                types.push_back(*type);
    m_wizard.SetPeriodTypes(types);
}

int CSequenceTypeSelectionPage::OnWizardBack()
{
    StorePeriodTypes();
    return CBaseWizardPage::OnWizardBack();
}

int CSequenceTypeSelectionPage::OnWizardNext()
{
    StorePeriodTypes();
    return CBaseWizardPage::OnWizardNext();
}

bool CSequenceTypeSelectionPage::OnWizardFinish()
{
    StorePeriodTypes();
    return CBaseWizardPage::OnWizardFinish();
}
}
