#include "ui/Registry.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include "platform/gui/Dialog.h"
#include "tests/support/FakeRegistry.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/controls/ColourStatic.h"

namespace
{
const wchar_t kTestKey[] = L"Software\\Zentry8\\Test";

TEST(RegistryKeyTest, ValuesAreReadOnlyAsTheirOwnType)
{
    testsupport::FakeRegistry registry;
    EXPECT_EQ(CRegistry::JoinKeyPath(L"Software", nullptr), L"Software");
    EXPECT_EQ(CRegistry::JoinKeyPath(nullptr, nullptr), L"");
    CRegistry key(L"", CRegistry::JoinKeyPath(L"Software\\Zentry8", L"Test"), platform::kKeyAllAccess,
                  platform::kHkeyCurrentUser);
    EXPECT_EQ(key.GetKeyPath(), kTestKey);
    uint32_t word = 77;
    EXPECT_FALSE(key.QueryValue(L"x", word, nullptr, word)); // nothing open yet
    EXPECT_FALSE(key.SetDword(L"x", 1));
    EXPECT_FALSE(key.Open()); // the key does not exist
    ASSERT_TRUE(key.OpenOrCreate(false));

    ASSERT_TRUE(key.SetString(L"Text", L"ding.wav"));
    ASSERT_TRUE(key.SetDword(L"Word", 42));
    EXPECT_FALSE(key.GetDword(L"Text", word)); // a string is no word ...
    EXPECT_EQ(77u, word);                      // ... and the output stays as it was
    EXPECT_TRUE(key.ExchangeDword(L"Word", true, word));
    EXPECT_EQ(42u, word);

    std::wstring text = L"before";
    EXPECT_FALSE(key.ReadString(L"Word", text, 256));
    EXPECT_EQ(L"before", text);
    EXPECT_TRUE(key.ExchangeString(L"Text", true, text));
    EXPECT_EQ(L"ding.wav", text);
    uint32_t type = 0;
    uint32_t size = 0;
    EXPECT_TRUE(key.QueryValue(L"Text", type, nullptr, size));
    EXPECT_EQ(platform::kRegSz, type);
    EXPECT_EQ(18u, size); // the terminating zero is stored

    // A text of 255 characters fits the exchange's 256; one more does not.
    ASSERT_TRUE(key.ExchangeString(L"Long", false, text = std::wstring(255, L'a')));
    EXPECT_TRUE(key.ExchangeString(L"Long", true, text));
    EXPECT_EQ(255u, text.size());
    ASSERT_TRUE(key.SetString(L"Long", std::wstring(256, L'b')));
    EXPECT_FALSE(key.ExchangeString(L"Long", true, text));

    // A stored text ends at its first zero.
    const uint16_t units[] = {'a', 'b', 0, 'c', 0};
    ASSERT_TRUE(key.SetValue(L"Zero", platform::kRegSz, units, sizeof units));
    EXPECT_TRUE(key.ReadString(L"Zero", text, 16));
    EXPECT_EQ(L"ab", text);
    // No room at all: a text does not fit, an empty value does.
    text = L"before";
    EXPECT_FALSE(key.ReadString(L"Zero", text, 0));
    EXPECT_EQ(L"before", text);
    ASSERT_TRUE(key.SetValue(L"Empty", platform::kRegSz, nullptr, 0));
    EXPECT_TRUE(key.ReadString(L"Empty", text, 0));
    EXPECT_EQ(L"", text);

    EXPECT_TRUE(key.DeleteValue(L"Word"));
    EXPECT_FALSE(key.GetDword(L"Word", word));
    EXPECT_TRUE(key.CloseAll());
    EXPECT_FALSE(key.DeleteValue(L"Text"));
}

TEST(RegistryKeyTest, AFailedReopenLeavesNoKeyOpen)
{
    testsupport::FakeRegistry registry;
    CRegistry key(L"", kTestKey, platform::kKeyAllAccess, platform::kHkeyCurrentUser);
    ASSERT_TRUE(key.Create());
    ASSERT_TRUE(key.IsOpen());
    CRegistry other(L"", kTestKey, platform::kKeyAllAccess, platform::kHkeyCurrentUser);
    ASSERT_TRUE(other.Open());
    ASSERT_TRUE(other.DeleteKey(true));
    EXPECT_FALSE(key.Open());
    EXPECT_FALSE(key.IsOpen());
    EXPECT_FALSE(key.SetDword(L"Word", 1));
}

TEST(RegistryKeyTest, ARemoteMachineIsRefusedWithNothingOpened)
{
    testsupport::FakeRegistry registry;
    CRegistry local(L"", kTestKey, platform::kKeyAllAccess, platform::kHkeyCurrentUser);
    ASSERT_TRUE(local.Create());
    CRegistry remote(L"\\\\trading-host", kTestKey, platform::kKeyRead, platform::kHkeyCurrentUser);
    EXPECT_FALSE(remote.Open());
    EXPECT_FALSE(remote.IsOpen());
    EXPECT_FALSE(remote.OpenOrCreate(false));
    EXPECT_FALSE(remote.IsOpen());
}

TEST(RegistryKeyTest, DeletingAKeyWithSubkeysNeedsTheRecursiveForm)
{
    testsupport::FakeRegistry registry;
    for (const wchar_t* path : {L"Software\\Zentry8\\Test\\A\\B\\C", L"Software\\Zentry8\\Test\\A\\D",
                                L"Software\\Zentry8\\Test\\E"})
    {
        CRegistry key(L"", path, platform::kKeyAllAccess, platform::kHkeyCurrentUser);
        uint32_t disposition = 0;
        ASSERT_TRUE(key.Create(&disposition));
        EXPECT_EQ(CRegistry::kCreatedNewKey, disposition);
        ASSERT_TRUE(key.SetDword(L"v", 1));
    }
    CRegistry again(L"", L"Software\\Zentry8\\Test\\E", platform::kKeyAllAccess, platform::kHkeyCurrentUser);
    uint32_t disposition = 0;
    ASSERT_TRUE(again.Create(&disposition));
    EXPECT_EQ(CRegistry::kOpenedExistingKey, disposition);

    CRegistry test(L"", kTestKey, platform::kKeyAllAccess, platform::kHkeyCurrentUser);
    ASSERT_TRUE(test.Open());
    EXPECT_FALSE(test.DeleteKey(false)); // it has subkeys
    EXPECT_FALSE(test.IsOpen());
    EXPECT_TRUE(test.Open());
    EXPECT_TRUE(test.DeleteKey(true));
    EXPECT_FALSE(test.Open());
    CRegistry parent(L"", L"Software\\Zentry8", platform::kKeyRead, platform::kHkeyCurrentUser);
    EXPECT_TRUE(parent.Open()); // only the key itself went

    CRegistry leaf(L"", L"Software\\Zentry8\\Leaf", platform::kKeyAllAccess, platform::kHkeyCurrentUser);
    ASSERT_TRUE(leaf.Create());
    EXPECT_TRUE(leaf.DeleteKey(false));
    EXPECT_FALSE(leaf.DeleteKey(false)); // gone already
    EXPECT_TRUE(leaf.CloseAll());
    EXPECT_FALSE(leaf.DeleteKey(true)); // no root any more
}

// Columns of the image holding pixels of the colour.
std::pair<int, int> ColumnsOf(const QImage& image, QRgb colour)
{
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y);
                std::abs(c.red() - qRed(colour)) < 90 && std::abs(c.green() - qGreen(colour)) < 90 &&
                std::abs(c.blue() - qBlue(colour)) < 90)
            {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

TEST(ColourStaticTest, TextInItsColourPlacedByStyleAndIconsAlone)
{
    testsupport::EnsureGuiApplication();
    QWidget page;
    page.resize(320, 80);
    page.setStyleSheet("background: white");
    CColourStatic right(&page);
    right.setGeometry(10, 10, 300, 24);
    right.setText("Bid");
    gui::SetStaticStyle(&right, gui::SS_RIGHT);
    right.SetTextColour(gui::RGB(255, 0, 0));
    EXPECT_EQ(gui::RGB(255, 0, 0), right.GetTextColour());
    CColourStatic plain(&page);
    plain.setGeometry(10, 40, 300, 24);
    plain.setText("Offer");
    plain.SetTextColour(gui::RGB(0, 0, 255));
    page.show();
    testsupport::GrabToPng(page, "ui_colour_static");

    const auto [rightFirst, rightLast] = ColumnsOf(right.grab().toImage(), qRgb(255, 0, 0));
    EXPECT_GT(rightFirst, 200); // drawn against the right edge
    EXPECT_GE(rightLast, 280);
    const auto [plainFirst, plainLast] = ColumnsOf(plain.grab().toImage(), qRgb(0, 0, 255));
    EXPECT_LT(plainFirst, 10);
    EXPECT_LT(plainLast, 100);

    // An icon static draws its icon at the corner and no text.
    CColourStatic icon(&page);
    icon.setGeometry(10, 10, 64, 64);
    QPixmap green(16, 16);
    green.fill(Qt::green);
    icon.setPixmap(green);
    icon.setText("hidden");
    icon.setPixmap(green);
    gui::SetStaticStyle(&icon, gui::SS_ICON);
    icon.SetTextColour(gui::RGB(255, 0, 0));
    const QImage drawn = icon.grab().toImage();
    EXPECT_EQ(qRgb(0, 255, 0), drawn.pixel(0, 0) | 0xFF000000);
    EXPECT_EQ(ColumnsOf(drawn, qRgb(255, 0, 0)).second, -1);
}
}
