// The bulk price commands over a session with the real trading database
// (the small static-data scenario: instrument 10 on engine 1, user 7 of
// company 6), the real price registry and implied-price engine, connected to
// the scripted trading server, which records each "Zentry: Order Book"
// package and answers it as the test scripts. Message boxes are answered by
// the test's prompter, the error list is read and closed as it opens.

#include "tests/prices/SessionSerializers.h"
#include "tests/session/SessionServerFixture.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingSessionFixture.h"

#include "actions/FailedActionResult.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceUpdAction.h"
#include "packages/EngineInstanceRecord.h"
#include "packages/UserRecord.h"
#include "prices/implied/OrdoSessionImpliedPrices.h"
#include "prices/registry/PriceSanityChecker.h"
#include "settings/GeneralSettings.h"
#include "staticdata/sorting/PriceSorter.h"
#include "trading/ordermgmt/BasePriceUpdateFunctor.h"
#include "trading/ordermgmt/BulkPriceCommand.h"
#include "trading/ordermgmt/DeletePriceFunctor.h"
#include "trading/ordermgmt/OrderBookBulkCommands.h"
#include "ui/dialogs/MultiError.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
using CBulkPrice = CZQRecord::CPrice;
const CorePackageTypes::PackageKey kBulkPackage(3, 40);
constexpr const wchar_t* kBulkInstrument = L"A10";

// One result per action; the texts of the failed ones by index.
CorePackageTypes::CPackagePtr BulkResults(size_t count, std::map<size_t, std::wstring> failures = {})
{
    auto results = CorePackageTypes::AdoptPackage(new CMultiActionResults());
    for (size_t i = 0; i < count; ++i)
    {
        CMultiActionResult result;
        if (const auto failed = failures.find(i); failed != failures.end())
            result.SetData(std::make_unique<CFailedActionResult>(failed->second));
        results->GetRecords().push_back(std::move(result));
    }
    return results;
}

std::unique_ptr<PriceSorting::CPriceSortingAlgorithm> HigherPricesFirst()
{
    auto descending = std::make_unique<PriceSorting::CPriceSortingAlgorithm>();
    auto& root = const_cast<PriceSorting::ISortNodeContainer&>(descending->GetRoot());
    dynamic_cast<PriceSorting::IConfigurableSortPolarity&>(*root.AddNode(0, PriceSorting::PriceValue))
        .SetDescending(true);
    return descending;
}

class PriceUpdateFunctorsTest : public sessiontest::SessionServer
{
protected:
    PriceUpdateFunctorsTest() : SessionServer(pricestest::SessionServerOptions())
    {
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        serializers = pricestest::SessionSerializers;
        recordstest::EnsurePriceRecordTypes();
    }

    // A session of the user type; reversed: instrument 10's sorter ranks
    // higher prices first.
    void Open(uint8_t userType = 2, bool reversed = false)
    {
        m_parts.adjust = [userType, reversed](staticdatatest::CStaticDataScenario& scenario) {
            scenario.Answer(L"GET MY USERREC", [userType] {
                auto user = staticdatatest::CStaticDataScenario::User(7, 6);
                dynamic_cast<CUserRecord&>(*user).SetUserType(userType);
                return std::vector<CorePackageTypes::CPackagePtr>{user};
            });
            scenario.Answer(L"GET INSTRUMENTS", [reversed] {
                auto list = CorePackageTypes::AdoptPackage(new CInstCollectionListPackage());
                auto instruments = std::make_unique<CInstCollection>(staticdatatest::ScenarioInstruments());
                instruments->FindInstrument(10)->SetEngineId(CEngineId(1));
                if (reversed)
                    instruments->FindInstrument(10)->SetPriceSorterId(4);
                list->GetRecords().push_back(std::move(instruments));
                return std::vector<CorePackageTypes::CPackagePtr>{list};
            });
            scenario.Answer(L"DO SORTERS ACTION", [] {
                auto list = CorePackageTypes::AdoptPackage(new CPriceSorterListPackage());
                list->GetRecords().emplace_back(
                    4, L"sorter", L"", HigherPricesFirst());
                return std::vector<CorePackageTypes::CPackagePtr>{list};
            });
        };
        if (reversed)
            m_parts.algorithms.algorithm =
                boost::shared_ptr<const PriceSorting::CPriceSortingAlgorithm>(HigherPricesFirst().release());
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
        ASSERT_NO_FATAL_FAILURE(Properties([](InstrumentProperties::CRecord&) {}));
    }
    void Properties(const std::function<void(InstrumentProperties::CRecord&)>& change)
    {
        m_parts.ReplaceProperties(change, ++m_propertiesVersion);
    }

    // A live price of instrument 10.
    const CZQRecord& Rest(pricestest::CPriceSpec spec, uint32_t permitted = 0xFFFFFFFF)
    {
        return m_parts.Rest(spec, permitted);
    }
    // One of the user's company.
    const CZQRecord& Own(int32_t side, int64_t price, int32_t order, uint32_t state = ZQS_FIRM)
    {
        return Rest({.side = side, .price = price, .order = order, .state = state, .company = 6});
    }

    const CoreActionTypes::CMultiActionRecord* Sent() const
    {
        const auto sent = SentPackages();
        return sent.empty() ? nullptr : sent.back().get();
    }
    // The new records of the last package's updates, in order.
    std::vector<const CZQRecord*> SentUpdates() const
    {
        std::vector<const CZQRecord*> records;
        if (const auto* package = Sent())
            for (const auto& action : package->GetActions())
                if (const auto* update = dynamic_cast<const CPriceUpdAction*>(action.get()))
                    records.push_back(update->GetNewRecord());
        return records;
    }

    // Runs the command; an error list that opens meanwhile is read into
    // m_listed and closed.
    template <typename Command> void RunReading(Command&& command)
    {
        m_listed.clear();
        m_listShown = false;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [this] {
            if (auto* list = dynamic_cast<CMultiError*>(QApplication::activeModalWidget()))
            {
                m_listShown = true;
                m_listTitle = list->windowTitle().toStdWString();
                for (int row = 0; row < list->GetList().GetItemCount(); ++row)
                    m_listed.push_back(list->GetList().GetItemText(row, 0));
                list->EndDialog(CMultiError::IDNO);
            }
        });
        watcher.start(5);
        command();
        watcher.stop();
    }
    template <typename Functor> CBasePriceUpdateFunctor::CResultsPtr Execute(Functor& functor, bool report, void* owner)
    {
        CBasePriceUpdateFunctor::CResultsPtr results;
        RunReading([&] { functor.Execute(results, report, owner); });
        return results;
    }

    Zentry::ServerConnection::COrdoSession& Session() { return *session; }
    static CBulkPrice Cents(int64_t cents) { return CBulkPrice(cents, 100); }

    testsupport::CGuiApplication m_application;
    tradingtest::CImpliedPricesSessionFactory m_parts{parts};
    testsupport::AnsweringPrompter m_prompter;
    CGeneralSettings m_general;
    QWidget m_owner;
    std::vector<std::wstring> m_listed;
    std::wstring m_listTitle;
    bool m_listShown = false;
    uint32_t m_propertiesVersion = 90;
};
}

TEST_F(PriceUpdateFunctorsTest, FirmingKeepsStopOrdersAndSkipsWhatIsFirmAlready)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // A withheld stop order, a firm order, and a withheld take-profit order.
    CZQRecord stop = Own(kAskSide, 101, 1, ZQS_WITHHELD);
    stop.SetStopActivationPrice(kAskSide, CBulkPrice(103));
    CZQRecord takeProfit = Own(kAskSide, 102, 3, ZQS_WITHHELD);
    takeProfit.SetTakeProfitActivationPrice(CBulkPrice(105));
    CUpdatePriceStateFunctor firm(Session(), m_general, ZQS_FIRM);
    CUpdatePriceStateFunctor copy = firm;
    copy(stop);
    firm(Own(kBidSide, 98, 2));
    copy(takeProfit);
    EXPECT_EQ(firm.GetQueuedCount(), 2u);

    server.ScriptPackage(kBulkPackage, sessiontest::Answer({BulkResults(2)}));
    Execute(firm, true, &m_owner);
    const auto updates = SentUpdates();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0]->GetState(), uint32_t(ZQS_STOP_ORDER));
    EXPECT_EQ(updates[1]->GetState(), uint32_t(ZQS_TAKE_PROFIT_ORDER));
    EXPECT_EQ(updates[0]->GetActionUserId(), 7);
    EXPECT_TRUE(updates[0]->HasPresence(ZQP_ACTION_USER_ID));
    EXPECT_FALSE(m_listShown) << sessiontest::Narrow(m_listed.empty() ? L"" : m_listed[0]);
}

TEST_F(PriceUpdateFunctorsTest, WithholdingSendsOneIndependentPackageAsksFirst)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(Properties([](InstrumentProperties::CRecord& properties) {
        properties.PropertyFlags = InstrumentProperties::Flags::ALLOW_GOOD_TILL_DATE;
    }));
    CUpdatePriceStateFunctor withhold(Session(), m_general, ZQS_WITHHELD);
    withhold(Own(kBidSide, 99, 1));
    withhold(Own(kAskSide, 101, 2, ZQS_WITHHELD));
    // Good till date without a duration: it gets the default insert one.
    CZQRecord dated = Own(kAskSide, 102, 3);
    dated.SetTimeInForce(TIF_GoodTillDate);
    dated.SetExpiryTime(CSystemTime::Now() + CSystemTimeSpan(2, 0, 0, 0, 0));
    withhold(dated);

    server.ScriptPackage(kBulkPackage, sessiontest::Answer({BulkResults(2)}));
    Execute(withhold, true, &m_owner);
    const auto* package = Sent();
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->GetLabel(), L"Zentry: Order Book");
    EXPECT_TRUE(package->HasOptions(CoreActionTypes::IndependentActions));
    ASSERT_EQ(package->GetActions().size(), 2u);
    const auto* ask = dynamic_cast<const CPriceUpdAction*>(package->GetActions()[0].get());
    const auto* bid = dynamic_cast<const CPriceUpdAction*>(package->GetActions()[1].get());
    ASSERT_TRUE(ask && bid);
    EXPECT_EQ(ask->GetOldPriceLocator(), pricestest::Locator(3));
    EXPECT_EQ(ask->GetOrderState(), 2);
    EXPECT_EQ(ask->GetNewRecord()->GetDuration(), m_general.GetPriceExpiryDefaultInsertDuration());
    EXPECT_EQ(bid->GetOldPriceLocator(), pricestest::Locator(1));
    EXPECT_EQ(bid->GetNewRecord()->GetState(), uint32_t(ZQS_WITHHELD));
}

TEST_F(PriceUpdateFunctorsTest, MovesFollowTheSorterTheModeAndTheLimits)
{
    struct Case
    {
        bool reversed;
        int32_t side;
        int64_t cents;
        int32_t steps;
        int32_t mode;
        int64_t movedCents;
    };
    const Case cases[] = {
        {false, kBidSide, 10000, 1, 0, 10001},
        {false, kAskSide, 10000, 1, 0, 10001},
        {false, kAskSide, 10000, 1, 1, 9999},  // narrowing lowers an ask
        {false, kBidSide, 10000, 1, 1, 10001}, // and raises a bid
        {false, kAskSide, 10000, -2, 1, 10002}, // widening
        {false, kAskSide, 10000, -3, 0, 9997},
        {true, kBidSide, 10000, 1, 0, 9999},
        {true, kAskSide, 10000, 1, 1, 10001},
        {false, kAskSide, 10050, 100, 0, 10100}, // the maximum exactly
        {false, kAskSide, -500, 1, 0, -499},     // a negative price steps in value terms
    };
    for (const Case& c : cases)
    {
        ASSERT_NO_FATAL_FAILURE(Open(2, c.reversed));
        ASSERT_NO_FATAL_FAILURE(Properties([](InstrumentProperties::CRecord& properties) {
            properties.FirstPriceBounds[0] = CBulkPrice(-1000);
            properties.FirstPriceBounds[1] = CBulkPrice(101);
            properties.PriceRangeFraction = CPriceSanityChecker::kOffMarketRuleOff;
        }));
        CZQRecord record = Own(c.side, 0, 1);
        record.SetBidAskPrice(c.side, Cents(c.cents));
        CMarketMoveFunctor move(c.steps, Session(), m_general, c.mode);
        move(record);
        server.ScriptPackage(kBulkPackage, sessiontest::Answer({BulkResults(1)}));
        Execute(move, true, &m_owner);
        const auto updates = SentUpdates();
        ASSERT_EQ(updates.size(), 1u) << c.cents << " " << c.steps;
        EXPECT_EQ(updates[0]->GetPriceValue(), Cents(c.movedCents)) << c.cents << " " << c.steps << " " << c.mode;
        EXPECT_EQ(updates[0]->GetSide(), c.side);
        EXPECT_TRUE(m_listed.empty()) << sessiontest::Narrow(m_listed[0]);
    }
}

TEST_F(PriceUpdateFunctorsTest, MovingTakesOnlyPricesTheUserMayAmend)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    CMarketMoveFunctor move(1, Session(), m_general, 0);
    // Another company's price, which the server gives no right to change.
    move(Rest({.price = 100, .order = 1, .company = 5}, 0));
    move(Rest({.price = 100, .order = 2, .company = 6, .second = 1}));
    EXPECT_EQ(move.GetQueuedCount(), 1u);
}

TEST_F(PriceUpdateFunctorsTest, FailuresAreListedByInstrumentAndSide)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::wstring ask = std::wstring(kBulkInstrument) + L" (Ask): ";
    const std::wstring bid = std::wstring(kBulkInstrument) + L" (Bid): ";
    struct Case
    {
        sessiontest::ScriptedAnswer answer;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {sessiontest::Answer({BulkResults(2, {{0, L"Too late."}, {1, L"Gone."}})}),
         {ask + L"Too late.", bid + L"Gone."}},
        {sessiontest::Answer({BulkResults(2)}, sessiontest::HandshakeAnswer{5, false, 0, 0, L"Refused."}),
         {L"Some update actions failed."}},
    };
    int32_t order = 0;
    for (const Case& c : cases)
    {
        CUpdatePriceStateFunctor withhold(Session(), m_general, ZQS_WITHHELD);
        withhold(Own(kBidSide, 99, ++order));
        withhold(Own(kAskSide, 101, ++order));
        server.ScriptPackage(kBulkPackage, c.answer);
        const auto results = Execute(withhold, true, &m_owner);
        EXPECT_NE(results, nullptr);
        EXPECT_EQ(m_listTitle, L"Update Action Failed");
        EXPECT_EQ(m_listed, c.lines);
    }
    // Without the report flag the failures stay with the caller.
    CUpdatePriceStateFunctor quiet(Session(), m_general, ZQS_WITHHELD);
    quiet(Own(kAskSide, 101, ++order));
    server.ScriptPackage(kBulkPackage, sessiontest::Answer({BulkResults(1, {{0, L"No."}})}));
    const auto results = Execute(quiet, false, &m_owner);
    ASSERT_NE(results, nullptr);
    EXPECT_FALSE(m_listShown);
    EXPECT_TRUE(m_prompter.asked.empty());
}

TEST_F(PriceUpdateFunctorsTest, AnUnansweredOrUnsentCommandSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // The connection goes: the command was not executed.
    sessiontest::ScriptedAnswer lost = sessiontest::Answer({}, std::nullopt);
    lost.closeAfter = true;
    CUpdatePriceStateFunctor withhold(Session(), m_general, ZQS_WITHHELD);
    withhold(Own(kAskSide, 101, 2));
    server.ScriptPackage(kBulkPackage, lost);
    Execute(withhold, true, &m_owner);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, L"Unable to contact the server.\nPlease try again later.");
    EXPECT_EQ(m_prompter.asked[0].owner, &m_owner);
    EXPECT_EQ(m_prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
    EXPECT_FALSE(m_listShown);

    // A command without results: a box over the owner window, nothing
    // without one; what was held back is listed still.
    m_prompter.asked.clear();
    auto package = BulkPriceCommand::MakePackage();
    RunReading([&] { BulkPriceCommand::ReportFailures(Session(), package.get(), nullptr, {}, nullptr); });
    EXPECT_TRUE(m_prompter.asked.empty());
    EXPECT_FALSE(m_listShown);
    const std::vector<std::wstring> heldBack{L"A10 (Ask): Held."};
    RunReading([&] { BulkPriceCommand::ReportFailures(Session(), package.get(), nullptr, heldBack, &m_owner); });
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, L"An error has occurred. The command result is unknown.");
    EXPECT_EQ(m_listed, heldBack);
}

TEST_F(PriceUpdateFunctorsTest, TheSanityCheckHoldsBackHardFailuresAndAsksAboutWarnings)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // The sane range ends at 100.005: moving an ask of 100 up is a warning.
    ASSERT_NO_FATAL_FAILURE(Properties([](InstrumentProperties::CRecord& properties) {
        properties.PropertyFlags = CPriceSanityChecker::kNeverBidHigherThanAsk;
        properties.SecondPriceBounds[1] = CBulkPrice(100005, 1000);
        properties.PriceRangeFraction = CPriceSanityChecker::kOffMarketRuleOff;
    }));
    const std::wstring bidLine = std::wstring(kBulkInstrument) + L" (Bid): ";
    const std::wstring askLine = std::wstring(kBulkInstrument) + L" (Ask): ";
    // Another company's ask at 99.02: a bid of 99 moved up by 3 crosses it,
    // which is never sent.
    Rest({.price = 0, .order = 9, .company = 5});
    CZQRecord other = *m_parts.prices->Find(pricestest::Locator(9));
    other.SetBidAskPrice(kAskSide, Cents(9902));
    m_parts.prices->Replace(other.GetPriceLocator(), other.Clone());

    struct Case
    {
        void* owner;
        std::deque<int> answers;
        size_t sent;
        std::vector<std::wstring> listed;
    };
    const Case cases[] = {
        {&m_owner, {platform::IDYES}, 1, {bidLine + L"Invalid Spread. Your Bid is higher than the best Ask"}},
        {&m_owner, {platform::IDNO}, 0, {bidLine + L"Invalid Spread. Your Bid is higher than the best Ask"}},
        {nullptr,
         {},
         0,
         {bidLine + L"Invalid Spread. Your Bid is higher than the best Ask",
          askLine + L"This order is outside the sane price range for this instrument."}},
    };
    int32_t order = 10;
    for (const Case& c : cases)
    {
        m_prompter.asked.clear();
        m_prompter.answers = c.answers;
        CMarketMoveFunctor move(3, Session(), m_general, 0);
        move(Own(kBidSide, 99, ++order));
        move(Own(kAskSide, 100, ++order));
        const size_t before = SentPackages().size();
        server.ScriptPackage(kBulkPackage, sessiontest::Answer({BulkResults(1)}));
        Execute(move, true, c.owner);
        EXPECT_EQ(m_listed, c.listed);
        if (c.owner)
        {
            ASSERT_EQ(m_prompter.asked.size(), 1u);
            EXPECT_EQ(m_prompter.asked[0].caption, L"Order Warning");
            EXPECT_EQ(m_prompter.asked[0].flags & platform::MB_TYPEMASK, platform::MB_YESNO);
            EXPECT_NE(m_prompter.asked[0].text.find(askLine + L"This order is outside the sane price range"),
                      std::wstring::npos);
        }
        else
            EXPECT_TRUE(m_prompter.asked.empty());
        if (c.sent == 0)
        {
            EXPECT_EQ(SentPackages().size(), before);
            continue;
        }
        const auto updates = SentUpdates();
        ASSERT_EQ(updates.size(), c.sent);
        EXPECT_EQ(updates[0]->GetSide(), kAskSide);
    }
}

// The account disconnects while the warning is asked (the box's loop runs
// the disconnect): nothing is sent, and the session that went is not
// touched again, whatever the answer.
TEST_F(PriceUpdateFunctorsTest, ADisconnectWhileTheWarningIsAskedSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(Properties([](InstrumentProperties::CRecord& properties) {
        properties.SecondPriceBounds[1] = CBulkPrice(100005, 1000);
        properties.PriceRangeFraction = CPriceSanityChecker::kOffMarketRuleOff;
    }));
    m_prompter.answers = {platform::IDYES};
    m_prompter.whileAsked = [this] { session.reset(); };
    CMarketMoveFunctor move(3, Session(), m_general, 0);
    move(Own(kAskSide, 100, 11));
    const size_t before = SentPackages().size();
    Execute(move, true, &m_owner);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].caption, L"Order Warning");
    EXPECT_EQ(SentPackages().size(), before);
    EXPECT_FALSE(m_listShown);
}

TEST_F(PriceUpdateFunctorsTest, DeletesNameWhoInstructedThem)
{
    struct Case
    {
        uint8_t userType;
        int32_t company;
        int32_t user;
    };
    // A trader deletes for the own company; a broker for the price's trader.
    for (const Case c : {Case{2, 6, 7}, Case{1, 3, 44}})
    {
        ASSERT_NO_FATAL_FAILURE(Open(c.userType));
        CZQRecord price = Rest({.price = 100, .order = 1, .company = 3});
        price.SetPriceOwnerId(44);
        price.SetBrokerCompanyId(8);
        CDeletePriceFunctor erase(Session());
        CDeletePriceFunctor copy = erase;
        copy(price);
        server.ScriptPackage(kBulkPackage, sessiontest::Answer({BulkResults(1, {{0, L"Already gone."}})}));
        Execute(erase, true, &m_owner);
        ASSERT_NE(Sent(), nullptr);
        ASSERT_EQ(Sent()->GetActions().size(), 1u);
        const auto* action = dynamic_cast<const CPriceDelAction*>(Sent()->GetActions()[0].get());
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(Sent()->GetLabel(), L"Zentry: Order Book");
        EXPECT_EQ(action->GetPriceLocator(), pricestest::Locator(1));
        EXPECT_EQ(action->GetOrderState(), 57007);
        const CActionTarget& target = action->GetTarget();
        EXPECT_EQ(target.GetCompanyId(), c.company);
        EXPECT_EQ(target.GetUserId(), c.user);
        EXPECT_EQ(target.GetPerformedByUserId(), 7);
        EXPECT_EQ(target.GetBrokerCompanyId(), 8);
        EXPECT_EQ(target.GetAccountId(), 0);
        // The live price names the failure.
        EXPECT_EQ(m_listed, std::vector<std::wstring>{std::wstring(kBulkInstrument) + L" (Ask): Already gone."});
    }
}

// Each update is checked against the command's earlier updates: narrowing a
// one-tick market moves the ask down first, and the bid moved up then locks
// against the new ask, so it is held back.
TEST_F(PriceUpdateFunctorsTest, LaterUpdatesAreCheckedAgainstEarlierOnes)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(Properties([](InstrumentProperties::CRecord& properties) {
        properties.PropertyFlags = CPriceSanityChecker::kNeverBidHigherThanAsk;
        properties.PriceRangeFraction = CPriceSanityChecker::kOffMarketRuleOff;
    }));
    CZQRecord bid = Own(kBidSide, 0, 1);
    bid.SetBidAskPrice(kBidSide, Cents(9998));
    m_parts.prices->Replace(bid.GetPriceLocator(), bid.Clone());
    CMarketMoveFunctor narrow(1, Session(), m_general, 1);
    narrow(bid);
    narrow(Own(kAskSide, 100, 2));
    server.ScriptPackage(kBulkPackage, sessiontest::Answer({BulkResults(1)}));
    Execute(narrow, true, &m_owner);
    const auto updates = SentUpdates();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0]->GetPriceValue(), Cents(9999));
    EXPECT_EQ(updates[0]->GetSide(), kAskSide);
    EXPECT_EQ(m_listed, std::vector<std::wstring>{std::wstring(kBulkInstrument) +
                                                  L" (Bid): Invalid Spread. Your Bid is higher than the best Ask"});
}

// The order book's bulk commands are these functors: each collects the
// prices it is applied to and sends them in one package when executed.
TEST_F(PriceUpdateFunctorsTest, TheOrderBooksBulkCommandsSendWhatTheyCollected)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    COrderBookBulkCommands maker(&m_general);
    struct Case
    {
        const char* name;
        bool erase;
        uint32_t state;
    };
    int32_t order = 0;
    for (const Case c : {Case{"withhold", false, ZQS_WITHHELD}, Case{"delete", true, 0}})
    {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<IBulkPriceCommand> command =
            c.erase ? maker.MakeDelete(Session()) : maker.MakeStateChange(Session(), c.state);
        ASSERT_NE(command, nullptr);
        command->Apply(Own(kBidSide, 99, ++order));
        command->Apply(Own(kAskSide, 101, ++order));
        server.ScriptPackage(kBulkPackage, sessiontest::Answer({BulkResults(2)}));
        RunReading([&] { command->Execute(true, &m_owner); });
        ASSERT_NE(Sent(), nullptr);
        EXPECT_EQ(Sent()->GetLabel(), L"Zentry: Order Book");
        ASSERT_EQ(Sent()->GetActions().size(), 2u);
        for (const auto& action : Sent()->GetActions())
            if (c.erase)
                EXPECT_NE(dynamic_cast<const CPriceDelAction*>(action.get()), nullptr);
            else
            {
                const auto* update = dynamic_cast<const CPriceUpdAction*>(action.get());
                ASSERT_NE(update, nullptr);
                EXPECT_EQ(update->GetNewRecord()->GetState(), c.state);
            }
        EXPECT_FALSE(m_listShown);
    }
}
