#include "grid/dde/LinkServer.h"

#include <algorithm>

#include <QtCore/QMimeData>

#include "platform/dbus/DdeItems.h"
#include "grid/dde/LinkClipboard.h"
#include "platform/gridmodel/GXGridCore.h"

namespace
{
bool ParseLinkServerItem(const std::wstring& item, gridmodel::CGXRange& range)
{
    uint32_t top = 0, left = 0, bottom = 0, right = 0;
    if (!ParseDdeRangeItem(item, top, left, bottom, right))
        return false;
    range = gridmodel::CGXRange(top, left, bottom, right);
    return true;
}
}

std::shared_ptr<CLinkServer> CLinkServer::RegisterLinkServer(const std::wstring& topicName, uint32_t sheetId,
                                                             const CGridSheet* sheet, gridmodel::CGXGridCore* grid)
{
    auto serving = std::dynamic_pointer_cast<CLinkServer>(
        CDDEServer::CTopic::Register(m_ddeServer, shared_from_this(), topicName));
    if (!serving)
        return nullptr;
    serving->Release(sheet);
    serving->m_served.push_back(CServedSheet{sheet, grid, sheetId});
    const size_t bracket = topicName.find(L'[');
    serving->m_workbook = bracket == std::wstring::npos ? topicName : topicName.substr(0, bracket);
    return serving;
}

void CLinkServer::ShowGrid(const CGridSheet* sheet, gridmodel::CGXGridCore* grid)
{
    for (CServedSheet& served : m_served)
        if (served.sheet == sheet)
            served.grid = grid;
}

void CLinkServer::Release(const CGridSheet* sheet)
{
    std::erase_if(m_served, [sheet](const CServedSheet& served) { return served.sheet == sheet; });
}

gridmodel::CGXGridCore* CLinkServer::FindGrid() const
{
    return IsRegistered() && !m_served.empty() ? m_served.back().grid : nullptr;
}

bool CLinkServer::IsValidItem(const std::wstring& item)
{
    gridmodel::CGXGridCore* grid = FindGrid();
    gridmodel::CGXRange range;
    return grid && ParseLinkServerItem(item, range) && range.bottom <= grid->GetRowCount() &&
           range.right <= grid->GetColCount();
}

bool CLinkServer::NormaliseItem(const std::wstring& item, std::wstring& normal, uint64_t& cells) const
{
    gridmodel::CGXRange range;
    std::wstring text;
    if (!ParseLinkServerItem(item, range) ||
        !FormatDdeRangeItem(L'R', L'C', range.top, range.left, range.bottom, range.right, text))
        return false;
    normal = std::move(text);
    cells = uint64_t{range.GetHeight()} * range.GetWidth();
    return true;
}

bool CLinkServer::StartAdvise(const std::wstring& item)
{
    gridmodel::CGXRange range;
    std::wstring normal;
    uint64_t cells = 0;
    if (!NormaliseItem(item, normal, cells) || !ParseLinkServerItem(normal, range))
        return false;
    const auto [entry, added] = m_adviseItems.try_emplace(std::move(normal));
    if (added)
    {
        entry->second.range = range;
        m_adviseIndex.Insert(range, &entry->first);
    }
    ++entry->second.callers;
    return true;
}

bool CLinkServer::StopAdvise(const std::wstring& item)
{
    std::wstring normal;
    uint64_t cells = 0;
    if (!NormaliseItem(item, normal, cells))
        return false;
    const auto found = m_adviseItems.find(normal);
    if (found == m_adviseItems.end())
        return false;
    if (--found->second.callers == 0)
    {
        m_adviseIndex.Remove(found->second.range, &found->first);
        m_adviseItems.erase(found);
    }
    return true;
}

uint32_t CLinkServer::GetAdviseCount(const std::wstring& item) const
{
    std::wstring normal;
    uint64_t cells = 0;
    if (!NormaliseItem(item, normal, cells))
        return 0;
    const auto found = m_adviseItems.find(normal);
    return found == m_adviseItems.end() ? 0 : found->second.callers;
}

bool CLinkServer::GetItemText(const std::wstring& item, std::wstring& text)
{
    gridmodel::CGXGridCore* grid = FindGrid();
    gridmodel::CGXRange range;
    if (!grid || !ParseLinkServerItem(item, range))
        return false;
    // A range partly outside the grid gives too few values and no text; one
    // larger than a caller may ask for is never rendered.
    if (range.bottom > grid->GetRowCount() || range.right > grid->GetColCount() ||
        uint64_t{range.GetHeight()} * range.GetWidth() > CDDEServer::kLargestRange)
        return false;
    std::vector<std::wstring> values;
    values.reserve(uint64_t{range.GetHeight()} * range.GetWidth());
    // The text each cell shows, with its number format.
    for (gridmodel::ROWCOL row = range.top; row <= range.bottom; ++row)
        for (gridmodel::ROWCOL col = range.left; col <= range.right; ++col)
            values.push_back(grid->GetCellText(row, col));
    return RenderDdeRangeText(values, range.GetHeight(), range.GetWidth(), text);
}

bool CLinkServer::Poke(const std::wstring& item, const std::wstring& text)
{
    gridmodel::CGXGridCore* grid = FindGrid();
    gridmodel::CGXRange range;
    if (!grid || !ParseLinkServerItem(item, range) || range.bottom > grid->GetRowCount() ||
        range.right > grid->GetColCount())
        return false;
    std::vector<std::wstring> values;
    if (!ParseDdeRangeText(text, range.GetHeight(), range.GetWidth(), values))
        return false;
    size_t index = 0;
    for (gridmodel::ROWCOL row = range.top; row <= range.bottom; ++row)
        for (gridmodel::ROWCOL col = range.left; col <= range.right; ++col)
            if (!grid->SetValueRange(gridmodel::CGXRange(row, col), values[index++]))
                return false;
    return true;
}

bool CLinkServer::NotifyCellsChanged(const gridmodel::CGXRange& range)
{
    // A write no item covers costs one look into the index, whatever the
    // number of items followed elsewhere.
    std::vector<const std::wstring*> items;
    m_adviseIndex.Collect(range, items);
    return PostItems(std::move(items));
}

bool CLinkServer::PostItems(std::vector<const std::wstring*> items)
{
    if (items.empty())
        return true;
    // Each item once, posted in the items' order, and by copies: posting may
    // change the items.
    std::sort(items.begin(), items.end(), [](const std::wstring* a, const std::wstring* b) { return *a < *b; });
    items.erase(std::unique(items.begin(), items.end()), items.end());
    std::vector<std::wstring> posts;
    posts.reserve(items.size());
    for (const std::wstring* item : items)
        posts.push_back(*item);
    bool posted = true;
    for (const std::wstring& item : posts)
        posted = PostAdvise(item) && posted;
    return posted;
}

bool CLinkServer::AddPendingChange(const gridmodel::CGXRange& range)
{
    m_pending.insert(range);
    return true;
}

bool CLinkServer::FlushPendingChanges()
{
    std::set<gridmodel::CGXRange, CLinkRangeLess> pending;
    pending.swap(m_pending);
    // An item is announced once for all its cells the pass changed: its
    // text holds them all.
    std::vector<const std::wstring*> items;
    for (const gridmodel::CGXRange& range : pending)
        m_adviseIndex.Collect(range, items);
    return PostItems(std::move(items));
}

bool CLinkServer::CopyRangeLinkData(const gridmodel::CGXRange& range, void* dataSource)
{
    std::wstring item;
    std::string bytes;
    if (!dataSource || !FormatDdeRangeItem(L'R', L'C', range.top, range.left, range.bottom, range.right, item) ||
        !CopyLinkData(item, bytes))
        return false;
    PutLinkData(*static_cast<QMimeData*>(dataSource), bytes);
    return true;
}

bool CLinkServer::IsRangeFree(const gridmodel::CGXRange& range) const { return !m_adviseIndex.Intersects(range); }
