#pragma once
// A trading session over the real trading database (the small static-data
// scenario: instrument 10 on engine 1, the user 7 of company 6), the real
// price registry (lower asks first) and the real implied-price engine,
// connected to the scripted trading server, which records the multi-action
// packages and answers them as each test scripts. The tests answer every
// message box.

#include "tests/prices/SessionSerializers.h"
#include "tests/session/SessionServerFixture.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/trading/TradingSessionFixture.h"

#include "actions/FailedActionResult.h"
#include "actions/MultiActionRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tradingtest
{
// Multi-action packages.
inline const CorePackageTypes::PackageKey kDealPackage(3, 40);

// Results of every action: a success each, or the first a failure with the
// text when one is given.
inline CorePackageTypes::CPackagePtr ExecutorResults(size_t count, const std::wstring& failure = {})
{
    auto results = CorePackageTypes::AdoptPackage(new CMultiActionResults());
    for (size_t i = 0; i < count; ++i)
    {
        CMultiActionResult result;
        if (i == 0 && !failure.empty())
            result.SetData(std::make_unique<CFailedActionResult>(failure));
        results->GetRecords().push_back(std::move(result));
    }
    return results;
}

class TradeServerFixture : public sessiontest::SessionServer
{
protected:
    TradeServerFixture() : SessionServer(pricestest::SessionServerOptions())
    {
        serializers = pricestest::SessionSerializers;
        recordstest::EnsurePriceRecordTypes();
    }

    // A session for the user of the type with the extra user rights, on
    // instrument 10 with the property flags (volume and single dealing
    // besides) and its engine of the type.
    void Open(uint64_t flags, uint8_t userType = 2, int32_t engineType = 0,
              std::vector<std::pair<int32_t, int32_t>> rights = {})
    {
        m_parts.adjust = [userType, engineType, rights, this](staticdatatest::CStaticDataScenario& scenario) {
            for (const auto& right : rights)
                scenario.userRights.push_back(right);
            if (m_adjustScenario)
                m_adjustScenario(scenario);
            scenario.Answer(L"GET MY USERREC", [userType] {
                auto user = staticdatatest::CStaticDataScenario::User(7, 6);
                dynamic_cast<CUserRecord&>(*user).SetUserType(userType);
                return std::vector<CorePackageTypes::CPackagePtr>{user};
            });
            // Instrument 10 trades on engine 1.
            scenario.Answer(L"GET INSTRUMENTS", [] {
                auto list = CorePackageTypes::AdoptPackage(new CInstCollectionListPackage());
                auto instruments = std::make_unique<CInstCollection>(staticdatatest::ScenarioInstruments());
                instruments->FindInstrument(10)->SetEngineId(CEngineId(1));
                list->GetRecords().push_back(std::move(instruments));
                return std::vector<CorePackageTypes::CPackagePtr>{list};
            });
            scenario.Answer(L"GET TRANSACTION ENGINE INSTANCES COLLECTION", [engineType] {
                auto list = CorePackageTypes::AdoptPackage(new CEngineInstanceListPackage());
                list->GetRecords().emplace_back(engineType, CEngineId(1), L"one");
                return std::vector<CorePackageTypes::CPackagePtr>{list};
            });
        };
        // A session of its own for each opening.
        session.reset();
        core.reset();
        try
        {
            Connect(120, &m_parts);
        }
        catch (const std::exception& e)
        {
            FAIL() << sessiontest::Narrow(GetExceptionMessage(e));
        }
        m_parts.ReplaceProperties(
            [flags](InstrumentProperties::CRecord& record) {
                record.PropertyFlags = flags | InstrumentProperties::Flags::ALLOW_VOLUME_DEALING |
                                       InstrumentProperties::Flags::ALLOW_SINGLE_DEALING;
            },
            80);
    }

    // Instrument 10 dealt by the search for the best deal (no chooser flag)
    // stepping by whole lots.
    void StepByWholeLots()
    {
        m_parts.ReplaceProperties(
            [](InstrumentProperties::CRecord& record) {
                record.PropertyFlags =
                    InstrumentProperties::Flags::ALLOW_VOLUME_DEALING | InstrumentProperties::Flags::ALLOW_SINGLE_DEALING;
                record.QuantityIncrement = CZQRecord::CQuantity(1);
            },
            81);
    }

    // A resting price of instrument 10 (order ids name them); the registry's
    // record.
    const CZQRecord& Rest(pricestest::CPriceSpec spec, uint32_t permitted = 0xFFFFFFFF)
    {
        return m_parts.Rest(spec, permitted);
    }
    // Five firm asks of other companies, 100 to 104, 10 each, orders 1 to 5.
    void FiveAsks()
    {
        for (int32_t i = 0; i < 5; ++i)
            Rest({.price = 100 + i, .order = i + 1});
    }
    const CZQRecord& Find(int32_t order) { return *m_parts.prices->Find(pricestest::Locator(order)); }
    Zentry::ServerConnection::COrdoSession& Session() { return *session; }
    CClientTradingDB& Database() { return session->GetTradingDB(); }

    // The last package the server received, or null.
    const CoreActionTypes::CMultiActionRecord* Sent() const
    {
        const CoreActionTypes::CMultiActionRecord* found = nullptr;
        for (const auto& received : server.GetReceived())
            if (const auto* package = dynamic_cast<const CoreActionTypes::CMultiActionRecord*>(received.package.get()))
                found = package;
        return found;
    }
    template <typename T> const T* SentAction(size_t index) const
    {
        const auto* package = Sent();
        if (!package || index >= package->GetActions().size())
            return nullptr;
        return dynamic_cast<const T*>(package->GetActions()[index].get());
    }

    // A test's own answers, given after the fixture's (set before Open).
    std::function<void(staticdatatest::CStaticDataScenario&)> m_adjustScenario;
    tradingtest::CImpliedPricesSessionFactory m_parts{parts};
    testsupport::AnsweringPrompter m_prompter;
};
}
