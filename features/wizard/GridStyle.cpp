#include "features/wizard/GridStyle.h"

#include "app/shell/WorkbookArchive.h"
#include "features/wizard/DisplayOptionRecords.h"
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXGridParam.h"
#include "platform/gridmodel/GXStylesMap.h"

namespace nsWorkbookWiz::nsDisplayOptions
{
namespace
{
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kSilver = 0xC0C0C0;

gridmodel::CGXStyle HeaderPreset(const gridmodel::CGXPen& pen, bool centreVertically)
{
    gridmodel::CGXStyle style;
    style.SetInterior(kSilver)
        .SetHorizontalAlignment(gridmodel::GXHorizontalAlignment::centre)
        .SetWrapText(true)
        .SetBorders(gridmodel::borderLeft, pen)
        .SetBorders(gridmodel::borderTop, pen)
        .SetDraw3dFrame(gridmodel::GX3dFrame::raised)
        .SetReadOnly(true);
    if (centreVertically)
        style.SetVerticalAlignment(gridmodel::GXVerticalAlignment::centre);
    return style;
}
}

CGridStyle::CGridStyle()
{
    // The background's two further switches: struck-out text and wrapping,
    // both off.
    gridmodel::CGXStyle background;
    background.SetReadOnly(true).SetFont(gridmodel::CGXFont().SetSize(10).SetStrikeOut(false)).SetWrapText(false);
    gridmodel::CGXStyle detail;
    detail.SetInterior(kWhite).SetReadOnly(true);
    gridmodel::CGXStyle hatched;
    hatched.SetInterior(gridmodel::CGXBrush(gridmodel::CGXBrush::hatched, 5, kWhite, kSilver));
    m_presets = {background, detail, HeaderPreset(m_borderPen, true), HeaderPreset(m_borderPen, false), hatched};
}

CGridStyle& CGridStyle::operator=(const CGridStyle& other)
{
    m_presets = other.m_presets;
    return *this;
}

void CGridStyle::ApplyStyle(size_t index, gridmodel::CGXStyle& style) const
{
    style.ChangeStyle(GetPreset(index), gridmodel::modifyOverride);
}

void CGridStyle::ApplyBaseStyle(gridmodel::CGXGridCore& grid) const
{
    const gridmodel::CGXStylesMap& current = grid.GetParam()->GetStylesMap();
    const gridmodel::CGXStyle* standard = current.LookupStyle(gridmodel::CGXStylesMap::kStandardStyleId);
    if (!standard)
        return;
    gridmodel::CGXStyle merged(*standard);
    ApplyStyle(kGridBackground, merged);
    merged.SetWrapText(false);
    auto map = std::make_unique<gridmodel::CGXStylesMap>(current);
    map->RegisterStyle(current.GetStyleName(gridmodel::CGXStylesMap::kStandardStyleId), merged);
    grid.SetStylesMap(std::move(map));
}

void CGridStyle::Serialize(platform::Archive& archive)
{
    SerializeDisplayOptionTag(archive, "PSWGridStyle");
    if (archive.IsStoring())
    {
        archive << static_cast<uint32_t>(m_presets.size());
        for (const gridmodel::CGXStyle& preset : m_presets)
            preset.Write(archive);
        return;
    }
    uint32_t count = 0;
    archive >> count;
    // Every stored style takes at least its four bytes of attribute flags.
    if (count > archive.Remaining() / 4)
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    // Styles are added as they are read, so a stream of unknown length ends
    // a false count by running out.
    std::vector<gridmodel::CGXStyle> presets;
    for (uint32_t i = 0; i < count; ++i)
        presets.emplace_back().Read(archive);
    m_presets = std::move(presets);
}
}
