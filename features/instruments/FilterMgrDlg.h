#pragma once
// The named price filters of a workbook as one trading object's account
// sees them (its own filters and those of every account): listed by name,
// created, edited in the price filter dialog and removed after a warning;
// the dialog hands back the one the user chose. Changes go into the
// workbook's filter manager at once. Window thread only.

#include <cstdint>

#include "platform/gui/Dialog.h"
#include "platform/gui/ListBox.h"

class FilterMan;
class IKitSessionMap;
class ZqFilter;

class CFilterMgrDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 55;
    static constexpr int kFilterList = 1101;
    static constexpr int kFilterName = 1191;
    static constexpr int kNewButton = 1124;
    static constexpr int kEditButton = 1242;
    static constexpr int kRemoveButton = 1123;
    static constexpr const wchar_t* kRemoveText =
        L"Are you sure you want to remove the filter %s?\r\nThis cannot be undone.";
    static constexpr const wchar_t* kRemoveCaption = L"Confirm Remove Filter";

    // account points at the account whose filters are managed; sessions
    // serve the price filter dialog.
    CFilterMgrDlg(FilterMan& filters, const int32_t* account, int32_t selectedFilter, const IKitSessionMap& sessions,
                  QWidget* parent = nullptr);

    // The filter chosen (0: none).
    int32_t GetSelectedFilter() const { return m_selected; }

    // Runs the dialog on the current filter's id and answers the filter
    // chosen with OK; after Cancel the current filter stays (0 when it was
    // removed meanwhile).
    static int32_t Run(FilterMan& filters, int32_t accountId, int32_t currentFilterId, const IKitSessionMap& sessions,
                       QWidget* parent);
    // What a new filter starts with in a full manager: every price status,
    // company and user choice (these two only while the account has a
    // session), both trading agreement and all-or-none choices.
    static void AddDefaultFilterItems(ZqFilter& filter, bool connected);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void FillList();
    void ShowSelection();
    void OnNew();
    void OnEdit();
    void OnRemove();

    FilterMan& m_filters;
    const int32_t* m_account;
    int32_t m_selected;
    const IKitSessionMap& m_sessions;
    gui::CListBox m_list;
};
