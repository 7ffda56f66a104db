// The settlement price lookup of a dialog's two fields against the scripted
// trading server, which answers every settlement query with the settlement
// price at twice the price (and the price at half the settlement price),
// unless a test changes its answer. The timer runs on the fake clock. The
// deal editor's OK over the same server closes the file.

#include "tests/records/DealRecordTypes.h"
#include "tests/session/SessionServerFixture.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeEditControl.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingDatabaseFixture.h"

#include "platform/files/ResourcePackage.h"
#include "trading/confirmation/DealConfirmNotificationDlg.h"
#include "trading/dealentry/DealPropertiesDlg.h"
#include "ui/edits/NumEditWnd.h"

#include "packages/SettlementPricePackage.h"
#include "trading/priceentry/SettlementPriceLookup.h"
#include "ui/edits/DoubleEdit.h"
#include "ui/edits/PriceFieldCheck.h"
#include "staticdata/properties/InstrumentPropertiesSource.h"

#include <gtest/gtest.h>

#include <mutex>
#include "tests/records/PriceRecordTypes.h"

namespace
{
using CPrice = InstrumentProperties::CPrice;
const CInstLocator kSettledInstrument{12, 0, 0, 0, 0};

class CFixedProperties : public IInstrumentPropertiesSource
{
public:
    const InstrumentProperties::CRecord& GetRecord(const CInstLocator&) override { return record; }
    PriceFieldCheck::CPropertiesHandle Held()
    {
        return PriceFieldCheck::CPropertiesHandle(generation, 0, [this](int32_t) { return this; });
    }
    InstrumentProperties::CRecord record;
    CDataGeneration generation;
};

class SettlementPriceLookupTest : public sessiontest::SessionServer
{
protected:
    SettlementPriceLookupTest()
        : SessionServer({}, [](testsupport::ScriptedTradingServer& scripted) {
              CorePackageTypes::RegisterPackageKind<CSettlementPricePackage>(scripted.GetFactory());
          }),
          m_types(), m_loop(clock), m_check(m_properties.Held(), kSettledInstrument, PriceFieldCheck::OrderPrice),
          m_lookup(nullptr, m_loop, &m_check)
    {
        CorePackageTypes::RegisterPackageKind<CSettlementPricePackage>(packages);
        server.SetRequestResponder([this](const std::wstring&, const CorePackageTypes::CPackage& request)
                                       -> std::optional<testsupport::ScriptedAnswer> {
            const auto* query = dynamic_cast<const CSettlementPricePackage*>(&request);
            if (!query)
                return std::nullopt;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queries.emplace_back(query->GetRequestKind(), query->GetRequestKind() == 0 ? query->GetFirstPrice()
                                                                                         : query->GetSecondPrice());
            if (m_refuse)
                return testsupport::ScriptedAnswer{{}, testsupport::HandshakeAnswer{}};
            auto reply = CorePackageTypes::AdoptPackage(new CSettlementPricePackage(*query));
            if (query->GetRequestKind() == 0)
                reply->SetSecondPrice(m_zeroAnswer ? CPrice(0) : query->GetFirstPrice() * CPrice(2));
            else
            {
                reply->SetFirstPrice(query->GetSecondPrice() / CPrice(2));
                reply->SetSecondPrice(m_zeroAnswer ? CPrice(0) : query->GetSecondPrice() + CPrice(1));
            }
            return testsupport::ScriptedAnswer{{reply}};
        });
        m_properties.record.Locator = kSettledInstrument;
        m_properties.record.SectionMask = InstrumentProperties::CorePropertyFlags;
        m_properties.record.PropertyFlags = InstrumentProperties::Flags::HAS_SETTLEMENT_PRICE;
        m_price.Attach(m_priceControl);
        m_settlement.Attach(m_settlementControl);
        // As the dialog wires them: the edit takes the new text, then the
        // lookup hears of the change.
        m_priceControl.onChange = [this] {
            m_price.OnChange();
            m_active->PriceChanged();
        };
        m_settlementControl.onChange = [this] {
            m_settlement.OnChange();
            m_active->SettlementChanged();
        };
    }

    void ConnectLookup()
    {
        Connect();
        m_connected = std::make_unique<CSettlementPriceLookup>(session.get(), m_loop, &m_check);
        m_active = m_connected.get();
        m_active->Bind(&m_price, &m_settlement, m_properties.record, nullptr);
    }
    void Wait(uint64_t ms)
    {
        clock.Advance(ms);
        m_loop.Pump();
    }
    std::vector<std::pair<int32_t, CPrice>> Queries()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_queries;
    }

    // The property records need their type set up before any is made.
    struct CPropertyTypes
    {
        CPropertyTypes() { recordstest::EnsureInstrumentPropertyTypes(); }
    } m_types;
    testsupport::PumpedWindowLoop m_loop;
    CFixedProperties m_properties;
    PriceFieldCheck m_check;
    CSettlementPriceLookup m_lookup;
    std::unique_ptr<CSettlementPriceLookup> m_connected;
    CSettlementPriceLookup* m_active = &m_lookup;
    testsupport::FakeEditControl m_priceControl;
    testsupport::FakeEditControl m_settlementControl;
    CDoubleEdit m_price{0, 0, 4, -1e9, 1e9};
    CDoubleEdit m_settlement{0, 0, 4, -1e9, 1e9};
    std::mutex m_mutex;
    std::vector<std::pair<int32_t, CPrice>> m_queries;
    bool m_refuse = false;
    bool m_zeroAnswer = false;
};
}

TEST_F(SettlementPriceLookupTest, TypingAsksOnceAfterThePause)
{
    ConnectLookup();
    m_priceControl.SetText(L"1");
    Wait(200);
    m_priceControl.SetText(L"10");
    Wait(200);
    m_priceControl.SetText(L"100");
    Wait(499);
    EXPECT_TRUE(Queries().empty());
    Wait(1);
    ASSERT_EQ(Queries().size(), 1u);
    EXPECT_EQ(Queries()[0], std::make_pair(0, CPrice(100)));
    EXPECT_EQ(m_settlementControl.GetText(), L"200");
    // Writing the answer started no second lookup.
    EXPECT_EQ(m_active->GetPending(), CSettlementPriceLookup::PendingNone);
    Wait(1000);
    EXPECT_EQ(Queries().size(), 1u);

    // Leaving the settlement field asks for both at once; the settlement
    // field takes the server's settlement price.
    m_settlementControl.SetText(L"50");
    m_active->SettlementLeft();
    ASSERT_EQ(Queries().size(), 2u);
    EXPECT_EQ(Queries()[1], std::make_pair(2, CPrice(50)));
    EXPECT_EQ(m_priceControl.GetText(), L"25");
    EXPECT_EQ(m_settlementControl.GetText(), L"51");
    // A settlement typed and left to the timer asks for the price.
    m_settlementControl.SetText(L"30");
    Wait(500);
    ASSERT_EQ(Queries().size(), 3u);
    EXPECT_EQ(Queries()[2], std::make_pair(1, CPrice(30)));
    EXPECT_EQ(m_priceControl.GetText(), L"15");
}

TEST_F(SettlementPriceLookupTest, EmptyZeroAndFailedAnswers)
{
    ConnectLookup();
    // A zero settlement answer empties the settlement field; in a kind-2
    // answer it leaves the typed settlement.
    m_zeroAnswer = true;
    m_settlementControl.SetText(L"9");
    m_priceControl.SetText(L"7");
    m_active->PriceLeft();
    EXPECT_EQ(m_settlementControl.GetText(), L"");
    m_settlementControl.SetText(L"40");
    m_active->SettlementLeft();
    EXPECT_EQ(m_settlementControl.GetText(), L"40");
    EXPECT_EQ(m_priceControl.GetText(), L"20");
    // An empty settlement field empties the price without asking.
    const size_t asked = Queries().size();
    m_settlementControl.SetText(L"");
    m_active->SettlementLeft();
    EXPECT_EQ(m_priceControl.GetText(), L"");
    EXPECT_EQ(Queries().size(), asked);
    // A price off the instrument's stepping empties the settlement field
    // without asking.
    m_settlementControl.SetText(L"9");
    m_priceControl.SetText(L"7.005");
    m_active->PriceLeft();
    EXPECT_EQ(m_settlementControl.GetText(), L"");
    EXPECT_EQ(Queries().size(), asked);
    // A query the server answers without a result changes nothing.
    m_refuse = true;
    m_zeroAnswer = false;
    m_priceControl.SetText(L"8");
    m_settlementControl.SetText(L"3");
    m_active->SettlementLeft();
    EXPECT_EQ(Queries().size(), asked + 1);
    EXPECT_EQ(m_priceControl.GetText(), L"8");
    EXPECT_EQ(m_settlementControl.GetText(), L"3");
    EXPECT_EQ(m_active->GetPending(), CSettlementPriceLookup::PendingNone);
}

TEST_F(SettlementPriceLookupTest, InstrumentWithoutSettlementPricesNeverAsks)
{
    ConnectLookup();
    m_properties.record.PropertyFlags = 0;
    m_active->Bind(&m_price, &m_settlement, m_properties.record, nullptr);
    EXPECT_FALSE(m_active->IsEnabled());
    m_priceControl.SetText(L"100");
    m_active->PriceLeft();
    m_settlementControl.SetText(L"5");
    m_active->SettlementLeft();
    Wait(1000);
    EXPECT_TRUE(Queries().empty());
    EXPECT_EQ(m_active->GetPending(), CSettlementPriceLookup::PendingNone);
    EXPECT_EQ(m_priceControl.GetText(), L"100");
}

namespace
{
class CAcceptingDealConfirmation : public IDealConfirmNotificationDlg
{
public:
    int DoModal(const CParams&) override { return platform::IDOK; }
};

// The deal editor's page with its lookup timed on the test's loop.
class CTimedLookupPage : public CDealPropertiesDlg
{
public:
    CTimedLookupPage(const CDealPropertiesModel::CInputs& inputs, IDealConfirmNotificationDlg& confirmation,
                     platform::IWindowThreadLoop& loop)
        : CDealPropertiesDlg(inputs, confirmation, nullptr), m_timerLoop(loop)
    {
    }

protected:
    platform::IWindowThreadLoop* GetLookupLoop() const override { return &m_timerLoop; }

private:
    platform::IWindowThreadLoop& m_timerLoop;
};
}

TEST_F(SettlementPriceLookupTest, TheDealEditorsOkTakesTheSettlementPriceOfAPriceTypedJustBefore)
{
    testsupport::CGuiApplication application;
    testsupport::AnsweringPrompter prompter;
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    recordstest::EnsureDealRecordTypes();
    Connect();
    CClientTradingDB database;
    tradingtest::LoadTradingDatabase(database, [](InstrumentProperties::CRecord& record) {
        record.PropertyFlags |= InstrumentProperties::Flags::HAS_SETTLEMENT_PRICE;
        record.PriceDisplayFormat = {2, 2};
        record.SettlementPriceDisplayFormat = {2, 2};
    });
    CDealRecord deal;
    deal.SetInstLocator(tradingtest::kInstrument);
    deal.SetSide(1);
    CDealPropertiesModel::CInputs inputs;
    inputs.mode = CDealPropertiesModel::ModeAdd;
    inputs.database = &database;
    inputs.prior = &deal;
    inputs.target = &deal;
    inputs.settlementSource = session.get();
    CAcceptingDealConfirmation confirmation;
    CTimedLookupPage page(inputs, confirmation, m_loop);
    ASSERT_TRUE(page.Create());
    page.show();
    testsupport::ProcessEvents();
    CSettlementPriceLookup* lookup = page.GetSettlementLookup();
    ASSERT_NE(lookup, nullptr);
    ASSERT_TRUE(lookup->IsEnabled());
    lookup->Run();
    ASSERT_NE(page.GetPriceEdit(), nullptr);

    // OK before the pause after typing is over: the commit reads the
    // settlement price of the typed price (the server's is twice it).
    page.GetPriceEdit()->setText(QStringLiteral("40"));
    ASSERT_EQ(lookup->GetPending(), CSettlementPriceLookup::PendingPrice);
    page.SendCommand(gui::IDOK, gui::BN_CLICKED);
    ASSERT_EQ(Queries().size(), 1u);
    EXPECT_EQ(Queries()[0], std::make_pair(0, CPrice(40)));
    EXPECT_EQ(page.GetSettlementPrice(), std::optional<double>(80.0));
    page.DestroyWindow();
    platform::SetResourcePackage(nullptr);
}

// The account disconnects while a lookup waits for the pause: the timer
// asks nothing of the session that went, and the fields stay as typed.
TEST_F(SettlementPriceLookupTest, ALookupPendingWhenTheSessionGoesAsksNothing)
{
    ConnectLookup();
    m_priceControl.SetText(L"100");
    session.reset();
    Wait(500);
    EXPECT_TRUE(Queries().empty());
    EXPECT_EQ(m_settlementControl.GetText(), L"");
    EXPECT_EQ(m_priceControl.GetText(), L"100");
}
