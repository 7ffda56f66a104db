#include "grid/objects/PriceMenuHandler.h"

#include <utility>

namespace
{
IPriceMenuHandlerMaker* g_priceMenuHandlerMaker = nullptr;
GroupInstLocatorMaker& InstalledGroupInstLocatorMaker()
{
    static GroupInstLocatorMaker maker;
    return maker;
}
}

GroupInstLocatorMaker SetGroupInstLocatorMaker(GroupInstLocatorMaker maker)
{
    return std::exchange(InstalledGroupInstLocatorMaker(), std::move(maker));
}

std::unique_ptr<IInstLocatorSelector> MakeGroupInstLocator(Zentry::ServerConnection::COrdoCollection* sessions,
                                                           int32_t groupId, void* parent, int32_t accountId,
                                                           const CInstLocator& locator,
                                                           const std::vector<CInstLocator>& instruments)
{
    const GroupInstLocatorMaker& maker = InstalledGroupInstLocatorMaker();
    return maker ? maker(sessions, groupId, parent, accountId, locator, instruments) : nullptr;
}

IPriceMenuHandlerMaker* SetPriceMenuHandlerMaker(IPriceMenuHandlerMaker* maker) noexcept
{
    IPriceMenuHandlerMaker* before = g_priceMenuHandlerMaker;
    g_priceMenuHandlerMaker = maker;
    return before;
}

std::unique_ptr<IPriceMenuHandler> MakePriceMenuHandler(CInterestContext* context, int32_t accountId, bool aggregated,
                                                        bool dynamicWindow)
{
    return g_priceMenuHandlerMaker ? g_priceMenuHandlerMaker->Make(context, accountId, aggregated, dynamicWindow)
                                   : nullptr;
}
