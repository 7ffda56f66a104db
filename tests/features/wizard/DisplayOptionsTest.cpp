#include <functional>

#include <gtest/gtest.h>

#include "features/wizard/CollapseMacros.h"
#include "features/wizard/Grid.h"
#include "features/wizard/PriceSheetLayout.h"
#include "platform/framework/Archive.h"
#include "tests/support/Bytes.h"

using namespace nsWorkbookWiz::nsDisplayOptions;
using testsupport::Bytes;

namespace
{
template <typename T> std::string StoredOptionBytes(T& options)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    options.Serialize(archive);
    return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

template <typename T> void ReadOptionBytes(T& options, const std::string& bytes)
{
    platform::MemoryStream stream(bytes.data(), bytes.size());
    platform::Archive archive(stream, platform::Archive::Mode::load);
    options.Serialize(archive);
}

// The tag's bytes: its length and its characters.
std::string OptionTagBytes(const std::string& tag)
{
    return static_cast<char>(tag.size()) + tag;
}

bool IsBadSchemaRead(const std::function<void()>& read)
{
    try
    {
        read();
    }
    catch (const platform::ArchiveError& e)
    {
        return e.GetCause() == platform::ArchiveError::Cause::badSchema;
    }
    return false;
}
}

TEST(DisplayOptions, GridRecord)
{
    CGrid grid;
    for (size_t bit = 0; bit < CGrid::kOptionCount; ++bit)
        EXPECT_FALSE(grid.TestOption(bit));
    EXPECT_THROW(grid.SetOption(3, true), std::out_of_range);
    grid.SetOption(CGrid::kGridLines, true);
    grid.SetOption(CGrid::kColumnHeaders, true);
    const std::string bytes =
        OptionTagBytes("PSWGrid") + Bytes({1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 1, 17, 0, 0, 0, 65, 0, 0, 0, 100, 0, 0, 0});
    EXPECT_EQ(StoredOptionBytes(grid), bytes);

    CGrid read;
    ReadOptionBytes(read, OptionTagBytes("PSWGrid") +
                              Bytes({1, 0, 0, 0, 2, 0, 0, 0, 0, 1, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0}));
    EXPECT_FALSE(read.TestOption(CGrid::kGridLines));
    EXPECT_TRUE(read.TestOption(CGrid::kRowHeaders));
    EXPECT_FALSE(read.TestOption(CGrid::kColumnHeaders));
    EXPECT_EQ(read.GetValue(2), 7);

    // Four stored bits, another tag, another version.
    CGrid refused;
    EXPECT_TRUE(IsBadSchemaRead([&] {
        ReadOptionBytes(refused, OptionTagBytes("PSWGrid") +
                                     Bytes({1, 0, 0, 0, 4, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }));
    EXPECT_TRUE(IsBadSchemaRead([&] { ReadOptionBytes(refused, OptionTagBytes("PSWGrix") + bytes.substr(8)); }));
    EXPECT_TRUE(IsBadSchemaRead([&] {
        ReadOptionBytes(refused, OptionTagBytes("PSWGrid") + Bytes({2, 0, 0, 0}) + bytes.substr(12));
    }));
    EXPECT_FALSE(refused.TestOption(CGrid::kGridLines));
}

TEST(DisplayOptions, CollapseMacrosRecord)
{
    CCollapseMacros macros;
    EXPECT_TRUE(macros.GetUsePicture());
    EXPECT_EQ(macros.GetPictureId(), -1);
    macros.SetUsePicture(false);
    macros.SetPictureId(7);
    const std::string bytes =
        OptionTagBytes("PSWCollapseMacros") + Bytes({1, 0, 0, 0, 0xFF, 0xFE, 0xFF, 0, 1, 0, 7, 0, 0, 0});
    EXPECT_EQ(StoredOptionBytes(macros), bytes);
    CCollapseMacros read;
    ReadOptionBytes(read, bytes);
    EXPECT_FALSE(read.GetUsePicture());
    EXPECT_EQ(read.GetPictureId(), 7);
    read.ResetPictureId();
    EXPECT_EQ(read.GetPictureId(), CCollapseMacros::kNoPicture);
    // A record cut short leaves the options as they were.
    CCollapseMacros cut;
    EXPECT_THROW(ReadOptionBytes(cut, bytes.substr(0, bytes.size() - 2)), platform::ArchiveError);
    EXPECT_EQ(cut.GetPictureId(), -1);
}

TEST(DisplayOptions, PriceSheetLayoutRecordAndAssignment)
{
    CPriceSheetLayout layout;
    EXPECT_TRUE(layout.IsAllAttributeCount());
    EXPECT_EQ(layout.GetOrientation(), 1);
    EXPECT_EQ(layout.GetEffectiveAttributeCount(), 0xFFFFFFFFu);
    layout.SetAttributeCount(3);
    EXPECT_EQ(layout.GetEffectiveAttributeCount(), 3u);
    layout.SetOrientation(0);
    EXPECT_EQ(layout.GetEffectiveAttributeCount(), 0u);
    layout.ResetAttributeCount();
    EXPECT_EQ(layout.GetEffectiveAttributeCount(), 0u);
    layout.SetSheetName(L"Ab");
    layout.SetAllAttributes(true);
    const std::string bytes =
        OptionTagBytes("PSWSheetLayout") +
        Bytes({1, 0, 0, 0, 0xFF, 0xFE, 0xFF, 2, 'A', 0, 'b', 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0});
    EXPECT_EQ(StoredOptionBytes(layout), bytes);

    // The all-attributes flag is neither stored nor assigned.
    CPriceSheetLayout fresh;
    ReadOptionBytes(fresh, bytes);
    EXPECT_EQ(fresh.GetSheetName(), L"Ab");
    EXPECT_EQ(fresh.GetOrientation(), 0);
    EXPECT_TRUE(fresh.IsAllAttributeCount());
    EXPECT_FALSE(fresh.GetAllAttributes());
    CPriceSheetLayout existing;
    existing.SetAllAttributes(true);
    ReadOptionBytes(existing, bytes);
    EXPECT_TRUE(existing.GetAllAttributes());
    CPriceSheetLayout target;
    target = layout;
    EXPECT_FALSE(target.GetAllAttributes());
    EXPECT_EQ(target.GetSheetName(), L"Ab");
    EXPECT_TRUE(CPriceSheetLayout(layout).GetAllAttributes());
}
