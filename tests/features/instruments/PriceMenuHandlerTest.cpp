// The price-cell menu handler over a session whose trading database the test
// sets (flags, states, engines, the user), with the session's price windows
// and the other subsystems' windows recorded: what a command on a price
// cell opens or starts, and what it refuses.

#include "features/instruments/PriceCellWindows.h"
#include "session/SessionPriceInvestigator.h"
#include "features/instruments/PriceMenuHandler.h"

#include "app/shell/WebPagePopupLauncher.h"
#include "grid/interests/BaseInterest.h"
#include "grid/interests/BidAskFieldsList.h"
#include "grid/interests/InterestContext.h"
#include "grid/objects/GridDispObj.h"
#include "grid/objects/ManualDealAnswers.h"
#include "grid/objects/PriceEntryTools.h"
#include "session/SessionPriceWindows.h"
#include "settings/ToolsOptionsManager.h"
#include "tests/features/instruments/PriceMenuTesting.h"
#include "tests/grid/PriceWindowFixture.h"
#include "tests/support/TempDir.h"
#include "ui/controls/MenuMgr.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pricemenuhandlertest
{
using namespace pricewindowtest;
using Zentry::ServerConnection::CSessionMenu;
using Zentry::ServerConnection::ISessionPriceWindows;

constexpr uint32_t kInstrument = 10;
constexpr int32_t kOwnCompany = 70;
constexpr int32_t kOtherCompany = 1;

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// A price of the instrument: firm and tradable unless told otherwise.
std::unique_ptr<CZQRecord> Price(int32_t order, int32_t company, int32_t side = 1, bool tradable = true)
{
    auto record = std::make_unique<CZQRecord>();
    record->SetInstLocator(CInstLocator(kInstrument, 0, 0, 0, 0));
    record->SetPriceLocator(CPriceLocator(CEngineId(1), COrderId(order)));
    record->SetCompanyId(company);
    record->SetSide(side);
    record->SetState(ZQS_FIRM);
    if (tradable)
    {
        record->SetPermittedActions(CZQRecord::kPermitTrade);
        record->SetControlFlag(ZQQ_COUNTERPARTY_OK, true);
    }
    return record;
}

using pricemenutest::RecordingPriceWindows;

// The session's investigation window, noted.
class RecordingInvestigator : public Zentry::ServerConnection::ISessionPriceInvestigator
{
public:
    explicit RecordingInvestigator(std::vector<std::string>& log) : m_log(log) {}
    bool InvestigatePrice(COrdoSession&, IMwiMarshaller*, const CZQRecord& price, void*) override
    {
        m_log.push_back("investigate " + std::to_string(price.GetPriceLocator().GetOrderId().Get()));
        return true;
    }

private:
    std::vector<std::string>& m_log;
};

// The other subsystems' windows, noted.
class RecordingWindows : public IPriceCellWindows
{
public:
    explicit RecordingWindows(std::vector<std::string>& log) : m_log(log) {}
    bool refuseDefaults = false;
    std::set<EWindow> unavailable;

    bool IsAvailable(EWindow window) const override { return unavailable.count(window) == 0; }

    void OpenInstrumentDeals(COrdoSession&, const CInstLocator& locator, nsDynamicInstLink::CChannelId channel,
                             void*) override
    {
        Note("deals", locator, channel);
    }
    void OpenMarketDepth(CBaseInterest&, int32_t accountId, const CInstLocator& locator,
                         nsDynamicInstLink::CChannelId channel, void*) override
    {
        Note("depth of " + std::to_string(accountId), locator, channel);
    }
    void OpenOrderManagement(COrdoSession&, const CInstLocator& locator, nsDynamicInstLink::CChannelId channel,
                             void*) override
    {
        Note("orders", locator, channel);
    }
    void OpenManualDeal(CInterestContext*, COrdoSession&, const CInstLocator& locator, int32_t side, bool spread,
                        void*) override
    {
        Note(std::string(spread ? "spread deal" : "deal") + " side " + std::to_string(side), locator, {});
    }
    void OpenOptionExercise(COrdoSession&, const CInstLocator& locator, void*) override
    {
        Note("exercise", locator, {});
    }
    void OpenUserDefaults(CInterestContext*, COrdoSession&, const CInstLocator& locator, void*) override
    {
        if (refuseDefaults)
            throw XInstrumentNotInGroup(L"The instrument is in no group.");
        Note("defaults", locator, {});
    }
    void OpenTicker(COrdoSession&, const std::vector<CInstLocator>& instruments, void*) override
    {
        m_log.push_back("ticker of " + std::to_string(instruments.size()));
    }
    void OpenOrderHistory(COrdoSession&, const CZQRecord& price, void*) override
    {
        m_log.push_back("history " + std::to_string(price.GetPriceLocator().GetOrderId().Get()));
    }
    bool AddToDealBasket(COrdoSession&, const CZQRecord& price) override
    {
        m_log.push_back("basket " + std::to_string(price.GetPriceLocator().GetOrderId().Get()));
        return true;
    }

private:
    void Note(const std::string& what, const CInstLocator& locator, nsDynamicInstLink::CChannelId channel)
    {
        m_log.push_back(what + " " + std::to_string(locator.GetInstrumentId()) + " channel " +
                        std::to_string(channel.Get()));
    }
    std::vector<std::string>& m_log;
};

class RecordingPages : public CWebPagePopupLauncher
{
public:
    std::vector<std::string> opened;
    bool Launch(QWidget*, const std::wstring& url, int x, int y, int width, int height) override
    {
        opened.push_back(Narrow(url) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                         std::to_string(width) + "x" + std::to_string(height));
        return true;
    }
};

class ManualDealAnswers : public IManualDealAnswers
{
public:
    int32_t action = Available;
    int32_t GetDealAction(const COrdoSession&, const std::vector<CInstLocator>&) const override { return action; }
    int32_t GetSpreadDealAction(const COrdoSession&, const std::vector<CInstLocator>&) const override
    {
        return action;
    }
    void KeepDealable(const COrdoSession&, std::vector<CInstLocator>&) const override {}
    void KeepSpreadDealable(const COrdoSession&, std::vector<CInstLocator>&) const override {}
};

// A trading object of prices along rows: field 0 a quantity, field 1 a
// price.
class CellObject : public CBaseInterest
{
public:
    explicit CellObject(CInterestContext* context) : CBaseInterest(kPricesInterestId, context, nullptr, 0, 0, true)
    {
        m_fields.AddField(4, 1);
        m_fields.AddField(1, 1);
    }
    std::unique_ptr<CGridDispObj> Clone() const override { return std::make_unique<CellObject>(*this); }
    CInterestFieldListSpecificsInterface& GetFieldList() override { return m_fields; }
    const CInterestFieldListSpecificsInterface& GetFieldSpecifics() const override { return m_fields; }
    void WriteValues(const CInterestRefresh*) override {}
    bool IsFieldInFirstSet(int32_t position) const override { return position == 0; }
    bool IsFieldInSecondSet(int32_t position) const override { return position == 1; }

private:
    CBidAskFieldsList m_fields;
};

class MenuRecorder : public CMenuMgr
{
public:
    bool TrackPopupMenu(unsigned, unsigned, int, int, platform::IWindow*, const platform::Rect*, int) override
    {
        return false;
    }
};

class PriceMenuHandlerTest : public PriceWindowFixture
{
protected:
    explicit PriceMenuHandlerTest(std::function<void(staticdatatest::CStaticDataScenario&)> adjust = {})
    {
        // The instruments, the user and the aliases come from the scenario's
        // database; flags, states and engines from the fake.
        pricemenutest::LoadScenarioDatabase(m_static, adjust);
        m_session.reset();
        m_factory.setUpDatabase = [this](FakeTradingDB& database) {
            database.tradingDB = &m_static.GetTradingDB();
            database.companyId = kOwnCompany;
            database.serverTime = CSystemTime::Now();
            database.engines.emplace(kInstrument, CEngineInstanceRecord(2, CEngineId(1), L"E"));
            database.propertyFlags[kInstrument] = 0x1 | 0x2 | 0x8;
            database.stateMasks[kInstrument] = 0x3;
        };
        COrdoSession::CServices services{m_factory, m_settings, m_userInterface, &m_priceWindows};
        services.investigator = &m_investigator;
        m_session = std::make_unique<COrdoSession>(m_account, m_sessions, m_delayed, services);
        m_windowsBefore = SetPriceCellWindows(&m_windows);
        m_dealsBefore = SetManualDealAnswers(&m_deals);
        // The general settings the handler reads live in a folder of the
        // test's own.
        CToolsOptionsManager::Instance(m_settingsFolder.Path().wstring().c_str(), nullptr);
    }
    ~PriceMenuHandlerTest() override
    {
        CToolsOptionsManager::ReleaseInstance();
        SetManualDealAnswers(m_dealsBefore);
        SetPriceCellWindows(m_windowsBefore);
    }

    // Runs the command on the instrument's cell (row 1: the price field)
    // and answers the handler's result.
    bool Run(uint32_t command, const CZQRecord* price = nullptr, int32_t side = 1, bool aggregatedHandler = false,
             uintptr_t extra = 0, bool typeAhead = false, gridmodel::ROWCOL row = 1)
    {
        CPriceMenuHandler handler(&m_context, kConnector, aggregatedHandler, false, &m_pages);
        CCellMessage message;
        message.commandId = command;
        message.commandData = extra;
        return handler.ExecuteCommand(message, row, 0, CInstLocator(kInstrument, 0, 0, 0, 0), side, price, m_object,
                                      nullptr, typeAhead);
    }
    std::vector<std::string> Log() { return std::exchange(m_log, {}); }

    // The text of the general "Add" item of the account's handler; none when
    // the handler adds no such item.
    std::optional<std::wstring> AddItemText(int32_t accountId = kConnector, bool suppress = false)
    {
        MenuRecorder menu;
        CPriceMenuHandler handler(&m_context, accountId, false, false, &m_pages);
        EXPECT_FALSE(handler.AppendMenuItems(menu, suppress));
        platform::Menu made;
        made.AppendItem(platform::MenuItem{CPriceMenuHandler::kAddPrice, L"x"});
        menu.PrepareMenu(made, MenuItemRemoved);
        if (made.GetItemCount() == 0)
            return std::nullopt;
        return made.GetItem(0).text;
    }

    testsupport::TempDir m_settingsFolder;
    COrdoSessionTradingDB m_static;
    std::vector<std::string> m_log;
    RecordingPriceWindows m_priceWindows{m_log};
    RecordingWindows m_windows{m_log};
    RecordingInvestigator m_investigator{m_log};
    RecordingPages m_pages;
    ManualDealAnswers m_deals;
    CInterestContext m_context{nullptr, &m_sessions, nullptr, nullptr, nullptr, nullptr, nullptr};
    CellObject m_object{&m_context};
    IPriceCellWindows* m_windowsBefore = nullptr;
    const IManualDealAnswers* m_dealsBefore = nullptr;
};

TEST_F(PriceMenuHandlerTest, DesignModeOnlyAnswersWhetherCutIsTaken)
{
    CPriceMenuHandler handler(&m_context, kConnector, false, false, &m_pages);
    CCellMessage message;
    message.design = true;
    const auto ask = [&](uint32_t command, gridmodel::ROWCOL row, gridmodel::ROWCOL col) {
        message.commandId = command;
        return handler.ExecuteCommand(message, row, col, CInstLocator(kInstrument, 0, 0, 0, 0), 1, nullptr, m_object,
                                      nullptr, false);
    };
    EXPECT_TRUE(ask(CPriceMenuHandler::kEditCut, 1, 0));
    EXPECT_TRUE(ask(CPriceMenuHandler::kEditCut, 0, 2));
    EXPECT_FALSE(ask(CPriceMenuHandler::kEditCut, 0, 0));
    EXPECT_FALSE(ask(CPriceMenuHandler::kAddPrice, 1, 0));
    EXPECT_FALSE(ask(CPriceMenuHandler::kActivation, 1, 0));
    EXPECT_TRUE(Log().empty());
}

TEST_F(PriceMenuHandlerTest, ActivationDealsUpdatesOrAddsByPriceUserAndInstrument)
{
    struct Case
    {
        const char* name;
        int32_t company;
        bool firm;
        bool tradable;
        uint64_t flags;
        uint32_t state;
        uint8_t companyType;
        bool aggregated;
        bool handled;
        std::vector<std::string> expected;
    };
    const uint8_t trader = FakeTradingDB::CompanyTrader;
    const uint8_t broker = FakeTradingDB::CompanyBroker;
    // A price priority FIFO instrument: a volume deal (trade mode 1) opens
    // an order against the price, a single deal (mode 2) the trade dialog.
    m_factory.database->engines[kInstrument] = CEngineInstanceRecord(6, CEngineId(1), L"E");
    const std::vector<Case> table = {
        {"own firm price", kOwnCompany, true, true, 0xB, 0x3, trader, false, true, {"update 5"}},
        {"indicative price", kOtherCompany, false, true, 0xB, 0x3, trader, false, true, {"update 5"}},
        {"other's price, single dealing", kOtherCompany, true, true, 0xB, 0x3, trader, false, true,
         {"trade 5 flag 0"}},
        {"other's price, volume dealing only", kOtherCompany, true, true, 0x3, 0x3, trader, false, true,
         {"order against 5"}},
        {"other's price, neither", kOtherCompany, true, true, 0x1, 0x3, trader, false, false, {}},
        {"untradable, trader", kOtherCompany, true, false, 0xB, 0x3, trader, false, true, {"add side 1"}},
        {"trading not allowed, trader", kOtherCompany, true, true, 0xB, 0x1, trader, false, true, {"add side 1"}},
        {"untradable, broker", kOtherCompany, true, false, 0xB, 0x3, broker, false, true, {"update 5"}},
        {"aggregated, volume dealing", kOtherCompany, true, true, 0x3, 0x3, trader, true, true, {}},
        {"aggregated, no volume dealing", kOtherCompany, true, true, 0x9, 0x3, trader, true, true, {}},
    };
    for (const Case& c : table)
    {
        SCOPED_TRACE(c.name);
        m_factory.database->propertyFlags[kInstrument] = c.flags;
        m_factory.database->stateMasks[kInstrument] = c.state;
        m_factory.database->companyType = c.companyType;
        const auto price = Price(5, c.company, 1, c.tradable);
        if (!c.firm)
            price->SetState(ZQS_INDICATIVE);
        EXPECT_EQ(c.handled, Run(CPriceMenuHandler::kActivation, price.get(), 1, c.aggregated));
        // The aggregated handler works through an aggregated prices object
        // only: on another object the trade or update is dropped.
        EXPECT_EQ(c.expected, Log());
    }
}

TEST_F(PriceMenuHandlerTest, TypedKeysStartOrderEntryWithTheCharacter)
{
    // On an empty cell: a new order with the character typed; the price
    // field takes typing at the price.
    EXPECT_TRUE(Run(65567));
    EXPECT_TRUE(Run(65572, nullptr, 2, false, 0, false, 0));
    EXPECT_EQ((std::vector<std::string>{"add side 1 typed 5", "add side 2 typed - quantity first"}), Log());
    // While an instrument's name is typed into the object: nothing.
    EXPECT_TRUE(Run(65567, nullptr, 1, false, 0, true));
    EXPECT_TRUE(Log().empty());
    // On another company's price: a new order; on the own one, its update.
    const auto other = Price(5, kOtherCompany);
    EXPECT_TRUE(Run(65573, other.get()));
    EXPECT_EQ(std::vector<std::string>{"add side 1 typed ."}, Log());
}

TEST_F(PriceMenuHandlerTest, AnEmptyCellLeavesOtherCommandsToTheFrame)
{
    // A command the price cells do not know (the frame's "Disconnect") is not
    // taken on an empty cell, as on a price.
    constexpr uint32_t kDisconnect = 33070;
    EXPECT_FALSE(Run(kDisconnect));
    const auto other = Price(5, kOtherCompany);
    EXPECT_FALSE(Run(kDisconnect, other.get()));
    EXPECT_TRUE(Log().empty());
}

TEST_F(PriceMenuHandlerTest, SideThreeTradesOnTheSideOfTheCompanysOwnPrice)
{
    const auto own = Price(9, kOwnCompany, 2);
    EXPECT_TRUE(Run(CPriceMenuHandler::kDealSingle, nullptr, 3));
    m_priceWindows.ownPrices[2] = own.get();
    EXPECT_TRUE(Run(CPriceMenuHandler::kDealSingle, nullptr, 3));
    EXPECT_TRUE(Run(CPriceMenuHandler::kDealVolume, nullptr, 3));
    m_priceWindows.ownPrices[1] = own.get();
    EXPECT_TRUE(Run(CPriceMenuHandler::kDealSingle, nullptr, 3));
    // A side given is kept; without trading allowed nothing happens.
    EXPECT_TRUE(Run(CPriceMenuHandler::kDealSingle, nullptr, 2));
    m_factory.database->stateMasks[kInstrument] = 0x1;
    EXPECT_TRUE(Run(CPriceMenuHandler::kDealSingle, nullptr, 3));
    EXPECT_EQ((std::vector<std::string>{"trade side 1", "trade side 2", "trade side 2", "trade side 1",
                                        "trade side 2"}),
              Log());
}

TEST_F(PriceMenuHandlerTest, RecordCommandsActOnTheClickedOrTheRegisteredPrice)
{
    const auto price = Price(5, kOtherCompany);
    const auto indicative = Price(6, kOtherCompany);
    indicative->SetState(ZQS_INDICATIVE);
    EXPECT_TRUE(Run(CPriceMenuHandler::kFirm, indicative.get()));
    for (uint32_t command : {CPriceMenuHandler::kUpdate, CPriceMenuHandler::kDelete, CPriceMenuHandler::kWithhold,
                             CPriceMenuHandler::kInvestigate,
                             CPriceMenuHandler::kOrderHistory, CPriceMenuHandler::kJoin,
                             CPriceMenuHandler::kTradeSingle, CPriceMenuHandler::kTradeVolume})
        EXPECT_TRUE(Run(command, price.get())) << command;
    // The opposite side's join needs an auto-matching or FIFO engine.
    EXPECT_TRUE(Run(CPriceMenuHandler::kJoinOpposite, price.get()));
    m_factory.database->engines[kInstrument] = CEngineInstanceRecord(3, CEngineId(1), L"E");
    EXPECT_TRUE(Run(CPriceMenuHandler::kJoinOpposite, price.get()));
    EXPECT_EQ((std::vector<std::string>{"state 1 of 6", "update 5", "delete 5", "state 8 of 5", "investigate 5",
                                        "history 5", "join side 1 from 5", "trade 5 flag 1", "trade 5 flag 1",
                                        "join side 2 from 5"}),
              Log());
    // Commands the handler does not know, and the copy command, are not
    // handled.
    EXPECT_FALSE(Run(12345, price.get()));
    EXPECT_FALSE(Run(CPriceMenuHandler::kEditCopy, price.get()));
    EXPECT_TRUE(Run(0, price.get()));
}

// Add to Basket hands the price to the basket whether or not the instrument
// allows basket trading: the basket refuses the one that does not, saying
// why.
TEST_F(PriceMenuHandlerTest, AddToBasketLeavesTheRefusalToTheBasket)
{
    const auto price = Price(5, kOtherCompany);
    for (const uint64_t basket : {uint64_t(0), uint64_t(0x10000)})
    {
        SCOPED_TRACE(basket);
        m_factory.database->propertyFlags[kInstrument] = 0x1 | 0x2 | 0x8 | basket;
        EXPECT_TRUE(Run(CPriceMenuHandler::kAddToBasket, price.get()));
        EXPECT_EQ(std::vector<std::string>{"basket 5"}, Log());
    }
}

TEST_F(PriceMenuHandlerTest, WindowsOpenOnTheirChannelsThroughTheOpeners)
{
    for (uint32_t command : {316u, 317u, 318u, 32910u, 324u, 325u, 33218u, 33038u, 33083u, 32947u, 33065u})
        EXPECT_TRUE(Run(command)) << command;
    EXPECT_EQ((std::vector<std::string>{"deals 10 channel 0", "deals 10 channel 0", "depth of 7 10 channel 0",
                                        "depth of 7 10 channel 0", "orders 10 channel 0", "orders 10 channel 0",
                                        "exercise 10 channel 0", "defaults 10 channel 0", "ticker of 1",
                                        "deal side 1 10 channel 0", "spread deal side 1 10 channel 0"}),
              Log());
    EXPECT_TRUE(m_prompter.asked.empty());

    // Refusals: the defaults dialog's, and manual deals the session does not
    // permit.
    m_windows.refuseDefaults = true;
    m_deals.action = IManualDealAnswers::Unavailable;
    EXPECT_TRUE(Run(33038));
    EXPECT_TRUE(Run(32947));
    EXPECT_TRUE(Run(33065));
    EXPECT_TRUE(Log().empty());
    ASSERT_EQ(3u, m_prompter.asked.size());
    EXPECT_EQ(L"The instrument is in no group.", m_prompter.asked[0].text);
    EXPECT_EQ(L"User Defaults Error", m_prompter.asked[0].caption);
    for (size_t i : {1u, 2u})
    {
        EXPECT_EQ(L"Manual deals are not permitted for this session.", m_prompter.asked[i].text);
        EXPECT_EQ(platform::MB_TASKMODAL, m_prompter.asked[i].flags & platform::MB_TASKMODAL);
    }
    EXPECT_EQ(L"Add Deal Error", m_prompter.asked[1].caption);
    EXPECT_EQ(L"Add Spread Deal Error", m_prompter.asked[2].caption);
}

TEST_F(PriceMenuHandlerTest, ProductInformationOpensOnlyWebPages)
{
    const struct
    {
        std::wstring property;
        std::string opened;
    } table[] = {
        {L"https://example.test/a10", "https://example.test/a10 -1,-1 300x300"},
        {L"640, 480 http://example.test/b", "http://example.test/b -1,-1 640x480"},
        {L"200 100 640 480 http://example.test/c", "http://example.test/c 200,100 640x480"},
        {L"file:///etc/passwd", ""},
        {L"javascript:alert(1)", ""},
        {L"", ""},
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(Narrow(row.property));
        m_factory.database->productLinks[kInstrument] = row.property;
        m_pages.opened.clear();
        m_prompter.asked.clear();
        EXPECT_TRUE(Run(CPriceMenuHandler::kProductInformation));
        EXPECT_EQ(row.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.opened},
                  m_pages.opened);
        if (row.opened.empty())
        {
            ASSERT_EQ(1u, m_prompter.asked.size());
            EXPECT_EQ(L"Failed to display Product Information (" + row.property + L")", m_prompter.asked[0].text);
            EXPECT_EQ(platform::MB_ICONERROR, m_prompter.asked[0].flags & platform::MB_ICONMASK);
        }
        else
            EXPECT_TRUE(m_prompter.asked.empty());
    }
}

TEST_F(PriceMenuHandlerTest, AnInvalidInstrumentIsReportedAndAGoneMarketEventIsInvalid)
{
    CPriceMenuHandler handler(&m_context, kConnector, false, false, &m_pages);
    CCellMessage message;
    message.commandId = CPriceMenuHandler::kAddPrice;
    EXPECT_TRUE(handler.ExecuteCommand(message, 1, 0, CInstLocator(99, 0, 0, 0, 0), 1, nullptr, m_object, nullptr,
                                       false));
    ASSERT_EQ(1u, m_prompter.asked.size());
    EXPECT_EQ(L"Instrument Error", m_prompter.asked[0].caption);
    EXPECT_FALSE(m_prompter.asked[0].text.empty());
    EXPECT_TRUE(Log().empty());

    // The event behind a market event command was deleted meanwhile.
    m_prompter.asked.clear();
    EXPECT_TRUE(Run(CPriceMenuHandler::kFirstMarketEvent, nullptr, 1, false, 44));
    ASSERT_EQ(1u, m_prompter.asked.size());
    EXPECT_EQ(L"The specified command no longer exists", m_prompter.asked[0].text);
    EXPECT_EQ(L"Invalid command", m_prompter.asked[0].caption);

    // Without a session of the account: nothing, not handled.
    CPriceMenuHandler stranger(&m_context, 99, false, false, &m_pages);
    EXPECT_FALSE(stranger.ExecuteCommand(message, 1, 0, CInstLocator(kInstrument, 0, 0, 0, 0), 1, nullptr, m_object,
                                         nullptr, false));
}

TEST_F(PriceMenuHandlerTest, TheAddItemIsNamedByTheServersAliasAndOffersAPrice)
{
    // The scenario's server has no default bundle: the built-in word; so
    // without a session. Suppressed: no item.
    EXPECT_EQ(L"Add Order", AddItemText());
    EXPECT_EQ(L"Add Order", AddItemText(99));
    EXPECT_EQ(std::nullopt, AddItemText(kConnector, true));

    // The "Add" command adds at the cell's side; 65578 and 65579 on a side of
    // their own.
    EXPECT_TRUE(Run(CPriceMenuHandler::kAddPrice, nullptr, 2));
    EXPECT_TRUE(Run(CPriceMenuHandler::kAddAskPrice, nullptr, 1));
    EXPECT_TRUE(Run(CPriceMenuHandler::kAddBidPrice, nullptr, 2));
    EXPECT_EQ((std::vector<std::string>{"add side 2", "add side 2", "add side 1"}), Log());
}

// Picks the instrument the test says, or cancels.
class Picker : public IInstLocatorSelector
{
public:
    bool cancel = false;
    int asked = 0;
    bool SelectLocator(CInstLocator& locator) override
    {
        ++asked;
        if (cancel)
            return false;
        locator = CInstLocator(kInstrument, 0, 0, 0, 0);
        return true;
    }
};

TEST_F(PriceMenuHandlerTest, CommandsWithoutAnInstrumentRunOnThePickedOne)
{
    CPriceMenuHandler handler(&m_context, kConnector, false, false, &m_pages);
    Picker picker;
    CPriceCellCommand command;
    command.commandId = CPriceMenuHandler::kAddPrice;
    command.side = 2;
    command.object = &m_object;
    // Without a selector the command cannot pick an instrument.
    EXPECT_FALSE(handler.OnCommand(command));
    command.selector = &picker;
    EXPECT_TRUE(handler.OnCommand(command));
    command.commandId = CPriceMenuHandler::kAddDeal;
    EXPECT_TRUE(handler.OnCommand(command));
    picker.cancel = true;
    EXPECT_TRUE(handler.OnCommand(command));
    EXPECT_EQ(3, picker.asked);
    EXPECT_EQ((std::vector<std::string>{"add side 2", "deal side 2 10 channel 0"}), Log());
    // Commands it does not take, and the group's firm command on an object
    // that is no group control.
    command.commandId = CPriceMenuHandler::kUpdate;
    EXPECT_FALSE(handler.OnCommand(command));
    command.commandId = kGroupPricesCommand;
    EXPECT_FALSE(handler.OnCommand(command));
}

TEST_F(PriceMenuHandlerTest, APricesMenuCarriesTheSessionsItemsWithTheirValues)
{
    m_factory.database->permissions.insert({kInstrument, 0x1});
    m_factory.database->rights.insert({34, 1});
    m_factory.marketEvents->events[kInstrument] = {{44, L"Halt"}, {45, L"Open"}};
    const auto price = Price(5, kOtherCompany);
    MenuRecorder menu;
    CPriceMenuHandler handler(&m_context, kConnector, false, false, &m_pages);
    EXPECT_TRUE(handler.OnPriceActivated(menu, false, CInstLocator(kInstrument, 0, 0, 0, 0), 1, price.get()));
    // The market events' commands carry their events' ids.
    EXPECT_EQ(44u, menu.GetItemData(CPriceMenuHandler::kFirstMarketEvent));
    EXPECT_EQ(45u, menu.GetItemData(CPriceMenuHandler::kFirstMarketEvent + 1));
    auto made = std::make_unique<platform::Menu>();
    made->AppendItem(platform::MenuItem{CPriceMenuHandler::kUpdate, L"x"});
    made->AppendItem(platform::MenuItem{CPriceMenuHandler::kInstrumentDeals, L"Deals"});
    made->AppendItem(platform::MenuItem{CPriceMenuHandler::kDealSingle, L"Deal"});
    menu.PrepareMenu(*made, MenuItemRemoved);
    // The price's own items, the instrument's and the single deal of a
    // single-dealing instrument.
    ASSERT_EQ(3, made->GetItemCount());
    EXPECT_EQ(L"Update Order", made->GetItem(0).text);
    EXPECT_EQ(L"Deals", made->GetItem(1).text);
    EXPECT_EQ(CPriceMenuHandler::kDealSingle, made->GetItem(2).id);

    // Suppressed, without a session, or for an instrument that does not
    // validate: no items.
    MenuRecorder none;
    EXPECT_FALSE(handler.OnPriceActivated(none, true, CInstLocator(kInstrument, 0, 0, 0, 0), 1, price.get()));
    EXPECT_FALSE(handler.OnPriceActivated(none, false, CInstLocator(99, 0, 0, 0, 0), 1, nullptr));
    CPriceMenuHandler stranger(&m_context, 99, false, false, &m_pages);
    EXPECT_FALSE(stranger.OnPriceActivated(none, false, CInstLocator(kInstrument, 0, 0, 0, 0), 1, nullptr));
    EXPECT_TRUE(m_prompter.asked.empty());
}

// A window the opener cannot open (or any, while no opener is installed):
// its command is greyed in the price's menu and opens nothing.
TEST_F(PriceMenuHandlerTest, CommandsOfWindowsThatCannotOpenAreGreyedAndOpenNothing)
{
    m_factory.database->permissions.insert({kInstrument, 0x1});
    const auto price = Price(5, kOtherCompany);
    const auto greyed = [&](uint32_t command) {
        MenuRecorder menu;
        CPriceMenuHandler handler(&m_context, kConnector, false, false, &m_pages);
        EXPECT_TRUE(handler.OnPriceActivated(menu, false, CInstLocator(kInstrument, 0, 0, 0, 0), 1, price.get()));
        platform::Menu made;
        made.AppendItem(platform::MenuItem{command, L"x"});
        made.AppendItem(platform::MenuItem{CPriceMenuHandler::kUpdate, L"y"});
        menu.PrepareMenu(made, MenuItemRemoved);
        EXPECT_EQ(2, made.GetItemCount());
        EXPECT_FALSE(made.GetItem(1).grayed);
        return made.GetItemCount() == 2 && made.GetItem(0).grayed;
    };
    EXPECT_FALSE(greyed(CPriceMenuHandler::kInstrumentDeals));

    m_windows.unavailable = {IPriceCellWindows::InstrumentDeals, IPriceCellWindows::UserDefaults};
    EXPECT_TRUE(greyed(CPriceMenuHandler::kInstrumentDeals));
    for (uint32_t command : {CPriceMenuHandler::kInstrumentDeals, CPriceMenuHandler::kLinkedInstrumentDeals,
                             CPriceMenuHandler::kUserDefaults, CPriceMenuHandler::kTicker})
        EXPECT_TRUE(Run(command)) << command;
    EXPECT_EQ(std::vector<std::string>{"ticker of 1"}, Log());

    SetPriceCellWindows(nullptr);
    EXPECT_TRUE(greyed(CPriceMenuHandler::kInstrumentDeals));
    EXPECT_TRUE(Run(CPriceMenuHandler::kTicker));
    // Investigating goes through the session, opener or not.
    EXPECT_TRUE(Run(CPriceMenuHandler::kInvestigate, price.get()));
    EXPECT_EQ(std::vector<std::string>{"investigate 5"}, Log());
    EXPECT_TRUE(m_prompter.asked.empty());
}

class AliasedServerTest : public PriceMenuHandlerTest
{
protected:
    AliasedServerTest()
        : PriceMenuHandlerTest([](staticdatatest::CStaticDataScenario& scenario) {
              scenario.Answer(L"DO ZQVERBS ACTION", [] {
                  auto list = CorePackageTypes::AdoptPackage(new CAliasBundleListPackage());
                  CAliasBundle bundle(0, L"Default", L"");
                  bundle.SetAlias(CPriceMenuHandler::kOrderAlias, L"Quote");
                  list->GetRecords().push_back(bundle);
                  return std::vector<CorePackageTypes::CPackagePtr>{list};
              });
          })
    {
    }
};

TEST_F(AliasedServerTest, TheAddItemFollowsTheServersAlias)
{
    EXPECT_EQ(L"Add Quote", AddItemText());
}

class ReadOnlyTraderTest : public PriceMenuHandlerTest
{
protected:
    ReadOnlyTraderTest()
        : PriceMenuHandlerTest([](staticdatatest::CStaticDataScenario& scenario) {
              scenario.Answer(L"GET MY USERREC", [] {
                  auto user = CorePackageTypes::AdoptPackage(new CUserRecord());
                  user->SetUserId(7);
                  user->SetCompanyId(6);
                  user->SetUserType(CPriceMenuHandler::kReadOnlyTrader);
                  return std::vector<CorePackageTypes::CPackagePtr>{user};
              });
          })
    {
    }
};

TEST_F(ReadOnlyTraderTest, GetsNoAddItemButItsCommandsGoToTheSession)
{
    // The general "Add" item is left out for a read-only trader; whatever
    // else the user picks goes to the session, whose own checks (and the
    // server's) decide.
    EXPECT_EQ(std::nullopt, AddItemText());

    const auto other = Price(5, kOtherCompany);
    EXPECT_TRUE(Run(CPriceMenuHandler::kAddPrice));
    EXPECT_TRUE(Run(65567));
    EXPECT_TRUE(Run(CPriceMenuHandler::kDealSingle, other.get()));
    EXPECT_TRUE(Run(CPriceMenuHandler::kJoin, other.get()));
    EXPECT_TRUE(Run(CPriceMenuHandler::kInvestigate, other.get()));
    EXPECT_EQ((std::vector<std::string>{"add side 1", "add side 1 typed 5", "trade 5 flag 0", "join side 1 from 5",
                                        "investigate 5"}),
              Log());
}
}
