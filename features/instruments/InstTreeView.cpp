#include "features/instruments/InstTreeView.h"

#include <cstdint>
#include <functional>

#include "features/instruments/InstTreeViewNodeBase.h"
#include "foundation/FileUtility.h"
#include "ui/lists/KXTreeCtrl.h"

using gui::HTREEITEM;

namespace
{
// A state file larger than this is not one of ours.
constexpr uint64_t kMaximumStateFileBytes = 64ull << 20;
constexpr uint32_t kStateMask = gui::TVIS_EXPANDED | gui::TVIS_SELECTED;

void WalkItems(const CKXTreeCtrl& tree, HTREEITEM item, const std::function<void(HTREEITEM)>& visit)
{
    for (; item; item = tree.GetNextSiblingItem(item))
    {
        visit(item);
        WalkItems(tree, tree.GetChildItem(item), visit);
    }
}

void CollectChecked(const CKXTreeCtrl& tree, HTREEITEM item, std::vector<CInstLocator>& out)
{
    const CInstTreeViewNodeBase* node = CInstTreeViewNodeBase::FromItem(tree, item);
    if (node && tree.GetCheck(item))
    {
        CInstLocator locator;
        node->GetLocator(locator, nullptr);
        out.push_back(locator);
    }
    WalkItems(tree, tree.GetChildItem(item), [&](HTREEITEM child) {
        const CInstTreeViewNodeBase* below = CInstTreeViewNodeBase::FromItem(tree, child);
        if (below && tree.GetCheck(child))
        {
            CInstLocator locator;
            below->GetLocator(locator, nullptr);
            out.push_back(locator);
        }
    });
}

void PutU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t GetU32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void PutTextLine(std::vector<uint8_t>& bytes, const std::wstring& text)
{
    for (wchar_t c : text + L"\r\n")
    {
        const auto unit = static_cast<uint16_t>(c);
        bytes.push_back(static_cast<uint8_t>(unit));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
}

// Reads UTF-16 units up to and with the next LF; false when there is none.
bool ReadTextLine(const std::vector<uint8_t>& bytes, size_t& position, std::wstring& line)
{
    line.clear();
    while (position + 2 <= bytes.size())
    {
        const auto unit = static_cast<wchar_t>(bytes[position] | bytes[position + 1] << 8);
        position += 2;
        if (unit == L'\n')
        {
            if (!line.empty() && line.back() == L'\r')
                line.pop_back();
            return true;
        }
        line.push_back(unit);
    }
    return false;
}
}

namespace InstTreeView
{
void SetCheckBoxStyle(CKXTreeCtrl& tree)
{
    tree.ModifyStyle(0, gui::TVS_HASBUTTONS | gui::TVS_HASLINES | gui::TVS_LINESATROOT | gui::TVS_SHOWSELALWAYS |
                            gui::TVS_CHECKBOXES | gui::TVS_TRACKSELECT);
    tree.SetStyleFlags(tree.GetStyleFlags() | CKXTreeCtrl::kPropagateChecks);
}

void ResetAllInstruments(CKXTreeCtrl& tree)
{
    tree.DeleteAllItems();
    tree.InsertItem(kAllInstrumentsText, gui::TVI_ROOT, gui::TVI_LAST);
}

bool GetItemLocator(const CKXTreeCtrl& tree, HTREEITEM item, CInstLocator& out)
{
    if (!item)
        item = tree.GetSelectedItem();
    const CInstTreeViewNodeBase* node = CInstTreeViewNodeBase::FromItem(tree, item);
    if (!node)
        return false;
    node->GetLocator(out, nullptr);
    return true;
}

HTREEITEM FindItemByLocator(const CKXTreeCtrl& tree, const CInstLocator& locator)
{
    HTREEITEM found = nullptr;
    WalkItems(tree, tree.GetRootItem(), [&](HTREEITEM item) {
        CInstLocator own;
        if (!found && GetItemLocator(tree, item, own) && own == locator)
            found = item;
    });
    return found;
}

bool IsLocatorChecked(const CKXTreeCtrl& tree, const CInstLocator& locator)
{
    HTREEITEM item = FindItemByLocator(tree, locator);
    return item && tree.GetCheck(item);
}

void CollectCheckedLocators(const CKXTreeCtrl& tree, std::vector<CInstLocator>& out)
{
    for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root))
        CollectChecked(tree, root, out);
}

void CollectCheckedBelow(const CKXTreeCtrl& tree, HTREEITEM item, std::vector<CInstLocator>& out)
{
    if (item)
        CollectChecked(tree, item, out);
}

std::vector<uint8_t> WriteStateRecords(const std::vector<CStateRecord>& records)
{
    std::vector<uint8_t> bytes;
    for (const CStateRecord& record : records)
    {
        PutTextLine(bytes, record.text);
        const auto image = record.locator.GetRawImage();
        bytes.insert(bytes.end(), image.begin(), image.end());
        PutU32(bytes, record.checked);
        PutU32(bytes, record.state);
    }
    return bytes;
}

std::vector<CStateRecord> ReadStateRecords(const std::vector<uint8_t>& bytes)
{
    constexpr size_t kRecordBytes = CInstLocator::kRawImageSize + 2 * sizeof(uint32_t);
    std::vector<CStateRecord> records;
    size_t position = 0;
    CStateRecord record;
    while (ReadTextLine(bytes, position, record.text) && bytes.size() - position >= kRecordBytes)
    {
        const uint8_t* fields = bytes.data() + position;
        position += kRecordBytes;
        if (!record.locator.SetFromRawImage(fields, CInstLocator::kRawImageSize))
            break;
        record.checked = GetU32(fields + CInstLocator::kRawImageSize);
        record.state = GetU32(fields + CInstLocator::kRawImageSize + sizeof(uint32_t));
        records.push_back(record);
    }
    return records;
}

bool SaveState(const CKXTreeCtrl& tree, const std::wstring& path)
{
    std::vector<CStateRecord> records;
    WalkItems(tree, tree.GetRootItem(), [&](HTREEITEM item) {
        const CInstTreeViewNodeBase* node = CInstTreeViewNodeBase::FromItem(tree, item);
        if (!node)
            return;
        CStateRecord record;
        record.text = tree.GetItemText(item);
        node->GetLocator(record.locator, nullptr);
        record.checked = tree.GetCheck(item) ? 1 : 0;
        record.state = tree.GetItemState(item, kStateMask) & kStateMask;
        records.push_back(std::move(record));
    });
    return kx::file::WriteWholeFile(path, WriteStateRecords(records));
}

bool LoadState(CKXTreeCtrl& tree, const std::wstring& path)
{
    std::vector<uint8_t> bytes;
    if (!kx::file::ReadFileToVector(path, kMaximumStateFileBytes, bytes))
        return false;
    for (const CStateRecord& record : ReadStateRecords(bytes))
    {
        HTREEITEM item = FindItemByLocator(tree, record.locator);
        if (!item)
            continue;
        // Exactly as stored: no propagation to the branch.
        static_cast<gui::CTreeCtrl&>(tree).SetCheck(item, record.checked != 0);
        if (record.state & gui::TVIS_SELECTED)
            tree.SelectItem(item);
        if (record.state & gui::TVIS_EXPANDED)
            tree.Expand(item, gui::TVE_EXPAND);
    }
    return true;
}

bool Rebuild(CInstTreeViewNodeAll& root, CKXTreeCtrl& tree, const std::wstring& path)
{
    tree.DeleteAllItems();
    if (!root.Insert(tree))
        return false;
    if (!path.empty())
        LoadState(tree, path);
    return true;
}
}
