// The two sides of a mass order entry row over a session with the real
// trading database and price registry: which commands a side allows, how
// price events move its state, and how a side reads back.

#include "tests/trading/TradingSessionFixture.h"

#include "settings/GeneralSettings.h"
#include "trading/ordermgmt/MassOrderEntrySides.h"

#include <gtest/gtest.h>

namespace
{
using Sides = CMassOrderEntrySides;
constexpr uint32_t kSidesTestFirmAllowed = 0x1;

// A working order of instrument 10: order 5 under price id 50, bid 99.
std::unique_ptr<CZQRecord> SidesOrder(int32_t side = kBidSide, int32_t priceId = 50, int32_t order = 5)
{
    auto record = pricestest::Price({.side = side, .price = 99, .order = priceId, .company = 6,
                                     .instrument = tradingtest::kInstrument});
    record->SetPersistentOrderId(order);
    return record;
}

class MassOrderEntrySidesTest : public tradingtest::TradingSessionFixture
{
protected:
    CGeneralSettings m_general;
};
}

TEST_F(MassOrderEntrySidesTest, WhatASideAllows)
{
    SetProperties([](InstrumentProperties::CRecord& record) { record.AllowedPriceStates = kSidesTestFirmAllowed; });
    enum Kind
    {
        Limit,
        Market,
        FillAndKill,
        NoQuantity,
        Firm,
        Withheld,
    };
    const struct
    {
        int32_t state;
        Kind kind;
        bool session;
        bool submit, firm, withhold, remove;
    } cases[] = {
        {Sides::NoOrder, Limit, true, false, false, false, false},
        {Sides::NotLive, Limit, true, true, true, true, false},
        {Sides::NotLive, Limit, false, true, false, true, false},
        {Sides::NotLive, NoQuantity, true, false, false, false, false},
        {Sides::NotLive, Market, true, true, false, false, false},
        {Sides::NotLive, FillAndKill, true, true, false, false, false},
        {Sides::Submitted, Firm, true, false, false, true, true},
        {Sides::Submitted, Withheld, true, false, true, false, true},
        {Sides::Altered, Firm, true, true, false, true, true},
        {Sides::Altered, Withheld, false, true, false, false, true},
    };
    for (const auto& c : cases)
    {
        Sides sides;
        auto order = SidesOrder();
        // Not live: no live order under its locator.
        order->SetPriceLocator(pricestest::Locator(900 + static_cast<int32_t>(&c - cases)));
        switch (c.kind)
        {
        case Market:
            order->ClearPresence(ZQP_PRICE);
            order->SetTimeInForce(TIF_MarketOrder);
            break;
        case FillAndKill: order->SetTimeInForce(TIF_FillAndKill); break;
        case NoQuantity: order->ClearPresence(ZQP_QUANTITY); break;
        case Withheld: order->SetState(ZQS_WITHHELD); break;
        default: break;
        }
        if (c.state != Sides::NoOrder)
            sides.SetNewOrder(kBidSide, std::move(order));
        sides.SetSideOrder(sides.GetSideRecord(kBidSide) ? sides.GetSideRecord(kBidSide)->GetPriceLocator()
                                                         : CPriceLocator(),
                           5, kBidSide, c.state);
        const auto* session = c.session ? &Session() : nullptr;
        const auto row = &c - cases;
        EXPECT_EQ(sides.CanSubmit(kBidSide, session), c.submit) << row;
        EXPECT_EQ(sides.CanFirm(kBidSide, session), c.firm) << row;
        EXPECT_EQ(sides.CanWithhold(kBidSide), c.withhold) << row;
        EXPECT_EQ(sides.CanDelete(kBidSide), c.remove) << row;
    }

    // An altered side equal to its live order is not submitted again.
    Rest({.side = kBidSide, .price = 99, .order = 50, .company = 6});
    Sides sides;
    sides.SetLiveOrder(kBidSide, *Prices().Find(pricestest::Locator(50)));
    sides.SetSideOrder(pricestest::Locator(50), 50, kBidSide, Sides::Altered);
    EXPECT_FALSE(sides.CanSubmit(kBidSide, &Session()));
    EXPECT_TRUE(sides.CanSubmit(kBidSide, nullptr));
    // Without the firm right nothing is firmed.
    SetProperties([](InstrumentProperties::CRecord& record) { record.AllowedPriceStates = 0; });
    sides.SetPriceState(kBidSide, ZQS_WITHHELD);
    EXPECT_FALSE(sides.CanFirm(kBidSide, &Session()));
}

TEST_F(MassOrderEntrySidesTest, PriceEventsMoveTheSideState)
{
    enum Event
    {
        Insert,
        Update,
        UpdateToOtherSide,
        UpdatePendingDeletion,
        Delete,
        DeletePending,
    };
    const struct
    {
        int32_t state;
        int32_t pending;
        int32_t order; // the working order's order id
        Event event;
        int32_t eventOrder;
        int32_t eventPriceId;
        bool equal; // the event's record equals the working order
        int32_t changedSide, state2, pending2, order2;
    } cases[] = {
        {Sides::NotLive, Sides::PendingInsert, 5, Insert, 5, 51, false, kBidSide, Sides::Submitted, 0, 5},
        {Sides::NotLive, Sides::PendingUpdate, 5, Insert, 5, 50, false, kBidSide, Sides::Submitted, 0, 5},
        {Sides::NotLive, Sides::PendingUpdate, 5, Insert, 5, 51, false, kBidSide, Sides::Altered, 2, 5},
        {Sides::Submitted, Sides::PendingNone, 5, Insert, 6, 51, false, 0, Sides::Submitted, 0, 5},
        {Sides::Submitted, Sides::PendingNone, 0, Insert, 0, 51, false, 0, Sides::Submitted, 0, 0},
        {Sides::Submitted, Sides::PendingUpdate, 5, Update, 5, 52, false, kBidSide, Sides::Submitted, 0, 5},
        {Sides::Submitted, Sides::PendingNone, 5, Update, 5, 52, true, kBidSide, Sides::Submitted, 0, 5},
        {Sides::Submitted, Sides::PendingNone, 5, Update, 5, 52, false, kBidSide, Sides::Altered, 0, 5},
        {Sides::Submitted, Sides::PendingNone, 5, UpdateToOtherSide, 5, 52, false, kBidSide, Sides::NotLive, 0, 0},
        {Sides::Altered, Sides::PendingDelete, 5, UpdatePendingDeletion, 5, 50, false, kBidSide, Sides::NotLive, 0, 0},
        {Sides::Submitted, Sides::PendingDelete, 5, Delete, 5, 50, false, kBidSide, Sides::NotLive, 0, 0},
        {Sides::Submitted, Sides::PendingNone, 5, DeletePending, 5, 50, false, 0, Sides::Submitted, 0, 5},
    };
    for (const auto& c : cases)
    {
        const auto row = &c - cases;
        Sides sides;
        sides.SetNewOrder(kBidSide, SidesOrder(kBidSide, 50, c.order));
        sides.SetSideOrder(pricestest::Locator(50), c.order, kBidSide, c.state);
        sides.SetPendingAction(kBidSide, c.pending);
        auto live = SidesOrder(kBidSide, c.eventPriceId, c.eventOrder);
        if (!c.equal)
            live->SetQuantity(CZQRecord::CQuantity(20));
        auto before = SidesOrder(kBidSide, 50, c.eventOrder);
        int32_t changed = 0;
        switch (c.event)
        {
        case Insert: changed = sides.OnPriceInsert(*live); break;
        case Update: changed = sides.OnPriceUpdate(*before, *live); break;
        case UpdateToOtherSide:
            live->SetSide(kAskSide);
            changed = sides.OnPriceUpdate(*before, *live);
            break;
        case UpdatePendingDeletion:
            live->SetState(ZQS_FIRM | ZQS_DELETE_PENDING);
            changed = sides.OnPriceUpdate(*before, *live);
            break;
        case Delete: changed = sides.OnPriceDelete(*live); break;
        case DeletePending:
            live->SetState(ZQS_FIRM | ZQS_DELETE_PENDING);
            changed = sides.OnPriceDelete(*live);
            break;
        }
        EXPECT_EQ(changed, c.changedSide) << row;
        EXPECT_EQ(sides.GetSideState(kBidSide), c.state2) << row;
        EXPECT_EQ(sides.GetPendingAction(kBidSide), c.pending2) << row;
        ASSERT_NE(sides.GetSideRecord(kBidSide), nullptr) << row;
        EXPECT_EQ(sides.GetSideRecord(kBidSide)->GetPersistentOrderId(), c.order2) << row;
        // An update that keeps the order moves the working order to its
        // new price id.
        if (c.event == Update)
            EXPECT_EQ(sides.GetSideRecord(kBidSide)->GetPriceLocator(), pricestest::Locator(52)) << row;
        EXPECT_EQ(sides.GetSideState(kAskSide), Sides::NoOrder) << row;
    }
}

TEST_F(MassOrderEntrySidesTest, ChangingThePriceStateAltersASubmittedSide)
{
    Sides sides;
    EXPECT_FALSE(sides.SetPriceState(kAskSide, ZQS_WITHHELD));
    sides.SetLiveOrder(kAskSide, *SidesOrder(kAskSide));
    EXPECT_FALSE(sides.SetPriceState(kAskSide, ZQS_FIRM));
    EXPECT_EQ(sides.GetSideState(kAskSide), Sides::Submitted);
    EXPECT_TRUE(sides.SetPriceState(kAskSide, ZQS_WITHHELD));
    EXPECT_EQ(sides.GetSideState(kAskSide), Sides::Altered);
    // A stop order made firm stays a stop order.
    sides.GetSideRecord(kAskSide)->SetStopActivationPrice(kAskSide, CZQRecord::CPrice(101));
    EXPECT_TRUE(sides.SetPriceState(kAskSide, ZQS_FIRM));
    EXPECT_EQ(sides.GetSideRecord(kAskSide)->GetState(), uint32_t(ZQS_STOP_ORDER));
    sides.ClearSide(kAskSide);
    EXPECT_EQ(sides.GetSideState(kAskSide), Sides::NoOrder);
    EXPECT_EQ(sides.GetSideRecord(kAskSide), nullptr);
    EXPECT_EQ(std::wstring(Sides::GetStateText(Sides::Altered)), L"Altered");
}

TEST_F(MassOrderEntrySidesTest, ASideReadsBackAgainstTheLiveOrders)
{
    // A good-till-date working order stored with 100000 seconds.
    auto stored = SidesOrder(kBidSide, 50, 5);
    stored->SetTimeInForce(TIF_GoodTillDate);
    stored->SetDuration(100000);
    Sides writer;
    writer.SetLiveOrder(kBidSide, *stored);
    const std::vector<uint8_t> blob = writer.WriteSide(kBidSide);
    ASSERT_FALSE(blob.empty());

    struct
    {
        const char* name;
        int32_t livePriceId; // 0: no live order
        int32_t state;
        uint32_t duration;
        int32_t order;
        int32_t priceId;
    } const cases[] = {
        {"same locator", 50, Sides::Altered, 86399, 5, 50},
        {"other locator", 51, Sides::Altered, 100000, 5, 51},
        {"no live order", 0, Sides::NotLive, 86399, 0, 50},
    };
    for (const auto& c : cases)
    {
        Prices().Clear();
        if (c.livePriceId)
        {
            auto live = SidesOrder(kBidSide, c.livePriceId, 5);
            ASSERT_NE(Prices().Insert(live), nullptr);
        }
        Sides sides;
        ASSERT_TRUE(sides.ReadSide(kBidSide, Sides::Submitted, blob, &Session(), m_general)) << c.name;
        EXPECT_EQ(sides.GetSideState(kBidSide), c.state) << c.name;
        ASSERT_NE(sides.GetSideRecord(kBidSide), nullptr);
        EXPECT_EQ(sides.GetSideRecord(kBidSide)->GetDuration(), c.duration) << c.name;
        EXPECT_EQ(sides.GetSideRecord(kBidSide)->GetPersistentOrderId(), c.order) << c.name;
        EXPECT_EQ(sides.GetSideRecord(kBidSide)->GetPriceLocator(), pricestest::Locator(c.priceId)) << c.name;
    }

    // Without the session: not live.
    Sides offline;
    ASSERT_TRUE(offline.ReadSide(kBidSide, Sides::Submitted, blob, nullptr, m_general));
    EXPECT_EQ(offline.GetSideState(kBidSide), Sides::NotLive);
    // A blob of length 0 keeps the state read and no working order.
    Sides empty;
    ASSERT_TRUE(empty.ReadSide(kAskSide, Sides::Altered, {}, &Session(), m_general));
    EXPECT_EQ(empty.GetSideState(kAskSide), Sides::Altered);
    EXPECT_EQ(empty.GetSideRecord(kAskSide), nullptr);
    EXPECT_TRUE(empty.WriteSide(kAskSide).empty());
    // A blob that does not read is refused.
    Sides broken;
    EXPECT_FALSE(broken.ReadSide(kBidSide, Sides::Submitted, {1, 2, 3}, nullptr, m_general));
    EXPECT_EQ(broken.GetSideRecord(kBidSide), nullptr);

    // The expiry rule: within 1..86399 kept, 0 takes the setting.
    const struct
    {
        ETimeInForce type;
        uint32_t stored;
        bool changed;
        uint32_t result;
    } expiries[] = {
        {TIF_GoodTillDate, 100000, true, 86399}, {TIF_GoodTillDate, 5000000, true, 86399},
        {TIF_GoodTillDate, 600, false, 600},     {TIF_GoodTillCancelled, 100000, false, 100000},
    };
    for (const auto& e : expiries)
    {
        auto order = SidesOrder();
        order->SetTimeInForce(e.type);
        order->SetDuration(e.stored);
        EXPECT_EQ(Sides::NormalizeExpiryTime(*order, m_general), e.changed) << e.stored;
        EXPECT_EQ(order->GetDuration(), e.result) << e.stored;
    }
    auto unset = SidesOrder();
    unset->SetTimeInForce(TIF_GoodTillDate);
    const uint32_t setting = m_general.GetPriceExpiryDefaultInsertDuration();
    EXPECT_EQ(Sides::NormalizeExpiryTime(*unset, m_general), setting == 0 || setting > 86399);
    EXPECT_EQ(unset->GetDuration(), setting == 0 ? 1u : setting > 86399 ? 86399u : 0u);
}
