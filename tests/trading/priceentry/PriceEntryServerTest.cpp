// The session's price front door, as a price cell or its shortcut key opens
// it, over a session on the scripted trading server: a read-only trader's
// key opens nothing and sends nothing; an order entered in the dialog
// reaches the server.

#include "tests/trading/priceentry/PriceEntryServerFixture.h"

#include "grid/objects/PriceEntryTools.h"
#include "platform/gui/DateTimeCtrl.h"
#include "ui/edits/NumEditWnd.h"

#include <QComboBox>
#include <QTest>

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
            [](const std::wstring&, const CorePackageTypes::CPackage& request) -> std::optional<testsupport::ScriptedAnswer> {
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

namespace
{
// Good till date chosen in the expiry type combo.
void ChooseGoodTillDate(CPriceEntryDlg& dialog)
{
    auto* types = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPriceEntryDlg::kExpiryTypeCombo));
    ASSERT_NE(types, nullptr);
    const int index = types->findData(TIF_GoodTillDate);
    ASSERT_GE(index, 0);
    types->setCurrentIndex(index);
    dialog.SendCommand(CPriceEntryDlg::kExpiryTypeCombo, gui::CBN_SELCHANGE);
}

gui::CDateTimeCtrl* ExpiryControl(CPriceEntryDlg& dialog)
{
    return dynamic_cast<gui::CDateTimeCtrl*>(dialog.GetDlgItem(CPriceEntryDlg::kExpiryTime));
}

int64_t SecondsFrom(const CSystemTime& from, const CSystemTime& to)
{
    return to.Difference(from).TotalSeconds();
}
}

// The expiry control keeps to the durations an order may have: as a time
// of day from one second to a day less one second after the start of the
// server's day, as a date and time up to 4233599 seconds after it. What the
// user sets beyond is brought to the nearer end, and that is what is sent.
TEST_F(PriceEntryServer, TheGoodTillDateControlKeepsToTheDurationsAnOrderMayHave)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    const struct
    {
        const char* name;
        bool absolute;
        int64_t setSeconds; // after the start of the server's day
    } cases[] = {
        {"a time of day of 00:00:00", false, 0},
        {"a date sixty days away", true, 60 * 86400},
        {"a date two hundred years away", true, 200 * 366 * int64_t(86400)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_general.SetGoodTillDateIsAbsolute(c.absolute);
        ScriptExecuted();
        const size_t before = InsertedPrices().size();
        CSystemTime base;
        CSystemTime opened;
        m_step = [&](CPriceEntryDlg& dialog) {
            base = dialog.GetController().GetExpiryBase();
            opened = CSystemTime::Now();
            dialog.GetPriceEdit()->setText(QStringLiteral("99.5"));
            dialog.GetQuantityEdit()->setText(QStringLiteral("7"));
            ChooseGoodTillDate(dialog);
            gui::CDateTimeCtrl* expiry = ExpiryControl(dialog);
            ASSERT_NE(expiry, nullptr);
            CSystemTime set = base;
            if (c.absolute)
                set = CSystemTime::UtcToLocal(base + CSystemTimeSpan(c.setSeconds * 10000000));
            else
                set.wHour = set.wMinute = set.wSecond = set.wMilliseconds = 0;
            expiry->SetTime(set);
            dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
        };
        EXPECT_TRUE(session->DoPriceAction(tradingtest::kInstrument, 1, 0, nullptr, nullptr));
        for (const auto& asked : m_prompter.asked)
            ADD_FAILURE() << platform::ToUtf8(asked.text);
        const auto inserted = InsertedPrices();
        ASSERT_EQ(before + 1, inserted.size());
        const CZQRecord& sent = *inserted.back();
        EXPECT_EQ(TIF_GoodTillDate, sent.GetTimeInForce());
        if (!c.absolute)
        {
            EXPECT_EQ(1u, sent.GetDuration());
            continue;
        }
        // The latest moment the control allows, and the lifetime to it.
        CSystemTime latest = base;
        latest += CSystemTimeSpan(0, 0, 0, 0, 0).AddSeconds(4233599);
        EXPECT_LE(std::abs(SecondsFrom(latest, sent.GetExpiryTime())), 1);
        EXPECT_LE(sent.GetDuration(), 4233599u);
        EXPECT_LE(std::abs(static_cast<int64_t>(sent.GetDuration()) - SecondsFrom(opened, latest)), 2);
    }
}

// An order update of a good-till-date order that carries its lifetime but
// no expiry time opens with the end of that lifetime and sends it again.
TEST_F(PriceEntryServer, AnOrderWithALifetimeButNoExpiryTimeOpensForItsUpdate)
{
    m_general.SetGoodTillDateIsAbsolute(true);
    ASSERT_NO_FATAL_FAILURE(StartSession());
    ScriptExecuted();
    auto order = pricestest::Price(
        {.side = kBidSide, .price = 99, .order = 90, .quantity = 7, .company = 6, .instrument = tradingtest::kInstrument,
         .engine = 11});
    order->SetPriceOwnerId(7);
    order->SetPermittedActions(0xFFFFFFFF);
    order->SetTimeInForce(TIF_GoodTillDate);
    order->SetDuration(7200);
    ASSERT_EQ(0, order->GetExpiryTime().wYear);
    bool shown = false;
    const CSystemTime now = CSystemTime::Now();
    m_step = [&](CPriceEntryDlg& dialog) {
        shown = true;
        EXPECT_TRUE(dialog.GetController().Form().absoluteExpiry);
        dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    };
    EXPECT_TRUE(session->DoPriceAction(*order, 1, nullptr, nullptr));
    EXPECT_TRUE(shown);
    for (const auto& asked : m_prompter.asked)
        ADD_FAILURE() << platform::ToUtf8(asked.text);
    const auto updated = UpdatedPrices();
    ASSERT_EQ(1u, updated.size());
    EXPECT_EQ(TIF_GoodTillDate, updated[0]->GetTimeInForce());
    EXPECT_LE(std::abs(static_cast<int64_t>(updated[0]->GetDuration()) - 7200), 5);
    EXPECT_LE(std::abs(SecondsFrom(now, updated[0]->GetExpiryTime()) - 7200), 5);
}

// An amended good-till-date order takes an hour typed into its expiry as
// the keys give it, digit by digit: "17" typed where the hour stands makes
// the order expire at 17 o'clock, for an order expiring within the day and
// for one expiring in three days.
TEST_F(PriceEntryServer, AnHourTypedIntoTheExpiryOfAnAmendedOrderIsSent)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    const struct
    {
        const char* name;
        uint32_t lifetime;
    } cases[] = {{"expiring today", 2 * 3600}, {"expiring in three days", 3 * 86400}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptExecuted();
        const size_t before = UpdatedPrices().size();
        auto order = pricestest::Price({.side = kBidSide, .price = 99, .order = 90, .quantity = 7, .company = 6,
                                        .instrument = tradingtest::kInstrument, .engine = 11});
        order->SetPriceOwnerId(7);
        order->SetPermittedActions(0xFFFFFFFF);
        order->SetTimeInForce(TIF_GoodTillDate);
        const CSystemTime now = CSystemTime::Now();
        order->SetExpiryTime(now + CSystemTimeSpan(int64_t(c.lifetime) * 10000000));
        order->SetDuration(c.lifetime);
        SYSTEMTIME shown{};
        m_step = [&](CPriceEntryDlg& dialog) {
            gui::CDateTimeCtrl* expiry = ExpiryControl(dialog);
            ASSERT_NE(expiry, nullptr);
            ASSERT_TRUE(expiry->isEnabled());
            expiry->setFocus();
            expiry->setCurrentSection(QDateTimeEdit::HourSection);
            QTest::keyClicks(expiry, QStringLiteral("17"));
            ASSERT_TRUE(expiry->GetTime(shown));
            dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
        };
        EXPECT_TRUE(session->DoPriceAction(*order, 1, nullptr, nullptr));
        for (const auto& asked : m_prompter.asked)
            ADD_FAILURE() << platform::ToUtf8(asked.text);
        m_prompter.asked.clear();
        EXPECT_EQ(17, shown.wHour);
        const auto updated = UpdatedPrices();
        ASSERT_EQ(before + 1, updated.size());
        EXPECT_EQ(TIF_GoodTillDate, updated.back()->GetTimeInForce());
        EXPECT_EQ(17, CSystemTime::UtcToLocal(updated.back()->GetExpiryTime()).wHour);
    }
}

// A price typed on a price cell opens the entry with the first key already
// in the price, and the rest of the keys follow it: typing 131.28 on one's
// own bid 131.26 updates it to 131.28 for its quantity, and on an empty
// cell (or another company's price, which the user may not change) enters a
// new bid of 131.28.
TEST_F(PriceEntryServer, EveryKeyTypedOnAPriceCellReachesTheEntry)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    for (const bool update : {true, false})
    {
        SCOPED_TRACE(update ? "update" : "new order");
        ScriptExecuted();
        auto order = pricestest::Price({.side = kBidSide, .order = 91, .quantity = 40, .company = 6,
                                        .instrument = tradingtest::kInstrument, .engine = 11});
        order->SetBidAskPrice(kBidSide, CZQRecord::CPrice(13126, 100));
        order->SetPriceOwnerId(7);
        order->SetPermittedActions(0xFFFFFFFF);
        CPriceEntryOptions typed;
        typed.active = true;
        typed.character = '1';
        QString first;
        m_step = [&](CPriceEntryDlg& dialog) {
            first = dialog.GetPriceEdit()->text();
            QTest::keyClicks(dialog.GetPriceEdit(), QStringLiteral("31.28"));
            dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
        };
        EXPECT_TRUE(update ? session->DoPriceAction(*order, 1, nullptr, &typed)
                           : session->DoPriceAction(tradingtest::kInstrument, kBidSide, 0, nullptr, &typed));
        EXPECT_EQ(QStringLiteral("1"), first);
        for (const auto& asked : m_prompter.asked)
            ADD_FAILURE() << platform::ToUtf8(asked.text);
        const auto sent = update ? UpdatedPrices() : InsertedPrices();
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(CZQRecord::CPrice(13128, 100), sent[0]->GetPriceValue());
        if (update)
            EXPECT_EQ(CZQRecord::CQuantity(40), sent[0]->GetQuantity());
    }
}
