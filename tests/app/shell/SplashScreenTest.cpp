// The splash window: its picture from the resource package with the status
// line over it, and no window when the package has no picture.

#include <gtest/gtest.h>

#include <QImage>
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
    // The program's name and version stand in the middle band: white and
    // light pixels over its dark blue.
    const QImage picture = splash->grab().toImage();
    const auto lightIn = [&picture](const QRect& area) {
        int light = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                light += qGray(picture.pixel(x, y)) > 200;
        return light;
    };
    const int nameHeight = CSplashScreen::kVersionTop - CSplashScreen::kNameTop;
    EXPECT_GT(lightIn(QRect(0, CSplashScreen::kNameTop, 480, nameHeight)), 500);
    EXPECT_GT(lightIn(QRect(0, CSplashScreen::kVersionTop + 6, 480, 24)), 50);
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
