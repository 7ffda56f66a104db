#include "features/instruments/InstSelectRollingDlg.h"

#include <QAbstractButton>

#include <vector>

#include "features/instruments/InstrumentListItem.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/Sequence.h"
#include "staticdata/instruments/SequenceItem.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

namespace
{
// A trigger's periods must be longer than this share of the instrument's.
constexpr int64_t kShareNumerator = 7;
constexpr int64_t kShareDenominator = 10;
}

CInstSelectRollingDlg::CInstSelectRollingDlg(uint32_t templateId)
    : CInstSelectPeriodDlg(templateId, 0), m_rolling(false)
{
    BuildTriggerMemory();
}

CInstSelectRollingDlg::CInstSelectRollingDlg(COrdoCollection* sessions, bool rolling, bool groupsOnly,
                                             int32_t startGroupId, uint32_t templateId, uint32_t dialogOptions)
    : CInstSelectPeriodDlg(sessions, groupsOnly, startGroupId, templateId, dialogOptions), m_rolling(rolling)
{
    BuildTriggerMemory();
}

void CInstSelectRollingDlg::BuildTriggerMemory()
{
    // Choices made before stay for the sequences that are still there.
    std::map<int32_t, std::map<uint32_t, uint32_t>> built;
    if (COrdoCollection* sessions = Sessions())
        for (const auto& [sessionId, session] : sessions->GetSessions())
        {
            if (!session)
                continue;
            auto& sequences = built[sessionId];
            for (const auto& [sequenceId, sequence] :
                 session->GetTradingDB().GetInstCollection().GetSequences().GetById())
            {
                uint32_t trigger = 0;
                if (const auto kept = m_triggers.find(sessionId); kept != m_triggers.end())
                    if (const auto chosen = kept->second.find(sequenceId); chosen != kept->second.end())
                        trigger = chosen->second;
                sequences[sequenceId] = trigger;
            }
        }
    m_triggers = std::move(built);
}

bool CInstSelectRollingDlg::OnInitDialog()
{
    SubclassDlgItem(kTriggerList, m_triggerList);
    EnableTrigger(false);
    if (QWidget* box = GetDlgItem(kRollBox))
        box->setEnabled(false);
    return CInstSelectPeriodDlg::OnInitDialog();
}

bool CInstSelectRollingDlg::IsRollingChecked() const
{
    const auto* box = qobject_cast<const QAbstractButton*>(GetDlgItem(kRollBox));
    return box && box->isChecked();
}

void CInstSelectRollingDlg::EnableTrigger(bool enable)
{
    if (QWidget* label = GetDlgItem(kTriggerLabel))
        label->setEnabled(enable);
    m_triggerList.setEnabled(enable);
}

bool CInstSelectRollingDlg::SetRolling(bool rolling)
{
    if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(kRollBox)))
        box->setChecked(rolling);
    EnableTrigger(rolling);
    if (IsSelectionValid())
        m_rolling = rolling;
    return true;
}

const CSequence* CInstSelectRollingDlg::GetSelectedTrigger() const
{
    const int index = m_triggerList.GetCurSel();
    const CInstCollection* collection = GetSelectedCollection();
    if (index < 0 || !collection)
        return nullptr;
    return collection->FindSequence(static_cast<uint32_t>(m_triggerList.GetItemData(index)));
}

int64_t CInstSelectRollingDlg::PeriodDuration(const CSequence& sequence, const CSequenceItem* item)
{
    if (!item)
        item = sequence.FindItemContaining(CSystemTime::Now());
    if (!item)
        return 0;
    const CSystemTimeSpan length = item->GetPeriodEnd().Difference(item->GetPeriodStart());
    return int64_t{length.GetDays()} * 1440 + int64_t{length.GetHours()} * 60 + length.GetMinutes();
}

void CInstSelectRollingDlg::UpdatePeriods()
{
    if (!IsWindowCreated())
        return;
    m_triggerList.setUpdatesEnabled(false);
    m_triggerList.ResetContent();

    const CInstLocator locator = GetSelectedLocator();
    const uint32_t own = locator.GetFirstSequenceId();
    const auto memory = m_triggers.find(GetSelectedSession());
    const CInstCollection* collection = GetSelectedCollection();
    if (locator.HasPeriodSpecifier() && collection && memory != m_triggers.end() && memory->second.count(own))
    {
        const auto& sequences = collection->GetSequences().GetById();
        if (const auto found = sequences.find(own); found != sequences.end() && found->second)
        {
            const int64_t ownLength = PeriodDuration(*found->second, nullptr);
            const uint32_t remembered = memory->second.at(own);
            int select = -1;
            for (const auto& [sequenceId, sequence] : sequences)
            {
                if (!sequence)
                    continue;
                if (sequenceId != own)
                {
                    const CSequenceItem* current = sequence->FindItemContaining(CSystemTime::Now());
                    // Longer than seven tenths, counted in whole minutes.
                    if (!current || PeriodDuration(*sequence, current) * kShareDenominator <= ownLength * kShareNumerator)
                        continue;
                }
                const int index = m_triggerList.AddString(sequence->GetName());
                if (index < 0)
                    continue;
                m_triggerList.SetItemData(index, static_cast<intptr_t>(sequenceId));
                if (sequenceId == remembered)
                    select = index;
            }
            // Only the remembered trigger is selected; none is chosen for
            // the user.
            m_triggerList.SetCurSel(select);
        }
    }
    const bool choice = m_triggerList.GetCount() > 0;
    if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(kRollBox)))
    {
        box->setEnabled(choice);
        box->setChecked(choice && m_rolling);
    }
    EnableTrigger(choice && m_rolling);
    CInstSelectPeriodDlg::UpdatePeriods();
    m_triggerList.setUpdatesEnabled(true);
}

const CSequenceItem* CInstSelectRollingDlg::GetReferenceItem(const CSequence& sequence)
{
    CSystemTime reference = GetNow();
    const CSequence* trigger = GetSelectedTrigger();
    if (trigger && trigger->GetSequenceId() != sequence.GetSequenceId())
        if (const CSequenceItem* current = trigger->FindItemContaining(reference); current && current->GetPosition() > 0)
            if (const CSequenceItem* before = trigger->GetItems().GetItemAtPosition(current->GetPosition() - 1))
                reference = before->GetTradingEnd() - CSystemTimeSpan(0, 0, 0, 1, 0);
    return sequence.FindCurrentOrNextItem(reference);
}

CRollingTrigger CInstSelectRollingDlg::GetRollingSpec() const
{
    const CSequence* trigger = GetSelectedTrigger();
    if (!trigger)
        return {};
    const CSequenceItem* item = trigger->FindItemContaining(GetNow());
    if (!item)
        return {};
    return CRollingTrigger(IsRollingChecked(), trigger->GetSequenceId(), item->GetItemId(),
                           static_cast<uint32_t>(m_startValue), static_cast<uint32_t>(m_endValue));
}

void CInstSelectRollingDlg::SetRollingSpec(const CRollingTrigger& spec)
{
    int found = -1;
    for (int index = 0; index < m_triggerList.GetCount(); ++index)
        if (static_cast<uint32_t>(m_triggerList.GetItemData(index)) == spec.triggerSequenceId)
        {
            found = index;
            break;
        }
    m_triggerList.SetCurSel(found);
    SetRolling(spec.enabled && found >= 0);
    if (found >= 0)
        OnTriggerChanged();
}

void CInstSelectRollingDlg::SelectListItem(const CInstrumentListItem& item)
{
    SelectInstrument(item.GetAccountId(), item.GetInstLocator());
    SetRollingSpec(item.GetTrigger());
}

void CInstSelectRollingDlg::OnTriggerChanged()
{
    // The reference time follows the trigger.
    CInstSelectPeriodDlg::UpdatePeriods();
    const CSequence* trigger = GetSelectedTrigger();
    const auto memory = m_triggers.find(GetSelectedSession());
    if (memory != m_triggers.end())
        if (const auto entry = memory->second.find(GetSelectedLocator().GetFirstSequenceId());
            entry != memory->second.end())
            entry->second = trigger ? trigger->GetSequenceId() : 0;
    NotifyListener(false);
}

void CInstSelectRollingDlg::RefreshSession(int32_t sessionId)
{
    CInstSelectPeriodDlg::RefreshSession(sessionId);
    BuildTriggerMemory();
}

bool CInstSelectRollingDlg::RemoveSession(int32_t sessionId)
{
    const bool selected = sessionId == GetSelectedSession();
    const bool removed = CInstSelectPeriodDlg::RemoveSession(sessionId);
    if (selected && IsWindowCreated())
    {
        m_triggerList.ResetContent();
        if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(kRollBox)))
        {
            box->setChecked(false);
            box->setEnabled(false);
        }
        EnableTrigger(false);
    }
    return removed;
}

bool CInstSelectRollingDlg::OnCommand(int id, int code)
{
    if (id == kRollBox && code == gui::BN_CLICKED)
    {
        SetRolling(IsRollingChecked());
        return true;
    }
    if (id == kTriggerList && code == gui::CBN_SELCHANGE)
    {
        OnTriggerChanged();
        return true;
    }
    return CInstSelectPeriodDlg::OnCommand(id, code);
}

void CInstSelectRollingDlg::LayoutControls(int width, int height)
{
    const int distance = height - 4 - (m_triggerList.y() + m_triggerList.height());
    for (int id : {kRollBox, kTriggerLabel, kTriggerList})
        MoveDown(id, distance);
    const QWidget* label = GetDlgItem(kTriggerLabel);
    CInstSelectPeriodDlg::LayoutControls(width, (label ? label->y() : m_triggerList.y()) - 6);
}
