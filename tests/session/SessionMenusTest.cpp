// A trading-server session's price front doors and context menus over a
// recording stand-in for the windows' side of prices and deals.

#include "records/ZQRecord.h"
#include "session/SessionPriceWindows.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/session/SessionServerFixture.h"

using namespace sessiontest;
using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::CSessionMenu;
using Zentry::ServerConnection::CSessionMenuEntry;
using Zentry::ServerConnection::ISessionPriceWindows;

namespace sessionmenustest
{
constexpr uint32_t kOn = CSessionMenuEntry::Enabled;
constexpr uint32_t kOff = CSessionMenuEntry::Disabled;

CZQRecord Price(uint32_t instrument, int32_t side, uint32_t state, int32_t order = 1)
{
    CZQRecord record;
    record.SetPriceLocator(CPriceLocator(CEngineId(11), COrderId(order)));
    record.SetInstLocator(CInstLocator(instrument, 0, 0, 0, 0));
    record.SetSide(side);
    record.SetState(state);
    return record;
}

// Writes what it is asked into the journal; the test sets its answers.
class FakePriceWindows : public ISessionPriceWindows
{
public:
    explicit FakePriceWindows(Journal& journal) : m_journal(journal)
    {
        recordstest::EnsurePriceRecordTypes();
        own = std::make_unique<CZQRecord>(Price(4, 1, 1, 99));
    }

    std::set<int32_t> allowed{0, 1, 2, 3};
    bool reinstates = false;
    bool allowsIndicative = true;
    bool tradable = true;
    bool tradableWithWaivers = true;
    bool sortsBefore = false;
    bool aligned = false;
    bool basket = true;
    int32_t manualDeal = 1;
    int32_t spreadDeal = 2;
    int32_t optionExercise = 0;
    // The side on which the company in focus has a price.
    int32_t ownSide = 1;
    std::unique_ptr<CZQRecord> own;

    class Window : public IPrice
    {
    public:
        Window(FakePriceWindows& owner, std::string name) : m_owner(owner), m_name(std::move(name)) {}
        bool Allows(int32_t code) const override { return m_owner.allowed.count(code) != 0; }
        bool Add(void*, const void* defaults) override { return Note(defaults ? "add with defaults" : "add"); }
        bool AddFrom(void*, const CZQRecord& prefill) override
        {
            return Note("add from tif " + std::to_string(prefill.GetTimeInForce()) + " state " +
                        std::to_string(prefill.GetState()));
        }
        bool Update(void*, const void*) override { return Note("update"); }
        bool Delete() override { return Note("delete"); }
        bool RequestState(uint32_t state, void*) override { return Note("state " + std::to_string(state)); }
        bool CanReinstate() const override { return m_owner.reinstates; }
        bool InstrumentAllowsState(uint32_t) const override { return m_owner.allowsIndicative; }
        uint32_t GetDefaultInitialState() const override { return 2; }
        void AddMenuItems(CSessionMenu& menu, bool) override { menu[33097]; }
        void AddCellMenuItems(CSessionMenu& menu, bool) override { menu[40001]; }
        bool IsTradable(bool withWaivers) const override
        {
            return withWaivers ? m_owner.tradableWithWaivers : m_owner.tradable;
        }

    private:
        bool Note(const std::string& what)
        {
            m_owner.m_journal.push_back(m_name + " " + what);
            return true;
        }
        FakePriceWindows& m_owner;
        std::string m_name;
    };

    std::unique_ptr<IPrice> MakePrice(COrdoSession&, const CInstLocator& instrument, int32_t side,
                                      const CZQRecord* record) override
    {
        return std::make_unique<Window>(*this, std::string(record ? "price" : "new") + " " +
                                                   std::to_string(instrument.GetInstrumentId()) + "/" +
                                                   std::to_string(side));
    }
    bool OpenTradeDialog(COrdoSession&, void*, int32_t mode, const CZQRecord& price, uint32_t flag) override
    {
        m_journal.push_back("trade" + std::to_string(mode) + " price " +
                            std::to_string(price.GetPriceLocator().GetOrderId().Get()) + " flag " +
                            std::to_string(flag));
        return true;
    }
    bool OpenTradeDialog(COrdoSession&, void*, int32_t mode, const CInstLocator& instrument, int32_t side) override
    {
        m_journal.push_back("trade" + std::to_string(mode) + " instrument " + std::to_string(instrument.GetInstrumentId()) + "/" +
                            std::to_string(side));
        return true;
    }
    bool OpenNewOrderEntry(COrdoSession&, void*, const CZQRecord& price) override
    {
        m_journal.push_back("new order from " + std::to_string(price.GetPriceLocator().GetOrderId().Get()));
        return true;
    }
    int32_t GetManualDealAccess(COrdoSession&, const CInstLocator&) override { return manualDeal; }
    int32_t GetSpreadDealAccess(COrdoSession&, const CInstLocator&) override { return spreadDeal; }
    int32_t GetOptionExerciseAccess(COrdoSession&, const CInstLocator&) override { return optionExercise; }
    void AddFavouritesItems(CSessionMenu& menu, const CInstLocator&, uint32_t value) override
    {
        menu[50000 + value];
    }
    const CZQRecord* FindPriceForCompanyInFocus(COrdoSession&, const CInstLocator&, int32_t side) override
    {
        return side == ownSide ? own.get() : nullptr;
    }
    bool SortsBefore(COrdoSession&, const CZQRecord&, const CZQRecord&) override { return sortsBefore; }
    bool AreAligned(COrdoSession&, const CZQRecord&, const CZQRecord&) override { return aligned; }
    bool IsDealBasketOn() const override { return basket; }

private:
    Journal& m_journal;
};

class SessionMenus : public SessionServer
{
protected:
    void SetUp() override
    {
        recordstest::EnsurePriceRecordTypes();
        priceWindows = &windows;
        // Instrument 4: a standard engine, every permission, every flag of
        // the menus, and a state that allows dealing.
        factory.setUpDatabase = [](FakeTradingDB& database) {
            database.engines = {{4, CEngineInstanceRecord(0, CEngineId(11), L"A")},
                                {6, CEngineInstanceRecord(6, CEngineId(12), L"F")}};
            database.permissions = {{4, 1}, {4, 2}, {4, 8}, {6, 4}};
            database.propertyFlags = {{4, 1 | 2 | 8 | 0x200 | 0x10000}, {6, 1 | 2 | 8}};
            database.stateMasks = {{4, 1 | 2}, {6, 1 | 2}};
            database.productLinks = {{4, L"https://example.invalid/power"}};
            database.grouped = {4};
            database.rights = {{34, 1}};
        };
        Start();
        parts.clear();
    }

    FakePriceWindows windows{parts};
};

TEST_F(SessionMenus, TheInstrumentsItems)
{
    factory.marketEvents->events[4] = {{11, L"gamma"}, {-12, L"Alpha"}, {13, L"beta"}};
    CSessionMenu menu;
    session->AddInstrumentMenuItems(CInstLocator(4, 0, 0, 0, 0), 1, menu, false, 7);
    const auto entry = [](uint32_t state, std::optional<std::wstring> text = std::nullopt, uint32_t parent = 0,
                          uint32_t position = 0, std::optional<uint32_t> value = std::nullopt) {
        return CSessionMenuEntry{state, text, parent, position, value};
    };
    EXPECT_EQ(menu, (CSessionMenu{
                        {316, entry(kOn)},
                        {32910, entry(kOn)},
                        {33083, entry(kOn)},
                        {32975, entry(kOn, L"alias63/4")},
                        {33038, entry(kOn)},
                        {50007, entry(kOn)},
                        {32878, entry(kOn, L"Add alias28/4")},
                        // In the cache's order by id, by name in the submenu,
                        // each command carrying its event's id.
                        {1001124, entry(kOn, L"gamma", 33090, 2, 11u)},
                        {1001125, entry(kOn, L"Alpha", 33090, 0, static_cast<uint32_t>(-12))},
                        {1001126, entry(kOn, L"beta", 33090, 1, 13u)},
                        {32890, entry(kOn, L"Deal alias14/4")},
                        {32891, entry(kOn, L"Deal alias28/4")},
                        {32974, entry(kOn, L"Add to &Basket")},
                        {32947, entry(kOn, L"Add Deal")},
                        {33065, entry(kOff, L"Add Spread Deal")},
                    }));

    // The reduced menu on the side without an own price; no product link,
    // user defaults disabled by right, no basket.
    factory.database->productLinks.clear();
    factory.database->rights.insert({23, 2});
    windows.basket = false;
    windows.manualDeal = 0;
    windows.optionExercise = 1;
    menu.clear();
    session->AddInstrumentMenuItems(CInstLocator(4, 0, 0, 0, 0), 2, menu, true, 7);
    EXPECT_EQ(menu.at(32975).state, kOff);
    EXPECT_EQ(menu.count(33038), 0u);
    EXPECT_EQ(menu.at(32890).state, kOff);
    EXPECT_EQ(menu.count(32891), 0u);
    EXPECT_EQ(menu.count(32974), 0u);
    EXPECT_EQ(menu.count(32947), 0u);
    EXPECT_EQ(menu.at(33218).state, kOn);

    // Without permissions or an engine only the market events remain.
    menu.clear();
    session->AddInstrumentMenuItems(CInstLocator(5, 0, 0, 0, 0), 1, menu, false, 7);
    EXPECT_TRUE(menu.empty());

    // A user who may only see market events starts none.
    factory.marketEvents->events[5] = {{14, L"delta"}};
    factory.database->rights = {{33, 1}};
    session->AddInstrumentMenuItems(CInstLocator(5, 0, 0, 0, 0), 1, menu, false, 7);
    EXPECT_TRUE(menu.empty());
}

TEST_F(SessionMenus, APricesItems)
{
    // A standard engine: the matching-engine item goes; the side deal is
    // enabled by the sorting of the own price before it.
    CSessionMenu menu;
    session->AddPriceMenuItems(Price(4, 1, 1, 5), menu, false, 0);
    EXPECT_EQ(menu.count(33097), 0u);
    EXPECT_EQ(menu.at(32891).state, kOff);
    windows.aligned = true;
    menu.clear();
    session->AddPriceMenuItems(Price(4, 1, 1, 5), menu, false, 0);
    // The side deal is a new entry: the instrument's text for it goes.
    EXPECT_EQ(menu.at(32891), (CSessionMenuEntry{kOn, std::nullopt, 0, 0}));
    // The short form leaves the side deal as the instrument's items made it.
    windows.ownSide = 2;
    menu.clear();
    session->AddPriceMenuItems(Price(4, 1, 1, 5), menu, true, 0);
    EXPECT_EQ(menu.at(32891).state, kOff);
    EXPECT_EQ(menu.at(32891).text, std::optional<std::wstring>(L"Deal alias28/4"));

    // A price priority FIFO instrument: a firm, tradable price is dealt at
    // once; a hidden one is not.
    windows.ownSide = 1;
    menu.clear();
    session->AddPriceMenuItems(Price(6, 1, 1, 5), menu, false, 0);
    EXPECT_EQ(menu.count(33097), 1u);
    EXPECT_EQ(menu.at(32890).state, kOn);
    menu.clear();
    session->AddPriceMenuItems(Price(6, 1, 1 | 0x2000000, 5), menu, false, 0);
    EXPECT_EQ(menu.at(32890).state, kOff);
}

TEST_F(SessionMenus, ACellWithoutAPriceGreysDealingOnAFlaggedFormat)
{
    CSessionMenu menu;
    session->AddInstrumentCellMenuItems(CInstLocator(4, 0, 0, 0, 0), 1, menu, false, 0);
    EXPECT_EQ(menu.count(40001), 1u);
    EXPECT_EQ(menu.at(32890).state, kOn);
    factory.database->flaggedFormats = {4};
    menu.clear();
    session->AddInstrumentCellMenuItems(CInstLocator(4, 0, 0, 0, 0), 1, menu, false, 0);
    EXPECT_EQ(menu.at(32890).state, kOff);
}

TEST_F(SessionMenus, PriceFrontDoors)
{
    const CInstLocator instrument(4, 0, 0, 0, 0);
    int defaults = 0;
    EXPECT_TRUE(session->DoPriceAction(instrument, 1, 0, nullptr, &defaults));
    EXPECT_TRUE(session->DoPriceAction(Price(4, 2, 1), 1, nullptr, nullptr));
    EXPECT_TRUE(session->DoPriceAction(Price(4, 2, 1), 2, nullptr, nullptr));
    EXPECT_FALSE(session->DoPriceAction(Price(4, 2, 1), 4, nullptr, nullptr));
    EXPECT_FALSE(session->DoPriceAction(instrument, 1, 3, nullptr, nullptr));
    // Joining the market: the existing order's copy, good till cancelled in
    // the default initial state unless the user's defaults apply.
    CZQRecord order = Price(4, 2, 1);
    order.SetTimeInForce(TIF_GoodForDay);
    EXPECT_TRUE(session->DoPriceAction(order, 3, nullptr, nullptr));
    settings.userDefaultsOnJoin = true;
    EXPECT_TRUE(session->DoPriceAction(order, 3, nullptr, nullptr));
    windows.allowed = {0};
    EXPECT_FALSE(session->DoPriceAction(order, 1, nullptr, nullptr));
    EXPECT_EQ(parts, (Journal{"new 4/1 add with defaults", "price 4/2 update", "price 4/2 delete",
                              "price 4/2 add from tif 0 state 2", "price 4/2 add from tif 3 state 1"}));

    // The state a price's menu asks for.
    parts.clear();
    CZQRecord restorable = Price(4, 1, 8);
    restorable.SetControlFlag(0x400, true);
    EXPECT_TRUE(session->RequestPriceState(restorable, nullptr, COrdoSession::RestoreOrGoLive));
    EXPECT_FALSE(session->RequestPriceState(Price(4, 1, 8), nullptr, COrdoSession::RestoreOrGoLive));
    windows.reinstates = true;
    EXPECT_TRUE(session->RequestPriceState(Price(4, 1, 8), nullptr, COrdoSession::RestoreOrGoLive));
    EXPECT_TRUE(session->RequestPriceState(Price(4, 1, 2), nullptr, COrdoSession::RestoreOrGoLive));
    EXPECT_FALSE(session->RequestPriceState(Price(4, 1, 1), nullptr, COrdoSession::RestoreOrGoLive));
    EXPECT_TRUE(session->RequestPriceState(Price(4, 1, 1), nullptr, COrdoSession::Withdraw));
    EXPECT_FALSE(session->RequestPriceState(Price(4, 1, 8), nullptr, COrdoSession::Withdraw));
    EXPECT_TRUE(session->RequestPriceState(Price(4, 1, 1), nullptr, COrdoSession::MakeIndicative));
    EXPECT_FALSE(session->RequestPriceState(Price(4, 1, 2), nullptr, COrdoSession::MakeIndicative));
    windows.allowsIndicative = false;
    EXPECT_FALSE(session->RequestPriceState(Price(4, 1, 1), nullptr, COrdoSession::MakeIndicative));
    EXPECT_EQ(parts, (Journal{"price 4/1 state 16", "price 4/1 state 32", "price 4/1 state 1", "price 4/1 state 8",
                              "price 4/1 state 2"}));

    // Trading: by the instrument's engine.
    parts.clear();
    EXPECT_TRUE(session->TradeQuantity(Price(4, 1, 1, 5), nullptr, 9));
    EXPECT_TRUE(session->TradeQuantity(Price(6, 1, 1, 6), nullptr, 9));
    EXPECT_FALSE(session->TradeQuantity(Price(6, 1, 1 | 0x2000000, 7), nullptr, 9));
    EXPECT_FALSE(session->TradeQuantity(Price(5, 1, 1, 8), nullptr, 9));
    EXPECT_TRUE(session->TradeQuantityAt(CInstLocator(4, 0, 0, 0, 0), 2, nullptr));
    EXPECT_FALSE(session->TradeQuantityAt(CInstLocator(6, 0, 0, 0, 0), 2, nullptr));
    EXPECT_TRUE(session->TradeOrder(Price(6, 1, 1, 6), nullptr, 0));
    EXPECT_TRUE(session->TradeOrderAt(CInstLocator(6, 0, 0, 0, 0), 1, nullptr));
    EXPECT_EQ(parts, (Journal{"trade1 price 5 flag 9", "new order from 6", "trade1 instrument 4/2",
                              "trade2 price 6 flag 0", "trade2 instrument 6/1"}));
}
}
