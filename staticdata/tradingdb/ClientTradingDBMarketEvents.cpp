// A fired market event applied to the trading database's instrument states.

#include "staticdata/tradingdb/ClientTradingDB.h"

#include "foundation/Exception.h"
#include "platform/system/DebugOutput.h"
#include "staticdata/instruments/MarketEventTargetLookups.h"

#include <boost/format.hpp>

#include <stdexcept>

void CClientTradingDB::ApplyMarketEvent(const std::shared_ptr<CMarketEvent>& event)
{
    m_generation.Bump();
    if (!event)
        return;
    CClientTradingMarketEventClient client(m_collection, m_instrumentStates);
    event->Accept(client);
}

void CClientTradingDB::CClientTradingMarketEventClient::OnSetInstrumentStatus(const CMarketEventTargets& targets,
                                                                             uint32_t stateFlags,
                                                                             const std::wstring& statusText)
{
    for (const CInstLocator& locator : ExpandToLocators(targets, m_collection))
        m_states.SetInstrumentStatus(locator, stateFlags, statusText);
}

void CClientTradingDB::CClientTradingMarketEventClient::OnSetAuctionInProgress(const CMarketEventTargets& targets,
                                                                              bool inProgress)
{
    for (const CInstLocator& locator : ExpandToLocators(targets, m_collection))
    {
        try
        {
            m_states.SetAuctionInProgress(locator, inProgress);
        }
        catch (const std::out_of_range& e)
        {
            // An end the server announces for an auction the client does not
            // count: the state and the counter stay as they are, and the
            // other instruments and actions of the event still apply.
            platform::OutputDebugString((boost::wformat(L"Market event %1%, instrument %2%: %3%") % m_eventId %
                                         locator.GetInstrumentId() % GetExceptionMessage(e))
                                            .str());
        }
    }
}

void CClientTradingDB::CClientTradingMarketEventClient::OnSetOverriddenStatus(const CMarketEventTargets& targets,
                                                                             uint32_t stateFlags,
                                                                             const std::wstring& statusText)
{
    for (const CInstLocator& locator : ExpandToLocators(targets, m_collection))
        m_states.SetOverriddenStatus(locator, stateFlags, statusText);
}

void CClientTradingDB::CClientTradingMarketEventClient::OnRevert(const CMarketEventTargets& targets)
{
    for (const CInstLocator& locator : ExpandToLocators(targets, m_collection))
        m_states.Revert(locator);
}
