#pragma once
// What the windows with an instrument tree view do with its control: its
// style, the single "All Instruments" item it starts from, finding items by
// locator, collecting the ticked locators, and keeping the ticks, selection
// and expansion of the items in a state file.
//
// The state file holds, for every item with a node in depth-first order:
// the item's text and CR LF as UTF-16 characters, the node's locator (six
// 32-bit values), the check state (32-bit, 1 checked) and the item state
// masked with expanded (0x20) and selected (0x2) (32-bit), little-endian.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/TreeCtrl.h"
#include "records/InstLocator.h"

class CInstTreeViewNodeAll;
class CKXTreeCtrl;

namespace InstTreeView
{
inline constexpr const wchar_t* kAllInstrumentsText = L"All Instruments";

// Buttons, lines, lines at the root, selection always shown, check boxes and
// track-select; checks propagate to descendants.
void SetCheckBoxStyle(CKXTreeCtrl& tree);
// Deletes every item and inserts the single root item "All Instruments".
void ResetAllInstruments(CKXTreeCtrl& tree);
// The locator of the item's node (the caret item for null); false when
// there is no such item or node.
bool GetItemLocator(const CKXTreeCtrl& tree, gui::HTREEITEM item, CInstLocator& out);
gui::HTREEITEM FindItemByLocator(const CKXTreeCtrl& tree, const CInstLocator& locator);
bool IsLocatorChecked(const CKXTreeCtrl& tree, const CInstLocator& locator);
// The locators of the checked items with a node, depth-first.
void CollectCheckedLocators(const CKXTreeCtrl& tree, std::vector<CInstLocator>& out);
void CollectCheckedBelow(const CKXTreeCtrl& tree, gui::HTREEITEM item, std::vector<CInstLocator>& out);
// Nothing happens when the file cannot be written or read; records whose
// item is gone are skipped, and a truncated file ends the reading.
bool SaveState(const CKXTreeCtrl& tree, const std::wstring& path);
bool LoadState(CKXTreeCtrl& tree, const std::wstring& path);
// One record of a state file.
struct CStateRecord
{
    std::wstring text;
    CInstLocator locator;
    uint32_t checked = 0;
    uint32_t state = 0;
};
// The file's bytes and back; reading stops at the first record that is not
// complete.
std::vector<uint8_t> WriteStateRecords(const std::vector<CStateRecord>& records);
std::vector<CStateRecord> ReadStateRecords(const std::vector<uint8_t>& bytes);

// Deletes every item, inserts the root's whole tree at the top and, with a
// path, restores the state from it.
bool Rebuild(CInstTreeViewNodeAll& root, CKXTreeCtrl& tree, const std::wstring& path);
}
