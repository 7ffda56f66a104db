#pragma once
// The base of everything a user places on a grid sheet (trading objects,
// pictures, order entry rows): an object covers a rectangle of cells of one
// grid from its top-left cell, reports its extent and type id, stores its
// position in the sheet's record and reacts to the grid's cell events. The
// sheet's object-to-cell mapper owns the objects.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "foundation/Exception.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXRange.h"
#include "platform/gridmodel/GXStyle.h"

namespace platform
{
class Archive;
}
class CSerializationContext;
class IAccountRelocator;
class IFilterManager;
class IMwiMarshaller;

// The kinds of grid objects by the number stored before each object.
enum InterestTypeId : uint32_t
{
    kServerDetailsInterestId = 102,
    kInstDetailsInterestId = 103,
    kPricesInterestId = 105,
    kInstrumentGroupInterestId = 106,
    kDealTickerInterestId = 107,
    kCountdownInterestId = 108,
    kTickerInterestId = 109,
    kAggregatedInterestId = 110,
    kGroupCtrlInterestId = 111,
    kMarketEventInterestId = 112,
    kWatchListInterestId = 113,
    kGridDispPictureId = 201,
    kCompanyInFocusInterestId = 202,
    kMassOrderEntryObjId = 203,
};

// Whether the number names a kind of grid object.
bool IsGridObjectTypeId(uint32_t typeId) noexcept;

// A cell message handed to the object under a cell.
class CMenuMgr;

// The grid's cell menu takes an object's own commands at its top, in the
// order they are added, before the cell's commands; a separator may follow
// them.
void AddObjectMenuItem(CMenuMgr& manager, uint32_t command, int state, const std::wstring& text);
void AddObjectMenuSeparator(CMenuMgr& manager);

struct CCellMessage
{
    IMwiMarshaller* marshaller = nullptr;
    uint32_t commandId = 0;
    uintptr_t commandData = 0;
    bool design = false;
    // The command is to be carried out even by an object that takes no
    // commands of its own (a read-only one).
    bool forced = false;
};

class CGridDispObj
{
public:
    using ROWCOL = gridmodel::ROWCOL;

    static constexpr const char* kClassTag = "CGridDispObj";
    static constexpr uint32_t kVersion = 2;
    static constexpr const wchar_t* kNotEditableText = L"This object is not editable.";

    // Raised for a generated object that does not lie on its grid; carries
    // the range the object would have covered.
    class XRangeOffGrid : public kx::_std_exception<std::exception>
    {
    public:
        XRangeOffGrid() : kx::_std_exception<std::exception>(L"The object does not lie on the grid.") {}
        XRangeOffGrid(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right)
            : kx::_std_exception<std::exception>(L"The object does not lie on the grid."), m_top(top), m_left(left),
              m_bottom(bottom), m_right(right)
        {
        }
        gridmodel::CGXRange GetRange() const { return gridmodel::CGXRange(m_top, m_left, m_bottom, m_right); }

    private:
        ROWCOL m_top = 0;
        ROWCOL m_left = 0;
        ROWCOL m_bottom = 0;
        ROWCOL m_right = 0;
    };

    CGridDispObj() = default;
    CGridDispObj(gridmodel::CGXGridCore* grid, ROWCOL top, ROWCOL left) : m_grid(grid), m_top(top), m_left(left) {}
    CGridDispObj(const CGridDispObj& other) = default;
    CGridDispObj& operator=(const CGridDispObj&) = delete;
    virtual ~CGridDispObj() = default;

    virtual ROWCOL GetRowCount() const = 0;
    virtual ROWCOL GetColCount() const = 0;
    virtual uint32_t GetTypeId() const = 0;
    // A new object of the same class and state, not placed.
    virtual std::unique_ptr<CGridDispObj> Clone() const = 0;
    // The class tag and version, then the top-left cell. A stream without
    // class tags holds the grid's 18-byte range record in its place. Reading
    // throws the archive's bad-schema error for another tag or version.
    virtual bool Serialize(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                           const CSerializationContext& context);
    virtual void GetName(std::wstring& name) const { name.clear(); }
    // The colour of the frame drawn around the object in design mode.
    virtual uint32_t GetFrameColour() const { return 0x808080; }
    // The object to place after the user edited this one (this, another or
    // null when cancelled); the base says it cannot be edited.
    virtual CGridDispObj* EditProperties(void* parent);
    // Takes the number format off the object's cells.
    virtual void ClearFormatting();
    // A cell message with the cell relative to the object; true when handled.
    virtual bool HandleCellMessage(const CCellMessage& /*message*/, ROWCOL /*row*/, ROWCOL /*col*/,
                                   gridmodel::CGXGridCore* /*view*/)
    {
        return false;
    }
    // Adds and enables the object's own commands in a cell's context menu
    // (the cell relative to the object); the base adds none.
    virtual void AddContextMenuItems(CMenuMgr& /*manager*/, bool /*design*/, ROWCOL /*row*/, ROWCOL /*col*/) {}
    // The object's look without live values (live: as it goes live).
    virtual void ApplyBaseStyle(bool /*live*/) {}
    // Takes the object's look off its cells.
    virtual void Erase() = 0;
    // The sheet's view enters trading mode (placed) or design mode (removed).
    virtual void OnPlaced() {}
    virtual void OnRemoved() {}
    virtual bool GetCellTipText(ROWCOL /*row*/, ROWCOL /*col*/, std::wstring& /*text*/) const { return true; }
    virtual bool GetCellDescription(ROWCOL /*row*/, ROWCOL /*col*/, std::wstring& /*text*/) const { return true; }
    // Applies the style to the object's whole range; nothing without a grid.
    virtual void SetStyle(const gridmodel::CGXStyle& style, gridmodel::GXModifyType modify);

    gridmodel::CGXGridCore* GetGrid() const noexcept { return m_grid; }
    void SetGrid(gridmodel::CGXGridCore* grid) noexcept { m_grid = grid; }
    ROWCOL GetTop() const noexcept { return m_top; }
    ROWCOL GetLeft() const noexcept { return m_left; }
    void SetTopLeft(ROWCOL top, ROWCOL left) noexcept
    {
        m_top = top;
        m_left = left;
    }

    void GetRange(gridmodel::CGXRange& range) const;
    gridmodel::CGXRange GetRange() const;
    // The grid exists and the whole range lies on its data area.
    bool IsOnGrid() const;
    void ToRelative(ROWCOL& row, ROWCOL& col) const noexcept
    {
        row -= m_top;
        col -= m_left;
    }
    bool IntersectsRange(const gridmodel::CGXRange& range) const;
    bool ContainsCell(ROWCOL row, ROWCOL col) const;
    // Clone moved by the offsets; null when the moved top-left cell would
    // leave the grid's numbering.
    std::unique_ptr<CGridDispObj> CloneAt(int64_t rowOffset, int64_t colOffset) const;

private:
    gridmodel::CGXGridCore* m_grid = nullptr;
    ROWCOL m_top = 0;
    ROWCOL m_left = 0;
};
