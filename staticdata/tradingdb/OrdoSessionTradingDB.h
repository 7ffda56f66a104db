#pragma once
// A trading-server session's trading database as the session layer drives
// it: the client trading database itself, loaded through the connector's
// static-data querier, with the answers the session asks of it (the user,
// the server's version and clock, rights and permissions, engines,
// instrument states and properties).
// Window thread only.

#include "session/SessionTradingDB.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

class COrdoSessionTradingDB : public Zentry::ServerConnection::ISessionTradingDB
{
public:
    COrdoSessionTradingDB();
    ~COrdoSessionTradingDB() override;

    CClientTradingDB& GetTradingDB() override { return m_database; }
    const CInstCollection& GetInstCollection() const override { return m_database.GetInstCollection(); }

    void Clear() override { m_database.Clear(); }
    bool Load(uint32_t mask, ClientConnection::IClientConnectionMgr& manager, CSessionLocator connector,
              std::wstring& error) override;
    void SetPropertiesReloadRequest(std::function<void()> request) override
    {
        m_database.GetInstrumentProperties().SetReloadRequest(std::move(request));
    }
    uint32_t PropertiesReloadStarted() override;

    int32_t GetUserId() const override { return m_database.GetOwnUserRecord().GetUserId(); }
    int32_t GetUserCompanyId() const override { return m_database.GetOwnUserRecord().GetCompanyId(); }
    uint8_t GetCompanyType() const override { return m_database.GetOwnUserRecord().GetUserType(); }
    std::wstring GetUserName() const override { return m_database.GetOwnUserRecord().GetUserName(); }
    uint32_t GetServerVersionWord() const override { return m_database.GetServerVersion().word; }
    uint32_t GetServerFlags() const override { return m_database.GetServerInfo().GetServerFlags(); }
    CSystemTime GetServerTime() const override { return m_database.GetServerTime(); }

    bool HasUserRight(int32_t right, int32_t level) const override
    {
        return m_database.GetPermissions().HasUserRight(right, level);
    }
    bool HasInstrumentPermission(const CInstLocator& instrument, uint32_t bit) const override
    {
        return m_database.GetPermissions().HasInstrumentPermission(instrument, bit);
    }
    // As the market-event rights decide.
    bool CanViewMarketEvents() const override;
    bool CanEditMarketEvents() const override;

    // The engine named by the instrument of the collection.
    const CEngineInstanceRecord* FindEngineInstance(const CInstLocator& instrument) const override;
    const CEngineInstanceRecord* FindEngineInstance(uint32_t instrumentId) const override;
    const CEngineInstanceRecord* FindEngineInstanceById(uint32_t engineId) const override
    {
        return m_database.FindEngineInstance(CEngineId(engineId));
    }
    std::vector<const CEngineInstanceRecord*> GetEngineInstances() const override;

    bool InstrumentStateAllows(const CInstLocator& instrument, uint32_t mask) const override
    {
        return m_database.InstrumentStateAllows(instrument, mask);
    }
    const CInstrumentStateCollection& GetInstrumentStates() const override
    {
        return m_database.GetInstrumentStates();
    }
    // The own properties' flags.
    bool HasPropertyControlFlags(const CInstLocator& instrument, uint64_t mask) const override;
    bool HasFlaggedPriceFormat(const CInstLocator& instrument) const override;
    bool HasExtendedPropertyFlags(const CInstLocator& instrument, int32_t brokerCompanyId,
                                  uint32_t mask) const override;
    std::wstring GetInstrumentStatusText(const CInstLocator& instrument) const override
    {
        return m_database.GetInstrumentStatusText(instrument);
    }
    std::wstring GetInstrumentAlias(uint32_t instrumentId, int32_t field) const override
    {
        return m_database.GetAliasForInstrument(instrumentId, field);
    }
    // The definition text of the instrument's properties.
    std::wstring GetProductInformationLink(const CInstLocator& instrument) const override;
    bool IsInInstrumentGroup(const CInstLocator& instrument) const override
    {
        return m_database.GetInstCollection().HasInstrumentGroupEntry(instrument.GetInstrumentId());
    }

    void ApplyInstrumentStatus(const CInstrumentStatusPackage& package) override
    {
        m_database.ReplaceInstrumentStates(package);
    }
    void ApplyMarketEvent(const CMarketEventPtr& event) override { m_database.ApplyMarketEvent(event); }

private:
    CClientTradingDB m_database;
};
