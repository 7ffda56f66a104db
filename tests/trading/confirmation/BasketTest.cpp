// The deal basket against fake sessions over a loaded trading database
// (companies 1 and 6, users 7 and 8, instrument 10 trading in baskets,
// company 6's account 1 "Main") and the scripted trading server behind
// session 7: refusals, the entry order, the packages a deal builds and
// sends, and the server events that take entries out.

#include "tests/trading/confirmation/ConfirmationTesting.h"

#include "actions/PriceDelAction.h"
#include "actions/PriceMatcherAction.h"
#include "actions/PriceUpdAction.h"
#include "session/ZentryInternalNotification.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "tests/prices/PriceTesting.h"
#include "tests/staticdata/StaticDataScenario.h"
#include "tests/support/RecordingStaticDataQuerier.h"
#include "trading/confirmation/Basket.h"
#include "trading/confirmation/BasketWindow.h"

namespace
{
using namespace confirmtest;

constexpr uint32_t kBasketFlags = CBasket::kTradeable | CBasket::kAllowBasketTrading;
const CInstLocator kTen(10, 0, 0, 0, 0);

// Instrument 10's property flags.
std::vector<std::unique_ptr<InstrumentProperties::CRecord>> TenProperties(uint64_t flags)
{
    std::vector<std::unique_ptr<InstrumentProperties::CRecord>> records;
    auto record = std::make_unique<InstrumentProperties::CRecord>();
    record->Locator = kTen;
    record->SectionMask = InstrumentProperties::CorePropertyFlags;
    record->PropertyFlags = flags;
    records.push_back(std::move(record));
    return records;
}

class RecordingBasketWindow : public CBasketWindow
{
public:
    static std::string Name(const CBasketItem& entry)
    {
        return std::to_string(entry.sessionKey) + "/" + std::to_string(entry.locator.GetOrderId().Get());
    }
    bool OnEntryAdded(const CBasketItem& entry) override { return Note("added " + Name(entry)), true; }
    bool OnEntryRemoved(const CBasketItem& entry) override { return Note("removed " + Name(entry)), true; }
    bool ShowAll(const CBasketItem&) override { return true; }
    bool OnCleared() override { return Note("cleared"), true; }
    bool Activate() override { return true; }
    int ShowMessage(const std::wstring& text, const std::wstring&, uint32_t flags) override
    {
        Note("message " + std::to_string(flags) + " " + sessiontest::Narrow(text));
        return 1;
    }
    int AskUser(const std::wstring& text, const std::wstring& caption, uint32_t flags) override
    {
        Note("ask " + std::to_string(flags) + " " + sessiontest::Narrow(caption) + ": " + sessiontest::Narrow(text));
        // What the question's loop runs meanwhile, once.
        if (const auto run = std::exchange(whileAsked, nullptr))
            run();
        return answer;
    }
    int ShowLocked() override { return Note("locked"), 0; }
    int ShowUnlocked() override { return Note("unlocked"), 0; }
    int Refresh() override { return 0; }
    int RefreshAccounts() override { return Note("accounts"), 0; }

    void Note(const std::string& what) { journal.push_back(what); }
    Journal journal;
    int answer = 6;
    std::function<void()> whileAsked;
};

class DealBasket : public ConfirmationServer
{
protected:
    DealBasket()
    {
        staticdatatest::CStaticDataScenario scenario;
        testsupport::CRecordingStaticDataQuerier querier;
        querier.loginVersion = CVersionTriple{1, 0x08070000, 2};
        scenario.Serve(querier);
        std::wstring error;
        EXPECT_TRUE(database.Load(CClientTradingDB::kSessionStartMask, querier, error)) << sessiontest::Narrow(error);
        EXPECT_TRUE(database.GetInstrumentProperties().ReplaceOwnRecords(TenProperties(kBasketFlags), GUID{}));
        basket.SetWindow(&window);
    }

    // A trader's session (user 7 of company 6) whose deals add one action
    // per price and two for an implied one.
    sessiontest::FakeSession& Session(int32_t key)
    {
        sessiontest::FakeSession& session = AddSession(key, 7);
        session.factory.database->companyId = 6;
        session.trader = true;
        session.factory.database->tradingDB = &database;
        session.factory.implied->tieBreakByOrder = true;
        session.factory.implied->dealActions = [](const CZQRecord& price, const CZQRecord::CQuantity&,
                                                  const CActionTarget&, CoreActionTypes::CMultiActionRecord& record) {
            const int count = (price.GetState() & ZQS_IMPLIED) ? 2 : 1;
            for (int i = 0; i < count; ++i)
                record.AddAction(std::make_unique<CPriceMatcherAction>(CPriceMatcher(), 0));
        };
        return session;
    }

    // A live ask of another company on instrument 10, and its entry.
    CBasketItem Live(sessiontest::FakeSession& session, int32_t order, int64_t quantity = 10,
                     uint32_t state = ZQS_FIRM, const CInstLocator& instrument = kTen)
    {
        auto price = pricestest::Price({.order = order, .quantity = quantity, .state = state, .company = 1,
                                        .instrument = instrument});
        price->SetPermittedActions(CZQRecord::kPermitTrade);
        CBasketItem entry;
        entry.price = price->Clone();
        entry.sessionKey = session.GetConnectorId().Get();
        entry.locator = price->GetPriceLocator();
        entry.quantity = CZQRecord::CQuantity(quantity);
        session.registry.records[sessiontest::FakeRecordReg::KeyOf(entry.locator)] = std::move(price);
        return entry;
    }

    CZQRecord& LiveRecord(sessiontest::FakeSession& session, const CBasketItem& entry)
    {
        return *session.registry.records.at(sessiontest::FakeRecordReg::KeyOf(entry.locator));
    }

    std::vector<int32_t> Orders() const
    {
        std::vector<int32_t> orders;
        for (const auto& entry : basket.GetEntries())
            orders.push_back(entry.first.locator.GetOrderId().Get());
        return orders;
    }

    CClientTradingDB database;
    CBasket basket{*sessions};
    RecordingBasketWindow window;
};
}

TEST_F(DealBasket, EveryRefusalShowsItsReason)
{
    sessiontest::FakeSession& session = Session(kConnected);
    const std::string prefix = "ask 16 Deal Basket: ";
    struct Case
    {
        const char* name;
        std::function<CBasketItem()> entry;
        const wchar_t* reason;
    };
    const Case cases[] = {
        {"no live price", [&] {
             CBasketItem entry = Live(session, 1);
             session.registry.records.clear();
             return entry;
         },
         CBasket::kNoOrder},
        {"not firm", [&] { return Live(session, 2, 10, ZQS_INDICATIVE); }, CBasket::kNotFirm},
        {"not tradable", [&] {
             CBasketItem entry = Live(session, 3);
             LiveRecord(session, entry).SetPermittedActions(0);
             return entry;
         },
         CBasket::kNotTradable},
        {"instrument without basket trading", [&] { return Live(session, 4, 10, ZQS_FIRM, CInstLocator(1, 0, 0, 0, 0)); },
         CBasket::kNoBasketTrading},
        {"more than the price holds", [&] {
             CBasketItem entry = Live(session, 5, 10);
             entry.quantity = CZQRecord::CQuantity(11);
             return entry;
         },
         CBasket::kInvalidQuantity},
        {"part of an all-or-none price", [&] {
             CBasketItem entry = Live(session, 6, 10);
             LiveRecord(session, entry).SetControlFlag(ZQQ_ALLORNONE, true);
             entry.quantity = CZQRecord::CQuantity(4);
             return entry;
         },
         CBasket::kInvalidQuantity},
        {"no session", [&] {
             CBasketItem entry = Live(session, 7);
             entry.sessionKey = 99;
             return entry;
         },
         L""},
    };
    for (const Case& c : cases)
    {
        window.journal.clear();
        EXPECT_FALSE(basket.Add(c.entry())) << c.name;
        EXPECT_EQ(window.journal, (Journal{prefix + sessiontest::Narrow(c.reason)})) << c.name;
    }
    EXPECT_TRUE(basket.IsEmpty());

    // All of an all-or-none price is fine; the same price twice is not.
    window.journal.clear();
    CBasketItem whole = Live(session, 8, 10);
    LiveRecord(session, whole).SetControlFlag(ZQQ_ALLORNONE, true);
    EXPECT_TRUE(basket.Add(whole));
    EXPECT_FALSE(basket.Add(whole));
    EXPECT_EQ(window.journal, (Journal{"added 7/8", prefix + sessiontest::Narrow(CBasket::kAlreadyThere)}));
    ASSERT_EQ(basket.GetEntries().size(), 1u);
    const CBasketItem& added = basket.GetEntries().begin()->second;
    EXPECT_EQ(added.GetAggressor(), CActionTarget(6, 7, 7, 0, 0));

    // Locked: refused before any check; removing and clearing too.
    basket.Lock();
    window.journal.clear();
    EXPECT_FALSE(basket.Add(Live(session, 9)));
    EXPECT_FALSE(basket.Remove(whole));
    EXPECT_FALSE(basket.Clear());
    EXPECT_EQ(window.journal, (Journal{prefix + sessiontest::Narrow(CBasket::kAddLocked),
                                       "message 16 " + sessiontest::Narrow(CBasket::kRemoveLocked),
                                       "message 16 " + sessiontest::Narrow(CBasket::kClearLocked)}));
    basket.Unlock();

    // Accounts must be the company's.
    std::wstring reason;
    basket.SetAccount(5);
    EXPECT_FALSE(basket.ValidateAll(reason));
    EXPECT_EQ(reason, L" is not a valid Account.");
    basket.SetAccount(1);
    EXPECT_TRUE(basket.ValidateAll(reason));
    EXPECT_TRUE(basket.Remove(whole));
    EXPECT_FALSE(basket.ValidateAll(reason));
    EXPECT_EQ(reason, CBasket::kEmpty);
}

TEST_F(DealBasket, BrokersDealForTheirCompanyInFocus)
{
    sessiontest::FakeSession& session = Session(kConnected);
    session.factory.database->companyType = 1;
    window.journal.clear();
    EXPECT_FALSE(basket.Add(Live(session, 1)));
    EXPECT_EQ(window.journal.back(), "ask 16 Deal Basket: " + sessiontest::Narrow(CBasket::kNoCompanyInFocus));
    // The special company and trader pass the focus test; the database has
    // no such party to deal for.
    struct Case
    {
        int32_t company;
        int32_t trader;
        const wchar_t* reason;
    };
    const Case cases[] = {
        {0, 8, CBasket::kNoCompanyInFocus},
        {6, 0, CBasket::kNoCompanyInFocus},
        {-1, 7, CBasket::kNoCompanyInFocus},
        {-10, -12, CBasket::kNoPermission},
        {-11, -13, CBasket::kNoCompanyInFocus},
        {6, 7, L""},
    };
    CBasketItem entry = Live(session, 2);
    entry.userId = 7;
    for (const Case& c : cases)
    {
        entry.companyId = c.company;
        entry.traderId = c.trader;
        std::wstring reason;
        EXPECT_EQ(basket.ValidateEntry(entry, reason), *c.reason == 0) << c.company << "/" << c.trader;
        if (*c.reason)
            EXPECT_EQ(reason, c.reason) << c.company << "/" << c.trader;
    }
}

TEST_F(DealBasket, TwoServersAskFirstAndStopAtTheFirstFailure)
{
    // Session 6 has no connection: its package fails.
    sessiontest::FakeSession& unreachable = Session(6);
    sessiontest::FakeSession& session = Session(kConnected);
    ASSERT_TRUE(basket.Add(Live(session, 1)));
    ASSERT_TRUE(basket.Add(Live(unreachable, 2)));
    EXPECT_EQ(Orders(), (std::vector<int32_t>{2, 1}));
    window.journal.clear();
    window.answer = CBasketWindow::AnswerNo;
    EXPECT_FALSE(basket.Deal());
    EXPECT_EQ(window.journal, (Journal{"ask 36 Deal Basket: " + sessiontest::Narrow(CBasket::kManyServers)}));
    window.answer = 6;
    EXPECT_FALSE(basket.Deal());
    EXPECT_EQ(window.journal.back(), "ask 16 Deal Basket: " + sessiontest::Narrow(CBasket::kDealFailed));
    EXPECT_TRUE(Received<CoreActionTypes::CMultiActionRecord>().empty());
    EXPECT_EQ(basket.GetEntries().size(), 2u);

    // One server: no question, one package of its entries.
    EXPECT_TRUE(basket.Remove(basket.GetEntries().begin()->first));
    ASSERT_TRUE(basket.Add(Live(session, 3)));
    server.ScriptPackage(kMultiActionKey, connectiontest::Answer({Results({L"ok", L"ok"})}));
    window.journal.clear();
    EXPECT_TRUE(basket.Deal());
    EXPECT_EQ(window.journal, (Journal{"ask 64 Deal Basket: " + sessiontest::Narrow(CBasket::kDealt)}));
    const auto sent = Received<CoreActionTypes::CMultiActionRecord>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->GetLabel(), L"Zentry: Deal Basket");
    EXPECT_EQ(sent[0]->GetActions().size(), 2u);
    // Without partial dealing the entries wait for the server's price
    // changes.
    EXPECT_EQ(basket.GetEntries().size(), 2u);
}

// The servers question is open while the basket changes: a server is lost
// (the whole basket empties), or a price of the other server changes (its
// entry leaves). The user says Yes: the packages built before the question
// deal what the basket no longer holds, so nothing is sent and the user is
// told.
TEST_F(DealBasket, ABasketThatChangesWhileTheServersQuestionIsOpenIsNotDealt)
{
    sessiontest::FakeSession& session = Session(kConnected);
    sessiontest::FakeSession& other = Session(kConnected + 1);
    struct Case
    {
        const char* name;
        std::function<void(const CBasketItem&)> change;
    };
    const Case cases[] = {
        {"the other server is lost",
         [&](const CBasketItem&) { Progress(kConnected + 1, CComsProgressPackage::ConnectionLost); }},
        {"a price changes",
         [&](const CBasketItem& entry) {
             auto changed = entry.price->Clone();
             changed->SetQuantity(CZQRecord::CQuantity(4));
             auto before = std::shared_ptr<CZQRecord>(entry.price->Clone());
             basket.OnPriceUpdate(session, std::make_shared<CPriceUpdAction>(before, std::move(changed), 1));
         }},
    };
    int32_t order = 0;
    for (const Case& c : cases)
    {
        basket.Unlock();
        ASSERT_TRUE(basket.Clear()) << c.name;
        const CBasketItem entry = Live(session, ++order);
        ASSERT_TRUE(basket.Add(entry)) << c.name;
        ASSERT_TRUE(basket.Add(Live(other, ++order))) << c.name;
        server.ScriptPackage(kMultiActionKey, connectiontest::Answer({Results({L"ok"})}));
        window.journal.clear();
        window.whileAsked = [&] { c.change(entry); };
        EXPECT_FALSE(basket.Deal()) << c.name;
        EXPECT_TRUE(Received<CoreActionTypes::CMultiActionRecord>().empty()) << c.name;
        ASSERT_FALSE(window.journal.empty()) << c.name;
        EXPECT_EQ(window.journal.back(), "ask 16 Deal Basket: " + sessiontest::Narrow(CBasket::kChangedWhileAsked))
            << c.name;
    }
}

TEST_F(DealBasket, PartialDealingSplitsAroundImpliedPricesAndOlderServers)
{
    sessiontest::FakeSession& session = Session(kConnected);
    ASSERT_TRUE(basket.Add(Live(session, 1)));
    ASSERT_TRUE(basket.Add(Live(session, 2, 10, ZQS_FIRM | ZQS_IMPLIED)));
    ASSERT_TRUE(basket.Add(Live(session, 3)));
    ASSERT_TRUE(basket.Add(Live(session, 4)));
    basket.SetPartialDealing(true);
    std::vector<CBasket::CBasketPackage> packages;
    int servers = 0;
    ASSERT_TRUE(basket.BuildPackages(packages, servers));
    struct Shape
    {
        uint32_t options;
        std::vector<int32_t> orders;
        bool operator==(const Shape&) const = default;
    };
    const auto shapes = [&] {
        std::vector<Shape> found;
        for (const auto& package : packages)
        {
            Shape shape{package.record->GetOptions(), {}};
            for (const CBasketItem& entry : package.entries)
                shape.orders.push_back(entry.locator.GetOrderId().Get());
            EXPECT_EQ(package.entries.size(), package.record->GetActions().size());
            found.push_back(shape);
        }
        return found;
    };
    EXPECT_EQ(shapes(), (std::vector<Shape>{{0x4, {1}}, {0x0, {2, 2}}, {0x4, {3, 4}}}));
    // An older server deals each entry alone.
    session.factory.database->versionWord = 0x08010001;
    ASSERT_TRUE(basket.BuildPackages(packages, servers));
    EXPECT_EQ(shapes(), (std::vector<Shape>{{0x4, {1}}, {0x0, {2, 2}}, {0x4, {3}}, {0x4, {4}}}));
    // Without partial dealing one package holds everything.
    basket.SetPartialDealing(false);
    ASSERT_TRUE(basket.BuildPackages(packages, servers));
    EXPECT_EQ(shapes(), (std::vector<Shape>{{0x0, {1, 2, 2, 3, 4}}}));
    EXPECT_EQ(servers, 1);
    // A missing live price fails the build.
    session.registry.records.erase(sessiontest::FakeRecordReg::KeyOf(pricestest::Locator(3)));
    EXPECT_FALSE(basket.BuildPackages(packages, servers));
    EXPECT_TRUE(packages.empty());
}

TEST_F(DealBasket, PartialDealingGoesOnAfterAFailureAndDealtEntriesLeave)
{
    sessiontest::FakeSession& session = Session(kConnected);
    ASSERT_TRUE(basket.Add(Live(session, 1)));
    ASSERT_TRUE(basket.Add(Live(session, 2, 10, ZQS_FIRM | ZQS_IMPLIED)));
    ASSERT_TRUE(basket.Add(Live(session, 3)));
    basket.SetPartialDealing(true);
    basket.Lock();
    server.ScriptPackage(kMultiActionKey, connectiontest::Answer({Results({L"ok"})}));
    server.ScriptPackage(kMultiActionKey, connectiontest::Answer({Results({L"!No such price.", L"ok"})}));
    server.ScriptPackage(kMultiActionKey, connectiontest::Answer({Results({L"ok"})}));
    window.journal.clear();
    EXPECT_FALSE(basket.Deal());
    EXPECT_EQ(Received<CoreActionTypes::CMultiActionRecord>().size(), 3u);
    // The implied price's second action went through: it left too.
    EXPECT_TRUE(basket.IsEmpty());
    EXPECT_EQ(window.journal, (Journal{"removed 7/1", "removed 7/2", "unlocked", "removed 7/3",
                                       "ask 16 Deal Basket: " + sessiontest::Narrow(CBasket::kDealFailed)}));
    EXPECT_FALSE(basket.IsLocked());
}

TEST_F(DealBasket, PriceChangesTakeEntriesOut)
{
    sessiontest::FakeSession& session = Session(kConnected);
    const CBasketItem first = Live(session, 1);
    const CBasketItem second = Live(session, 2);
    const CBasketItem third = Live(session, 3);
    for (const CBasketItem& entry : {first, second, third})
        ASSERT_TRUE(basket.Add(entry));
    basket.Lock();
    window.journal.clear();
    // An update that changes nothing leaves the entry.
    auto same = std::make_shared<CPriceUpdAction>(std::shared_ptr<CZQRecord>(first.price->Clone()),
                                                  first.price->Clone(), 1);
    basket.OnPriceUpdate(session, same);
    EXPECT_EQ(basket.GetEntries().size(), 3u);
    // A change, an update without its previous price and a deletion take
    // entries out; the basket unlocks.
    auto changed = first.price->Clone();
    changed->SetQuantity(CZQRecord::CQuantity(4));
    basket.OnPriceUpdate(session, std::make_shared<CPriceUpdAction>(
                                      std::shared_ptr<CZQRecord>(first.price->Clone()), std::move(changed), 1));
    EXPECT_FALSE(basket.IsLocked());
    basket.OnPriceUpdate(session,
                         std::make_shared<CPriceUpdAction>(second.locator, second.price->Clone(), 1));
    basket.OnPriceDelete(session, nullptr, *third.price);
    EXPECT_TRUE(basket.IsEmpty());
    EXPECT_EQ(window.journal, (Journal{"unlocked", "removed 7/1", "unlocked", "removed 7/2", "unlocked",
                                       "removed 7/3"}));
}

TEST_F(DealBasket, InstrumentsLosingBasketTradingLeaveAndUnlock)
{
    sessiontest::FakeSession& session = Session(kConnected);
    ASSERT_TRUE(basket.Add(Live(session, 1)));
    ASSERT_TRUE(basket.Add(Live(session, 2)));
    basket.Lock();
    window.journal.clear();
    basket.OnInternalNotification(session, CZentryInternalNotification(kConnected, 2));
    EXPECT_TRUE(window.journal.empty());
    ASSERT_TRUE(database.GetInstrumentProperties().ReplaceOwnRecords(TenProperties(CBasket::kAllowBasketTrading),
                                                                      GUID{}));
    basket.OnInternalNotification(session, CZentryInternalNotification(kConnected, 2));
    EXPECT_TRUE(basket.IsEmpty());
    EXPECT_FALSE(basket.IsLocked());
    EXPECT_EQ(window.journal, (Journal{"unlocked", "removed 7/1", "removed 7/2", "cleared"}));
}

TEST_F(DealBasket, ALostSessionEmptiesTheWholeBasketAndKeepsTheLock)
{
    sessiontest::FakeSession& other = Session(6);
    sessiontest::FakeSession& session = Session(kConnected);
    ASSERT_TRUE(basket.Add(Live(other, 1)));
    ASSERT_TRUE(basket.Add(Live(session, 2)));
    basket.Lock();
    window.journal.clear();
    Progress(kConnected, CComsProgressPackage::ConnectionLost);
    EXPECT_TRUE(basket.IsEmpty()) << "the other server's entry goes too";
    EXPECT_TRUE(basket.IsLocked());
    EXPECT_EQ(window.journal, (Journal{"accounts", "cleared"}));
    basket.Unlock();
    ASSERT_TRUE(basket.Add(Live(other, 1)));
    window.journal.clear();
    Progress(6, CComsProgressPackage::ConnectionClosed);
    Progress(6, CComsProgressPackage::SessionStarted);
    EXPECT_TRUE(basket.IsEmpty());
    EXPECT_EQ(window.journal, (Journal{"accounts", "cleared", "accounts"}));
}
