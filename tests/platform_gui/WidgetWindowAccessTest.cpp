#include <climits>

#include <QApplication>
#include <QWidget>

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
