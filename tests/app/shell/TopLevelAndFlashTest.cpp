// The always-on-top item of the program's pop-ups with its persisted state,
// reached by a right click on the window, switched off in single-frame mode,
// and the flashing timer.

#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/shell/TopLevelAndFlashWindowDlgBase.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/ToolsOptionsManager.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/settings/SingleFrameMode.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
using testsupport::SetSingleFrameMode;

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

// The window's menu opens on a right click beside its controls (a label
// passes the click on to the window); a control with a menu of its own
// keeps its click.
TEST_F(TopLevelTest, ARightClickBesideTheControlsOpensTheItem)
{
    auto* label = new QLabel(QStringLiteral("Deal"), &window);
    auto* own = new QLabel(QStringLiteral("Own menu"), &window);
    own->setContextMenuPolicy(Qt::CustomContextMenu);
    int ownMenus = 0;
    QObject::connect(own, &QWidget::customContextMenuRequested, [&ownMenus] { ++ownMenus; });
    CTopLevelAndFlashWindowDlgBase onTop(&window);
    ASSERT_TRUE(onTop.AddSystemMenuItem(true));
    ASSERT_TRUE(testsupport::ChooseFromContextMenu(window, QStringLiteral("Always on Top")));
    EXPECT_FALSE(onTop.IsAlwaysOnTop());
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_TRUE(testsupport::ChooseFromContextMenu(*label, QStringLiteral("Always on Top")));
    EXPECT_TRUE(onTop.IsAlwaysOnTop());
    EXPECT_FALSE(testsupport::ChooseFromContextMenu(*own, QStringLiteral("Always on Top")));
    EXPECT_EQ(ownMenus, 1);
    EXPECT_TRUE(onTop.IsAlwaysOnTop());

    // Without the item no menu opens.
    SetSingleFrameMode(true);
    QWidget single;
    CTopLevelAndFlashWindowDlgBase off(&single);
    ASSERT_TRUE(off.AddSystemMenuItem(true));
    EXPECT_FALSE(testsupport::ChooseFromContextMenu(single, QStringLiteral("Always on Top")));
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
