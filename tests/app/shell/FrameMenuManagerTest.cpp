// The workbook frame's menu manager: menu and accelerator ids by view kind,
// mode and the "Multi-Accounts" setting, the entries the feature settings
// remove, the About entry's title, and removal by a path of labels.

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include "app/shell/ZentryFrameMenuManager.h"
#include "platform/gui/DocView.h"
#include "platform/gui/QtText.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
void Switch(CGeneralSettings& settings, const wchar_t* key, bool on)
{
    CPersistableDetails details(L"General");
    details.SetString(key, on ? L"true" : L"false");
    settings.Load(details);
}

// The menu bar as "Popup>Item" texts.
std::vector<std::wstring> Items(gui::CFrameWnd& frame)
{
    std::vector<std::wstring> items;
    for (QAction* top : frame.menuBar()->actions())
        if (QMenu* menu = top->menu())
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    items.push_back(gui::FromQString(top->text()) + L">" + gui::FromQString(action->text()));
    return items;
}

bool Has(const std::vector<std::wstring>& items, const std::wstring& item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

struct FrameMenuTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    CGeneralSettings settings;
    void SetUp() override { ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }
};
}

TEST(FrameMenuIdsTest, ByViewKindModeAndAccounts)
{
    struct Case
    {
        int view;
        bool mode, multi;
        uint32_t menu, accelerators;
    };
    const Case cases[] = {
        {1, false, false, 81, 83}, {1, false, true, 81, 83},  {1, true, true, 80, 83},
        {0, false, true, 284, 248}, {0, true, true, 282, 76}, {0, false, false, 128, 248},
        {0, true, false, 82, 76},   {3, false, true, 284, 248}, {3, true, false, 82, 76},
    };
    for (const Case& c : cases)
    {
        const auto ids = CMfcBasedFrameMenuManager::ChooseResources(c.view, c.mode, c.multi);
        EXPECT_EQ(ids.first, c.menu) << c.view << c.mode << c.multi;
        EXPECT_EQ(ids.second, c.accelerators) << c.view << c.mode << c.multi;
    }
}

TEST_F(FrameMenuTest, FeatureSettingsRemoveTheirEntries)
{
    gui::CFrameWnd frame;
    CMfcBasedFrameMenuManager manager(frame, &settings);
    Switch(settings, L"Multi-Accounts", true);
    Switch(settings, L"EnableEnergyFeatures", true);
    Switch(settings, L"EnableDeprecatedFeatures", true);
    manager.LoadFrameMenu(CMfcBasedFrameMenuManager::kGridView, false);
    EXPECT_EQ(manager.GetMenuId(), 284u);
    EXPECT_EQ(manager.GetAcceleratorId(), 248u);
    EXPECT_TRUE(frame.HasAccelTable());
    frame.resize(520, 160);
    frame.show();
    testsupport::ProcessEvents();
    testsupport::GrabToPng(frame, "workbook_frame_menu");
    auto items = Items(frame);
    for (const wchar_t* item : {L"&File>P&rice Sheet Wizard", L"&View>Bas&ket", L"&View>Order &Book",
                                L"&View>Mass Order &Entry", L"&Help>&About Zentry8..."})
        EXPECT_TRUE(Has(items, item)) << item;

    Switch(settings, L"EnableEnergyFeatures", false);
    Switch(settings, L"EnableDeprecatedFeatures", false);
    manager.LoadFrameMenu(CMfcBasedFrameMenuManager::kGridView, false);
    items = Items(frame);
    for (const wchar_t* item :
         {L"&File>P&rice Sheet Wizard", L"&View>Bas&ket", L"&View>Order &Book", L"&View>Mass Order &Entry"})
        EXPECT_FALSE(Has(items, item)) << item;
    EXPECT_TRUE(Has(items, L"&File>E&xit"));

    // Mode set: the energy entries stay; the deprecated one is the group
    // control object.
    manager.LoadFrameMenu(CMfcBasedFrameMenuManager::kGridView, true);
    EXPECT_EQ(manager.GetMenuId(), 282u);
    items = Items(frame);
    EXPECT_TRUE(Has(items, L"&View>Bas&ket"));
    EXPECT_TRUE(Has(items, L"&View>Mass Order &Entry"));
    EXPECT_FALSE(Has(items, L"&Insert>Group Contro&l Object..."));
}

TEST(FrameMenuPathTest, RemovalByLabels)
{
    platform::MenuItemResource root;
    platform::MenuItemResource view;
    view.popup = true;
    view.text = L"&View";
    platform::MenuItemResource basket;
    basket.id = 5;
    basket.text = L"Bas&ket";
    view.children.push_back(basket);
    platform::MenuItemResource plain;
    plain.id = 6;
    plain.text = L"&Plain";
    root.children = {view, plain};

    EXPECT_TRUE(RemoveMenuItemByPath(root, {}));
    EXPECT_FALSE(RemoveMenuItemByPath(root, {L"&View", L"&Basket"}));
    EXPECT_FALSE(RemoveMenuItemByPath(root, {L"&Plain", L"Bas&ket"}));
    EXPECT_FALSE(RemoveMenuItemByPath(root, {L"&view", L"Bas&ket"}));
    EXPECT_EQ(root.children[0].children.size(), 1u);
    EXPECT_TRUE(RemoveMenuItemByPath(root, {L"&View", L"Bas&ket"}));
    EXPECT_TRUE(root.children[0].children.empty());
    EXPECT_TRUE(RemoveMenuItemByPath(root, {L"&View"}));
    EXPECT_EQ(root.children.size(), 1u);
}

TEST(FrameMenuPathTest, AboutTextTakesTheTitleOnlyAsAOneArgumentFormat)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"&About %1%...", L"&About Zentry8..."},
        {L"&About...", L"&About..."},
        {L"&About %1% %2%", L"&About %1% %2%"},
        {L"&About 100%", L"&About 100%"},
    };
    for (const auto& [text, expected] : cases)
    {
        platform::MenuItemResource root;
        platform::MenuItemResource help;
        help.popup = true;
        platform::MenuItemResource about;
        about.id = CMfcBasedFrameMenuManager::kAboutCommand;
        about.text = text;
        help.children.push_back(about);
        root.children.push_back(help);
        SetAboutText(root, L"Zentry8");
        EXPECT_EQ(root.children[0].children[0].text, expected);
    }
}
