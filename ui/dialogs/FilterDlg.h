#pragma once
// The dialog that edits one named price filter: its name, and for each
// criterion (price status, company, user, trading agreement, all-or-none; or
// only company and user) the values it holds, ticked in a check list. The
// dialog works on a copy; OK gives the copy, name included, to the filter it
// was opened for, and refuses an empty name.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Dialog.h"
#include "ui/lists/CheckListBoxEx.h"
#include "ui/dialogs/FilterItems.h"
#include "ui/KitSessions.h"

class QListWidget;

// One value a criterion can hold: its text and its value.
struct CFilterValue
{
    std::wstring text;
    int32_t value = 0;
};

// The values offered for a criterion (by its index in the filter). Company
// and user values need the session; without one only "My Company" and
// "Other Companies" ("Me" and "Other Users") are offered.
std::vector<CFilterValue> GetFilterCriterionValues(size_t criterion, const IKitSession* session);
// Whether the criterion holds the value.
bool FilterItemContains(IBaseFilterItem& item, size_t criterion, int32_t value);
// Writes one line back: check 1 adds the value, 0 removes it, anything
// else (the third state) leaves the criterion alone.
void ApplyFilterValue(IBaseFilterItem& item, size_t criterion, int32_t value, int check);

class CFilterDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 197;
    static constexpr int kNameId = 1276;
    static constexpr int kCriteriaId = 1233;
    static constexpr int kValuesId = 1275;

    CFilterDlg(IZqFilter& filter, bool full, const int32_t* accountId, const IKitSessionMap& sessions,
               QWidget* parent = nullptr);

    IZqFilter& GetWorkingFilter() { return *m_working; }
    CCheckListBoxEx& GetValuesList() { return m_values; }
    QListWidget* GetCriteriaList() const;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(gui::CDataExchange& dx) override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    // The index in the filter of the selected criterion, or -1.
    int SelectedCriterion() const;
    void FillValues();
    void WriteValuesBack();

    IZqFilter& m_target;
    std::unique_ptr<IZqFilter> m_working;
    bool m_full;
    const int32_t* m_accountId;
    const IKitSessionMap& m_sessions;
    std::wstring m_name;
    CCheckListBoxEx m_values;
};
