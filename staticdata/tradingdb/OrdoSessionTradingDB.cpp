#include "staticdata/tradingdb/OrdoSessionTradingDB.h"

#include "staticdata/tradingdb/MarketEventManager.h"
#include "pricefmt/DataTypeDef.h"
#include "staticdata/tradingdb/ConnectorStaticDataQuerier.h"
#include "staticdata/instruments/InstTypeBase.h"

COrdoSessionTradingDB::COrdoSessionTradingDB() = default;

COrdoSessionTradingDB::~COrdoSessionTradingDB() = default;

bool COrdoSessionTradingDB::Load(uint32_t mask, ClientConnection::IClientConnectionMgr& manager,
                                 CSessionLocator connector, std::wstring& error)
{
    CConnectorStaticDataQuerier querier(manager, connector);
    return m_database.Load(mask, querier, error);
}

uint32_t COrdoSessionTradingDB::PropertiesReloadStarted()
{
    CClientInstrumentPropertiesDB& properties = m_database.GetInstrumentProperties();
    const bool foreign = properties.IsForeignReloadRequested();
    properties.ReloadStarted();
    // The foreign servers' properties load after the server's information
    // says the server has any; the own server's load alone otherwise, so
    // that foreign properties the collection cannot take never keep the own
    // properties from loading again.
    return CClientTradingDB::LoadInstrumentProperties | (foreign ? CClientTradingDB::LoadServerInfo : 0u);
}

const CEngineInstanceRecord* COrdoSessionTradingDB::FindEngineInstance(const CInstLocator& instrument) const
{
    return FindEngineInstance(instrument.GetInstrumentId());
}

const CEngineInstanceRecord* COrdoSessionTradingDB::FindEngineInstance(uint32_t instrumentId) const
{
    const CInstTypeBase* found = m_database.GetInstCollection().FindInstrument(instrumentId);
    return found ? m_database.FindEngineInstance(found->GetEngineId()) : nullptr;
}

std::vector<const CEngineInstanceRecord*> COrdoSessionTradingDB::GetEngineInstances() const
{
    std::vector<const CEngineInstanceRecord*> engines;
    for (const CEngineInstanceRecord& engine : m_database.GetEngineInstances())
        engines.push_back(&engine);
    return engines;
}

bool COrdoSessionTradingDB::HasPropertyControlFlags(const CInstLocator& instrument, uint64_t mask) const
{
    return m_database.GetInstrumentProperties().GetOwnTree().HasPropertyFlags(instrument, mask);
}

bool COrdoSessionTradingDB::HasExtendedPropertyFlags(const CInstLocator& instrument, int32_t brokerCompanyId,
                                                     uint32_t mask) const
{
    return m_database.GetInstrumentProperties().GetTree(brokerCompanyId).HasExtendedFlags(instrument, mask);
}

bool COrdoSessionTradingDB::HasFlaggedPriceFormat(const CInstLocator& instrument) const
{
    const PrcFmt::CDataTypeDefCollection& formats =
        m_database.GetInstrumentProperties().GetOwnTree().GetPriceFormats(instrument);
    for (auto definition = formats.Begin(); definition != formats.End(); ++definition)
        if ((definition.GetDefinition().Flags & CDataTypeDef::FlagUseInMatching) != 0)
            return true;
    return false;
}

std::wstring COrdoSessionTradingDB::GetProductInformationLink(const CInstLocator& instrument) const
{
    return m_database.GetInstrumentProperties().GetOwnTree().GetDefinitionText(instrument);
}

bool COrdoSessionTradingDB::CanViewMarketEvents() const
{
    return CMarketEventManager::CanViewMarketEvents(m_database.GetPermissions());
}

bool COrdoSessionTradingDB::CanEditMarketEvents() const
{
    return CMarketEventManager::CanEditMarketEvents(m_database.GetPermissions());
}
