#include "ui/controls/MenuMgr.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/files/ResourcePackage.h"
#include "platform/gui/DocView.h"
#include "platform/gui/QtWindow.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
const char* kMenuPopupPackage = R"(ProductVersion "t"
MENU 300
  POPUP "Prices"
    ITEM 100 "Trade"
    ITEM 101 "Amend"
    SEPARATOR
    ITEM 102 "Withdraw"
    POPUP "Accounts"
      ITEM 200 "Placeholder"
    END
  END
END
)";

struct Shown
{
    std::vector<std::pair<std::wstring, bool>> items;
};

// Picks the item with the text from the popup that opens next, after
// noting what the popup shows; an empty text closes it without a choice.
void ChooseWhenShown(const QString& text, Shown& shown)
{
    QTimer::singleShot(0, [text, &shown] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* choice = nullptr;
        for (QAction* action : menu->actions())
        {
            shown.items.emplace_back(action->isSeparator() ? L"-" : action->text().toStdWString(),
                                     action->isEnabled());
            if (action->text() == text)
                choice = action;
        }
        testsupport::GrabToPng(*menu, "ui_menu_popup");
        if (text.isEmpty())
        {
            menu->hide();
            return;
        }
        ASSERT_NE(choice, nullptr);
        menu->setActiveAction(choice);
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

class MenuPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackageText(kMenuPopupPackage));
        platform::SetMenuPlatform(&m_menus);
    }
    void TearDown() override
    {
        platform::SetMenuPlatform(nullptr);
        platform::SetResourcePackage(nullptr);
    }
    gui::CQtMenuPlatform m_menus;
};

TEST_F(MenuPopupTest, ThePreparedPopupIsShownAndItsChoiceReturned)
{
    auto manager = CStandardWindowsMenuManager::CMyFactory().Create();
    manager->SetItemState(101, MenuItemGrayed);
    manager->SetItemText(102, L"Withdraw all");
    manager->AddSubmenuItem(200, 201, MenuItemEnabled);
    manager->SetItemText(201, L"Account A");
    manager->SetItemState(200, MenuItemRemoved);
    QWidget owner;
    owner.show();
    Shown shown;
    ChooseWhenShown(QStringLiteral("Withdraw all"), shown);
    EXPECT_TRUE(manager->TrackPopupMenu(300, platform::TPM_RETURNCMD, 10, 10, gui::WindowOf(&owner), nullptr,
                                        MenuItemEnabled));
    ASSERT_EQ(shown.items.size(), 5u);
    EXPECT_EQ(shown.items[0], (std::pair<std::wstring, bool>{L"Trade", true}));
    EXPECT_EQ(shown.items[1], (std::pair<std::wstring, bool>{L"Amend", false}));
    EXPECT_EQ(shown.items[3].first, L"Withdraw all");
    EXPECT_EQ(shown.items[4].first, L"Accounts");

    // Closed without a choice: false.
    Shown nothing;
    ChooseWhenShown(QString(), nothing);
    EXPECT_FALSE(manager->TrackPopupMenu(300, platform::TPM_RETURNCMD, 10, 10, gui::WindowOf(&owner), nullptr,
                                         MenuItemEnabled));
    EXPECT_EQ(nothing.items.size(), 5u);
    // Everything removed: the popup is not shown at all.
    auto empty = CStandardWindowsMenuManager::CMyFactory().Create();
    EXPECT_FALSE(empty->TrackPopupMenu(300, 0, 10, 10, nullptr, nullptr, MenuItemRemoved));
    EXPECT_FALSE(manager->TrackPopupMenu(999, 0, 10, 10, nullptr, nullptr, MenuItemEnabled));
}

class CPricesFrame : public gui::CFrameWnd
{
public:
    CPricesFrame() { OnCommand(100, [this] { ++trades; }); }
    int trades = 0;
};

TEST_F(MenuPopupTest, AChoiceGoesToTheOwnersCommandRouting)
{
    CPricesFrame frame;
    frame.show();
    auto manager = CStandardWindowsMenuManager::CMyFactory().Create();
    Shown shown;
    ChooseWhenShown(QStringLiteral("Trade"), shown);
    EXPECT_TRUE(manager->TrackPopupMenu(300, 0, 10, 10, gui::WindowOf(&frame), nullptr, MenuItemEnabled));
    EXPECT_EQ(frame.trades, 1);
}
}
