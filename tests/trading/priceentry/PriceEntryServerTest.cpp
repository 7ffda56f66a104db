// The session's price front door, as a price cell or its shortcut key opens
// it, over a session on the scripted trading server: a read-only trader's
// key opens nothing and sends nothing; an order entered in the dialog
// reaches the server.

#include "tests/trading/priceentry/PriceEntryServerFixture.h"

#include "grid/objects/PriceEntryTools.h"
#include "platform/gui/DateTimeCtrl.h"
#include "ui/edits/NumEditWnd.h"

#include <QComboBox>

#include <optional>

namespace
{
using namespace sessiontest;
using priceentrytest::PriceEntryServer;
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
