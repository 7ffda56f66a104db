#include "features/wizard/GridStyle.h"

#include <gtest/gtest.h>

#include "features/wizard/Grid.h"
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXGridParam.h"
#include "platform/gridmodel/GXProperties.h"
#include "platform/gridmodel/GXStylesMap.h"

using namespace nsWorkbookWiz::nsDisplayOptions;
using gridmodel::CGXStyle;

namespace
{
std::vector<uint8_t> StoredGridStyle(CGridStyle& style)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    style.Serialize(archive);
    return stream.Bytes();
}

void ReadGridStyle(CGridStyle& style, const std::vector<uint8_t>& bytes)
{
    platform::MemoryStream stream(bytes.data(), bytes.size());
    platform::Archive archive(stream, platform::Archive::Mode::load);
    style.Serialize(archive);
}
}

TEST(GridStyle, DefaultPresets)
{
    const CGridStyle presets;
    ASSERT_EQ(presets.GetPresetCount(), CGridStyle::kPresetCount);
    const CGXStyle& background = presets.GetPreset(CGridStyle::kGridBackground);
    EXPECT_TRUE(background.GetReadOnly());
    EXPECT_EQ(background.GetFont().GetSize(), 10);
    EXPECT_FALSE(background.GetIncludeInterior());
    EXPECT_EQ(presets.GetPreset(CGridStyle::kDetailArea).GetInterior(), gridmodel::CGXBrush::Solid(0xFFFFFF));
    const CGXStyle& rowHeaders = presets.GetPreset(CGridStyle::kRowHeaders);
    EXPECT_EQ(rowHeaders.GetInterior(), gridmodel::CGXBrush::Solid(0xC0C0C0));
    EXPECT_EQ(rowHeaders.GetVerticalAlignment(), gridmodel::GXVerticalAlignment::centre);
    EXPECT_TRUE(rowHeaders.GetWrapText());
    EXPECT_EQ(rowHeaders.GetBorders(gridmodel::borderTop), presets.GetBorderPen());
    EXPECT_TRUE(rowHeaders.GetIncludeBorders(gridmodel::borderLeft));
    EXPECT_FALSE(rowHeaders.GetIncludeBorders(gridmodel::borderRight));
    EXPECT_EQ(rowHeaders.GetDraw3dFrame(), gridmodel::GX3dFrame::raised);
    const CGXStyle& columnHeaders = presets.GetPreset(CGridStyle::kColumnHeaders);
    EXPECT_EQ(columnHeaders.GetHorizontalAlignment(), gridmodel::GXHorizontalAlignment::centre);
    EXPECT_FALSE(columnHeaders.GetIncludeVerticalAlignment());
    EXPECT_EQ(presets.GetPreset(CGridStyle::kHatched).GetInterior(),
              gridmodel::CGXBrush(gridmodel::CGXBrush::hatched, 5, 0xFFFFFF, 0xC0C0C0));
    EXPECT_THROW(presets.GetPreset(5), std::out_of_range);

    CGXStyle cell;
    cell.SetTextColour(0xFF).SetReadOnly(false);
    presets.ApplyStyle(CGridStyle::kDetailArea, cell);
    EXPECT_TRUE(cell.GetReadOnly());
    EXPECT_EQ(cell.GetTextColour(), 0xFFu);
}

TEST(GridStyle, RecordReadsAnyNumberOfPresets)
{
    CGridStyle three;
    CGridStyle written;
    written.GetPreset(1).SetInterior(0x123456);
    std::vector<uint8_t> bytes = StoredGridStyle(written);
    // Tag "PSWGridStyle" with its length byte, version 1, count 5.
    ASSERT_GT(bytes.size(), 21u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 21),
              (std::vector<uint8_t>{12, 'P', 'S', 'W', 'G', 'r', 'i', 'd', 'S', 't', 'y', 'l', 'e', 1, 0, 0, 0, 5, 0,
                                    0, 0}));
    CGridStyle read;
    read.GetPreset(1).SetInterior(0);
    ReadGridStyle(read, bytes);
    EXPECT_EQ(read.GetPreset(1).GetInterior(), gridmodel::CGXBrush::Solid(0x123456));

    // Three stored presets read back as three: the count and the first three
    // styles of the record.
    std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + 17);
    shorter.insert(shorter.end(), {3, 0, 0, 0});
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    for (size_t i = 0; i < 3; ++i)
        written.GetPreset(i).Write(archive);
    shorter.insert(shorter.end(), stream.Bytes().begin(), stream.Bytes().end());
    ReadGridStyle(three, shorter);
    EXPECT_EQ(three.GetPresetCount(), 3u);
    EXPECT_EQ(three.GetPreset(1), written.GetPreset(1));

    // A count the bytes cannot hold, or a cut record, is refused and the
    // presets stay.
    std::vector<uint8_t> huge(bytes.begin(), bytes.begin() + 17);
    huge.insert(huge.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
    EXPECT_THROW(ReadGridStyle(three, huge), platform::ArchiveError);
    EXPECT_THROW(ReadGridStyle(three, std::vector<uint8_t>(bytes.begin(), bytes.end() - 3)), platform::ArchiveError);
    EXPECT_EQ(three.GetPresetCount(), 3u);

    // Assignment copies the presets and keeps the target's border pen.
    CGridStyle target;
    target = three;
    EXPECT_EQ(target.GetPresetCount(), 3u);
}

TEST(GridStyle, OptionsAndBaseStyleReachTheGrid)
{
    gridmodel::CGXGridCore grid;
    grid.SetRowCount(3);
    grid.SetColCount(3);
    grid.GetParam()->GetProperties().SetSwitch(gridmodel::CGXProperties::displayHorzLines, true);
    CGrid options;
    options.ApplyGridOptions(grid);
    EXPECT_TRUE(grid.IsRowHidden(0));
    EXPECT_TRUE(grid.IsColHidden(0));
    EXPECT_FALSE(grid.GetParam()->GetProperties().GetSwitch(gridmodel::CGXProperties::displayHorzLines));
    EXPECT_FALSE(grid.GetParam()->GetProperties().GetSwitch(gridmodel::CGXProperties::displayVertLines));
    options.SetOption(CGrid::kGridLines, true);
    options.SetOption(CGrid::kRowHeaders, true);
    options.ApplyGridOptions(grid);
    EXPECT_TRUE(grid.IsRowHidden(0));
    EXPECT_FALSE(grid.IsColHidden(0));
    EXPECT_TRUE(grid.GetParam()->GetProperties().GetSwitch(gridmodel::CGXProperties::displayVertLines));

    CGXStyle standard = grid.GetParam()->GetStylesMap().GetStandardStyle();
    standard.SetWrapText(true).SetTextColour(0xFF);
    grid.GetParam()->GetStylesMap().RegisterStyle(
        grid.GetParam()->GetStylesMap().GetStyleName(gridmodel::CGXStylesMap::kStandardStyleId), standard);
    CGridStyle presets;
    presets.ApplyBaseStyle(grid);
    const CGXStyle& merged = grid.GetParam()->GetStylesMap().GetStandardStyle();
    EXPECT_TRUE(merged.GetReadOnly());
    EXPECT_FALSE(merged.GetWrapText());
    EXPECT_EQ(merged.GetTextColour(), 0xFFu);
    EXPECT_TRUE(grid.LookupStyleRowCol(1, 1).GetReadOnly());
}
