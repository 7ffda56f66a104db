#pragma once
// The modal check-list chooser: a list of texts with a check box each, over
// a range of items the caller owns. On OK every item takes its row's tick
// and applies it, one item after the other in list order, so an item's
// Apply sees its own new tick; Cancel leaves the items as they were.
//
// CCheckListChooserDlg is the chooser the market depth window hands its
// column manager: it runs this dialog over the manager's items.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/CheckListBox.h"
#include "trading/orderbook/CheckListItem.h"
#include "ui/layout/LayoutDialog.h"

class CChecklistDlg : public Layout::CLayoutDialog
{
public:
    static constexpr uint32_t kTemplateId = 30300;
    static constexpr int kListId = 1993;

    using CItems = std::vector<CCheckListItem*>;

    // The items from first to last (last not included); they must live as
    // long as the dialog runs.
    CChecklistDlg(std::wstring title, CItems::const_iterator first, CItems::const_iterator last,
                  QWidget* parent = nullptr);
    ~CChecklistDlg() override;

    gui::CCheckListBox& GetCheckList() { return m_checkList; }

protected:
    Layout::CObjectPtr CreateLayout() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    gui::CCheckListBox m_checkList;
    std::wstring m_title;
    CItems m_items;
};

class CCheckListChooserDlg : public ICheckListChooser
{
public:
    explicit CCheckListChooserDlg(QWidget* parent = nullptr) : m_parent(parent) {}
    bool Choose(const std::wstring& title, const std::vector<CCheckListItem*>& items) override;

private:
    QWidget* m_parent;
};
