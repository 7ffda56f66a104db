#pragma once
// Filling id combo boxes (account combos among them) behind a leading
// "<None>" entry, and list box selections whatever the list box's selection
// style (none, single, multiple or extended).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "packages/CompanyAccounts.h"

class QComboBox;
class QListWidget;

using ComboIdEntries = std::vector<std::pair<std::wstring, int32_t>>;

// Adds the names with their ids as item data (emptying the combo first when
// reset is set), selects the first item of the id, and puts "<None>" (id 0)
// in front, selected when no item had the id. True when the combo holds more
// than "<None>".
bool FillComboWithIds(QComboBox& combo, int32_t selectedId, const ComboIdEntries& entries, bool reset);
// The accounts in id order, or none when null.
bool FillAccountCombo(QComboBox& combo, CAccountId selectedId, const TrAcc::CAccountSet* accounts);

// Selects the item (every item for -1 in a list box of several selections);
// false for a list box without selection or an index outside the list.
bool SelectListBoxItem(QListWidget& list, int index);
int GetListBoxSelectedCount(const QListWidget& list);
// Appends the selected indexes in list order; answers whether indexes is not
// empty (indexes it held before count).
bool GetListBoxSelection(const QListWidget& list, std::vector<int>& indexes);
