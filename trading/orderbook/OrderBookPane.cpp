#include "trading/orderbook/OrderBookPane.h"

#include <utility>

namespace
{
OrderBookPaneMaker& PaneMaker()
{
    static OrderBookPaneMaker maker;
    return maker;
}
}

OrderBookPaneMaker SetOrderBookPaneMaker(OrderBookPaneMaker maker) { return std::exchange(PaneMaker(), std::move(maker)); }

std::unique_ptr<IOrderBookPane> MakeOrderBookPane(CInterestContext* context, QWidget* parent)
{
    return PaneMaker() ? PaneMaker()(context, parent) : nullptr;
}
