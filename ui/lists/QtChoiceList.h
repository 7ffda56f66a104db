#pragma once
// The choice lists over Qt's widgets: a combo box, and a list box (a list
// widget, whose selection mode says whether several items can be selected).
// Item values are kept as the items' user data.

#include "ui/lists/ChoiceList.h"

class QComboBox;
class QListWidget;

class CComboChoiceList : public IChoiceList
{
public:
    explicit CComboChoiceList(QComboBox& combo) : m_combo(combo) {}

    void ResetContent() override;
    int AddString(const std::wstring& text, const void* data) override;
    int InsertString(int index, const std::wstring& text, const void* data) override;
    int GetCount() const override;
    std::wstring GetText(int index) const override;
    const void* GetItemData(int index) const override;
    int GetCurSel() const override;
    void SetCurSel(int index) override;

private:
    QComboBox& m_combo;
};

class CListBoxChoiceList : public IChoiceList
{
public:
    explicit CListBoxChoiceList(QListWidget& list) : m_list(list) {}

    void ResetContent() override;
    int AddString(const std::wstring& text, const void* data) override;
    int InsertString(int index, const std::wstring& text, const void* data) override;
    int GetCount() const override;
    std::wstring GetText(int index) const override;
    const void* GetItemData(int index) const override;
    int GetCurSel() const override;
    void SetCurSel(int index) override;
    bool HasExtendedSelection() const override;
    void SetSel(int index, bool select) override;
    bool GetSel(int index) const override;
    int GetTextWidth(const std::wstring& text) const override;
    // Qt's list scrolls across as far as its widest item by itself; the
    // extent is only kept, as a property of the widget.
    void SetHorizontalExtent(int width) override;
    int GetHorizontalExtent() const override;

private:
    QListWidget& m_list;
};
