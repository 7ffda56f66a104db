#pragma once
// The accounts' rows in a report list: each account appends its row and
// names the columns it writes, which are made on first use.

#include "app/accounts/Account.h"
#include "ui/lists/KXListCtrl.h"

class QWidget;

class CAccountPropertyListCtrl : public Accounts::IAccountPropertyList
{
public:
    explicit CAccountPropertyListCtrl(CKXListCtrl& list) : m_list(list) {}

    int InsertItem(const std::wstring& text, Accounts::CAccount* account, const std::wstring& heading,
                   int width) override
    {
        return m_list.InsertItem(gui::LVIF_TEXT | gui::LVIF_PARAM, m_list.GetItemCount(), text, 0, 0, -1,
                                 reinterpret_cast<intptr_t>(account), heading, gui::LVCFMT_LEFT, width);
    }
    bool SetItemInColumn(int row, const std::wstring& text, const std::wstring& heading, int width) override
    {
        return m_list.SetItemInColumn(row, gui::LVIF_TEXT, text, -1, 0, 0, 0, heading, gui::LVCFMT_LEFT, width);
    }
    void* GetTopLevelParent() const override { return m_list.window(); }

    Accounts::CAccount* GetAccount(int row) const
    {
        return row < 0 ? nullptr : reinterpret_cast<Accounts::CAccount*>(m_list.GetItemData(row));
    }

private:
    CKXListCtrl& m_list;
};
