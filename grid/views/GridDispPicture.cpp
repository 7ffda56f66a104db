#include "grid/views/GridDispPicture.h"

#include <QWidget>

#include "app/shell/WorkbookArchive.h"
#include "grid/views/PicturePropertiesDlg.h"
#include "grid/views/ZentryPictureReg.h"
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXGridParam.h"
#include "records/SerializationContext.h"

namespace
{
// Undo recording (and, when asked, the read-only lock) off for a block.
class CPictureStyleGuard
{
public:
    CPictureStyleGuard(gridmodel::CGXGridCore& grid, bool unlock) : m_param(grid.GetParam())
    {
        if (!m_param)
            return;
        m_undo = m_param->IsEnableUndo();
        m_readOnly = m_param->IsLockReadOnly();
        m_param->EnableUndo(false);
        if (unlock)
            m_param->SetLockReadOnly(false);
    }
    CPictureStyleGuard(const CPictureStyleGuard&) = delete;
    CPictureStyleGuard& operator=(const CPictureStyleGuard&) = delete;
    ~CPictureStyleGuard()
    {
        if (!m_param)
            return;
        m_param->EnableUndo(m_undo);
        m_param->SetLockReadOnly(m_readOnly);
    }

private:
    gridmodel::CGXGridParam* m_param;
    bool m_undo = false;
    bool m_readOnly = false;
};
}

CGridDispPicture::CGridDispPicture(CZentryPictureReg* registry, IPictureMacroCollection* macros)
    : m_registry(registry), m_macros(macros)
{
}

CGridDispPicture::CGridDispPicture(CZentryPictureReg* registry, IPictureMacroCollection* macros,
                                   gridmodel::CGXGridCore* grid, ROWCOL row, ROWCOL col, const PicturePtr& picture)
    : CGridDispObj(grid, row, col), m_registry(registry), m_macros(macros), m_link(picture)
{
    m_formatters.Add(std::make_unique<CPictureRatioFormatter>(CPictureRatioFormatter::kKeepRatio));
    m_formatters.Add(
        std::make_unique<CPictureAlignFormatter>(CPictureAlignFormatter::kCentre, CPictureAlignFormatter::kMiddle));
}

void CGridDispPicture::SendEvent(PictureMacroEvent event)
{
    gridmodel::CGXGridCore* grid = GetGrid();
    if (!m_macro || !grid)
        return;
    m_macro->NotifyGridEvent(*grid, static_cast<int32_t>(GetLeft()), static_cast<int32_t>(GetTop()), event);
    grid->RedrawRange(GetRange(), gridmodel::kUpdateInvalidate);
}

void CGridDispPicture::ApplyBaseStyle(bool)
{
    gridmodel::CGXGridCore* grid = GetGrid();
    PicturePtr picture = m_link.lock();
    if (!grid || !picture)
        return;
    m_picture = std::move(picture);
    {
        CPictureStyleGuard guard(*grid, true);
        gridmodel::CGXStyle style;
        style.SetControl(kPictureControl);
        SetStyle(style, gridmodel::modifyOverride);
    }
    SendEvent(PictureMacroEvent::styleApplied);
}

void CGridDispPicture::Erase()
{
    gridmodel::CGXGridCore* grid = GetGrid();
    if (!grid || !m_picture)
        return;
    m_picture.reset();
    {
        CPictureStyleGuard guard(*grid, false);
        gridmodel::CGXStyle style;
        style.SetControl(kEditControl);
        SetStyle(style, gridmodel::modifyOverride);
    }
    SendEvent(PictureMacroEvent::erased);
}

void CGridDispPicture::ClearFormatting()
{
    gridmodel::CGXGridCore* grid = GetGrid();
    if (!grid)
        return CGridDispObj::ClearFormatting();
    gridmodel::CGXGridParam* param = grid->GetParam();
    const bool undo = param && param->IsEnableUndo();
    if (param)
        param->EnableUndo(false);
    CGridDispObj::ClearFormatting();
    if (param)
        param->EnableUndo(undo);
}

bool CGridDispPicture::Serialize(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                                 const CSerializationContext& context)
{
    uint32_t version = SerializeVersionTag(archive, kClassTag, 100, kVersion, 0, context);
    if (!CGridDispObj::Serialize(relocator, filters, archive, context))
        return false;
    if (!context.HasClassTags())
    {
        if (archive.IsStoring())
            archive << version;
        else
        {
            archive >> version;
            if (version != 100 && version != 101)
                ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
        }
    }
    if (archive.IsStoring())
    {
        archive << (m_picture ? m_picture->GetId() : int32_t{0});
        if (version > 100)
            archive.WriteWideString(GetMacroName());
        return m_formatters.Serialize(archive, context);
    }
    int32_t id = 0;
    archive >> id;
    m_picture = id != 0 && m_registry ? m_registry->Lookup(id) : nullptr;
    m_link = m_picture;
    m_macro.reset();
    if (version > 100)
    {
        const std::wstring name = archive.ReadAnyString();
        if (!name.empty() && m_macros)
            m_macro = m_macros->FindMacro(name);
    }
    return m_formatters.Serialize(archive, context);
}

CGridDispObj* CGridDispPicture::EditProperties(void* parent)
{
    if (!GetGrid())
        return nullptr;
    auto copy = std::make_unique<CGridDispPicture>(*this);
    CPicturePropertiesDlg dialog(*copy, static_cast<QWidget*>(parent));
    if (dialog.DoModal() != gui::IDOK)
        return nullptr;
    copy->ApplyDialogCell(dialog.GetCellStyle(), dialog.GetGrowCell());
    return copy.release();
}

void CGridDispPicture::ApplyDialogCell(const gridmodel::CGXStyle& style, bool growCell)
{
    gridmodel::CGXGridCore* grid = GetGrid();
    ROWCOL row = 0, col = 0;
    if (!grid || !grid->GetCurrentCell(row, col) || row <= grid->GetHeaderRows() || col <= grid->GetHeaderCols())
        return;
    grid->StoreStyleRowCol(row, col, &style, gridmodel::modifyOverride);
    if (!growCell || !m_picture)
        return;
    gridmodel::CGXRange range(row, col, row, col);
    grid->GetCoveredCellsRowCol(row, col, range);
    int64_t widths = 0, heights = 0;
    for (ROWCOL c = range.left; c <= range.right; ++c)
        widths += grid->GetColWidth(c);
    for (ROWCOL r = range.top; r <= range.bottom; ++r)
        heights += grid->GetRowHeight(r);
    int width = 0, height = 0;
    if (!m_picture->GetSizeInPixels(nullptr, width, height))
        return;
    const int64_t zoom = grid->GetZoom();
    const int64_t zoomedWidth = width * zoom / 100;
    const int64_t zoomedHeight = height * zoom / 100;
    if (zoomedWidth > widths)
        grid->SetColWidth(col, col, static_cast<int32_t>(grid->GetColWidth(col) + zoomedWidth - widths));
    if (zoomedHeight > heights)
        grid->SetRowHeight(row, row, static_cast<int32_t>(grid->GetRowHeight(row) + zoomedHeight - heights));
}
