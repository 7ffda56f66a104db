#include "grid/objects/PriceMenuHandler.h"

namespace
{
IPriceMenuHandlerMaker* g_priceMenuHandlerMaker = nullptr;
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
