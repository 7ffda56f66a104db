#pragma once
// A trader's session on the scripted trading server whose prices open the
// price entry dialog (a test's step answers each run), on instrument 10 of
// an auto-matching engine with good-till-date orders and, when asked,
// settlement prices; what the dialog sends is read from what the server
// received.

#include "tests/prices/PriceTesting.h"
#include "tests/prices/SessionSerializers.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/session/SessionServerFixture.h"
#include "tests/staticdata/ScenarioServer.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingDatabaseFixture.h"

#include "actions/MultiActionResults.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "foundation/Exception.h"
#include "packages/EngineInstanceRecord.h"
#include "packages/SettlementPricePackage.h"
#include "platform/text/Text.h"
#include "prices/registry/ZQRecordReg.h"
#include "settings/GeneralSettings.h"
#include "staticdata/tradingdb/OrdoSessionTradingDB.h"
#include "trading/priceentry/PriceEntryDlg.h"
#include "trading/priceentry/PriceEntryWindows.h"

#include <functional>
#include <vector>

namespace priceentrytest
{
using namespace sessiontest;

// The session's parts are the fakes but for the price registry, which the
// interactive check reads.
class RegistryFactory : public FakeSessionFactory
{
public:
    using FakeSessionFactory::FakeSessionFactory;
    std::unique_ptr<Zentry::ServerConnection::IZQRecordReg>
    MakeRecordReg(Zentry::ServerConnection::ISessionTradingDB&) override
    {
        return std::make_unique<CZQRecordReg>(algorithms, false);
    }
    pricestest::CFixedAlgorithms algorithms;
};

class PriceEntryServer : public SessionServer
{
protected:
    // Settled: the instrument has settlement prices.
    explicit PriceEntryServer(bool settled = false)
        : SessionServer(pricestest::SessionServerOptions(),
                        [](testsupport::ScriptedTradingServer& scripted) {
                            staticdatatest::RegisterScenarioServerKinds(scripted);
                            CorePackageTypes::RegisterPackageKind<CSettlementPricePackage>(scripted.GetFactory());
                        })
    {
        CorePackageTypes::RegisterPackageKind<CSettlementPricePackage>(packages);
        // Both ends write price records and price actions with the same
        // serialisers, as after a real login.
        serializers = pricestest::SessionSerializers;
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        recordstest::EnsurePriceRecordTypes();
        tradingtest::LoadTradingDatabase(m_static.GetTradingDB(), [settled](InstrumentProperties::CRecord& record) {
            record.PropertyFlags |= CPriceEntryController::kAllowGoodTillDate;
            record.AllowedPriceStates = 0x3F;
            record.PriceDisplayFormat = {2, 2};
            if (settled)
            {
                record.PropertyFlags |= InstrumentProperties::Flags::HAS_SETTLEMENT_PRICE;
                record.SettlementPriceDisplayFormat = {2, 2};
            }
        });
        m_factory.setUpDatabase = [this](FakeTradingDB& database) {
            database.tradingDB = &m_static.GetTradingDB();
            database.serverTime = CSystemTime::Now();
            database.rights = {{34, 1}};
            database.companyType = m_userType;
            database.userId = 7;
            database.companyId = 6;
            database.engines.emplace(10, CEngineInstanceRecord(3, CEngineId(11), L"E"));
            database.permissions = {{10, 1}, {10, 2}, {10, 4}};
            database.stateMasks[10] = 0x3;
        };
        priceWindows = &m_windows;
    }
    ~PriceEntryServer() override { session.reset(); }

    void StartSession()
    {
        server.ScriptAlways(L"GET ALL PRICES", Answer({Prices()}));
        Connect(120, &m_factory);
        RecordingProgress progress;
        try
        {
            session->Start(progress);
            session->AfterStart();
        }
        catch (const std::exception& error)
        {
            FAIL() << platform::ToUtf8(GetExceptionMessage(error));
        }
    }

    void ScriptExecuted()
    {
        auto results = CorePackageTypes::AdoptPackage(new CMultiActionResults());
        results->GetRecords().emplace_back();
        server.ScriptPackage(CorePackageTypes::PackageKey(3, 40), Answer({results}));
    }

    std::vector<const CZQRecord*> UpdatedPrices() const
    {
        std::vector<const CZQRecord*> found;
        for (const auto& package : SentPackages())
            for (const auto& action : package->GetActions())
                if (const auto* update = dynamic_cast<const CPriceUpdAction*>(action.get()))
                    found.push_back(update->GetNewRecord());
        return found;
    }

    std::vector<const CZQRecord*> InsertedPrices() const
    {
        std::vector<const CZQRecord*> found;
        for (const auto& package : SentPackages())
            for (const auto& action : package->GetActions())
                if (const auto* insert = dynamic_cast<const CPriceInsAction*>(action.get()))
                    found.push_back(insert->GetRecord());
        return found;
    }

    testsupport::CGuiApplication m_application;
    testsupport::AnsweringPrompter m_prompter;
    COrdoSessionTradingDB m_static;
    uint8_t m_userType = FakeTradingDB::CompanyTrader;
    RegistryFactory m_factory{parts};
    CGeneralSettings m_general;
    int m_opened = 0;
    CPriceEntryWindowTools m_tools{CPriceEntryWindowTools::CServices{
        [this]() -> const CGeneralSettings& { return m_general; }, nullptr, nullptr, nullptr,
        [this](CPriceEntryDlg& dialog) {
            ++m_opened;
            if (!m_step)
                return dialog.DoModal();
            // A modeless copy of the modal run that the step answers.
            dialog.Create(nullptr);
            dialog.show();
            m_step(dialog);
            const int result = dialog.result();
            dialog.DestroyWindow();
            return result;
        }}};
    std::function<void(CPriceEntryDlg&)> m_step;
    CSessionPriceEntryWindows m_windows{m_tools, [this]() -> const CGeneralSettings& { return m_general; }};
};
}
