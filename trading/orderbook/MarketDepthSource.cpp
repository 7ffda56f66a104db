#include "trading/orderbook/MarketDepthSource.h"

#include "grid/interests/InterestContext.h"
#include "trading/orderbook/MarketDepthColumnManager.h"

CMarketDepthSource::CMarketDepthSource(const CInstLocator& locator, int32_t accountId, CInterestContext* context)
    : m_kind(FromInstrument), m_accountId(accountId), m_locator(locator), m_context(context)
{
}

CMarketDepthSource::CMarketDepthSource(const CPricesInterest& prices)
    : m_kind(FromPrices), m_accountId(prices.GetAccountId()), m_fields(prices.GetFields()),
      m_locator(prices.GetInstLocator()), m_context(prices.GetContext())
{
}

CMarketDepthSource::CMarketDepthSource(const CAggregatedInterest& aggregated)
    : m_kind(FromAggregated), m_accountId(aggregated.GetAccountId()), m_fields(aggregated.GetFields()),
      m_policy(aggregated.GetPolicy()), m_locator(aggregated.GetInstLocator()), m_context(aggregated.GetContext())
{
}

std::unique_ptr<CPricesInterest> CMarketDepthSource::CreatePricesObject(gridmodel::CGXGridCore& grid,
                                                                        const CInstLocator& locator,
                                                                        uint32_t firstLevel, uint32_t lastLevel,
                                                                        bool linked,
                                                                        const CMarketDepthColumnManager& columns) const
{
    return std::make_unique<CPricesInterest>(m_context, &grid, 1, 1, firstLevel, lastLevel,
                                             columns.GetPricesFieldList(), m_accountId, locator, linked);
}

std::unique_ptr<CAggregatedInterest>
CMarketDepthSource::CreateAggregatedObject(gridmodel::CGXGridCore& grid, const CInstLocator& locator,
                                           uint32_t firstLevel, uint32_t lastLevel, bool linked,
                                           const CMarketDepthColumnManager& columns) const
{
    auto object = std::make_unique<CAggregatedInterest>(
        m_context, &grid, 1, 1, static_cast<int32_t>(firstLevel), static_cast<int32_t>(lastLevel),
        columns.GetAggregatedFieldList(), m_accountId, locator, linked);
    object->SetPolicy(m_policy);
    return object;
}

Zentry::ServerConnection::COrdoSession* CMarketDepthSource::GetSession() const
{
    return m_context ? m_context->FindSession(m_accountId) : nullptr;
}
