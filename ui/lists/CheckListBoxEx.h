#pragma once
// The system's check list box. Beyond the platform's it keeps its horizontal
// scroll extent equal to its widest item (tab stops included in the measure,
// and 20 pixels for the check box), lets one click or Space change the checks
// of all selected items at once and reports such a change with an extra
// notification (code 1024, listing the indexes considered), and draws a
// one-pixel selection edge at the left of each item. Measuring can be
// suspended while many items are added; resuming measures every item again.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/CheckListBox.h"

class CCheckListBoxEx2 : public gui::CCheckListBox
{
public:
    // The notification sent after ToggleCheck; the indexes live only during
    // the call.
    static constexpr int CLBN_CHECKCHANGE_NOTIFY = 1024;
    struct NMCLBCHECKCHANGE
    {
        gui::NMHDR hdr;
        const int32_t* indices = nullptr;
        int32_t count = 0;
    };

    explicit CCheckListBoxEx2(QWidget* parent = nullptr);
    ~CCheckListBoxEx2() override;

    // Adds a string with its item data and check; false when the list box
    // refuses the string.
    bool AddItem(const std::wstring& text, intptr_t data, int checked);
    // The OR of the item data of every item whose check is exactly 1.
    uintptr_t GetCheckedDataMask() const;
    void EnableAll(bool enable);
    void SetCheckIfEnabled(int index, int check);
    // SetCheckIfEnabled as a function object over indexes.
    struct CSetCheckIfEnabled
    {
        int check;
        CCheckListBoxEx2* list;
        void operator()(int index) const { list->SetCheckIfEnabled(index, check); }
    };
    int GetSelectedItems(std::vector<int>& out) const { return GetSelItems(out); }
    void SuspendExtentUpdates();
    void ResumeExtentUpdates();

    // Toggles the item, or every selected item when it is selected (enabled
    // ones only), and tells the parent; answers the number considered.
    virtual int ToggleCheck(int index);

    int AddString(const std::wstring& text) override;
    int InsertString(int index, const std::wstring& text) override;
    int DeleteString(int index) override;
    void ResetContent() override;
    bool SetTabStops(const std::vector<int>& stops) override;
    void DrawItem(gui::DRAWITEMSTRUCT& draw) override;

    const std::vector<int>& GetItemWidths() const;
    int GetWidest() const;
    // The width an item's text takes in the list: its (tabbed) extent plus
    // the check box.
    int MeasureItem(const std::wstring& text) const;

protected:
    void OnLButtonDown(uint32_t keys, gui::POINT point) override;
    void OnLButtonDblClk(uint32_t keys, gui::POINT point) override;
    void OnKeyDown(int virtualKey) override;

private:
    struct CMeasure;
    bool ClickCheckBox(gui::POINT point);
    void AddWidth(int index);
    void MeasureAll();

    std::unique_ptr<CMeasure> m_measure;
};

// The check list box the dialogs of the system place on their templates.
class CCheckListBoxEx : public CCheckListBoxEx2
{
public:
    using CCheckListBoxEx2::CCheckListBoxEx2;
};
