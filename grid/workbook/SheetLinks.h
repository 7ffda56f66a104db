#pragma once
// What a grid sheet holds of its live links: the container of linked cells
// stored in its record, the server that offers its cells to other programs
// and the client whose cells take values from them. The live-link layer
// installs the factory that makes them; a sheet without it keeps no links.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXRange.h"

namespace platform
{
class Archive;
}
class CGridSheet;

// The links of a sheet's cells; the "LinkContainer" record.
class ILinkContainer
{
public:
    virtual ~ILinkContainer() = default;
    // Reading throws the archive's bad-schema error for a malformed record.
    virtual void Load(platform::Archive& archive) = 0;
    virtual void Store(platform::Archive& archive) const = 0;
    virtual bool IsEmpty() const = 0;
};

// Serves the sheet's cells to other programs. The server outlives the
// views of its sheet: the callers following its cells stay while no view
// shows the sheet (their requests fail meanwhile) and hear of changes again
// once one does.
class ILinkServer
{
public:
    virtual ~ILinkServer() = default;
    // Registers under the topic for the sheet (of that id, shown in the
    // grid, or in none). The server registered under the name, this one or
    // one another sheet registered before, serves that sheet from now on,
    // with its followers, and is the one answered. Null when no topic could
    // be registered.
    virtual std::shared_ptr<ILinkServer> Register(const std::wstring& topic, uint32_t sheetId,
                                                  const CGridSheet* sheet, gridmodel::CGXGridCore* grid) = 0;
    // The grid that now shows the sheet (null: none), from the sheet the
    // server serves; a call from another sheet holding it changes nothing.
    // The sheet is named only, never reached through the pointer.
    virtual void ShowGrid(const CGridSheet* sheet, gridmodel::CGXGridCore* grid) = 0;
    virtual bool NotifyCellsChanged(const gridmodel::CGXRange& range) = 0;
    virtual bool AddPendingChange(const gridmodel::CGXRange& range) = 0;
    virtual bool FlushPendingChanges() = 0;
    virtual bool CopyRangeLinkData(const gridmodel::CGXRange& range, void* dataSource) = 0;
    virtual bool IsRangeFree(const gridmodel::CGXRange& range) const = 0;
};

// Takes values from other programs into linked cells.
class ILinkClient
{
public:
    using GridChange = std::function<bool()>;

    virtual ~ILinkClient() = default;
    virtual bool Register(const std::wstring& topic) = 0;
    // Hands over the links; the client keeps an empty container.
    virtual std::unique_ptr<ILinkContainer> ReleaseLinks() = 0;
    virtual const ILinkContainer& GetLinks() const = 0;
    virtual bool IsCellLinked(const gridmodel::CGXRange& range) const = 0;
    virtual bool AnyLinkIn(const gridmodel::CGXRangeList& ranges) const = 0;
    // Whether the clipboard's link can be pasted at the current cell; the
    // target is the range the paste would link.
    virtual bool CanPasteLinkAt(gridmodel::CGXRange& target) const = 0;
    virtual bool PasteLink() = 0;
    virtual bool MoveLinks(const gridmodel::CGXRange& from, const gridmodel::CGXRange& to) = 0;
    // Before rows or columns of the block are removed (removing) or inserted:
    // the links move with their cells around the grid change.
    virtual bool ShiftLinks(const gridmodel::CGXRange& block, bool removing, const GridChange& change) = 0;
    virtual bool DeleteLinks(const gridmodel::CGXRangeList& ranges) = 0;
    virtual bool SetLinkData(const gridmodel::CGXRange& range, const std::wstring& text) = 0;
};

class ISheetLinkFactory
{
public:
    virtual ~ISheetLinkFactory() = default;
    virtual std::unique_ptr<ILinkContainer> CreateContainer() = 0;
    virtual std::shared_ptr<ILinkServer> CreateServer(CGridSheet& sheet, gridmodel::CGXGridCore& grid) = 0;
    // The client takes the links (an empty container when null).
    virtual std::unique_ptr<ILinkClient> CreateClient(CGridSheet& sheet, gridmodel::CGXGridCore& grid,
                                                      std::unique_ptr<ILinkContainer> links) = 0;
};

// The installed factory (not owned; null removes it); returns the one before.
ISheetLinkFactory* SetSheetLinkFactory(ISheetLinkFactory* factory) noexcept;
ISheetLinkFactory* GetSheetLinkFactory() noexcept;
