#include "grid/views/GridDispObjMapper.h"

#include <algorithm>
#include <array>
#include <set>

#include "app/shell/WorkbookArchive.h"
#include "app/shell/ZentryDoc.h"
#include "grid/objects/GridObjectFactory.h"
#include "grid/objects/TradingObject.h"
#include "grid/views/GridHelper.h"
#include "platform/files/ResourcePackage.h"
#include "platform/framework/Archive.h"

namespace
{
// Every stored object takes at least its type id.
constexpr uint64_t kLargestObjectCount = 0x100000;

std::wstring CommandName(uint32_t id)
{
    std::wstring name;
    const auto package = platform::GetResourcePackage();
    if (!package || !package->LoadString(id, name) || name.empty())
        name = L" ";
    return name;
}

// CRC-32 over the polynomial 0x04C11DB7, most significant bit first.
class CLayoutCrc
{
public:
    static constexpr uint32_t kInitial = 0xFFFFFFFF;
    static constexpr uint32_t kFinalXor = 0xFFFFFFFF;

    CLayoutCrc()
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t value = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 0x80000000) ? (value << 1) ^ 0x04C11DB7 : value << 1;
            m_table[i] = value;
        }
    }
    void Add(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
        {
            const auto byte = static_cast<uint8_t>(value >> shift);
            m_crc = (m_crc << 8) ^ m_table[((m_crc >> 24) ^ byte) & 0xFF];
        }
    }
    uint32_t Get() const noexcept { return m_crc ^ kFinalXor; }

private:
    std::array<uint32_t, 256> m_table{};
    uint32_t m_crc = kInitial;
};
}

bool CGridDispObjMapper::CInsertCommand::Execute(gridmodel::CGXGridCore&, gridmodel::GXCmdType type)
{
    m_mapper.Insert(m_object, type);
    return true;
}

std::wstring CGridDispObjMapper::CInsertCommand::GetName() const
{
    return CommandName(kInsertCommandNameId);
}

bool CGridDispObjMapper::CDeleteCommand::Execute(gridmodel::CGXGridCore&, gridmodel::GXCmdType type)
{
    m_mapper.Remove(m_object, type);
    return true;
}

std::wstring CGridDispObjMapper::CDeleteCommand::GetName() const
{
    return CommandName(kDeleteCommandNameId);
}

void CGridDispObjMapper::ScanCell(ROWCOL row, ROWCOL col, const std::function<bool(CGridDispObj&)>& visit) const
{
    auto it = m_objects.upper_bound(Cell(row, col));
    while (it != m_objects.begin())
    {
        --it;
        if (it->first.second > col)
            continue;
        if (it->second->ContainsCell(row, col) && !visit(*it->second))
            return;
    }
}

CGridDispObj* CGridDispObjMapper::FindObjectAt(ROWCOL row, ROWCOL col) const
{
    if (!m_index.empty())
    {
        const auto found = m_index.find(Cell(row, col));
        return found == m_index.end() || found->second.empty() ? nullptr : found->second.front();
    }
    CGridDispObj* answer = nullptr;
    ScanCell(row, col, [&answer](CGridDispObj& object) {
        answer = &object;
        return false;
    });
    return answer;
}

bool CGridDispObjMapper::IsCellShared(ROWCOL row, ROWCOL col) const
{
    if (!m_index.empty())
    {
        const auto found = m_index.find(Cell(row, col));
        return found != m_index.end() && found->second.size() > 1;
    }
    int count = 0;
    ScanCell(row, col, [&count](CGridDispObj&) { return ++count < 2; });
    return count >= 2;
}

bool CGridDispObjMapper::IntersectsAny(const gridmodel::CGXRange& range) const
{
    return std::any_of(m_objects.begin(), m_objects.end(),
                       [&range](const auto& entry) { return entry.second->IntersectsRange(range); });
}

void CGridDispObjMapper::AppendIntersecting(const gridmodel::CGXRange& range,
                                            std::vector<CGridDispObj*>& objects) const
{
    for (const auto& [cell, object] : m_objects)
        if (object->IntersectsRange(range))
            objects.push_back(object.get());
}

void CGridDispObjMapper::GetIntersecting(const gridmodel::CGXRange& range, std::vector<CGridDispObj*>& objects) const
{
    objects.clear();
    AppendIntersecting(range, objects);
}

uint32_t CGridDispObjMapper::GetLayoutChecksum() const
{
    CLayoutCrc crc;
    for (const auto& [cell, object] : m_objects)
    {
        crc.Add(object->GetTop());
        crc.Add(object->GetLeft());
        crc.Add(object->GetRowCount());
        crc.Add(object->GetColCount());
        crc.Add(object->GetTypeId());
    }
    return crc.Get();
}

bool CGridDispObjMapper::RouteCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col,
                                          gridmodel::CGXGridCore* view)
{
    CGridDispObj* object = FindObjectAt(row, col);
    if (!object)
        return false;
    object->ToRelative(row, col);
    return object->HandleCellMessage(message, row, col, view);
}

void CGridDispObjMapper::MarkModified()
{
    if (m_grid)
        m_grid->SetModifiedFlag(true);
}

void CGridDispObjMapper::IndexObject(CGridDispObj& object)
{
    const gridmodel::CGXRange range = object.GetRange();
    for (uint64_t row = range.top; row <= range.bottom; ++row)
        for (uint64_t col = range.left; col <= range.right; ++col)
            m_index[Cell(static_cast<ROWCOL>(row), static_cast<ROWCOL>(col))].push_back(&object);
}

void CGridDispObjMapper::UnindexObject(const CGridDispObj& object)
{
    if (m_index.empty())
        return;
    const gridmodel::CGXRange range = object.GetRange();
    for (uint64_t row = range.top; row <= range.bottom; ++row)
        for (uint64_t col = range.left; col <= range.right; ++col)
        {
            const auto found = m_index.find(Cell(static_cast<ROWCOL>(row), static_cast<ROWCOL>(col)));
            if (found == m_index.end())
                continue;
            auto& entries = found->second;
            entries.erase(std::remove(entries.begin(), entries.end(), &object), entries.end());
            if (entries.empty())
                m_index.erase(found);
        }
}

void CGridDispObjMapper::Insert(const ObjectPtr& object, gridmodel::GXCmdType type)
{
    // Lookups consult only the index once it holds anything: the objects
    // already on the sheet enter it first, so it never holds part of them.
    if (m_index.empty())
        for (const auto& [cell, held] : m_objects)
            IndexObject(*held);
    m_objects.emplace(Cell(object->GetTop(), object->GetLeft()), object);
    IndexObject(*object);
    MarkModified();
    if (type != gridmodel::cmdRollback && m_grid)
        m_grid->AddCommand(std::make_unique<CDeleteCommand>(*this, object), type);
    object->SetGrid(m_grid);
    if (m_grid)
    {
        GridHelper::CLockUpdateGrid lock(*m_grid);
        object->ApplyBaseStyle(false);
    }
    else
        object->ApplyBaseStyle(false);
}

void CGridDispObjMapper::AddObject(std::unique_ptr<CGridDispObj> object)
{
    if (object)
        Insert(ObjectPtr(std::move(object)), gridmodel::cmdDo);
}

CGridDispObjMapper::ObjectMap::iterator CGridDispObjMapper::FindEntry(const CGridDispObj* object)
{
    if (!object)
        return m_objects.end();
    auto [first, last] = m_objects.equal_range(Cell(object->GetTop(), object->GetLeft()));
    for (; first != last; ++first)
        if (first->second.get() == object)
            return first;
    return m_objects.end();
}

void CGridDispObjMapper::RemoveEntry(ObjectMap::iterator entry, gridmodel::GXCmdType type)
{
    const ObjectPtr object = entry->second;
    UnindexObject(*object);
    m_objects.erase(entry);
    MarkModified();
    if (type != gridmodel::cmdRollback && m_grid)
        m_grid->AddCommand(std::make_unique<CInsertCommand>(*this, object), type);
    object->Erase();
    object->ClearFormatting();
}

void CGridDispObjMapper::Remove(const ObjectPtr& object, gridmodel::GXCmdType type)
{
    const auto entry = FindEntry(object.get());
    if (entry == m_objects.end())
        return;
    if (m_grid)
    {
        GridHelper::CLockUpdateGrid lock(*m_grid);
        RemoveEntry(entry, type);
    }
    else
        RemoveEntry(entry, type);
}

void CGridDispObjMapper::RemoveObject(const CGridDispObj* object)
{
    const auto entry = FindEntry(object);
    if (entry != m_objects.end())
        RemoveEntry(entry, gridmodel::cmdDo);
}

void CGridDispObjMapper::RemoveObjectsInRanges(const gridmodel::CGXRangeList& ranges)
{
    std::vector<ObjectPtr> doomed;
    for (const auto& [cell, object] : m_objects)
        if (ranges.IsCellInList(cell.first, cell.second))
            doomed.push_back(object);
    for (const ObjectPtr& object : doomed)
        if (const auto entry = FindEntry(object.get()); entry != m_objects.end())
            RemoveEntry(entry, gridmodel::cmdDo);
}

bool CGridDispObjMapper::CopyRange(const gridmodel::CGXRange& range, int64_t rowOffset, int64_t colOffset)
{
    std::vector<ObjectPtr> copies;
    for (const auto& [cell, object] : m_objects)
    {
        if (!range.IsCellInRange(cell.first, cell.second))
            continue;
        std::unique_ptr<CGridDispObj> copy = object->CloneAt(rowOffset, colOffset);
        if (!copy)
            return false;
        copy->SetGrid(m_grid);
        if (!copy->IsOnGrid())
            return false;
        copies.emplace_back(std::move(copy));
    }
    for (const ObjectPtr& copy : copies)
        Insert(copy, gridmodel::cmdDo);
    return true;
}

bool CGridDispObjMapper::ExtractRange(const gridmodel::CGXRange& range, int64_t rowOffset, int64_t colOffset)
{
    m_extracted.clear();
    std::set<Cell> seen;
    std::vector<ObjectPtr> sources;
    std::vector<ObjectPtr> copies;
    for (const auto& [cell, object] : m_objects)
    {
        if (!seen.insert(cell).second || !range.IsCellInRange(cell.first, cell.second))
            continue;
        std::unique_ptr<CGridDispObj> copy = object->CloneAt(rowOffset, colOffset);
        if (!copy)
            return false;
        sources.push_back(object);
        copies.emplace_back(std::move(copy));
    }
    for (const ObjectPtr& source : sources)
        Remove(source, gridmodel::cmdDo);
    m_extracted = std::move(copies);
    return true;
}

bool CGridDispObjMapper::PlaceExtracted()
{
    bool all = true;
    std::vector<ObjectPtr> copies = std::move(m_extracted);
    m_extracted.clear();
    for (const ObjectPtr& copy : copies)
    {
        copy->SetGrid(m_grid);
        if (copy->IsOnGrid())
            Insert(copy, gridmodel::cmdDo);
        else
            all = false;
    }
    return all;
}

bool CGridDispObjMapper::MoveRange(const gridmodel::CGXRange& range, int64_t rowOffset, int64_t colOffset)
{
    return ExtractRange(range, rowOffset, colOffset) && PlaceExtracted();
}

void CGridDispObjMapper::SetGrid(gridmodel::CGXGridCore* grid)
{
    if (grid == m_grid)
        return;
    m_grid = grid;
    for (const auto& [cell, object] : m_objects)
        object->SetGrid(grid);
    if (!grid)
        return;
    for (auto it = m_objects.begin(); it != m_objects.end();)
    {
        if (it->second->IsOnGrid())
        {
            ++it;
            continue;
        }
        UnindexObject(*it->second);
        it = m_objects.erase(it);
    }
}

void CGridDispObjMapper::EnterDesignMode()
{
    m_index.clear();
    for (const auto& [cell, object] : m_objects)
        object->OnRemoved();
    for (const auto& [cell, object] : m_objects)
        IndexObject(*object);
    if (m_grid)
        m_grid->Recalc(false);
}

void CGridDispObjMapper::LeaveDesignMode()
{
    m_index.clear();
    for (const auto& [cell, object] : m_objects)
        object->OnPlaced();
}

void CGridDispObjMapper::ReindexObject(CGridDispObj& object)
{
    const gridmodel::CGXRange range = object.GetRange();
    for (uint64_t row = range.top; row <= range.bottom; ++row)
        for (uint64_t col = range.left; col <= range.right; ++col)
        {
            auto& entries = m_index[Cell(static_cast<ROWCOL>(row), static_cast<ROWCOL>(col))];
            if (entries.empty())
                entries.push_back(&object);
        }
    for (auto it = m_index.begin(); it != m_index.end();)
    {
        auto& entries = it->second;
        if (!range.IsCellInRange(it->first.first, it->first.second))
            entries.erase(std::remove(entries.begin(), entries.end(), &object), entries.end());
        it = entries.empty() ? m_index.erase(it) : std::next(it);
    }
}

void CGridDispObjMapper::ReindexAll()
{
    for (const auto& [cell, object] : m_objects)
        ReindexObject(*object);
}

void CGridDispObjMapper::UpdateAllInterests()
{
    ForEachObjectOfKind<ITradingObject>([](ITradingObject& object) { object.Update(); });
}

void CGridDispObjMapper::Clear()
{
    m_index.clear();
    m_objects.clear();
}

bool CGridDispObjMapper::Serialize(IAccountRelocator& relocator, CZentryDoc* document, platform::Archive& archive,
                                   const CSerializationContext& context)
{
    IFilterManager* filters = document ? document->FindFilters() : nullptr;
    if (archive.IsStoring())
    {
        ReadWriteClassTag(archive, kClassTag, kVersion);
        archive << static_cast<uint32_t>(m_objects.size());
        for (const auto& [cell, object] : m_objects)
        {
            archive << object->GetTypeId();
            object->Serialize(relocator, filters, archive, context);
        }
        return true;
    }
    if (ReadWriteClassTag(archive, kClassTag, kVersion) != kVersion)
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    uint32_t count = 0;
    archive >> count;
    CheckArchiveCount(archive, uint64_t{count} * sizeof(uint32_t), kLargestObjectCount * sizeof(uint32_t));
    try
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t typeId = 0;
            archive >> typeId;
            std::unique_ptr<CGridDispObj> object = CreateGridObject(typeId, document);
            if (!object || !object->Serialize(relocator, filters, archive, context))
            {
                Clear();
                return false;
            }
            object->SetGrid(nullptr);
            // The cell is read before the object is moved: the order in which
            // a call's arguments are evaluated is not fixed.
            const Cell cell(object->GetTop(), object->GetLeft());
            m_objects.emplace(cell, ObjectPtr(std::move(object)));
        }
    }
    catch (...)
    {
        Clear();
        throw;
    }
    return true;
}
