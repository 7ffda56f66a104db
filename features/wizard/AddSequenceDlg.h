#pragma once
// The period type dialog of the price sheet wizard: adds a period type, or
// edits one, as a sequence with a list of its periods (single periods or
// spreads between two periods, each rolling or static) and one market depth
// for all of them. The three period lists show the same entries: the
// sequence's tenors first, then its items from the current one on, each
// entry standing for a sequence item and a tenor code.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "features/instruments/ComboBoxPeriod.h"
#include "features/wizard/PeriodType.h"
#include "foundation/SystemTime.h"
#include "platform/gui/Dialog.h"

class CIntEditWnd;
class CSequence;
class QComboBox;

namespace gui
{
class CListCtrl;
class CSpinButtonCtrl;
}

namespace nsWorkbookWiz
{
// One entry of the period lists.
struct CPeriodEntry
{
    CSequenceItem item;
    uint32_t tenor = 0;
};

// Fills the dialog's entry list and its period lists alike; the fill's own
// selection is not used.
class CAvailableSequencesFiller : public ComboBoxPeriod::CFillAdapter
{
public:
    // Empties the entry list and every list.
    CAvailableSequencesFiller(std::vector<CPeriodEntry>& entries, std::vector<QComboBox*> lists);
    int AddTenorItem(const CSequenceItem& item, const std::wstring& tenorName, uint32_t tenorId,
                     bool selected) override;
    int AddItem(const CSequenceItem& item, const std::wstring& itemName, bool selected) override;
    void InitStorage(int count, uint32_t bytesPerEntry) override;
    int GetCurSel() const override { return -1; }
    int GetCount() const override { return 0; }
    void SetCurSel(int) override {}

private:
    int Append(const CSequenceItem& item, uint32_t tenor, const std::wstring& text);

    std::vector<CPeriodEntry>& m_entries;
    std::vector<QComboBox*> m_lists;
};

class CAddSequenceDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 195;
    enum EControl : int
    {
        kSequence = 1613,
        kSingleMode = 1619,
        kSpreadMode = 1620,
        kSingleFirst = 1623,
        kSingleCount = 1624,
        kSingleCountSpin = 1626,
        kSingleRolling = 1762,
        kSpreadFirst = 1628,
        kSpreadSecond = 1630,
        kSpreadRolling = 1763,
        kMarketDepth = 1136,
        kMarketDepthSpin = 1621,
        kPeriods = 1486,
        kAdd = 1618,
        kRemove = 1632,
        kUp = 1634,
        kDown = 1631,
    };
    static constexpr const wchar_t* kNoCurrentPeriod =
        L"The sequence has no current or future period, so its periods cannot roll from today.\r\n"
        L"Remove the periods or choose another sequence.";

    // Add mode. The server time is that of the account's session, none
    // without a session (the period lists then stay empty).
    CAddSequenceDlg(const std::vector<std::unique_ptr<CSequence>>& sequences, int32_t accountId,
                    std::optional<CSystemTime> serverTime, QWidget* parent = nullptr);
    // Edit mode: the account is the period type's.
    CAddSequenceDlg(const std::vector<std::unique_ptr<CSequence>>& sequences, const CPeriodType& type,
                    std::optional<CSystemTime> serverTime, QWidget* parent = nullptr);
    ~CAddSequenceDlg() override;

    // The period type made on OK; the caller owns it then.
    std::unique_ptr<CPeriodType> TakeResult() { return std::move(m_result); }
    const std::vector<CPeriodEntry>& GetEntries() const { return m_entries; }
    // The selected sequence, or null.
    const CSequence* GetSelectedSequence() const;
    bool IsAddEnabled() const;
    gui::CListCtrl* GetPeriodList() const { return m_list; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    // A row of the period list.
    struct CRow
    {
        CSequenceItem first;
        uint32_t firstTenor = 0;
        CSequenceItem second;
        uint32_t secondTenor = 0;
        bool rolling = false;
    };

    QComboBox* Combo(int id) const;
    bool IsSpreadMode() const;
    void FillPeriodLists();
    void UpdateModeControls();
    void UpdateAddButton();
    void UpdateListDependents();
    void AddRow(const CRow& row);
    void OnAdd();
    void OnRemove();
    void SelectSequenceOfType(const CPeriodType& type);
    void ListPeriodsOfType(const CPeriodType& type);
    const CPeriodEntry* EntryAt(int index) const;

    const std::vector<std::unique_ptr<CSequence>>& m_sequences;
    int32_t m_accountId;
    const CPeriodType* m_editing = nullptr;
    std::optional<CSystemTime> m_serverTime;
    std::unique_ptr<CPeriodType> m_result;
    std::vector<CPeriodEntry> m_entries;
    std::vector<std::unique_ptr<CRow>> m_rows;
    gui::CListCtrl* m_list = nullptr;
    CIntEditWnd* m_count = nullptr;
    CIntEditWnd* m_depth = nullptr;
};
}
