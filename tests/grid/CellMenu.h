#pragma once
// The grid views' cell menu as a menu manager leaves it: the template of the
// program's resource package with only the entries the manager recorded,
// loaded through the toolkit's menus.

#include <memory>

#include <gtest/gtest.h>

#include "grid/views/BasicTradingGrid.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/QtWindow.h"
#include "platform/windowing/Menu.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/controls/MenuMgr.h"

namespace cellmenutest
{
inline std::unique_ptr<platform::Menu> LoadProgramCellMenu(const CMenuMgr& manager)
{
    const std::shared_ptr<const platform::CResourcePackage> before = platform::GetResourcePackage();
    EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    gui::CQtMenuPlatform menus;
    platform::IMenuPlatform* installed = platform::SetMenuPlatform(&menus);
    std::unique_ptr<platform::Menu> menu = CBasicTradingGrid::LoadCellMenu(manager);
    platform::SetMenuPlatform(installed);
    platform::SetResourcePackage(before);
    return menu;
}
}
