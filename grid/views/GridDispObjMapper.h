#pragma once
// Which grid objects lie on a sheet and which object covers which cell. The
// mapper owns the sheet's objects, answers lookups by cell, hands cell
// messages to the covering object, places and removes objects as undoable
// grid commands, moves and copies the objects of a range, switches them
// between design and trading mode, and stores them as the "Objects" record.
//
// Lookups use the cell index while it holds entries (complete in design
// mode) and otherwise scan the objects by top-left cell.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "grid/objects/GridDispObj.h"
#include "platform/gridmodel/GXCommand.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXRange.h"

namespace platform
{
class Archive;
}
class CSerializationContext;
class CZentryDoc;
class IAccountRelocator;

class CGridDispObjMapper
{
public:
    using ROWCOL = gridmodel::ROWCOL;
    using ObjectPtr = std::shared_ptr<CGridDispObj>;
    using Cell = std::pair<ROWCOL, ROWCOL>;
    using ObjectMap = std::multimap<Cell, ObjectPtr>;

    static constexpr const char* kClassTag = "Objects";
    static constexpr uint32_t kVersion = 101;
    static constexpr uint32_t kInsertCommandNameId = 1000001;
    static constexpr uint32_t kDeleteCommandNameId = 1000002;

    // Inserts its object again.
    class CInsertCommand : public gridmodel::CGXCommand
    {
    public:
        CInsertCommand(CGridDispObjMapper& mapper, ObjectPtr object) : m_mapper(mapper), m_object(std::move(object)) {}
        bool Execute(gridmodel::CGXGridCore& grid, gridmodel::GXCmdType type) override;
        std::wstring GetName() const override;

    private:
        CGridDispObjMapper& m_mapper;
        ObjectPtr m_object;
    };

    // Removes its object again.
    class CDeleteCommand : public gridmodel::CGXCommand
    {
    public:
        CDeleteCommand(CGridDispObjMapper& mapper, ObjectPtr object) : m_mapper(mapper), m_object(std::move(object)) {}
        bool Execute(gridmodel::CGXGridCore& grid, gridmodel::GXCmdType type) override;
        std::wstring GetName() const override;

    private:
        CGridDispObjMapper& m_mapper;
        ObjectPtr m_object;
    };

    CGridDispObjMapper() = default;
    CGridDispObjMapper(const CGridDispObjMapper&) = delete;
    CGridDispObjMapper& operator=(const CGridDispObjMapper&) = delete;
    virtual ~CGridDispObjMapper() = default;

    // Lookups.
    CGridDispObj* FindObjectAt(ROWCOL row, ROWCOL col) const;
    bool IsCellShared(ROWCOL row, ROWCOL col) const;
    bool IntersectsAny(const gridmodel::CGXRange& range) const;
    void AppendIntersecting(const gridmodel::CGXRange& range, std::vector<CGridDispObj*>& objects) const;
    void GetIntersecting(const gridmodel::CGXRange& range, std::vector<CGridDispObj*>& objects) const;
    // A CRC-32 over every object's top-left cell, extent and type id.
    uint32_t GetLayoutChecksum() const;
    // Hands the message to the object covering the cell, with the cell made
    // relative to it; false when no object covers it.
    virtual bool RouteCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col,
                                  gridmodel::CGXGridCore* view);

    // Placement: each change marks the grid modified and records the
    // command that undoes it (unless the type is a rollback).
    void Insert(const ObjectPtr& object, gridmodel::GXCmdType type);
    void AddObject(std::unique_ptr<CGridDispObj> object);
    void Remove(const ObjectPtr& object, gridmodel::GXCmdType type);
    void RemoveObject(const CGridDispObj* object);
    void RemoveObjectsInRanges(const gridmodel::CGXRangeList& ranges);
    // Places a shifted copy of every object of the range: all of them, or
    // none (false) when one cannot be made or would leave the grid.
    bool CopyRange(const gridmodel::CGXRange& range, int64_t rowOffset, int64_t colOffset);
    // Takes the objects whose top-left cell lies in the range off the sheet
    // and keeps shifted copies to place; all or nothing.
    bool ExtractRange(const gridmodel::CGXRange& range, int64_t rowOffset, int64_t colOffset);
    // Places the kept copies; those that leave the grid are dropped (false).
    bool PlaceExtracted();
    bool MoveRange(const gridmodel::CGXRange& range, int64_t rowOffset, int64_t colOffset);

    // Binding and modes.
    void SetGrid(gridmodel::CGXGridCore* grid);
    gridmodel::CGXGridCore* GetGrid() const noexcept { return m_grid; }
    void EnterDesignMode();
    void LeaveDesignMode();
    void ReindexObject(CGridDispObj& object);
    void ReindexAll();
    // Calls the function for every object of the kind, in key order.
    template <typename Kind, typename Function> Function ForEachObjectOfKind(Function function) const
    {
        for (const auto& [cell, object] : m_objects)
            if (auto* kind = dynamic_cast<Kind*>(object.get()))
                function(*kind);
        return function;
    }
    // Every trading object writes its live values again.
    void UpdateAllInterests();
    // Empties the mapper without commands, callbacks or redrawing.
    void Clear();

    const ObjectMap& GetObjects() const noexcept { return m_objects; }
    size_t GetIndexSize() const noexcept { return m_index.size(); }

    // The "Objects" record: tag, version 101, the count, then each object's
    // type id and record. Loading throws bad schema for another tag or
    // version or a count beyond the bytes left; an unknown type id or an
    // object that fails to read leaves the mapper empty and gives false.
    bool Serialize(IAccountRelocator& relocator, CZentryDoc* document, platform::Archive& archive,
                   const CSerializationContext& context);

private:
    struct CellHash
    {
        size_t operator()(const Cell& cell) const noexcept
        {
            return static_cast<uint32_t>((cell.first << 16) ^ (cell.second & 0xFFFF));
        }
    };
    using CellIndex = std::unordered_map<Cell, std::vector<CGridDispObj*>, CellHash>;

    ObjectMap::iterator FindEntry(const CGridDispObj* object);
    void RemoveEntry(ObjectMap::iterator entry, gridmodel::GXCmdType type);
    void IndexObject(CGridDispObj& object);
    void UnindexObject(const CGridDispObj& object);
    void MarkModified();
    // Visits the objects that may cover the cell when the index is empty,
    // from the latest key not beyond the cell backwards; stops when visit
    // returns false.
    void ScanCell(ROWCOL row, ROWCOL col, const std::function<bool(CGridDispObj&)>& visit) const;

    gridmodel::CGXGridCore* m_grid = nullptr;
    ObjectMap m_objects;
    std::vector<ObjectPtr> m_extracted;
    CellIndex m_index;
};
