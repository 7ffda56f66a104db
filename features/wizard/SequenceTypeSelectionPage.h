#pragma once
// The wizard's period page: the period types of the sheet in order (each
// made in the period type dialog), the periods of the selected one with
// their market depths, and the editing of those depths.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/SystemTime.h"
#include "ui/dialogs/BaseWizardDialog.h"

class CSequence;
class CZentryDoc;

namespace gui
{
class CListCtrl;
}

namespace nsWorkbookWiz
{
class CPeriodType;
class CPriceSheetWizard;

class CSequenceTypeSelectionPage : public CBaseWizardPage
{
public:
    static constexpr uint32_t kTemplateId = 193;
    enum EControl : int
    {
        kTypes = 1485,
        kPeriods = 1599,
        kAdd = 1607,
        kRemove = 1605,
        kUp = 1603,
        kDown = 1601,
    };
    enum EMenuCommand : int
    {
        kAddType = 1025,
        kEditType = 1026,
        kRemoveType = 1027,
        kEditDepth = 1034,
        kResetDepth = 1035,
    };
    static constexpr int kMinSplitTypes = 2;
    static constexpr int kMaxSplitTypes = 16;

    CSequenceTypeSelectionPage(CPriceSheetWizard& wizard, CZentryDoc* document);
    ~CSequenceTypeSelectionPage() override;

    std::wstring GetTitle() const override { return L"Selection of Period Types and Periods"; }
    std::wstring GetDescription() const override;

    bool OnSetActive() override;
    int OnWizardBack() override;
    int OnWizardNext() override;
    bool OnWizardFinish() override;

    // The page takes the period type as a new row.
    void AppendType(std::unique_ptr<CPeriodType> type);
    void UpdateCompletion();
    void ShowPeriodsOf(int row);
    void StorePeriodTypes();
    gui::CListCtrl* GetTypeList() const { return m_types; }
    gui::CListCtrl* GetPeriodList() const { return m_periods; }
    CPeriodType* GetTypeAt(int row) const;
    // The sequences the chosen instruments have.
    const std::vector<const CSequence*>& GetChosenSequences() const { return m_chosenSequences; }
    // The session's current server time; none without a session.
    std::optional<CSystemTime> GetServerTime() const;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void AddType();
    void EditType();
    void RemoveType();
    void EditDepth();
    void ResetDepth();
    void ShowTypeMenu(const QPoint& at);
    void ShowPeriodMenu(const QPoint& at);
    std::vector<int> SelectedRows(const gui::CListCtrl& list) const;
    void InsertTypeRow(int at, std::unique_ptr<CPeriodType> type);
    void DeleteTypeRow(int row);
    void RecomputeSequences();
    std::vector<std::unique_ptr<CSequence>> OfferedSequences() const;

    CPriceSheetWizard& m_wizard;
    CZentryDoc* m_document;
    std::vector<std::unique_ptr<CSequence>> m_sequences;
    std::vector<const CSequence*> m_chosenSequences;
    std::vector<std::unique_ptr<CPeriodType>> m_rowTypes;
    // The type whose periods the period list shows; null for none.
    const CPeriodType* m_shownType = nullptr;
    gui::CListCtrl* m_types = nullptr;
    gui::CListCtrl* m_periods = nullptr;
};
}
