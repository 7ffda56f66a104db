#include <climits>

#include <QApplication>
#include <QWidget>

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "platform/gui/WidgetWindowAccess.h"
#include "tests/support/gui/GuiTest.h"

TEST(WidgetWindowAccess, PlacementOwnerAndScreens)
{
    testsupport::EnsureGuiApplication();
    QWidget owner;
    gui::CWidgetWindowAccess ownerAccess(&owner);
    QWidget window(&owner, Qt::Window);
    gui::CWidgetWindowAccess access(&window);
    EXPECT_EQ(gui::CWidgetWindowAccess::FromWidget(&window), &access);
    EXPECT_EQ(access.GetOwner(), &ownerAccess);
    EXPECT_EQ(ownerAccess.GetOwner(), nullptr);

    platform::WINDOWPLACEMENT placement;
    placement.showCmd = platform::SW_SHOWNORMAL;
    placement.rcNormalPosition = {30, 40, 330, 240};
    ASSERT_TRUE(access.SetWindowPlacement(placement));
    testsupport::ProcessEvents();
    EXPECT_TRUE(access.IsWindowVisible());
    platform::WINDOWPLACEMENT read;
    ASSERT_TRUE(access.GetWindowPlacement(read));
    EXPECT_EQ(read.rcNormalPosition, placement.rcNormalPosition);
    EXPECT_EQ(read.showCmd, platform::SW_SHOWNORMAL);
    // An empty rectangle is refused.
    placement.rcNormalPosition = {30, 40, 30, 240};
    EXPECT_FALSE(access.SetWindowPlacement(placement));
    // So is one wider or taller than any window, as a damaged file may hold,
    // before its size is counted.
    placement.rcNormalPosition = {INT_MIN, 40, INT_MAX, 240};
    EXPECT_FALSE(access.SetWindowPlacement(placement));
    placement.rcNormalPosition = {30, 0, 330, 16777216};
    EXPECT_FALSE(access.SetWindowPlacement(placement));

    std::wstring screen;
    ASSERT_TRUE(access.GetScreenName(screen));
    ASSERT_FALSE(access.GetScreens().empty());
    EXPECT_EQ(access.GetScreens().front().name, screen);
    const platform::Rect desktop = access.GetDesktopRect();
    EXPECT_GT(desktop.right - desktop.left, 0);

    access.Hide();
    EXPECT_FALSE(access.IsWindowVisible());
    access.Restore();
    EXPECT_TRUE(access.IsWindowVisible());
    access.PostClose();
    EXPECT_TRUE(access.IsWindowVisible()); // closes once the loop turns
    testsupport::ProcessEvents();
    EXPECT_FALSE(access.IsWindowVisible());
}

// A placement read from a file may hold any four numbers: the window takes a
// size within the toolkit's limits, however far apart its edges lie.
// A window of a size a window can take, placed at the far ends of the
// numbers a file can hold, gets a place the toolkit holds. (Sizes no window
// can take are left unapplied: see PlacementOwnerAndScreens.)
TEST(WidgetWindowAccess, APlacementAtTheFarEndsIsAppliedWithinTheToolkitsLimits)
{
    testsupport::EnsureGuiApplication();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const platform::Rect rects[] = {{kMin, 0, kMin + 300, 200}, {kMax - 300, kMax - 200, kMax, kMax},
                                    {kMax - 1, kMax - 1, kMax, kMax}, {kMin, kMin, kMin + 1, kMin + 1}};
    for (const uint32_t show : {platform::SW_HIDE, platform::SW_SHOWNORMAL, platform::SW_SHOWMAXIMIZED})
        for (const platform::Rect& rect : rects)
        {
            SCOPED_TRACE(testing::Message() << "show " << show << " rect " << rect.left << "," << rect.top << ","
                                            << rect.right << "," << rect.bottom);
            QWidget window(nullptr, Qt::Window);
            gui::CWidgetWindowAccess access(&window);
            platform::WINDOWPLACEMENT placement;
            placement.showCmd = show;
            placement.rcNormalPosition = rect;
            EXPECT_TRUE(access.SetWindowPlacement(placement));
            testsupport::ProcessEvents();
            const QRect normal = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
            EXPECT_GT(normal.width(), 0);
            EXPECT_LE(normal.width(), QWIDGETSIZE_MAX);
            EXPECT_LE(normal.height(), QWIDGETSIZE_MAX);
        }
}
