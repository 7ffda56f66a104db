#pragma once
// The system information dialog: facts about this computer that a support
// desk asks for, as "Item" and "Value" rows (the computer name, then the
// thirteen texts of the system information report, in that order and
// unsorted), read once when the dialog opens. The list takes all the room the
// window is given, the close button keeps its size below it, and the columns
// fit their contents again after every size change.

#include <cstdint>

#include <QIcon>

#include "platform/gui/Dialog.h"
#include "ui/lists/KXListCtrl.h"
#include "ui/layout/LayoutHost.h"

class CKXSystemInfoDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplate = 10143;
    static constexpr uint32_t kIconId = 10144;
    static constexpr int kListId = 11071;

    explicit CKXSystemInfoDlg(QWidget* parent = nullptr);

    CKXListCtrl& GetList() { return m_list; }

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Layout::CLayoutHost m_host;
    CKXListCtrl m_list;
    QIcon m_icon;
};
