// The persisted state of a view that can be detached from its workbook: the
// bytes it writes under each key and what it takes back from a record.
#include <gtest/gtest.h>

#include <cwchar>
#include <vector>

#include "app/shell/ZentryDoc.h"
#include "grid/views/ZentryDetachableView.h"
#include "settings/PersistableDetails.h"

namespace
{
std::vector<uint8_t> DetachableBytes(const CPersistableDetails& details, const wchar_t* key)
{
    std::vector<uint8_t> bytes;
    details.GetBytes(key, bytes);
    return bytes;
}

GUID DetachableGuid(uint8_t first)
{
    uint8_t raw[16];
    for (int i = 0; i < 16; ++i)
        raw[i] = static_cast<uint8_t>(first + i);
    return platform::GuidFromBytes(raw);
}

TEST(ZentryDetachableView, NeverDetachedViewSavesZeroesAndNoMonitor)
{
    CZentryDetachableView view;
    EXPECT_EQ(view.GetPersistName(), L"TempName");
    EXPECT_NE(view.GetUniqueId(), GUID{});
    EXPECT_NE(CZentryDetachableView().GetUniqueId(), view.GetUniqueId());

    CPersistableDetails details(L"View");
    view.Save(details);
    EXPECT_EQ(details.FindValue(L"CurrentMonitor"), nullptr);
    EXPECT_EQ(DetachableBytes(details, L"WindowPlacement"), std::vector<uint8_t>(44, 0));
    EXPECT_EQ(DetachableBytes(details, L"DetachedWnd"), std::vector<uint8_t>{0});
    EXPECT_EQ(DetachableBytes(details, L"WndPosDetailsSet"), std::vector<uint8_t>{0});
    EXPECT_EQ(DetachableBytes(details, L"LogicalTabPos"), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(DetachableBytes(details, L"PrevWindowGUID"), std::vector<uint8_t>(16, 0));
    uint8_t id[16];
    platform::GuidToBytes(view.GetUniqueId(), id);
    EXPECT_EQ(DetachableBytes(details, L"UniqueId"), std::vector<uint8_t>(id, id + 16));
    EXPECT_EQ(details.GetValueCount(), 6u);
}

TEST(ZentryDetachableView, DetachedViewSavesItsBytesAndLoadsThemBack)
{
    CZentryDetachableView view;
    view.SetDetached(true);
    view.SetPositionSet(true);
    view.SetLogicalPosition(0x01020304);
    view.SetMonitor(0xA1B2C3D4);
    view.SetPrevWindowId(DetachableGuid(0x40));
    platform::WINDOWPLACEMENT placement;
    placement.showCmd = platform::SW_SHOWNORMAL;
    placement.rcNormalPosition = {130, 40, 830, -2};
    view.SetWindowPlacement(placement);

    CPersistableDetails details(L"View");
    view.Save(details);
    EXPECT_EQ(DetachableBytes(details, L"CurrentMonitor"), (std::vector<uint8_t>{0xD4, 0xC3, 0xB2, 0xA1}));
    EXPECT_EQ(DetachableBytes(details, L"DetachedWnd"), std::vector<uint8_t>{1});
    EXPECT_EQ(DetachableBytes(details, L"WndPosDetailsSet"), std::vector<uint8_t>{1});
    EXPECT_EQ(DetachableBytes(details, L"LogicalTabPos"), (std::vector<uint8_t>{4, 3, 2, 1}));
    // Eleven little-endian 32-bit values: length, flags, show command, the
    // minimised and maximised points, then the normal rectangle.
    std::vector<uint8_t> placementBytes(44, 0);
    placementBytes[0] = 44;
    placementBytes[8] = 1;
    placementBytes[28] = 130;
    placementBytes[32] = 40;
    placementBytes[36] = 0x3E;
    placementBytes[37] = 0x03;
    for (int i = 40; i < 44; ++i)
        placementBytes[i] = 0xFF;
    placementBytes[40] = 0xFE;
    EXPECT_EQ(DetachableBytes(details, L"WindowPlacement"), placementBytes);
    uint8_t prev[16];
    platform::GuidToBytes(DetachableGuid(0x40), prev);
    EXPECT_EQ(DetachableBytes(details, L"PrevWindowGUID"), std::vector<uint8_t>(prev, prev + 16));

    CZentryDetachableView loaded;
    loaded.Load(details);
    EXPECT_EQ(loaded.GetUniqueId(), view.GetUniqueId());
    EXPECT_TRUE(loaded.IsDetached());
    EXPECT_TRUE(loaded.IsPositionSet());
    EXPECT_EQ(loaded.GetLogicalPosition(), 0x01020304);
    EXPECT_EQ(loaded.GetMonitor(), 0xA1B2C3D4u);
    EXPECT_EQ(loaded.GetPrevWindowId(), DetachableGuid(0x40));
    EXPECT_EQ(loaded.GetWindowPlacement(), placement);
}

// A value of any other size than its key's is ignored, and so is an absent
// key: the field keeps what it held.
TEST(ZentryDetachableView, ValuesOfTheWrongSizeLeaveTheirFields)
{
    struct Case
    {
        const wchar_t* key;
        size_t size;
    };
    const Case cases[] = {{L"UniqueId", 15},      {L"UniqueId", 17},       {L"DetachedWnd", 0},
                          {L"DetachedWnd", 4},    {L"WndPosDetailsSet", 2}, {L"LogicalTabPos", 2},
                          {L"LogicalTabPos", 8},  {L"WindowPlacement", 40}, {L"WindowPlacement", 48},
                          {L"CurrentMonitor", 3}, {L"PrevWindowGUID", 8}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::string(c.key, c.key + wcslen(c.key)) << " of " << c.size);
        CZentryDetachableView view;
        view.SetDetached(true);
        view.SetPositionSet(true);
        view.SetLogicalPosition(7);
        view.SetMonitor(9);
        view.SetPrevWindowId(DetachableGuid(1));
        platform::WINDOWPLACEMENT placement;
        placement.rcNormalPosition = {1, 2, 3, 4};
        view.SetWindowPlacement(placement);
        const GUID id = view.GetUniqueId();

        CPersistableDetails details(L"View");
        const std::vector<uint8_t> junk(c.size, 0xEE);
        details.SetBytes(c.key, junk);
        view.Load(details);
        EXPECT_EQ(view.GetUniqueId(), id);
        EXPECT_TRUE(view.IsDetached());
        EXPECT_TRUE(view.IsPositionSet());
        EXPECT_EQ(view.GetLogicalPosition(), 7);
        EXPECT_EQ(view.GetMonitor(), 9u);
        EXPECT_EQ(view.GetPrevWindowId(), DetachableGuid(1));
        EXPECT_EQ(view.GetWindowPlacement(), placement);
    }
}

// A stored logical position lies in the tab order a workbook can have: below
// 0 it is 0, and a value far beyond (the largest 32-bit one) is held where
// moving it by a tab cannot overflow.
TEST(ZentryDetachableView, AStoredLogicalPositionIsHeldWithinTheTabOrder)
{
    const std::pair<int32_t, int32_t> cases[] = {
        {5, 5}, {-1, 0}, {INT32_MIN, 0}, {INT32_MAX, static_cast<int32_t>(CZentryDoc::kMaxBodySize)}};
    for (const auto& [stored, held] : cases)
    {
        CZentryDetachableView view;
        CPersistableDetails details(L"View");
        details.SetInt32(L"LogicalTabPos", stored);
        view.Load(details);
        EXPECT_EQ(view.GetLogicalPosition(), held) << stored;
        view.SetLogicalPosition(view.GetLogicalPosition() + 1);
    }
}
}
