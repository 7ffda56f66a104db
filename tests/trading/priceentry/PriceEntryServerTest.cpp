// The session's price front door, as a price cell or its shortcut key opens
// it, over a session on the scripted trading server: a read-only trader's
// key opens nothing and sends nothing; an order entered in the dialog
// reaches the server.

#include "tests/prices/PriceTesting.h"
#include "tests/prices/SessionSerializers.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/session/SessionServerFixture.h"
#include "tests/staticdata/ScenarioServer.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingDatabaseFixture.h"

#include "actions/MultiActionResults.h"
#include "foundation/Exception.h"
#include "platform/text/Text.h"
#include "actions/PriceInsAction.h"
#include "grid/objects/PriceEntryTools.h"
#include "grid/objects/ZentryPrice.h"
#include "packages/EngineInstanceRecord.h"
#include "packages/SettlementPricePackage.h"
#include "prices/registry/ZQRecordReg.h"
#include "settings/GeneralSettings.h"
#include "staticdata/tradingdb/OrdoSessionTradingDB.h"
#include "trading/priceentry/PriceEntryDlg.h"
#include "trading/priceentry/PriceEntryWindows.h"
#include "ui/edits/NumEditWnd.h"

#include <optional>

namespace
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

TEST_F(PriceEntryServer, AReadOnlyTradersShortcutOpensNothingAndSendsNothing)
{
    m_userType = FakeTradingDB::CompanyTraderReadOnly;
    ASSERT_NO_FATAL_FAILURE(StartSession());
    CPriceEntryOptions options;
    options.active = true;
    options.character = '1';
    EXPECT_FALSE(session->DoPriceAction(tradingtest::kInstrument, 1, 0, nullptr, &options));
    EXPECT_EQ(0, m_opened);
    EXPECT_TRUE(InsertedPrices().empty());
}


TEST_F(PriceEntryServer, AnOrderEnteredInTheDialogReachesTheServer)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    auto results = CorePackageTypes::AdoptPackage(new CMultiActionResults());
    results->GetRecords().emplace_back();
    server.ScriptPackage(CorePackageTypes::PackageKey(3, 40), Answer({results}));
    m_step = [](CPriceEntryDlg& dialog) {
        dialog.GetPriceEdit()->setText(QStringLiteral("99.5"));
        dialog.GetQuantityEdit()->setText(QStringLiteral("7"));
        dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    };
    EXPECT_TRUE(session->DoPriceAction(tradingtest::kInstrument, 1, 0, nullptr, nullptr));
    EXPECT_EQ(1, m_opened);
    for (const auto& asked : m_prompter.asked)
        ADD_FAILURE() << platform::ToUtf8(asked.text);
    const auto inserted = InsertedPrices();
    ASSERT_EQ(1u, inserted.size());
    EXPECT_EQ(kBidSide, inserted[0]->GetSide());
    EXPECT_EQ(CZQRecord::CPrice(199, 2), inserted[0]->GetPriceValue());
    EXPECT_EQ(CZQRecord::CQuantity(7), inserted[0]->GetQuantity());
    EXPECT_TRUE(session->IsConnected());
}

namespace
{
// An instrument with settlement prices; the server's price is half the
// settlement price.
class SettledPriceEntryServer : public PriceEntryServer
{
protected:
    SettledPriceEntryServer() : PriceEntryServer(true)
    {
        server.SetRequestResponder(
            [](const CorePackageTypes::CPackage& request) -> std::optional<testsupport::ScriptedAnswer> {
                const auto* query = dynamic_cast<const CSettlementPricePackage*>(&request);
                if (!query)
                    return std::nullopt;
                auto reply = CorePackageTypes::AdoptPackage(new CSettlementPricePackage(*query));
                if (query->GetRequestKind() == 0)
                    reply->SetSecondPrice(query->GetFirstPrice() * InstrumentProperties::CPrice(2));
                else
                    reply->SetFirstPrice(query->GetSecondPrice() / InstrumentProperties::CPrice(2));
                return testsupport::ScriptedAnswer{{reply}};
            });
    }
};
}

TEST_F(SettledPriceEntryServer, OkRightAfterASettlementPriceSendsThePriceItStandsFor)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    auto results = CorePackageTypes::AdoptPackage(new CMultiActionResults());
    results->GetRecords().emplace_back();
    server.ScriptPackage(CorePackageTypes::PackageKey(3, 40), Answer({results}));
    m_step = [](CPriceEntryDlg& dialog) {
        ASSERT_NE(dialog.GetSettlementEdit(), nullptr);
        dialog.GetPriceEdit()->setText(QStringLiteral("99.5"));
        dialog.GetQuantityEdit()->setText(QStringLiteral("7"));
        // OK before the pause after the settlement price is over.
        dialog.GetSettlementEdit()->setText(QStringLiteral("197"));
        dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    };
    EXPECT_TRUE(session->DoPriceAction(tradingtest::kInstrument, 1, 0, nullptr, nullptr));
    for (const auto& asked : m_prompter.asked)
        ADD_FAILURE() << platform::ToUtf8(asked.text);
    const auto inserted = InsertedPrices();
    ASSERT_EQ(1u, inserted.size());
    EXPECT_EQ(CZQRecord::CPrice(197, 2), inserted[0]->GetPriceValue());
}
