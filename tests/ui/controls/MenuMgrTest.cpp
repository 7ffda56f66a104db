#include "ui/controls/MenuMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace
{
using platform::Menu;
using platform::MenuItem;

MenuItem Command(uint32_t id)
{
    MenuItem item;
    item.id = id;
    item.text = L"#" + std::to_wstring(id);
    return item;
}

MenuItem Separator()
{
    return MenuItem();
}

template <typename... Items> std::unique_ptr<Menu> MakeMenu(Items... items)
{
    auto menu = std::make_unique<Menu>();
    (menu->AppendItem(std::move(items)), ...);
    return menu;
}

template <typename... Items> MenuItem Submenu(Items... items)
{
    MenuItem item;
    item.text = L"sub";
    item.submenu = MakeMenu(std::move(items)...);
    return item;
}

// One line per menu: ids (with their text when it is not "#id"), "*" for
// checked, "~" for greyed, "|" for separators, submenus in parentheses.
std::wstring Describe(const Menu& menu)
{
    std::wstring text;
    for (int position = 0; position < menu.GetItemCount(); ++position)
    {
        const MenuItem& item = menu.GetItem(position);
        if (!text.empty())
            text += L' ';
        if (item.submenu)
            text += L"(" + Describe(*item.submenu) + L")";
        else if (item.IsSeparator())
            text += L"|";
        else
        {
            text += std::to_wstring(item.id);
            if (item.text != L"#" + std::to_wstring(item.id))
                text += L"'" + item.text + L"'";
            text += item.checked ? L"*" : L"";
            text += item.grayed ? L"~" : L"";
        }
    }
    return text;
}

// Menu resources made by the tests, and the popups shown.
class FakeMenuPlatform : public platform::IMenuPlatform
{
public:
    FakeMenuPlatform() : m_previous(platform::SetMenuPlatform(this)) {}
    ~FakeMenuPlatform() override { platform::SetMenuPlatform(m_previous); }

    std::unique_ptr<Menu> LoadMenu(unsigned id) const override
    {
        const auto resource = resources.find(id);
        return resource == resources.end() ? nullptr : resource->second();
    }
    int TrackPopupMenu(const Menu& popup, unsigned flags, int x, int y, platform::IWindow*,
                       const platform::Rect* exclude) override
    {
        shown.push_back(Describe(popup));
        lastFlags = flags;
        lastX = x;
        lastY = y;
        lastExclude = exclude ? *exclude : platform::Rect{};
        return choice;
    }

    std::map<unsigned, std::function<std::unique_ptr<Menu>()>> resources;
    std::vector<std::wstring> shown;
    unsigned lastFlags = 0;
    int lastX = 0, lastY = 0;
    platform::Rect lastExclude;
    int choice = 0;

private:
    platform::IMenuPlatform* m_previous;
};

// The prepared popup of a one-popup menu, as Describe writes it.
std::wstring Prepared(const CMenuMgr& manager, std::unique_ptr<Menu> menu, int defaultState = MenuItemEnabled)
{
    if (!manager.PrepareMenu(*menu, defaultState))
        return L"failed";
    return Describe(*menu);
}

TEST(MenuMgr, StateFlags)
{
    const unsigned expected[] = {
        0, MF_CHECKED, 0, MF_GRAYED | MF_DISABLED, MF_GRAYED | MF_DISABLED, MF_GRAYED | MF_DISABLED | MF_CHECKED, 0};
    for (int state = 0; state <= 6; ++state)
        EXPECT_EQ(expected[state], StateToMenuFlags(state)) << state;
}

TEST(MenuMgr, TheFirstRecordedStateWinsUntilCleared)
{
    CStandardWindowsMenuManager manager;
    manager.SetItemState(10, MenuItemGrayed);
    manager.SetItemState(10, MenuItemChecked);
    manager.SetItemState(30, MenuItemGrayedChecked);
    manager.SetItemState(40, 99); // left as the resource has it
    auto menu = [] {
        auto resource = MakeMenu(Command(10), Command(20), Command(30), Command(40));
        resource->GetItem(3).checked = true;
        return resource;
    };
    EXPECT_EQ(L"10~ 20 30*~ 40*", Prepared(manager, menu()));
    // Items without a recorded state take the default.
    EXPECT_EQ(L"10~ 20~ 30*~ 40*", Prepared(manager, menu(), MenuItemGrayed));
    manager.ClearItemState(10);
    manager.SetItemState(10, MenuItemChecked);
    EXPECT_EQ(L"10* 20 30*~ 40*", Prepared(manager, menu()));
    manager.ClearAllItemStates();
    EXPECT_EQ(L"10 20 30 40", Prepared(manager, menu()));
}

TEST(MenuMgr, TextsAndItemData)
{
    CStandardWindowsMenuManager manager;
    manager.FormatItemText(10, L"Close %s (%d)", std::wstring(L"Book1"), 3);
    manager.SetItemText(20, L"100% sure");
    manager.FormatItemText(30, L"%s and %s", std::wstring(L"one")); // too few arguments
    EXPECT_EQ(L"10'Close Book1 (3)' 20'100% sure' 30'one and '",
              Prepared(manager, MakeMenu(Command(10), Command(20), Command(30))));
    manager.SetItemText(10, L"Again");
    EXPECT_EQ(L"10'Again'", Prepared(manager, MakeMenu(Command(10))));

    EXPECT_EQ(0u, manager.GetItemData(5));
    manager.SetItemData(5, 77);
    manager.SetItemData(5, 78);
    EXPECT_EQ(78u, manager.GetItemData(5));
}

TEST(MenuMgr, SeparatorsAndEmptySubmenusAreTidied)
{
    CStandardWindowsMenuManager manager;
    manager.SetItemState(10, MenuItemRemoved);
    manager.SetItemState(30, MenuItemRemoved);
    manager.SetItemState(50, MenuItemRemoved);
    manager.SetItemState(60, MenuItemRemoved);
    EXPECT_EQ(L"(20 | 40) (70)",
              Prepared(manager, MakeMenu(Submenu(Separator(), Command(10), Separator(), Command(20), Separator(),
                                                 Command(30), Separator(), Command(40), Separator(), Command(50)),
                                         Submenu(Command(60)), Submenu(Separator(), Command(70), Separator()))));
    // A submenu left with separators only goes as well.
    EXPECT_EQ(L"(20)",
              Prepared(manager, MakeMenu(Submenu(Command(20), Submenu(Command(10), Separator(), Command(30))))));
}

TEST(MenuMgr, RecordedItemsGoAboveTheirPlaceholderInOrder)
{
    CStandardWindowsMenuManager manager;
    manager.AddSubmenuItem(100, 101, MenuItemChecked);
    manager.AddSubmenuItem(100, 102, MenuItemEnabled);
    manager.AddSubmenuItem(100, 103, MenuItemGrayed);
    manager.SetItemText(101, L"Window 1");
    EXPECT_EQ(L"(1 101'Window 1'* 102'' 103''~ 100 2)",
              Prepared(manager, MakeMenu(Submenu(Command(1), Command(100), Command(2)))));
    // Inserted items have no text unless one is recorded. With the
    // placeholder removed only the recorded items remain; recorded
    // items may be placeholders themselves.
    manager.SetItemState(100, MenuItemRemoved);
    manager.AddSubmenuItem(102, 201, MenuItemEnabled);
    manager.AddSubmenuItem(102, 202, MenuItemRemoved);
    manager.AddSubmenuItem(201, 301, MenuItemEnabled);
    EXPECT_EQ(L"(1 101'Window 1'* 301'' 201'' 102'' 103''~ 2)",
              Prepared(manager, MakeMenu(Submenu(Command(1), Command(100), Command(2)))));
}

TEST(MenuMgr, AnItemRecordedUnderItselfIsInsertedOnce)
{
    CStandardWindowsMenuManager direct;
    direct.AddSubmenuItem(5, 5, MenuItemChecked);
    EXPECT_EQ(L"(5''* 5*)", Prepared(direct, MakeMenu(Submenu(Command(5)))));

    CStandardWindowsMenuManager cycle;
    cycle.AddSubmenuItem(5, 6, MenuItemEnabled);
    cycle.AddSubmenuItem(6, 7, MenuItemEnabled);
    cycle.AddSubmenuItem(7, 5, MenuItemEnabled);
    EXPECT_EQ(L"(5'' 7'' 6'' 5)", Prepared(cycle, MakeMenu(Submenu(Command(5)))));
}

TEST(MenuMgr, TracksThePreparedPopup)
{
    FakeMenuPlatform menus;
    menus.resources[200] = [] { return MakeMenu(Submenu(Command(10), Separator(), Command(20))); };
    menus.resources[201] = [] { return MakeMenu(Submenu(Command(10)), Submenu(Command(20))); };
    CStandardWindowsMenuManager::CMyFactory standard;
    CMenuMgrFactory& factory = standard;
    const std::shared_ptr<CMenuMgr> manager = factory.Create();

    menus.choice = 10;
    const platform::Rect exclude{1, 2, 3, 4};
    EXPECT_TRUE(manager->TrackPopupMenu(200, platform::TPM_RETURNCMD, 15, 25, nullptr, &exclude, MenuItemEnabled));
    EXPECT_EQ((std::vector<std::wstring>{L"10 | 20"}), menus.shown);
    EXPECT_EQ(platform::TPM_RETURNCMD, menus.lastFlags);
    EXPECT_EQ(15, menus.lastX);
    EXPECT_EQ(25, menus.lastY);
    EXPECT_EQ(exclude, menus.lastExclude);

    menus.choice = 0; // closed without a choice
    EXPECT_FALSE(manager->TrackPopupMenu(200, platform::TPM_RETURNCMD, 0, 0, nullptr, nullptr, MenuItemEnabled));
    // Without TPM_RETURNCMD the popup was shown all the same.
    EXPECT_TRUE(manager->TrackPopupMenu(200, 0, 0, 0, nullptr, nullptr, MenuItemEnabled));

    // A missing resource, more than one popup, or nothing left to show.
    menus.shown.clear();
    menus.choice = 10;
    EXPECT_FALSE(manager->TrackPopupMenu(999, 0, 0, 0, nullptr, nullptr, MenuItemEnabled));
    EXPECT_FALSE(manager->TrackPopupMenu(201, 0, 0, 0, nullptr, nullptr, MenuItemEnabled));
    manager->SetItemState(10, MenuItemRemoved);
    manager->SetItemState(20, MenuItemRemoved);
    EXPECT_FALSE(manager->TrackPopupMenu(200, 0, 0, 0, nullptr, nullptr, MenuItemEnabled));
    EXPECT_TRUE(menus.shown.empty());
}

TEST(MenuMgr, NoPopupWithoutAMenuPlatform)
{
    ASSERT_EQ(nullptr, platform::GetMenuPlatform());
    CStandardWindowsMenuManager manager;
    EXPECT_FALSE(manager.TrackPopupMenu(200, 0, 0, 0, nullptr, nullptr, MenuItemEnabled));
}
}
