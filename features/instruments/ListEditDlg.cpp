#include "features/instruments/ListEditDlg.h"

#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/Sequence.h"
#include "staticdata/instruments/SequenceItem.h"
#include "ui/lists/ListItemMover.h"

#include <algorithm>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

namespace
{
constexpr int kConnectorStoppedProgress = 10;
constexpr int kSessionReadyProgress = 11;
constexpr const wchar_t* kModeNames[] = {L"Using All Items", L"Using Tradable Items Only",
                                         L"Scrolling With A Sequence"};

QComboBox* ComboOf(const gui::CDialog& dialog, int id)
{
    return qobject_cast<QComboBox*>(dialog.GetDlgItem(id));
}

void EnableItem(const gui::CDialog& dialog, int id, bool enable)
{
    if (QWidget* control = dialog.GetDlgItem(id))
        control->setEnabled(enable);
}

// The current period's id of the sequence for the session's server date; 0
// when there is none.
// A row's item data: the holder as the list control's custom item.
intptr_t DataOf(CListEditDlg::CListItemHolder* holder)
{
    return reinterpret_cast<intptr_t>(static_cast<CKxCustomListItem*>(holder));
}

uint32_t CurrentPeriodAt(const Zentry::ServerConnection::COrdoSession* session, uint32_t sequenceId)
{
    const CInstCollection* instruments = session ? session->GetInstCollection() : nullptr;
    const CSequence* sequence = instruments ? instruments->FindSequence(sequenceId) : nullptr;
    const CSequenceItem* current = sequence ? sequence->FindItemContaining(session->GetServerTime()) : nullptr;
    return current ? current->GetItemId() : 0;
}
}

long CListEditDlg::CListItemHolder::OnCustomDraw(CKXListCtrl&, gui::NMLVCUSTOMDRAW& draw)
{
    switch (draw.dwDrawStage)
    {
    case gui::CDDS_PREPAINT:
    case gui::CDDS_ITEMPREPAINT: return gui::CDRF_NOTIFYSUBITEMDRAW;
    case gui::CDDS_ITEMPREPAINT | gui::CDDS_SUBITEM:
        draw.clrText = m_logic.IsItemActive(*m_item, draw.row) ? 0 : kLeftOutColour;
        draw.textSet = true;
        return gui::CDRF_DODEFAULT;
    default: return gui::CDRF_DODEFAULT;
    }
}

CListEditDlg::CListEditDlg(CInstrumentList::COrdoCollection& sessions, std::shared_ptr<CInstrumentList> list,
                           QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_sessions(sessions), m_list(std::move(list)),
      m_chooser(MakeRollingChooser(sessions, m_list->GetAccount(), false)), m_mode(m_list->GetMode()),
      m_sequence(m_list->GetSequence()), m_offset(m_list->GetOffset())
{
    m_sessions.Subscribe(this);
}

CListEditDlg::~CListEditDlg()
{
    m_sessions.Unsubscribe(this);
    DeleteHolders();
}

bool CListEditDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    SubclassDlgItem(kRows, m_rows);
    SubclassDlgItem(kOffsetEdit, m_offsetEdit);
    SubclassDlgItem(kOffsetSpin, m_spin);
    if (QWidget* place = GetDlgItem(kChooserPlace); place && m_chooser)
    {
        m_chooser->Create(this, *place, [this] { OnSelectionChanged(); });
        m_chooser->SetRollingSpec(CRollingTrigger());
    }
    m_rows.AddColumn(L"Instrument", gui::LVCFMT_LEFT, 128);
    m_rows.AddColumn(L"Rolling", gui::LVCFMT_LEFT, 64);
    m_rows.SetCustomDraw(true);
    QObject::connect(&m_rows, &gui::CListCtrl::Notify, this, [this](const gui::NMHDR* header) {
        if (header && header->code == gui::LVN_ITEMCHANGED)
            OnRowsChanged();
    });
    m_offsetEdit.AttachSpin(m_spin);

    FillSequences();
    if (QComboBox* modes = ComboOf(*this, kModeCombo))
    {
        for (const wchar_t* name : kModeNames)
            modes->addItem(QString::fromWCharArray(name));
        modes->setCurrentIndex(m_mode < 3 ? static_cast<int>(m_mode) : -1);
        QObject::connect(modes, &QComboBox::currentIndexChanged, this, [this] { OnModeChanged(); });
    }
    OnModeChanged();
    m_offsetEdit.GetEdit().SetValue(std::clamp(m_offset, -32768, 32767));
    m_offsetEdit.GetEdit().UpdateText();
    QObject::connect(&m_offsetEdit, &QLineEdit::textChanged, this, [this] {
        m_offset = m_offsetEdit.GetEdit().GetValue();
        m_rows.viewport()->update();
    });
    if (QComboBox* sequences = ComboOf(*this, kSequenceCombo))
        QObject::connect(sequences, &QComboBox::currentIndexChanged, this, [this, sequences](int index) {
            if (index >= 0)
                m_sequence = sequences->itemData(index).toUInt();
        });
    for (size_t index = 0; index < m_list->GetCount(true); ++index)
        AddRow(m_list->GetItem(static_cast<int64_t>(index), true)->Clone());
    EnableButtons();
    return true;
}

void CListEditDlg::FillSequences()
{
    QComboBox* sequences = ComboOf(*this, kSequenceCombo);
    if (!sequences)
        return;
    sequences->clear();
    const Zentry::ServerConnection::COrdoSession* session = m_sessions.FindSession(CSessionLocator(m_list->GetAccount()));
    const CInstCollection* instruments = session ? session->GetInstCollection() : nullptr;
    if (!instruments)
        return;
    for (const auto& [id, sequence] : instruments->GetSequences().GetById())
        sequences->addItem(QString::fromStdWString(sequence->GetName()), QVariant::fromValue(id));
    const int found = sequences->findData(QVariant::fromValue(m_sequence));
    sequences->setCurrentIndex(found >= 0 ? found : (sequences->count() > 0 ? 0 : -1));
    if (found < 0 && sequences->count() > 0)
        m_sequence = sequences->itemData(0).toUInt();
}

void CListEditDlg::OnModeChanged()
{
    if (QComboBox* modes = ComboOf(*this, kModeCombo); modes && modes->currentIndex() >= 0)
        m_mode = static_cast<uint32_t>(modes->currentIndex());
    const bool scrolling = m_mode == CInstrumentList::ScrollingWithASequence;
    EnableItem(*this, kSequenceCombo, scrolling);
    m_offsetEdit.setEnabled(scrolling);
    m_spin.setEnabled(scrolling);
    m_rows.viewport()->update();
}

bool CListEditDlg::IsItemActive(const CInstrumentListItem& item, int row) const
{
    switch (m_mode)
    {
    case CInstrumentList::UsingTradableItemsOnly:
    {
        const CInstLocator& locator = item.GetInstLocator();
        const uint32_t flags = locator.GetFlags();
        if (!(flags & (CInstLocator::SinglePeriod | CInstLocator::PeriodPair | CInstLocator::PeriodRange)))
            return true;
        const uint32_t current = CurrentPeriodAt(item.GetSession(), locator.GetFirstSequenceId());
        if (flags & CInstLocator::SinglePeriod)
            return locator.GetFirstItemId() >= current;
        return locator.GetFirstItemId() >= current && locator.GetSecondItemId() >= current;
    }
    case CInstrumentList::ScrollingWithASequence: return row >= m_offset;
    default: return true;
    }
}

bool CListEditDlg::OnConnectionProgress(const CComsProgressPackage& progress)
{
    if (!m_chooser)
        return true;
    const int32_t account = ConnectorIdOfOwnerWord(progress.GetOwnerWord()).Get();
    if (progress.GetProgressCode() == kConnectorStoppedProgress)
        m_chooser->RemoveSession(account);
    else if (progress.GetProgressCode() == kSessionReadyProgress)
        m_chooser->RefreshSession(account);
    return true;
}

std::shared_ptr<CInstrumentListItem> CListEditDlg::MakeChosenItem() const
{
    if (!m_chooser || !m_chooser->IsSelectionValid())
        return nullptr;
    return std::make_shared<CInstrumentListItem>(m_sessions, m_chooser->GetSelectedSession(),
                                                 m_chooser->GetSelectedLocator(), m_chooser->GetRollingSpec());
}

void CListEditDlg::ShowRow(int row, const std::shared_ptr<CInstrumentListItem>& item)
{
    std::wstring name;
    std::wstring rolling;
    if (const Zentry::ServerConnection::COrdoSession* session = item->GetSession())
        if (const CInstCollection* instruments = session->GetInstCollection())
        {
            instruments->GetLocatorName(item->GetInstLocator(), name);
            if (item->GetTrigger().enabled)
                rolling = instruments->GetSequenceName(item->GetTrigger().triggerSequenceId);
        }
    m_rows.SetItemText(row, 0, name);
    m_rows.SetItemText(row, 1, rolling);
}

void CListEditDlg::AddRow(const std::shared_ptr<CInstrumentListItem>& item)
{
    auto holder = std::make_unique<CListItemHolder>(*this, item);
    const int row = m_rows.InsertItem(gui::LVIF_TEXT | gui::LVIF_PARAM, m_rows.GetItemCount(), L"", 0, 0, -1,
                                      DataOf(holder.get()));
    if (row < 0)
        return;
    holder.release();
    ShowRow(row, item);
}

CListEditDlg::CListItemHolder* CListEditDlg::HolderOf(int row) const
{
    // The list control paints through the item data as its custom item.
    return static_cast<CListItemHolder*>(reinterpret_cast<CKxCustomListItem*>(m_rows.GetItemData(row)));
}

void CListEditDlg::DeleteHolders()
{
    for (int row = 0; row < m_rows.GetItemCount(); ++row)
    {
        delete HolderOf(row);
        m_rows.SetItemData(row, 0);
    }
}

void CListEditDlg::EnableButtons()
{
    const bool valid = m_chooser && m_chooser->IsSelectionValid();
    EnableItem(*this, kAdd, valid);
    EnableItem(*this, kReplace, valid && m_rows.GetSelectedCount() == 1);
}

void CListEditDlg::OnSelectionChanged()
{
    EnableButtons();
}

void CListEditDlg::OnRowsChanged()
{
    const int first = m_rows.GetNextItem(-1, gui::LVNI_SELECTED);
    if (first >= 0 && m_chooser)
        if (CListItemHolder* holder = HolderOf(first))
            m_chooser->SelectListItem(*holder->GetItem());
    EnableButtons();
}

bool CListEditDlg::OnCommand(int id, int code)
{
    if (code != gui::BN_CLICKED)
        return gui::CDialog::OnCommand(id, code);
    switch (id)
    {
    case kAdd:
        if (const auto item = MakeChosenItem())
        {
            AddRow(item);
            m_chooser->AdvancePeriods();
        }
        return true;
    case kReplace:
        if (m_rows.GetSelectedCount() == 1)
            if (const auto item = MakeChosenItem())
            {
                const int row = m_rows.GetNextItem(-1, gui::LVNI_SELECTED);
                delete HolderOf(row);
                m_rows.SetItemData(row, DataOf(new CListItemHolder(*this, item)));
                ShowRow(row, item);
            }
        return true;
    case kRemove:
        for (int row = m_rows.GetItemCount() - 1; row >= 0; --row)
            if (m_rows.GetItemState(row, gui::LVIS_SELECTED))
            {
                delete HolderOf(row);
                m_rows.DeleteItem(row);
            }
        EnableButtons();
        return true;
    case kMoveUp:
    case kMoveDown:
        CListItemMover(m_rows).Execute(id == kMoveUp ? CListItemMover::Up : CListItemMover::Down);
        return true;
    default: return gui::CDialog::OnCommand(id, code);
    }
}

void CListEditDlg::OnOK()
{
    CInstrumentList::Items items;
    for (int row = 0; row < m_rows.GetItemCount(); ++row)
        if (CListItemHolder* holder = HolderOf(row))
            items.push_back(holder->GetItem());
    m_list->SetMode(m_mode);
    m_list->SetSequence(m_sequence);
    m_list->SetOffset(m_offset);
    m_list->SetItems(std::move(items));
    EndDialog(gui::IDOK);
}

void CListEditDlg::OnDestroy()
{
    DeleteHolders();
}
