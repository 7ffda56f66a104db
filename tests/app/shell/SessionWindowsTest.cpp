#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/shell/SessionWindows.h"
#include "packages/ImagePackage.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/ImageList.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/gui/GuiTest.h"

namespace session_windows_test
{
constexpr int kPictureId = 1400;

using testsupport::TwoByTwoBitmap;

class SessionWindowsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        picture = new QLabel(&dialog);
        gui::SetDlgCtrlID(picture, kPictureId);
    }
    void TearDown() override { platform::SetResourcePackage(nullptr); }

    testsupport::CGuiApplication application;
    QWidget dialog;
    QLabel* picture = nullptr;
    gui::CBitmap shown;
    ServerInfoPackages::CImagePackage logo;
};

TEST_F(SessionWindowsTest, TheServersLogoOrTheProgramsOwn)
{
    // None sent: the program's logo.
    ASSERT_TRUE(DrawServerLogo(logo, &dialog, kPictureId, shown));
    EXPECT_EQ(shown.GetSize().cx, 32);
    EXPECT_EQ(shown.GetSize().cy, 16);
    EXPECT_EQ(picture->pixmap().size(), QSize(32, 16));

    logo.SetImageBytes(TwoByTwoBitmap());
    ASSERT_TRUE(DrawServerLogo(logo, &dialog, kPictureId, shown));
    EXPECT_EQ(picture->pixmap().size(), QSize(2, 2));
    EXPECT_EQ(shown.GetImage().pixelColor(0, 0), QColor(255, 0, 0));

    // A logo the checks refuse (its pixels cut short): the program's logo.
    std::vector<uint8_t> cut = TwoByTwoBitmap();
    cut.resize(60);
    logo.SetImageBytes(cut);
    ASSERT_TRUE(DrawServerLogo(logo, &dialog, kPictureId, shown));
    EXPECT_EQ(picture->pixmap().size(), QSize(32, 16));

    EXPECT_FALSE(DrawServerLogo(logo, &dialog, kPictureId + 1, shown));
}
}
