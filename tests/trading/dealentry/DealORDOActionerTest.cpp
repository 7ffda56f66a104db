// The trade executor over a session with the real trading database (the
// small static-data scenario: instrument 10 on engine 1, the user 7 of
// company 6), the real price registry (lower asks first) and the real
// implied-price engine, connected to the scripted trading server, which
// records the "Zentry: Deal" package and answers it as each test scripts.

#include "tests/trading/dealentry/TradeServerFixture.h"

#include "actions/DealPriceAction.h"
#include "actions/DealVolumeAction.h"
#include "actions/FailedActionResult.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "prices/implied/OrdoSessionImpliedPrices.h"
#include "trading/dealentry/DealORDOActioner.h"

#include <gtest/gtest.h>

namespace
{
using CQuantity = CZQRecord::CQuantity;
using CPrice = CZQRecord::CPrice;
using Actioner = CDealORDOActioner;
namespace ExecutorFlags = InstrumentProperties::Flags;
using tradingtest::ExecutorResults;
using tradingtest::kDealPackage;

class TradeExecutorTest : public tradingtest::TradeServerFixture
{
protected:
    std::vector<int32_t> Orders(const Actioner::CRecords& records) const
    {
        std::vector<int32_t> orders;
        for (const auto& record : records)
            orders.push_back(record->GetPriceLocator().GetOrderId().Get());
        return orders;
    }
    // Five asks and the user's own bid at 98 (order 20), amendable: a trade
    // from the ask at 101 withholds it before dealing.
    std::unique_ptr<Actioner> WithholdingOwnBid()
    {
        FiveAsks();
        Rest({.side = kBidSide, .price = 98, .order = 20, .company = 6});
        auto actioner = std::make_unique<Actioner>(Session(), Actioner::DealQuantity, 6, 7, Find(2));
        EXPECT_EQ(Orders(actioner->GetOwnPrices()), (std::vector<int32_t>{20}));
        if (!actioner->GetOwnPrices().empty())
            actioner->AddToWithholdList(*actioner->GetOwnPrices()[0]);
        return actioner;
    }
    std::vector<int32_t> ChosenOrders(const Actioner& actioner) const
    {
        std::vector<int32_t> orders;
        for (const auto& [price, quantity] : actioner.GetChosen())
            orders.push_back(price->GetPriceLocator().GetOrderId().Get());
        return orders;
    }
};
}

TEST_F(TradeExecutorTest, QuantityModeChoosesFromTheBestDownToTheClickedPrice)
{
    ASSERT_NO_FATAL_FAILURE(Open(ExecutorFlags::USE_SIMPLE_DEAL_VOLUME_ALGORITHM));
    FiveAsks();
    // Between the asks: an untradable ask of another company (passed over),
    // and after them an untradable ask of the company in focus that the user
    // cannot amend, which ends the walk.
    Rest({.price = 101, .order = 6, .second = 1}, 0);
    Rest({.price = 105, .order = 7, .company = 6}, 0);
    Rest({.price = 106, .order = 8});

    Actioner third(Session(), Actioner::DealQuantity, 6, 7, Find(3));
    EXPECT_EQ(Orders(third.GetCandidates()), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ChosenOrders(third), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(third.GetTotalChosenQuantity(), CQuantity(30));

    // A clicked price that is not among the matched ones: all are chosen.
    auto elsewhere = pricestest::Price({.price = 100, .order = 99, .instrument = tradingtest::kInstrument});
    Actioner unknown(Session(), Actioner::DealQuantity, 6, 7, *elsewhere);
    EXPECT_EQ(ChosenOrders(unknown), (std::vector<int32_t>{1, 2, 3, 4, 5}));

    // From the instrument's side: the best tradable price starts the walk.
    Actioner fromSide(Session(), Actioner::DealQuantity, 6, 7, tradingtest::kInstrument, kAskSide);
    EXPECT_EQ(ChosenOrders(fromSide), (std::vector<int32_t>{1}));
    EXPECT_THROW(Actioner(Session(), Actioner::DealQuantity, 6, 7, tradingtest::kInstrument, kBidSide),
                 Actioner::XNoPrice);

    // Quantities: the simple chooser fills greedily and steps by the prices.
    CPrice average;
    ASSERT_TRUE(third.SetQuantity(CQuantity(15), average));
    EXPECT_EQ(average, CPrice(1505, 15));
    CQuantity stepped;
    ASSERT_TRUE(third.StepQuantity(CQuantity(15), 1, average, stepped));
    EXPECT_GT(stepped, CQuantity(15));
    EXPECT_FALSE(third.StepQuantity(CQuantity(15), 2, average, stepped));
}

TEST_F(TradeExecutorTest, HiddenQuantityDealingStaysOnTheBestLevel)
{
    ASSERT_NO_FATAL_FAILURE(Open(ExecutorFlags::USE_HQ_DEAL_VOLUME_ALGORITHM));
    Rest({.price = 100, .order = 1});
    Rest({.price = 100, .order = 2, .second = 1});
    Rest({.price = 101, .order = 3});
    Actioner actioner(Session(), Actioner::DealQuantity, 6, 7, Find(3));
    EXPECT_EQ(Orders(actioner.GetCandidates()), (std::vector<int32_t>{1, 2}));
}

TEST_F(TradeExecutorTest, DealingNeedsTheInstrumentsPermissionForTheMode)
{
    ASSERT_NO_FATAL_FAILURE(Open(0));
    FiveAsks();
    std::unique_ptr<InstrumentProperties::CRecord> records[] = {tradingtest::BaseProperties()};
    records[0]->PropertyFlags = ExecutorFlags::ALLOW_SINGLE_DEALING;
    ASSERT_TRUE(m_parts.real->GetTradingDB().GetInstrumentProperties().ReplaceOwnRecords(records, GUID{}));
    EXPECT_THROW(Actioner(Session(), Actioner::DealQuantity, 6, 7, Find(1)), Actioner::XNoPrice);
    EXPECT_NO_THROW(Actioner(Session(), Actioner::DealOrder, 6, 7, Find(1)));
}

TEST_F(TradeExecutorTest, OrderModeDealsOnePriceWhole)
{
    ASSERT_NO_FATAL_FAILURE(Open(0));
    FiveAsks();
    Rest({.price = 99, .order = 9, .state = ZQS_INDICATIVE});
    Actioner clicked(Session(), Actioner::DealOrder, 6, 7, Find(3));
    EXPECT_EQ(ChosenOrders(clicked), (std::vector<int32_t>{3}));
    EXPECT_EQ(clicked.GetTotalChosenQuantity(), CQuantity(10));
    EXPECT_THROW(Actioner(Session(), Actioner::DealOrder, 6, 7, Find(9)), Actioner::XNoPrice);
}

TEST_F(TradeExecutorTest, FindBestSingleDealDealsTheBestTradablePrice)
{
    ASSERT_NO_FATAL_FAILURE(Open(ExecutorFlags::FIND_BEST_SINGLE_DEAL));
    FiveAsks();
    Actioner worse(Session(), Actioner::DealOrder, 6, 7, Find(4));
    EXPECT_EQ(ChosenOrders(worse), (std::vector<int32_t>{1}));
    // A clicked price better than anything tradable cannot be dealt.
    auto better = pricestest::Price({.price = 90, .order = 98, .instrument = tradingtest::kInstrument});
    EXPECT_THROW(Actioner(Session(), Actioner::DealOrder, 6, 7, *better), Actioner::XNoPrice);
}

TEST_F(TradeExecutorTest, SeparateDealsWithholdOwnPricesFirst)
{
    ASSERT_NO_FATAL_FAILURE(Open(ExecutorFlags::USE_SIMPLE_DEAL_VOLUME_ALGORITHM));
    const auto actioner = WithholdingOwnBid();
    actioner->SetBrokerCompanyId(1);
    actioner->SetTradingAccountId(44);

    server.ScriptPackage(kDealPackage, sessiontest::Answer({ExecutorResults(3)}));
    EXPECT_EQ(actioner->Execute(true, nullptr), Actioner::ExecuteTraded);
    EXPECT_TRUE(m_prompter.asked.empty()) << sessiontest::Narrow(m_prompter.asked[0].text);

    const auto* package = Sent();
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->GetLabel(), L"Zentry: Deal");
    ASSERT_EQ(package->GetActions().size(), 3u);
    const auto* withhold = SentAction<CPriceUpdAction>(0);
    ASSERT_NE(withhold, nullptr);
    EXPECT_EQ(withhold->GetOldPriceLocator(), pricestest::Locator(20));
    EXPECT_EQ(withhold->GetOrderState(), 2);
    EXPECT_EQ(withhold->GetNewRecord()->GetState(), uint32_t(ZQS_WITHHELD));
    EXPECT_EQ(withhold->GetNewRecord()->GetActionUserId(), 7);
    for (size_t i : {1u, 2u})
    {
        const auto* deal = SentAction<CDealPriceAction>(i);
        ASSERT_NE(deal, nullptr) << i;
        EXPECT_EQ(deal->GetPriceLocator(), pricestest::Locator(static_cast<int32_t>(i)));
        EXPECT_EQ(deal->GetQuantity(), CQuantity(10));
        EXPECT_EQ(deal->GetInstructedBy().GetCompanyId(), 6);
        EXPECT_EQ(deal->GetInstructedBy().GetUserId(), 7);
        EXPECT_EQ(deal->GetInstructedBy().GetPerformedByUserId(), 7);
        EXPECT_EQ(deal->GetInstructedBy().GetBrokerCompanyId(), 1);
        EXPECT_EQ(deal->GetInstructedBy().GetAccountId(), 44);
    }
}

// A withholding update that fails beside deals that succeed leaves the
// trade done; the trader is told which action failed and why.
TEST_F(TradeExecutorTest, AFailedWithholdingBesideTheDealsIsAWarning)
{
    ASSERT_NO_FATAL_FAILURE(Open(ExecutorFlags::USE_SIMPLE_DEAL_VOLUME_ALGORITHM));
    const auto actioner = WithholdingOwnBid();
    server.ScriptPackage(kDealPackage, sessiontest::Answer({ExecutorResults(3, L"The order has changed.")}));
    EXPECT_EQ(actioner->Execute(true, nullptr), Actioner::ExecuteTraded);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].caption, L"Trade Information");
    EXPECT_EQ(m_prompter.asked[0].text, L"Price Update failed: The order has changed.");
}

TEST_F(TradeExecutorTest, BestVolumeDealSendsOneAveragedDeal)
{
    ASSERT_NO_FATAL_FAILURE(Open(ExecutorFlags::USE_SIMPLE_DEAL_VOLUME_ALGORITHM));
    Rest({.price = 100, .order = 1, .quantity = 5});
    Rest({.price = 102, .order = 2, .quantity = 3});
    struct Case
    {
        int64_t wanted;
        int64_t sent;
    };
    for (const Case c : {Case{0, 8}, Case{6, 6}})
    {
        Actioner actioner(Session(), Actioner::DealQuantity, 6, 7, Find(2));
        actioner.SetWantedQuantity(CQuantity(c.wanted));
        server.ScriptPackage(kDealPackage, sessiontest::Answer({ExecutorResults(1)}));
        EXPECT_EQ(actioner.Execute(false, nullptr), Actioner::ExecuteTraded);
        const auto* deal = SentAction<CDealVolumeAction>(0);
        ASSERT_NE(deal, nullptr) << c.wanted;
        EXPECT_EQ(Sent()->GetActions().size(), 1u);
        EXPECT_EQ(deal->GetQuantity(), CDealVolumeAction::CQuantity(c.sent));
        EXPECT_EQ(deal->GetPrice(), CDealVolumeAction::CPrice(40300, 400));
        EXPECT_EQ(deal->GetSide(), kAskSide);
        EXPECT_EQ(deal->GetEngineId(), CEngineId(1));
        EXPECT_EQ(deal->GetInstrument(), tradingtest::kInstrument);
    }
}

TEST_F(TradeExecutorTest, PricePriorityFifoEngineSendsAFillOrKillOrder)
{
    ASSERT_NO_FATAL_FAILURE(Open(ExecutorFlags::USE_SIMPLE_DEAL_VOLUME_ALGORITHM, 1, 6));
    Rest({.price = 100, .order = 1, .quantity = 5});
    Rest({.price = 101, .order = 2, .quantity = 3});
    Actioner actioner(Session(), Actioner::DealQuantity, 1, 8, Find(2));
    actioner.SetBrokerCompanyId(1);
    server.ScriptPackage(kDealPackage, sessiontest::Answer({ExecutorResults(1)}));
    EXPECT_EQ(actioner.Execute(false, nullptr), Actioner::ExecuteTraded);
    const auto* insert = SentAction<CPriceInsAction>(0);
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->GetOrderState(), 1);
    const CZQRecord& order = *insert->GetRecord();
    EXPECT_EQ(order.GetSide(), kBidSide);
    EXPECT_EQ(order.GetPrice(), CPrice(-101));
    EXPECT_EQ(order.GetQuantity(), CQuantity(8));
    EXPECT_EQ(order.GetTimeInForce(), TIF_FillOrKill);
    EXPECT_EQ(order.GetState(), uint32_t(ZQS_FIRM));
    EXPECT_EQ(order.GetPriceLocator(), CPriceLocator(CEngineId(1), COrderId()));
    // A broker user orders for the company and trader in focus.
    EXPECT_EQ(order.GetCompanyId(), 1);
    EXPECT_EQ(order.GetPriceOwnerId(), 8);
    EXPECT_EQ(order.GetActionUserId(), 7);
    EXPECT_EQ(order.GetBrokerCompanyId(), 1);
    EXPECT_FALSE(order.HasPresence(ZQP_ACCOUNT_ID));

    // The trading account chosen for the trade books the order.
    Actioner booked(Session(), Actioner::DealQuantity, 1, 8, Find(2));
    booked.SetBrokerCompanyId(1);
    booked.SetTradingAccountId(12);
    server.ScriptPackage(kDealPackage, sessiontest::Answer({ExecutorResults(1)}));
    EXPECT_EQ(booked.Execute(false, nullptr), Actioner::ExecuteTraded);
    const auto* bookedInsert = SentAction<CPriceInsAction>(0);
    ASSERT_NE(bookedInsert, nullptr);
    EXPECT_TRUE(bookedInsert->GetRecord()->HasPresence(ZQP_ACCOUNT_ID));
    EXPECT_EQ(bookedInsert->GetRecord()->GetAccountId(), 12);
}

TEST_F(TradeExecutorTest, AFailedTradeSaysWhetherThePricesWereRefreshed)
{
    ASSERT_NO_FATAL_FAILURE(Open(ExecutorFlags::USE_SIMPLE_DEAL_VOLUME_ALGORITHM));
    FiveAsks();
    struct Case
    {
        const wchar_t* serverFailure;
        bool pricesGone;
        int result;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"Price no longer available...", false, Actioner::ExecuteFailedRefreshed,
         L"Price no longer available.\nClicking OK will refresh prices."},
        {L"", false, Actioner::ExecuteFailedRefreshed,
         L"The Server was unable to execute the trade.\nClicking OK will refresh prices."},
        {L"Gone", true, Actioner::ExecuteFailed, L"Gone.\nThere are no more valid prices to deal."},
    };
    for (const Case& c : cases)
    {
        Actioner actioner(Session(), Actioner::DealQuantity, 6, 7, Find(2));
        if (c.pricesGone)
            for (int32_t order = 1; order <= 5; ++order)
                m_parts.prices->Remove(pricestest::Locator(order));
        server.ScriptPackage(kDealPackage, sessiontest::Answer({}, testsupport::HandshakeAnswer{
                                                                       5, false, 0, 0, c.serverFailure}));
        m_prompter.asked.clear();
        EXPECT_EQ(actioner.Execute(true, nullptr), c.result);
        ASSERT_EQ(m_prompter.asked.size(), 1u);
        EXPECT_EQ(m_prompter.asked[0].caption, L"Trade Failed");
        EXPECT_EQ(m_prompter.asked[0].text, c.shown);
        EXPECT_EQ(actioner.IsPartyAllowed(), c.result == Actioner::ExecuteFailedRefreshed);
    }
}

TEST_F(TradeExecutorTest, AFailedTradeWhosePricesCannotBeChosenAgainStillSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(Open(0));
    StepByWholeLots();
    FiveAsks();
    Actioner actioner(Session(), Actioner::DealQuantity, 6, 7, Find(2));
    // Meanwhile an ask of more quantities than the search holds came.
    Rest({.price = 100, .order = 6, .quantity = 1'000'000'000});
    server.ScriptPackage(kDealPackage,
                         sessiontest::Answer({}, testsupport::HandshakeAnswer{5, false, 0, 0, L"Price has moved."}));
    m_prompter.asked.clear();
    EXPECT_EQ(actioner.Execute(false, nullptr), Actioner::ExecuteFailed);
    // The server's reason, and why the prices were not chosen again.
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].caption, L"Trade Failed");
    EXPECT_EQ(m_prompter.asked[0].text, L"Price has moved.\nThe prices on this side offer too many quantities to "
                                        L"choose from; the trade cannot be made.");
    EXPECT_TRUE(m_prompter.asked[0].flags & platform::MB_ICONERROR);
    EXPECT_FALSE(actioner.IsPartyAllowed());
}

TEST_F(TradeExecutorTest, AFailedActionFailsTheTradeInOrderMode)
{
    ASSERT_NO_FATAL_FAILURE(Open(0));
    FiveAsks();
    Actioner actioner(Session(), Actioner::DealOrder, 6, 7, Find(2));
    server.ScriptPackage(kDealPackage, sessiontest::Answer({ExecutorResults(1, L"Credit exceeded.")}));
    EXPECT_EQ(actioner.Execute(false, nullptr), Actioner::ExecuteFailed);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    // Order mode without best single deals: the text as the server gave it.
    EXPECT_EQ(m_prompter.asked[0].text, L"The Server was unable to execute the trade.");
}

TEST_F(TradeExecutorTest, PartyAllowedIsAPermission)
{
    struct Case
    {
        uint8_t userType;
        int32_t company;
        int32_t trader;
        uint32_t companyMask;
        uint32_t userMask;
        bool allowed;
    };
    const Case cases[] = {
        {2, 6, 7, 0, 0, true},   // a trader for itself
        {2, 1, 8, 0x4, 0x4, false}, // a trader for anyone else
        {6, 6, 7, 0x4, 0x4, false}, // a read-only trader never
        {1, 1, 8, 0x4, 0x4, true},  // a broker with both permissions
        {1, 1, 8, 0x4, 0, false},
        {5, 1, 8, 0, 0x4, false},
        {5, 1, 8, 0x5, 0x6, true},
    };
    for (const Case& c : cases)
    {
        ASSERT_NO_FATAL_FAILURE(Open(0, c.userType));
        CPermissionsMgr& permissions = m_parts.real->GetTradingDB().GetPermissions();
        permissions.AddMask(CPermissionsMgr::KindCompany, c.company, c.companyMask);
        permissions.AddMask(CPermissionsMgr::KindUser, c.trader, c.userMask);
        Rest({.price = 100, .order = 1});
        Actioner actioner(Session(), Actioner::DealOrder, c.company, c.trader, Find(1));
        EXPECT_EQ(actioner.IsPartyAllowed(), c.allowed) << int(c.userType) << " " << c.company;
    }
}

TEST_F(TradeExecutorTest, OwnPricesAheadOfTheChosenOnesAreWithheld)
{
    ASSERT_NO_FATAL_FAILURE(Open(ExecutorFlags::FIND_BEST_SINGLE_DEAL | ExecutorFlags::USE_SIMPLE_DEAL_VOLUME_ALGORITHM));
    Rest({.price = 100, .order = 1});
    Rest({.price = 101, .order = 2});
    // Own prices the user may amend but not trade (no trade right).
    constexpr uint32_t kOwnRights = 0xFFFFFFFF & ~CZQRecord::kPermitTrade;
    const CZQRecord& ahead = Rest({.price = 99, .order = 10, .company = 6}, kOwnRights);
    const CZQRecord& behind = Rest({.price = 103, .order = 11, .company = 6}, kOwnRights);
    const CZQRecord& bid = Rest({.side = kBidSide, .price = 98, .order = 12, .company = 6}, kOwnRights);
    auto otherBroker = std::make_unique<CZQRecord>(ahead);
    otherBroker->SetBrokerCompanyId(3);

    Actioner actioner(Session(), Actioner::DealQuantity, 6, 7, Find(2));
    ASSERT_EQ(ChosenOrders(actioner), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Orders(actioner.GetOwnPrices()), (std::vector<int32_t>{12, 10, 11}));
    // Foreign ids are in use: only an own price of a chosen price's broker.
    EXPECT_FALSE(actioner.MustWithhold(*otherBroker));
    EXPECT_FALSE(actioner.MustWithhold(behind));
    EXPECT_FALSE(actioner.MustWithhold(bid));
    EXPECT_FALSE(actioner.IsPlainDeal());
    EXPECT_TRUE(actioner.MustWithhold(ahead));
    EXPECT_TRUE(actioner.IsPlainDeal());
    // A tradable price is never withheld.
    EXPECT_FALSE(actioner.MustWithhold(Find(1)));
}
