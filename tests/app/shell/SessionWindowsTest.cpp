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
#include "tests/support/gui/GuiTest.h"

namespace session_windows_test
{
constexpr int kPictureId = 1400;

void Put32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Put16(std::vector<uint8_t>& bytes, uint16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// A bitmap file of 2 x 2 pixels, 24 bits, rows padded to 8 bytes.
std::vector<uint8_t> TwoByTwoBitmap()
{
    std::vector<uint8_t> bytes{'B', 'M'};
    Put32(bytes, 70);
    Put32(bytes, 0);
    Put32(bytes, 54);
    Put32(bytes, 40);
    Put32(bytes, 2);
    Put32(bytes, 2);
    Put16(bytes, 1);
    Put16(bytes, 24);
    Put32(bytes, 0);
    Put32(bytes, 16);
    for (int i = 0; i < 4; ++i)
        Put32(bytes, 0);
    for (int row = 0; row < 2; ++row)
        bytes.insert(bytes.end(), {0, 0, 255, 0, 255, 0, 0, 0});
    return bytes;
}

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
