#include "features/instruments/CreatePeriodRangeDlg.h"

#include <algorithm>

#include <QListWidget>
#include <QTimer>

#include "platform/gui/QtText.h"
#include "platform/time/SystemClock.h"
#include "platform/windowing/Prompter.h"
#include "records/RegistryEx.h"
#include "staticdata/instruments/InstCollection.h"

namespace
{
bool ReadDefault(const CRegistryEx* registry, const std::wstring& path, const wchar_t* name, int& value)
{
    const CRegistryEx::CRegDataField* field = registry ? registry->FindValue(name, path) : nullptr;
    int32_t read = 0;
    if (!field || !field->GetInt32(read))
        return false;
    value = read;
    return true;
}

void SelectRemembered(QListWidget* list, int remembered)
{
    if (list->currentRow() >= 0 || list->count() == 0)
        return;
    list->setCurrentRow(std::clamp(remembered < 0 ? 0 : remembered, 0, list->count() - 1));
}
}

CCreatePeriodRangeDlg::CCreatePeriodRangeDlg(std::wstring caption, CRange& range, const CInstCollection* collection,
                                             bool rollingAllowed, CRegistryEx* registry, IRangeFilter* filter,
                                             QWidget* parent)
    : gui::CDialog(kTemplateId, parent),
      m_caption(std::move(caption)),
      m_range(range),
      m_collection(collection),
      m_rollingAllowed(rollingAllowed),
      m_registry(registry),
      m_filter(filter)
{
}

std::wstring CCreatePeriodRangeDlg::DefaultsPath() const { return kDefaultsKey + std::to_wstring(m_range.sequenceId); }

const CSequence* CCreatePeriodRangeDlg::GetSequence() const
{
    return m_collection ? m_collection->FindSequence(m_range.sequenceId) : nullptr;
}

bool CCreatePeriodRangeDlg::IsRolling() const { return gui::IsDlgButtonChecked(this, kRollingId) != 0; }

const CSequenceItem* CCreatePeriodRangeDlg::SelectedItem(QListWidget* list, const std::vector<uint32_t>& ids) const
{
    const CSequence* sequence = GetSequence();
    const int row = list ? list->currentRow() : -1;
    if (!sequence || row < 0 || static_cast<size_t>(row) >= ids.size())
        return nullptr;
    return sequence->GetItems().FindItem(ids[static_cast<size_t>(row)]);
}

void CCreatePeriodRangeDlg::ConfigurationError(const std::exception& error)
{
    platform::MessageBox(GetExceptionMessage(error) + kConfigurationAdvice, kConfigurationCaption,
                         platform::MB_OK | platform::MB_ICONERROR, this);
    m_cancelled = true;
    if (m_initialising)
        QTimer::singleShot(0, this, [this] { EndDialog(gui::IDCANCEL); });
    else
        EndDialog(gui::IDCANCEL);
}

bool CCreatePeriodRangeDlg::FillList(QListWidget* list, std::vector<uint32_t>& ids, const CSequenceItem* from,
                                     uint32_t selectId)
{
    const QSignalBlocker quiet(list);
    list->clear();
    ids.clear();
    const CSequence* sequence = GetSequence();
    try
    {
        if (m_filter)
            m_filter->SetRollingMode(IsRolling());
        if (!sequence)
            return true;
        const CSequenceItemContainer& items = sequence->GetItems();
        for (size_t i = 0; i < items.GetCount(); ++i)
        {
            const CSequenceItem* item = items.GetItem(i);
            if (!item)
                continue;
            const bool accepted = !m_filter || (from ? m_filter->AcceptTo(*item, *from) : m_filter->AcceptFrom(*item));
            if (!accepted)
                continue;
            list->addItem(gui::ToQString(item->GetName()));
            ids.push_back(item->GetItemId());
            if (item->GetItemId() == selectId)
                list->setCurrentRow(list->count() - 1);
        }
    }
    catch (const XRangeFiltersConfigurationError& error)
    {
        ConfigurationError(error);
        return false;
    }
    return true;
}

bool CCreatePeriodRangeDlg::FillToList(uint32_t selectId)
{
    const CSequenceItem* from = SelectedItem(m_fromList, m_fromIds);
    if (!from)
    {
        const QSignalBlocker quiet(m_toList);
        m_toList->clear();
        m_toIds.clear();
        return true;
    }
    return FillList(m_toList, m_toIds, from, selectId);
}

bool CCreatePeriodRangeDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    m_initialising = true;
    m_fromList = qobject_cast<QListWidget*>(GetDlgItem(kFromListId));
    m_toList = qobject_cast<QListWidget*>(GetDlgItem(kToListId));
    if (!m_fromList || !m_toList)
        return false;
    const std::wstring path = DefaultsPath();
    ReadDefault(m_registry, path, L"From", m_rememberedFrom);
    ReadDefault(m_registry, path, L"To", m_rememberedTo);
    m_rolling = m_range.rolling ? 1 : 0;
    int rolling = 0;
    if (ReadDefault(m_registry, path, L"Rolling", rolling) && m_range.fromItemId == 0)
        m_rolling = rolling ? 1 : 0;
    if (!m_rollingAllowed)
        m_rolling = 0;
    gui::CheckDlgButton(this, kRollingId, m_rolling);

    if (FillList(m_fromList, m_fromIds, nullptr, m_range.fromItemId))
    {
        SelectRemembered(m_fromList, m_rememberedFrom);
        if (FillToList(m_range.toItemId))
            SelectRemembered(m_toList, m_rememberedTo);
    }
    if (!m_rollingAllowed)
    {
        QWidget* rollingBox = GetDlgItem(kRollingId);
        rollingBox->setVisible(false);
        rollingBox->setEnabled(false);
    }
    UpdateOk();
    SetWindowText(m_caption);
    m_initialising = false;
    return true;
}

void CCreatePeriodRangeDlg::UpdateOk()
{
    if (QWidget* ok = GetDlgItem(gui::IDOK))
        ok->setEnabled(m_toList && m_toList->currentRow() >= 0);
}

bool CCreatePeriodRangeDlg::OnCommand(int id, int code)
{
    if (m_cancelled)
        return gui::CDialog::OnCommand(id, code);
    if (id == kFromListId && code == gui::LBN_SELCHANGE)
    {
        const CSequenceItem* from = SelectedItem(m_fromList, m_fromIds);
        m_range.fromItemId = from ? from->GetItemId() : 0;
        const CSequenceItem* to = SelectedItem(m_toList, m_toIds);
        FillToList(to ? to->GetItemId() : m_range.toItemId);
        UpdateOk();
        return true;
    }
    if (id == kToListId && code == gui::LBN_SELCHANGE)
    {
        const CSequenceItem* to = SelectedItem(m_toList, m_toIds);
        m_range.toItemId = to ? to->GetItemId() : 0;
        UpdateOk();
        return true;
    }
    if (id == kRollingId && code == gui::BN_CLICKED)
    {
        const CSequenceItem* from = SelectedItem(m_fromList, m_fromIds);
        const CSequenceItem* to = SelectedItem(m_toList, m_toIds);
        const uint32_t toId = to ? to->GetItemId() : 0;
        if (FillList(m_fromList, m_fromIds, nullptr, from ? from->GetItemId() : 0))
            FillToList(toId);
        UpdateOk();
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CCreatePeriodRangeDlg::OnOK()
{
    const CSequenceItem* from = SelectedItem(m_fromList, m_fromIds);
    const CSequenceItem* to = SelectedItem(m_toList, m_toIds);
    if (!from || !to)
        return;
    const bool rolling = m_rollingAllowed && IsRolling();
    int32_t fromOffset = -1;
    int32_t toOffset = -1;
    if (rolling)
    {
        const platform::ISystemClock& clock = m_clock ? *m_clock : platform::GetSystemClock();
        const CSystemTime now(clock.GetSystemTimeAsFileTime());
        const CSequenceItem* current = GetSequence()->FindCurrentOrNextItem(now);
        if (!current)
        {
            // Offsets cannot be counted from a period that does not exist:
            // say so and let the user choose again.
            platform::MessageBox(kNoCurrentPeriodText, m_caption, platform::MB_OK | platform::MB_ICONINFORMATION, this);
            return;
        }
        const auto base = static_cast<int64_t>(current->GetPosition());
        fromOffset = static_cast<int32_t>(static_cast<int64_t>(from->GetPosition()) - base);
        toOffset = static_cast<int32_t>(static_cast<int64_t>(to->GetPosition()) - base);
    }
    m_range.fromItemId = from->GetItemId();
    m_range.toItemId = to->GetItemId();
    m_range.rolling = rolling;
    m_range.fromOffset = fromOffset;
    m_range.toOffset = toOffset;
    if (m_registry)
    {
        if (CRegistryEx::CRegistryNode* node = m_registry->FindOrCreateNode(DefaultsPath()))
        {
            node->SetIntValue(L"From", m_fromList->currentRow());
            node->SetIntValue(L"To", m_toList->currentRow());
            node->SetIntValue(L"Rolling", rolling ? 1 : 0);
        }
    }
    EndDialog(gui::IDOK);
}
