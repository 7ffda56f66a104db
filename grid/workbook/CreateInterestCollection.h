#pragma once
// The trading objects a user inserts on a grid sheet in one go: the trading
// object properties dialog fills the collection with object templates, and
// on OK the collection makes every object from its template, stacks them
// from the starting cell down the grid (or across it), checks that each one
// fits, and hands them all to the sheet's mapper under one redraw. When one
// does not fit nothing is placed.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gridmodel/GXRange.h"

class CGridDispObj;
class CGridDispObjMapper;
struct CInterestContext;
class IInstrumentSourceRegistry;
namespace Accounts
{
class CAccountList;
}
namespace gui
{
class CGXGridView;
}

// A trading-object template as the properties dialog makes it: a type id,
// an orientation flag, row limits and the object's settings; it makes its
// object at a cell of a grid.
class ITradingObjectTemplate
{
public:
    virtual ~ITradingObjectTemplate() = default;
    virtual uint32_t GetTypeId() const = 0;
    // Set: the next object starts right below this one's rows.
    virtual bool GetOrientation() const = 0;
    // The larger of the row counts the template gives its object.
    virtual gridmodel::ROWCOL GetRowLimit() const = 0;
    // The object at the cell of the grid, not yet placed; null for a type the
    // template cannot make.
    virtual std::unique_ptr<CGridDispObj> CreateObject(gui::CGXGridView& grid, gridmodel::ROWCOL row,
                                                       gridmodel::ROWCOL col, CInterestContext& context) const = 0;
};

class CCreateInterestCollection;

// Opens the trading object properties dialog over a collection; installed by
// the object kinds that bring the dialog. Answers true when it ended with OK.
class IEditInterestDialogRunner
{
public:
    virtual ~IEditInterestDialogRunner() = default;
    virtual bool Run(Accounts::CAccountList* accounts, IInstrumentSourceRegistry& sources, uint32_t templateId,
                     uint32_t typeId, CCreateInterestCollection& collection, gui::CGXGridView& parent) = 0;
};
// Installs the runner (not owned); answers the one before. Without one the
// insert commands open nothing.
IEditInterestDialogRunner* SetEditInterestDialogRunner(IEditInterestDialogRunner* runner);

class CCreateInterestCollection
{
public:
    CCreateInterestCollection(CInterestContext& context, IInstrumentSourceRegistry& sources,
                              CGridDispObjMapper& mapper, gridmodel::ROWCOL startRow, gridmodel::ROWCOL startCol,
                              gui::CGXGridView& grid);
    CCreateInterestCollection(const CCreateInterestCollection&) = delete;
    CCreateInterestCollection& operator=(const CCreateInterestCollection&) = delete;
    virtual ~CCreateInterestCollection();

    // The properties dialog's template for a type id (0 for unknown ids).
    static uint32_t GetDialogTemplateId(uint32_t typeId);
    // Runs the properties dialog over the collection; true when it ended
    // with OK (false without a dialog).
    bool EditAndCreate(uint32_t typeId);

    // The dialog's access to the templates, in its order.
    void Append(std::unique_ptr<ITradingObjectTemplate> objectTemplate);
    ITradingObjectTemplate* GetAt(size_t position) const;
    bool RemoveAt(size_t position);
    size_t GetCount() const { return m_templates.size(); }

    // Makes and places the objects, down the grid or across it. Throws
    // CGridDispObj::XRangeOffGrid, placing nothing, when one does not fit.
    bool CreateObjects(bool across);

private:
    CInterestContext& m_context;
    IInstrumentSourceRegistry& m_sources;
    CGridDispObjMapper& m_mapper;
    gridmodel::ROWCOL m_startRow;
    gridmodel::ROWCOL m_startCol;
    gui::CGXGridView& m_grid;
    std::vector<std::unique_ptr<ITradingObjectTemplate>> m_templates;
};
