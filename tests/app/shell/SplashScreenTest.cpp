// The splash window: its picture from the resource package with the status
// line over it, and no window when the package has no picture.

#include <gtest/gtest.h>

#include <QPointer>

#include "app/shell/SplashScreen.h"
#include "tests/support/gui/GuiTest.h"

TEST(SplashScreenTest, ShowsThePictureWithItsTexts)
{
    testsupport::EnsureGuiApplication();
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    QPointer<CSplashScreen> splash = new CSplashScreen;
    ASSERT_TRUE(splash->Create(nullptr));
    EXPECT_EQ(splash->GetStatusText(), L"Starting up......");
    EXPECT_EQ(splash->size(), QSize(480, 300));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    splash->SetMainText(L"Zentry8 - trading client");
    splash->SetStatusText(L"Loading accounts...");
    testsupport::ProcessEvents();
    testsupport::GrabToPng(*splash, "splash");
    splash->close();
    testsupport::ProcessEvents();
    EXPECT_TRUE(splash.isNull());

    ASSERT_TRUE(testsupport::UseResourcePackageText("ProductVersion \"t\"\nSTRING 1 \"x\"\n"));
    CSplashScreen bare;
    EXPECT_FALSE(bare.Create(nullptr));
    EXPECT_FALSE(bare.IsCreated());
    EXPECT_FALSE(bare.isVisible());
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
}
