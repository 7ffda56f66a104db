#include "platform/gridmodel/GXData.h"

#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXArchiveHelpers.h"

#include <vector>

namespace gridmodel
{
namespace
{
// Moves the entries of an ordered map whose place (as the key function
// reads it) lies in the dropped span out, and those at or beyond `from` by
// delta. Node handles keep the styles where they are in memory.
template <typename Map, typename PlaceOf, typename MoveTo>
void ShiftEntries(Map& map, ROWCOL from, int64_t delta, ROWCOL dropFirst, ROWCOL dropLast, PlaceOf placeOf,
                  MoveTo moveTo)
{
    std::vector<typename Map::node_type> moved;
    for (auto it = map.begin(); it != map.end();)
    {
        const ROWCOL place = placeOf(it->first);
        if (place >= dropFirst && place <= dropLast)
            it = map.erase(it);
        else if (place >= from)
        {
            auto next = std::next(it);
            moved.push_back(map.extract(it));
            it = next;
        }
        else
            ++it;
    }
    for (auto& node : moved)
    {
        node.key() = moveTo(node.key(), static_cast<ROWCOL>(placeOf(node.key()) + delta));
        map.insert(std::move(node));
    }
}
}

void CGXData::StoreRowCount(ROWCOL count)
{
    if (count < m_rowCount)
    {
        m_cells.erase(m_cells.lower_bound(Key(count + 1, 0)), m_cells.end());
        m_rowStyles.erase(m_rowStyles.upper_bound(count), m_rowStyles.end());
    }
    m_rowCount = count;
    OnStructureChanged();
}

void CGXData::StoreColCount(ROWCOL count)
{
    if (count < m_colCount)
    {
        for (auto it = m_cells.begin(); it != m_cells.end();)
            it = KeyCol(it->first) > count ? m_cells.erase(it) : std::next(it);
        m_colStyles.erase(m_colStyles.upper_bound(count), m_colStyles.end());
    }
    m_colCount = count;
    OnStructureChanged();
}

const CGXStyle* CGXData::FindStyleRowCol(ROWCOL row, ROWCOL col, int nType) const
{
    if (nType == 0)
    {
        const auto it = m_cells.find(Key(row, col));
        return it == m_cells.end() ? nullptr : &it->second;
    }
    if (col == 0 && row != 0)
    {
        const auto it = m_rowStyles.find(row);
        return it == m_rowStyles.end() ? nullptr : &it->second;
    }
    if (row == 0 && col != 0)
    {
        const auto it = m_colStyles.find(col);
        return it == m_colStyles.end() ? nullptr : &it->second;
    }
    return nullptr;
}

bool CGXData::GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mt, int nType) const
{
    const CGXStyle* stored = FindStyleRowCol(row, col, nType);
    if (!stored)
        return false;
    style.ChangeStyle(*stored, mt);
    return true;
}

bool CGXData::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType mt, int nType)
{
    if (row > m_rowCount || col > m_colCount)
        return false;
    std::map<ROWCOL, CGXStyle>* baseStyles = nullptr;
    ROWCOL baseKey = 0;
    if (nType != 0)
    {
        if (col == 0 && row != 0)
            baseStyles = &m_rowStyles, baseKey = row;
        else if (row == 0 && col != 0)
            baseStyles = &m_colStyles, baseKey = col;
        else
            return false;
    }
    const auto apply = [&](auto& map, auto key) {
        if (!style || mt == modifyRemove)
        {
            map.erase(key);
            return;
        }
        auto it = map.find(key);
        if (it == map.end())
        {
            if (mt == modifyExclude)
                return;
            it = map.emplace(key, CGXStyle()).first;
        }
        it->second.ChangeStyle(*style, mt);
        if (it->second.IsEmpty())
            map.erase(it);
    };
    if (baseStyles)
        apply(*baseStyles, baseKey);
    else
    {
        apply(m_cells, Key(row, col));
        OnCellChanged(row, col);
    }
    return true;
}

void CGXData::ShiftRows(ROWCOL from, int64_t delta, ROWCOL dropFirst, ROWCOL dropLast)
{
    ShiftEntries(m_cells, from, delta, dropFirst, dropLast, [](uint64_t key) { return KeyRow(key); },
                 [](uint64_t key, ROWCOL row) { return Key(row, KeyCol(key)); });
    ShiftEntries(m_rowStyles, from, delta, dropFirst, dropLast, [](ROWCOL row) { return row; },
                 [](ROWCOL, ROWCOL row) { return row; });
}

void CGXData::ShiftCols(ROWCOL from, int64_t delta, ROWCOL dropFirst, ROWCOL dropLast)
{
    ShiftEntries(m_cells, from, delta, dropFirst, dropLast, [](uint64_t key) { return KeyCol(key); },
                 [](uint64_t key, ROWCOL col) { return Key(KeyRow(key), col); });
    ShiftEntries(m_colStyles, from, delta, dropFirst, dropLast, [](ROWCOL col) { return col; },
                 [](ROWCOL, ROWCOL col) { return col; });
}

void CGXData::StoreInsertRows(ROWCOL row, ROWCOL count, bool, CFormulaTexts*)
{
    if (!count || row == 0 || row > m_rowCount + 1)
        return;
    ShiftRows(row, count, 1, 0);
    m_rowCount += count;
    OnStructureChanged();
}

void CGXData::StoreRemoveRows(ROWCOL from, ROWCOL to, bool, CFormulaTexts*)
{
    if (from == 0 || from > to || to > m_rowCount)
        return;
    ShiftRows(to + 1, -static_cast<int64_t>(to - from + 1), from, to);
    m_rowCount -= to - from + 1;
    OnStructureChanged();
}

void CGXData::StoreInsertCols(ROWCOL col, ROWCOL count, bool, CFormulaTexts*)
{
    if (!count || col == 0 || col > m_colCount + 1)
        return;
    ShiftCols(col, count, 1, 0);
    m_colCount += count;
    OnStructureChanged();
}

void CGXData::StoreRemoveCols(ROWCOL from, ROWCOL to, bool, CFormulaTexts*)
{
    if (from == 0 || from > to || to > m_colCount)
        return;
    ShiftCols(to + 1, -static_cast<int64_t>(to - from + 1), from, to);
    m_colCount -= to - from + 1;
    OnStructureChanged();
}

void CGXData::Write(platform::Archive& ar) const
{
    ar << m_rowCount << m_colCount;
    ar << static_cast<uint32_t>(m_cells.size());
    for (const auto& [key, style] : m_cells)
    {
        ar << KeyRow(key) << KeyCol(key);
        style.Write(ar);
    }
    for (const auto* styles : {&m_rowStyles, &m_colStyles})
    {
        ar << static_cast<uint32_t>(styles->size());
        for (const auto& [place, style] : *styles)
        {
            ar << place;
            style.Write(ar);
        }
    }
}

void CGXData::ReadCells(platform::Archive& ar)
{
    CGXData data;
    ar >> data.m_rowCount >> data.m_colCount;
    archive::Require(data.m_rowCount <= kMaxRowCount && data.m_colCount <= kMaxColCount);
    // A cell: row, column and a style of at least 4 bytes.
    const uint32_t cellCount = archive::ReadCount(ar, 4 + 4 + 4);
    for (uint32_t i = 0; i < cellCount; ++i)
    {
        ROWCOL row = 0, col = 0;
        ar >> row >> col;
        archive::Require(row <= data.m_rowCount && col <= data.m_colCount);
        const uint64_t key = Key(row, col);
        archive::Require(data.m_cells.empty() || data.m_cells.rbegin()->first < key);
        CGXStyle style;
        style.Read(ar);
        data.m_cells.emplace_hint(data.m_cells.end(), key, std::move(style));
    }
    for (auto* styles : {&data.m_rowStyles, &data.m_colStyles})
    {
        const ROWCOL limit = styles == &data.m_rowStyles ? data.m_rowCount : data.m_colCount;
        const uint32_t count = archive::ReadCount(ar, 4 + 4);
        for (uint32_t i = 0; i < count; ++i)
        {
            ROWCOL place = 0;
            ar >> place;
            archive::Require(place >= 1 && place <= limit && (styles->empty() || styles->rbegin()->first < place));
            CGXStyle style;
            style.Read(ar);
            styles->emplace_hint(styles->end(), place, std::move(style));
        }
    }
    m_rowCount = data.m_rowCount;
    m_colCount = data.m_colCount;
    m_cells = std::move(data.m_cells);
    m_rowStyles = std::move(data.m_rowStyles);
    m_colStyles = std::move(data.m_colStyles);
}

void CGXData::Read(platform::Archive& ar)
{
    archive::ReadAsSchema([&] { ReadCells(ar); });
    OnStructureChanged();
}
}
