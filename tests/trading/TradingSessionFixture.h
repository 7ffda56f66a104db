#pragma once
// A trading-server session for the order-entry tests: the trading database
// loaded from the small static-data scenario (instrument 10, alias bundle 5,
// engine 1) with instrument 10's properties as the test sets them, the real
// price registry (the default sorter: lower asks first), the session layer's
// fakes for everything else. The tests answer every message box.

#include "tests/prices/PriceTesting.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/trading/TradingDatabaseFixture.h"

#include "prices/implied/OrdoSessionImpliedPrices.h"
#include "prices/registry/ZQRecordReg.h"
#include "prices/registry/ZentryServerActionProcessor.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/OrdoSessionTradingDB.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tradingtest
{
class CTradingSessionFactory : public sessiontest::FakeSessionFactory
{
public:
    using FakeSessionFactory::FakeSessionFactory;

    std::unique_ptr<Zentry::ServerConnection::ISessionTradingDB> MakeTradingDB() override
    {
        auto made = std::make_unique<COrdoSessionTradingDB>();
        LoadTradingDatabase(made->GetTradingDB(), {}, adjust);
        real = made.get();
        return made;
    }
    std::unique_ptr<Zentry::ServerConnection::IZQRecordReg>
    MakeRecordReg(Zentry::ServerConnection::ISessionTradingDB&) override
    {
        auto made = std::make_unique<CZQRecordReg>(algorithms, false);
        prices = made.get();
        return made;
    }

    // Instrument 10's properties from now on: the base ones changed by the
    // function, under a version of their own.
    void ReplaceProperties(const std::function<void(InstrumentProperties::CRecord&)>& change, uint32_t version)
    {
        std::unique_ptr<InstrumentProperties::CRecord> records[] = {BaseProperties()};
        change(*records[0]);
        GUID guid{};
        guid.Data1 = version;
        ASSERT_TRUE(real->GetTradingDB().GetInstrumentProperties().ReplaceOwnRecords(records, guid));
    }
    // A live price of instrument 10 with the permitted actions; the
    // registry's record.
    const CZQRecord& Rest(pricestest::CPriceSpec spec, uint32_t permitted = 0xFFFFFFFF)
    {
        spec.instrument = kInstrument;
        auto record = pricestest::Price(spec);
        record->SetPermittedActions(permitted);
        return *prices->Insert(record);
    }

    // Changes the scenario's answers before the database loads.
    std::function<void(staticdatatest::CStaticDataScenario&)> adjust;
    pricestest::CFixedAlgorithms algorithms;
    COrdoSessionTradingDB* real = nullptr;
    CZQRecordReg* prices = nullptr;
};

// The same with the session's real implied-price engine, which also answers
// the session's price-sorter tie-break.
class CImpliedPricesSessionFactory : public CTradingSessionFactory
{
public:
    using CTradingSessionFactory::CTradingSessionFactory;
    std::unique_ptr<Zentry::ServerConnection::ISessionImpliedPrices>
    MakeImpliedPrices(Zentry::ServerConnection::ISessionTradingDB& database,
                      Zentry::ServerConnection::IZQRecordReg& registry,
                      Zentry::ServerConnection::COrdoSession& session) override
    {
        return std::make_unique<Zentry::ServerConnection::COrdoSessionImpliedPrices>(
            database.GetTradingDB(), dynamic_cast<CZQRecordReg&>(registry), session);
    }
};

// Connections: the session layer's connection manager fake, or one whose
// connections succeed. Account: the session's account (constructed from the
// connector id and the journal), the session layer's fake unless a test needs
// one with more to it.
template <class Connections = sessiontest::FakeConnectionMgr, class Account = sessiontest::FakeAccount>
class TradingSessionFixtureOver
    : public testing::Test,
      protected testsupport::SessionCollectionWiring<Zentry::ServerConnection::CZentryServerActionProcessor,
                                                     Connections>
{
protected:
    static constexpr int32_t kConnector = 7;

    explicit TradingSessionFixtureOver(std::function<void(staticdatatest::CStaticDataScenario&)> adjust = {})
    {
        recordstest::EnsurePriceRecordTypes();
        m_factory.adjust = std::move(adjust);
        this->m_connections.known = {kConnector};
        m_session = std::make_unique<Zentry::ServerConnection::COrdoSession>(
            m_account, this->m_sessions, this->m_delayed,
            Zentry::ServerConnection::COrdoSession::CServices{m_factory, m_settings, this->m_userInterface});
    }

    CClientTradingDB& Database() { return m_factory.real->GetTradingDB(); }
    CZQRecordReg& Prices() { return *m_factory.prices; }
    Zentry::ServerConnection::COrdoSession& Session() { return *m_session; }

    // Instrument 10's properties from now on: the base ones changed by the
    // function.
    void SetProperties(const std::function<void(InstrumentProperties::CRecord&)>& change)
    {
        m_factory.ReplaceProperties(change, 79);
    }
    // A resting price of instrument 10.
    void Rest(pricestest::CPriceSpec spec)
    {
        spec.instrument = kInstrument;
        auto record = pricestest::Price(spec);
        ASSERT_NE(Prices().Insert(record), nullptr);
    }

    sessiontest::Journal m_parts;
    testsupport::AnsweringPrompter m_prompter;
    Account m_account{kConnector, m_parts};
    sessiontest::FakeSessionSettings m_settings;
    CTradingSessionFactory m_factory{m_parts};
    std::unique_ptr<Zentry::ServerConnection::COrdoSession> m_session;
};

class TradingSessionFixture : public TradingSessionFixtureOver<>
{
protected:
    using TradingSessionFixtureOver::TradingSessionFixtureOver;
};
}
