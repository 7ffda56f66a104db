#pragma once
// Where the sheets' records get their grid objects: the factory turns the
// type id stored before each object into a new, unplaced object of that
// kind, which then reads itself, and makes the objects the grid view's
// insert commands place at a cell. The program installs the trading objects'
// factory at start-up; until then no object can be read.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "grid/objects/GridDispObj.h"
#include "platform/gridmodel/GXGridCore.h"

class CZentryDoc;

class IGridObjectFactory
{
public:
    virtual ~IGridObjectFactory() = default;
    // A new object of the kind for the document; null for an unknown kind.
    virtual std::unique_ptr<CGridDispObj> CreateGridObject(uint32_t typeId, CZentryDoc* document) = 0;
    // A new object of the kind placed at the cell of the grid, for the
    // grid's insert commands; null for a kind that is not inserted this way.
    virtual std::unique_ptr<CGridDispObj> CreateGridObjectAt(gridmodel::CGXGridCore* /*grid*/, uint32_t /*typeId*/,
                                                             gridmodel::ROWCOL /*row*/, gridmodel::ROWCOL /*col*/)
    {
        return nullptr;
    }
};

// The factory of the program: one maker per kind for reading, one per kind
// for inserting at a cell. Each layer enters the makers of the kinds it
// builds; a kind without a maker gives null, as does a maker that runs out
// of memory.
class CGridObjectFactory : public IGridObjectFactory
{
public:
    using ROWCOL = gridmodel::ROWCOL;
    using Maker = std::function<std::unique_ptr<CGridDispObj>(CZentryDoc* document)>;
    using PlacedMaker =
        std::function<std::unique_ptr<CGridDispObj>(gridmodel::CGXGridCore* grid, ROWCOL row, ROWCOL col)>;

    // Enters (or with an empty maker removes) the maker of a kind.
    void SetMaker(uint32_t typeId, Maker maker);
    void SetPlacedMaker(uint32_t typeId, PlacedMaker maker);
    bool HasMaker(uint32_t typeId) const { return m_makers.count(typeId) != 0; }
    bool HasPlacedMaker(uint32_t typeId) const { return m_placedMakers.count(typeId) != 0; }

    std::unique_ptr<CGridDispObj> CreateGridObject(uint32_t typeId, CZentryDoc* document) override;
    std::unique_ptr<CGridDispObj> CreateGridObjectAt(gridmodel::CGXGridCore* grid, uint32_t typeId, ROWCOL row,
                                                     ROWCOL col) override;

private:
    std::unordered_map<uint32_t, Maker> m_makers;
    std::unordered_map<uint32_t, PlacedMaker> m_placedMakers;
};

// The installed factory (not owned; null removes it); returns the one before.
IGridObjectFactory* SetGridObjectFactory(IGridObjectFactory* factory) noexcept;
// The object from the installed factory; null without one.
std::unique_ptr<CGridDispObj> CreateGridObject(uint32_t typeId, CZentryDoc* document);
std::unique_ptr<CGridDispObj> CreateGridObjectAt(gridmodel::CGXGridCore* grid, uint32_t typeId, gridmodel::ROWCOL row,
                                                 gridmodel::ROWCOL col);
