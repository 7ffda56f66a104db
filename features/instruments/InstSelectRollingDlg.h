#pragma once
// The instrument chooser with periods that may roll: under the period lists
// a roll check box and a list of trigger sequences, whose periods are at
// least about as long as the instrument's own. While rolling, the period
// lists start at the period that was current when the trigger last rolled.
// Window thread only.

#include <cstdint>
#include <map>

#include "features/instruments/InstSelectPeriodDlg.h"
#include "features/instruments/RollingTrigger.h"

class CInstrumentListItem;

class CInstSelectRollingDlg : public CInstSelectPeriodDlg
{
public:
    static constexpr uint32_t kTemplateId = 107;
    static constexpr int kRollBox = 1213;
    static constexpr int kTriggerLabel = 1054;
    static constexpr int kTriggerList = 1065;

    explicit CInstSelectRollingDlg(uint32_t templateId = kTemplateId);
    CInstSelectRollingDlg(COrdoCollection* sessions, bool rolling, bool groupsOnly, int32_t startGroupId,
                          uint32_t templateId = kTemplateId, uint32_t dialogOptions = 0);

    // Sets the roll box and enables the trigger list with it; a valid
    // selection keeps the choice.
    bool SetRolling(bool rolling);
    // The choice as a caller stores it: empty without a trigger, or when the
    // trigger has no item at the reference time.
    CRollingTrigger GetRollingSpec() const;
    void SetRollingSpec(const CRollingTrigger& spec);
    // A user list item's instrument and rolling.
    void SelectListItem(const CInstrumentListItem& item);
    // The trigger list's choice changed.
    virtual void OnTriggerChanged();

    void UpdatePeriods() override;
    const CSequenceItem* GetReferenceItem(const CSequence& sequence) override;
    void RefreshSession(int32_t sessionId) override;
    bool RemoveSession(int32_t sessionId) override;
    void LayoutControls(int width, int height) override;

    // Minutes from the period start to the period end of the item (without
    // one, the item current now in UTC); 0 without an item.
    static int64_t PeriodDuration(const CSequence& sequence, const CSequenceItem* item);

    gui::CComboBox& GetTriggerList() { return m_triggerList; }
    bool IsRollingChecked() const;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void BuildTriggerMemory();
    // The trigger list's selected sequence, or null.
    const CSequence* GetSelectedTrigger() const;
    void EnableTrigger(bool enable);

    gui::CComboBox m_triggerList;
    bool m_rolling;
    // Per session, per sequence: the trigger sequence last chosen for it
    // (0: none).
    std::map<int32_t, std::map<uint32_t, uint32_t>> m_triggers;
};
