#pragma once
// The order book's bulk commands over the order management functors: a
// delete, or a move to a price state, of every price it is applied to, sent
// in one package when executed.
// Window thread only.

#include "grid/interests/OrderBookInterest.h"

class CGeneralSettings;

class COrderBookBulkCommands : public IBulkPriceCommandMaker
{
public:
    // settings: those the state changes check prices with; null: the tools
    // options' general settings when a command is made.
    explicit COrderBookBulkCommands(const CGeneralSettings* settings = nullptr) noexcept : m_settings(settings) {}

    std::unique_ptr<IBulkPriceCommand> MakeDelete(Zentry::ServerConnection::COrdoSession& session) override;
    std::unique_ptr<IBulkPriceCommand> MakeStateChange(Zentry::ServerConnection::COrdoSession& session,
                                                       uint32_t state) override;

    // The program's maker, installed for the order book objects.
    static void Install();

private:
    const CGeneralSettings* m_settings;
};
