#include "trading/ordermgmt/OrderBookBulkCommands.h"

#include "settings/ToolsOptionsManager.h"
#include "trading/ordermgmt/BasePriceUpdateFunctor.h"
#include "trading/ordermgmt/DeletePriceFunctor.h"

namespace
{
template <typename Functor> class CBulkFunctorCommand : public IBulkPriceCommand
{
public:
    explicit CBulkFunctorCommand(Functor functor) : m_functor(std::move(functor)) {}
    void Apply(const CZQRecord& record) override { m_functor(record); }
    void Execute(bool report, void* parent) override
    {
        typename Functor::CResultsPtr results;
        m_functor.Execute(results, report, parent);
    }

private:
    Functor m_functor;
};
}

std::unique_ptr<IBulkPriceCommand> COrderBookBulkCommands::MakeDelete(Zentry::ServerConnection::COrdoSession& session)
{
    return std::make_unique<CBulkFunctorCommand<CDeletePriceFunctor>>(CDeletePriceFunctor(session));
}

std::unique_ptr<IBulkPriceCommand>
COrderBookBulkCommands::MakeStateChange(Zentry::ServerConnection::COrdoSession& session, uint32_t state)
{
    const CGeneralSettings& settings =
        m_settings ? *m_settings : CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings();
    return std::make_unique<CBulkFunctorCommand<CUpdatePriceStateFunctor>>(
        CUpdatePriceStateFunctor(session, settings, state));
}

void COrderBookBulkCommands::Install()
{
    static COrderBookBulkCommands program;
    SetBulkPriceCommandMaker(&program);
}
