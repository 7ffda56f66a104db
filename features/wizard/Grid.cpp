#include "features/wizard/Grid.h"

#include "app/shell/WorkbookArchive.h"
#include "features/wizard/DisplayOptionRecords.h"
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXGridParam.h"
#include "platform/gridmodel/GXProperties.h"

namespace nsWorkbookWiz::nsDisplayOptions
{
void CGrid::Serialize(platform::Archive& archive)
{
    SerializeDisplayOptionTag(archive, "PSWGrid");
    if (archive.IsStoring())
    {
        archive << static_cast<uint32_t>(kOptionCount);
        for (size_t bit = 0; bit < kOptionCount; ++bit)
            archive << m_options.test(bit);
        for (const int32_t value : m_values)
            archive << value;
        return;
    }
    uint32_t count = 0;
    archive >> count;
    // More bits than the options have is no record of ours.
    if (count > kOptionCount)
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    std::bitset<kOptionCount> options;
    for (size_t bit = 0; bit < count; ++bit)
    {
        bool on = false;
        archive >> on;
        options.set(bit, on);
    }
    std::array<int32_t, 3> values{};
    for (int32_t& value : values)
        archive >> value;
    m_options = options;
    m_values = values;
}

void CGrid::ApplyGridOptions(gridmodel::CGXGridCore& grid) const
{
    grid.HideRows(0, 0, !m_options.test(kColumnHeaders));
    grid.HideCols(0, 0, !m_options.test(kRowHeaders));
    gridmodel::CGXProperties& properties = grid.GetParam()->GetProperties();
    properties.SetSwitch(gridmodel::CGXProperties::displayHorzLines, m_options.test(kGridLines));
    properties.SetSwitch(gridmodel::CGXProperties::displayVertLines, m_options.test(kGridLines));
    grid.Redraw(gridmodel::kUpdateNow);
}
}
