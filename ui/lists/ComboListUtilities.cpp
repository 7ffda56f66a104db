#include "ui/lists/ComboListUtilities.h"

#include <algorithm>

#include <QComboBox>
#include <QListWidget>

#include "platform/gui/QtText.h"

namespace
{
enum class SelectionStyle
{
    None,
    Single,
    Several, // multiple or extended selection
};

SelectionStyle StyleOf(const QListWidget& list)
{
    switch (list.selectionMode())
    {
    case QAbstractItemView::NoSelection:
        return SelectionStyle::None;
    case QAbstractItemView::MultiSelection:
    case QAbstractItemView::ExtendedSelection:
    case QAbstractItemView::ContiguousSelection:
        return SelectionStyle::Several;
    default:
        return SelectionStyle::Single;
    }
}

std::vector<int> SelectedRows(const QListWidget& list)
{
    std::vector<int> rows;
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->isSelected())
            rows.push_back(row);
    return rows;
}
}

bool FillComboWithIds(QComboBox& combo, int32_t selectedId, const ComboIdEntries& entries, bool reset)
{
    if (reset)
        combo.clear();
    for (const auto& [name, id] : entries)
        combo.addItem(gui::ToQString(name), QVariant::fromValue<int32_t>(id));
    const int found = combo.findData(QVariant::fromValue<int32_t>(selectedId));
    if (found >= 0)
        combo.setCurrentIndex(found);
    else
        combo.setCurrentIndex(-1);
    combo.insertItem(0, QStringLiteral("<None>"), QVariant::fromValue<int32_t>(0));
    if (found < 0)
        combo.setCurrentIndex(0);
    return combo.count() > 1;
}

bool FillAccountCombo(QComboBox& combo, CAccountId selectedId, const TrAcc::CAccountSet* accounts)
{
    ComboIdEntries entries;
    if (accounts)
        for (const TrAcc::CAccountEntry& account : *accounts)
            entries.emplace_back(account.name, account.accountId.Get());
    return FillComboWithIds(combo, selectedId.Get(), entries, true);
}

bool SelectListBoxItem(QListWidget& list, int index)
{
    switch (StyleOf(list))
    {
    case SelectionStyle::None:
        return false;
    case SelectionStyle::Single:
        if (index < 0 || index >= list.count())
            return false;
        list.setCurrentRow(index);
        list.item(index)->setSelected(true);
        return true;
    case SelectionStyle::Several:
        if (index == -1)
        {
            for (int row = 0; row < list.count(); ++row)
                list.item(row)->setSelected(true);
            return true;
        }
        if (index < 0 || index >= list.count())
            return false;
        list.item(index)->setSelected(true);
        return true;
    }
    return false;
}

int GetListBoxSelectedCount(const QListWidget& list)
{
    switch (StyleOf(list))
    {
    case SelectionStyle::Single:
        return SelectedRows(list).empty() ? 0 : 1;
    case SelectionStyle::Several:
        return static_cast<int>(SelectedRows(list).size());
    default:
        return 0;
    }
}

bool GetListBoxSelection(const QListWidget& list, std::vector<int>& indexes)
{
    // The list is not emptied first: indexes it already held count.
    if (GetListBoxSelectedCount(list) > 0)
        for (const int row : SelectedRows(list))
            indexes.push_back(row);
    return !indexes.empty();
}
