#pragma once
// The column chooser of the sorted lists: one ticked line per column the list
// knows, in the order the column names were first met in the process; OK
// writes the ticks back into the visibility copy it was given (the list then
// shows and hides columns from it), Cancel leaves the copy alone.

#include "platform/gui/CheckListBox.h"
#include "platform/gui/Dialog.h"
#include "ui/lists/SortedListCtrl.h"

class CSelectColumns : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 10007;
    static constexpr int kListId = 11054;

    CSelectColumns(QWidget* parent, CSortedListCtrl::VisibilityTable* columns);

    gui::CCheckListBox& GetList() { return m_list; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    gui::CCheckListBox m_list;
    CSortedListCtrl::VisibilityTable* m_columns;
};
