#include "grid/objects/PriceCellMenuHandler.h"

namespace
{
IPriceCellMenuHandlerMaker* g_priceCellMenuHandlerMaker = nullptr;
}

IPriceCellMenuHandlerMaker* SetPriceCellMenuHandlerMaker(IPriceCellMenuHandlerMaker* maker) noexcept
{
    IPriceCellMenuHandlerMaker* before = g_priceCellMenuHandlerMaker;
    g_priceCellMenuHandlerMaker = maker;
    return before;
}

std::unique_ptr<IPriceCellMenuHandler> MakePriceCellMenuHandler(CInterestContext* context, int32_t accountId,
                                                                uint32_t option, bool dynamic)
{
    if (!g_priceCellMenuHandlerMaker)
        return nullptr;
    return g_priceCellMenuHandlerMaker->Make(context, accountId, option, dynamic);
}
