// The always-on-top item of the program's pop-ups with its persisted state,
// switched off in single-frame mode, and the flashing timer.

#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/shell/TopLevelAndFlashWindowDlgBase.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/ToolsOptionsManager.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
CGeneralSettings& General()
{
    return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings();
}

void SetSingleFrameMode(bool on)
{
    CPersistableDetails details(L"General");
    details.SetString(L"SingleFrameMode", on ? L"true" : L"false");
    General().Load(details);
}

struct TopLevelTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    // The process-wide tools options the windows read, in a folder of their own.
    testsupport::CScopedToolsOptions options;
    QWidget window;
    TopLevelTest() { SetSingleFrameMode(false); }
    ~TopLevelTest() override { SetSingleFrameMode(false); }
};
}

TEST_F(TopLevelTest, AlwaysOnTopTogglesAndPersists)
{
    CTopLevelAndFlashWindowDlgBase onTop(&window);
    ASSERT_TRUE(onTop.AddSystemMenuItem(true));
    ASSERT_TRUE(onTop.GetSystemMenu());
    QAction* item = onTop.GetSystemMenu()->actions().value(0);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), "Always on Top");
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    onTop.Toggle();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    CPersistableDetails details(L"Popup");
    onTop.Save(details);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(details.GetBytes(L"OnTop", bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>{0});
    onTop.Toggle();
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    onTop.Restore(details);
    EXPECT_FALSE(onTop.IsAlwaysOnTop());
    // A value of another size is ignored.
    details.SetBinary(L"OnTop", "\1\0", 2);
    onTop.Restore(details);
    EXPECT_FALSE(onTop.IsAlwaysOnTop());
}

TEST_F(TopLevelTest, SingleFrameModeLeavesNoItemAndNoValue)
{
    SetSingleFrameMode(true);
    CTopLevelAndFlashWindowDlgBase onTop(&window);
    EXPECT_TRUE(onTop.AddSystemMenuItem(true));
    EXPECT_FALSE(onTop.IsAlwaysOnTop());
    EXPECT_EQ(onTop.GetSystemMenu(), nullptr);
    CPersistableDetails details(L"Popup");
    onTop.Save(details);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(details.GetBytes(L"OnTop", bytes));
    const uint8_t on = 1;
    details.SetBinary(L"OnTop", &on, 1);
    onTop.Restore(details);
    EXPECT_FALSE(onTop.IsAlwaysOnTop());
}

TEST_F(TopLevelTest, SixTicksFlashThreeTimesThenStop)
{
    CTopLevelAndFlashWindowDlgBase flash(&window);
    int changes = 0;
    bool last = false;
    flash.StartFlashing(6, 1);
    flash.StartFlashing(100, 1); // ignored while flashing
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (flash.GetFlashState() != last)
            {
                last = flash.GetFlashState();
                ++changes;
            }
            return !flash.IsFlashing();
        },
        5000));
    EXPECT_FALSE(flash.GetFlashState());
    EXPECT_GE(changes, 1);
    EXPECT_LE(changes, 6);
}
