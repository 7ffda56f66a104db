// The price cell menu's favourites items, as the program's price windows
// give them to the session's menu.

#include <gtest/gtest.h>

#include "session/SessionMenu.h"
#include "settings/FavouritesList.h"
#include "trading/TradingPriceWindows.h"

namespace
{
using Zentry::ServerConnection::CSessionMenu;
using Zentry::ServerConnection::CSessionMenuEntry;

// A linked window's price cell offers the view commands and the linkable
// favourites, an unlinked window's greyed; a chosen one opens.
TEST(TradingPriceWindows, APriceCellMenuOffersTheLinkableFavourites)
{
    CFavouritesList& favourites = CFavouritesList::Instance();
    favourites.GetEntries().clear();
    std::vector<int32_t> opened;
    CFavouriteWindow::SetOpener(CFavouriteWindow::DealList,
                                [&](void*, int32_t channel, const CInstLocator*, int32_t id) {
                                    opened.push_back(channel == 0 ? -id : id);
                                });
    for (const auto& [name, linkable] : {std::pair{L"Linked deals", true}, std::pair{L"Plain", false},
                                         std::pair{L"Linked too", true}})
        favourites.Add(std::make_shared<CFavouriteWindow>(name, CFavouriteWindow::DealList,
                                                          CPersistableDetails(L"Favourite Detail"), linkable));
    CTradingPriceWindows windows;
    for (const uint32_t linked : {1u, 0u})
    {
        SCOPED_TRACE(linked);
        CSessionMenu menu;
        windows.AddFavouritesItems(menu, CInstLocator(), linked);
        const uint32_t state = linked ? CSessionMenuEntry::Enabled : CSessionMenuEntry::Disabled;
        EXPECT_EQ(menu[317].text, L"View Recent Deals");
        EXPECT_EQ(menu[317].state, state);
        EXPECT_EQ(menu[33119].text, L"Linked too");
        EXPECT_EQ(menu[33119].parent, 33171u);
        EXPECT_EQ(menu[33119].state, state);
    }
    favourites.OpenByCommand(33119, 5, nullptr);
    EXPECT_EQ(opened, std::vector<int32_t>{favourites.GetEntries()[2]->GetId()});
    favourites.GetEntries().clear();
    CFavouriteWindow::SetOpener(CFavouriteWindow::DealList, nullptr);
}
}
