#include "grid/objects/GridDispObj.h"

#include "app/shell/WorkbookArchive.h"
#include "grid/views/GridHelper.h"
#include "platform/files/ResourcePackage.h"
#include "platform/framework/Archive.h"
#include "platform/windowing/Prompter.h"
#include "records/SerializationContext.h"
#include "ui/controls/MenuMgr.h"

namespace
{
// The first command of the grid's cell menu.
constexpr uint32_t kCellMenuFirstCommand = 57635;
}

bool IsGridObjectTypeId(uint32_t typeId) noexcept
{
    return (typeId >= kServerDetailsInterestId && typeId <= kWatchListInterestId && typeId != 104) ||
           (typeId >= kGridDispPictureId && typeId <= kMassOrderEntryObjId);
}

void AddObjectMenuItem(CMenuMgr& manager, uint32_t command, int state, const std::wstring& text)
{
    manager.AddSubmenuItem(kCellMenuFirstCommand, command, state);
    manager.SetItemText(command, text);
}

void AddObjectMenuSeparator(CMenuMgr& manager)
{
    manager.AddSubmenuItem(kCellMenuFirstCommand, 0, MenuItemEnabled);
}

bool CGridDispObj::Serialize(IAccountRelocator&, IFilterManager*, platform::Archive& archive,
                             const CSerializationContext& context)
{
    const uint32_t version = SerializeVersionTag(archive, kClassTag, 1, kVersion, 1, context);
    if (archive.IsStoring())
    {
        archive << m_top << m_left;
        return true;
    }
    if (version >= 2)
    {
        archive >> m_top >> m_left;
        return true;
    }
    // The grid's range record: only its top-left cell counts.
    uint32_t bottom = 0;
    uint32_t right = 0;
    uint8_t type = 0;
    uint8_t valid = 0;
    archive >> m_top >> m_left >> bottom >> right >> type >> valid;
    return true;
}

CGridDispObj* CGridDispObj::EditProperties(void* parent)
{
    platform::MessageBox(kNotEditableText, platform::GetApplicationTitle(), platform::MB_OK | platform::MB_ICONINFORMATION,
                         parent);
    return nullptr;
}

void CGridDispObj::ClearFormatting()
{
    gridmodel::CGXStyle style;
    style.SetFormat(0);
    SetStyle(style, gridmodel::modifyOverride);
}

void CGridDispObj::SetStyle(const gridmodel::CGXStyle& style, gridmodel::GXModifyType modify)
{
    if (m_grid)
        m_grid->SetStyleRange(GetRange(), &style, modify, 0, gridmodel::kUpdateNow);
}

void CGridDispObj::GetRange(gridmodel::CGXRange& range) const
{
    range.SetCells(m_top, m_left, m_top + GetRowCount() - 1, m_left + GetColCount() - 1);
}

gridmodel::CGXRange CGridDispObj::GetRange() const
{
    gridmodel::CGXRange range;
    GetRange(range);
    return range;
}

bool CGridDispObj::IsOnGrid() const
{
    if (!m_grid || GetRowCount() == 0 || GetColCount() == 0)
        return false;
    // A range whose far corner wraps round the numbering is not on any grid.
    if (uint64_t{m_top} + GetRowCount() - 1 >= gridmodel::kInvalidRowCol ||
        uint64_t{m_left} + GetColCount() - 1 >= gridmodel::kInvalidRowCol)
        return false;
    return GridHelper::IsRangeOnGrid(GetRange(), *m_grid);
}

bool CGridDispObj::IntersectsRange(const gridmodel::CGXRange& range) const
{
    return GetRange().Intersects(range);
}

bool CGridDispObj::ContainsCell(ROWCOL row, ROWCOL col) const
{
    return row >= m_top && col >= m_left && uint64_t{row} - m_top < GetRowCount() &&
           uint64_t{col} - m_left < GetColCount();
}

std::unique_ptr<CGridDispObj> CGridDispObj::CloneAt(int64_t rowOffset, int64_t colOffset) const
{
    const int64_t top = int64_t{m_top} + rowOffset;
    const int64_t left = int64_t{m_left} + colOffset;
    if (top < 0 || left < 0 || top >= gridmodel::kInvalidRowCol || left >= gridmodel::kInvalidRowCol)
        return nullptr;
    std::unique_ptr<CGridDispObj> copy = Clone();
    if (copy)
        copy->SetTopLeft(static_cast<ROWCOL>(top), static_cast<ROWCOL>(left));
    return copy;
}
