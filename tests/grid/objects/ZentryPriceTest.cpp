// The window-side price: the edit dispatcher, the state changes, the refused
// withdrawal's box, the defaults of a new price, and the price menu of a
// price and of an empty cell.

#include "tests/grid/PriceWindowFixture.h"

#include "grid/objects/PriceMenu.h"

namespace
{
using namespace pricewindowtest;
using pricestest::CPriceSpec;
using pricestest::Price;
using pricestest::kInstrument;
using Zentry::ServerConnection::CSessionMenu;
using Zentry::ServerConnection::CSessionMenuEntry;

constexpr uint32_t kOn = CSessionMenuEntry::Enabled;
constexpr uint32_t kOff = CSessionMenuEntry::Disabled;

class ZentryPriceTest : public PriceWindowFixture
{
protected:
    std::unique_ptr<CZentryPrice> Make(uint32_t state)
    {
        auto record = Price(CPriceSpec{.state = state});
        record->SetPriceOwnerId(7);
        return std::make_unique<CZentryPrice>(*record, Session(), m_tools, m_general);
    }
    // What the tools noted, without the session's wait cursor.
    Journal Noted() const
    {
        Journal noted;
        for (const std::string& line : m_journal)
            if (line.find("wait cursor") == std::string::npos)
                noted.push_back(line);
        return noted;
    }
    // The state of each entry, by command.
    static std::map<uint32_t, uint32_t> States(const CSessionMenu& menu)
    {
        std::map<uint32_t, uint32_t> states;
        for (const auto& [command, entry] : menu)
            states[command] = entry.state;
        return states;
    }
};
}

TEST_F(ZentryPriceTest, FirmingAWithheldStopOrderMakesItAStopOrderAgain)
{
    struct Case
    {
        const char* name;
        uint32_t state;
        int activation; // 0 none, 1 stop, 2 take profit
        bool submitted;
        uint32_t sent;
    } cases[] = {
        {"withheld stop order", ZQS_WITHHELD, 1, true, ZQS_STOP_ORDER},
        {"withheld take profit", ZQS_WITHHELD, 2, true, ZQS_TAKE_PROFIT_ORDER},
        {"withheld", ZQS_WITHHELD, 0, true, ZQS_FIRM},
        {"indicative with a stop price", ZQS_INDICATIVE, 1, true, ZQS_FIRM},
        {"already firm", ZQS_FIRM, 0, false, 0},
        {"already a stop order", ZQS_STOP_ORDER, 1, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_journal.clear();
        auto price = Make(c.state);
        if (c.activation == 1)
            price->GetRecord().SetStopActivationPrice(kAskSide, CZQRecord::CPrice(90));
        if (c.activation == 2)
            price->GetRecord().SetTakeProfitActivationPrice(CZQRecord::CPrice(110));
        // No server answers: the submission fails after the sanity check.
        price->Firm(nullptr);
        if (c.submitted)
            EXPECT_EQ(Noted(), Journal{"sanity check state " + std::to_string(c.sent)});
        else
            EXPECT_TRUE(Noted().empty());
    }
}

TEST_F(ZentryPriceTest, AWithdrawalTheInstrumentForbidsIsRefusedWithABox)
{
    Database().stateMasks[17] = StateDisallowOrderWithdrawal;
    int parent = 0;
    auto price = Make(ZQS_FIRM);
    EXPECT_FALSE(price->Withhold(&parent));
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, L"Order withdrawal is not currently allowed on this instrument");
    EXPECT_EQ(m_prompter.asked[0].caption, L"Error");
    EXPECT_EQ(m_prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
    EXPECT_EQ(m_prompter.asked[0].owner, &parent);
    EXPECT_TRUE(Noted().empty());

    // Without a parent nothing is shown; other states are refused silently.
    EXPECT_FALSE(price->Withhold(nullptr));
    EXPECT_FALSE(price->MakeIndicative(&parent));
    EXPECT_EQ(m_prompter.asked.size(), 1u);

    // A broker may withdraw.
    Database().companyType = ISessionTradingDB::CompanyBroker;
    auto broker = Make(ZQS_FIRM);
    broker->Withhold(&parent);
    EXPECT_EQ(Noted(), Journal{"sanity check state 8"});
}

TEST_F(ZentryPriceTest, AFailedSubmissionIsShownAndAGoodTillDateUpdateGetsTheDefaultDuration)
{
    auto price = Make(ZQS_FIRM);
    price->GetRecord().SetTimeInForce(TIF_GoodTillDate);
    int parent = 0;
    EXPECT_FALSE(price->Withhold(&parent));
    EXPECT_EQ(price->GetRecord().GetDuration(), m_general.GetPriceExpiryDefaultInsertDuration());
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, CFrontEndPrice::kUnreachable);
    EXPECT_EQ(m_prompter.asked[0].owner, &parent);

    // A refused sanity check sends nothing and shows nothing.
    m_tools.sanityAnswer = false;
    EXPECT_FALSE(price->Submit(PriceActionUpdate, &parent));
    EXPECT_FALSE(price->GetLastSanityCheck());
    EXPECT_EQ(m_prompter.asked.size(), 1u);
    // Deletions pass the check unasked.
    EXPECT_TRUE(price->SanityCheck(PriceActionDelete, nullptr));
}

TEST_F(ZentryPriceTest, TheDispatcherOpensTheEntryDialogInItsModes)
{
    auto price = Make(ZQS_FIRM);
    EXPECT_TRUE(price->Edit(PriceActionUpdate, nullptr, nullptr));
    EXPECT_FALSE(price->Edit(4, nullptr, nullptr));
    m_tools.dialogAnswer = false;
    EXPECT_FALSE(price->Update(nullptr, nullptr));
    EXPECT_EQ(m_journal, (Journal{"entry dialog 1 state 1 owner 5/7 broker 0 order 1",
                                  "entry dialog 1 state 1 owner 5/7 broker 0 order 1"}));

    // Joining the market: the trader's own new order on the instrument's
    // engine, in the state the defaults give.
    m_journal.clear();
    m_tools.dialogAnswer = true;
    Database().permissions.insert({17, 0x2});
    Database().engines[17] = CEngineInstanceRecord(0, CEngineId(4), L"E");
    EXPECT_TRUE(price->Edit(PriceActionInsertFrom, nullptr, nullptr));
    EXPECT_EQ(m_journal, Journal{"entry dialog 3 state 8 owner 70/7 broker 0 order 0"});
    EXPECT_EQ(price->GetRecord().GetPriceLocator().GetEngineId(), CEngineId(4));

    // A deletion is submitted at once.
    m_journal.clear();
    EXPECT_FALSE(price->Edit(PriceActionDelete, nullptr, nullptr));
    EXPECT_TRUE(Noted().empty());
    EXPECT_EQ(m_prompter.asked.size(), 1u);
}

TEST_F(ZentryPriceTest, TheEmptyCellMenuGreysEveryEntryButAWithholdWithoutEntryPermission)
{
    Database().extendedFlags[17] = 0x3;
    for (uint32_t bit : {0x1u, 0x4u, 0x800u})
        Database().permissions.insert({17, bit});
    CSessionMenu menu;
    AddInstrumentMenuItems(kInstrument, Session(), menu, false);
    EXPECT_EQ(States(menu), (std::map<uint32_t, uint32_t>{{PriceMenuInvestigate, kOff},
                                                          {PriceMenuHistory, kOff},
                                                          {PriceMenuWithhold, kOn},
                                                          {PriceMenuFirm, kOff}}));
    EXPECT_EQ(menu[PriceMenuWithhold].text, L"Withhold alias28/17");
    EXPECT_EQ(menu[PriceMenuHistory].text, L"View alias28/17 History");

    Database().permissions.insert({17, 0x2});
    menu.clear();
    AddInstrumentMenuItems(kInstrument, Session(), menu, true);
    EXPECT_EQ(States(menu), (std::map<uint32_t, uint32_t>{{PriceMenuWithhold, kOff},
                                                          {PriceMenuUpdate, kOff},
                                                          {PriceMenuDelete, kOff},
                                                          {PriceMenuIndicative, kOff},
                                                          {PriceMenuFirm, kOff}}));
    EXPECT_EQ(menu[PriceMenuIndicative].text, L"Make alias28/17 Indicative");
}

TEST_F(ZentryPriceTest, APricesMenuFollowsPermissionsStateAndServer)
{
    Database().extendedFlags[17] = 0x1 | 0x2 | 0x8;
    for (uint32_t bit : {0x1u, 0x2u, 0x4u, 0x800u})
        Database().permissions.insert({17, bit});
    Database().engines[17] = CEngineInstanceRecord(0, CEngineId(1), L"E");
    Database().stateMasks[17] = StateAllowOrderEntry | StateAllowTrading;
    auto price = Make(ZQS_WITHHELD);

    CSessionMenu menu;
    price->AddMenuItems(menu, false);
    EXPECT_EQ(States(menu), (std::map<uint32_t, uint32_t>{{PriceMenuInvestigate, kOn},
                                                          {PriceMenuHistory, kOn},
                                                          {PriceMenuWithhold, kOff},
                                                          {PriceMenuJoin, kOn},
                                                          {PriceMenuDealVolume, kOn},
                                                          {PriceMenuAddToBasket, kOff},
                                                          {PriceMenuUpdate, kOn},
                                                          {PriceMenuDelete, kOn},
                                                          {PriceMenuIndicative, kOn},
                                                          {PriceMenuFirm, kOn}}));
    EXPECT_EQ(menu[PriceMenuJoin].text, L"alias29/17");
    EXPECT_EQ(menu[PriceMenuFirm].value, 1u); // the order of the instrument's own engine

    // A firm price on another engine, of a gateway server; restricted.
    Database().engines[17] = CEngineInstanceRecord(0, CEngineId(2), L"E");
    Database().serverFlags = 0x4;
    auto firm = Make(ZQS_FIRM);
    menu.clear();
    firm->AddMenuItems(menu, true);
    EXPECT_EQ(States(menu), (std::map<uint32_t, uint32_t>{{PriceMenuWithhold, kOn},
                                                          {PriceMenuJoin, kOn},
                                                          {PriceMenuDealVolume, kOn},
                                                          {PriceMenuUpdate, kOn},
                                                          {PriceMenuDelete, kOn},
                                                          {PriceMenuIndicative, kOn},
                                                          {PriceMenuFirm, kOff}}));
    EXPECT_EQ(menu[PriceMenuUpdate].value, 0u);

    // An old server has no history; without permission 0x800 nothing is
    // amendable.
    Database().serverFlags = 0;
    Database().versionWord = 0x0801FFFF;
    Database().permissions.erase({17, 0x800});
    menu.clear();
    firm->AddMenuItems(menu, false);
    EXPECT_EQ(menu.count(PriceMenuHistory), 0u);
    EXPECT_EQ(menu.count(PriceMenuWithhold), 0u);
    EXPECT_EQ(menu[PriceMenuUpdate].state, kOff);
    EXPECT_EQ(menu[PriceMenuIndicative].state, kOff);
    EXPECT_EQ(menu[PriceMenuDelete].state, kOn);
    EXPECT_EQ(menu[PriceMenuAddToBasket].state, kOn);
}

namespace
{
class ZentryPriceDefaultsTest : public PriceWindowFixture
{
protected:
    ZentryPriceDefaultsTest() : PriceWindowFixture(true) {}
};
}

TEST_F(ZentryPriceDefaultsTest, ANewTradersPriceTakesTheDefaultBrokerQuantityAndState)
{
    m_tools.hasDefaultBroker = true;
    m_tools.defaultBroker = 1;
    m_tools.defaultAccount = 3;
    CZentryPrice price(CInstLocator(10, 0, 0, 0, 0), kBidSide, Session(), m_tools, m_general);
    price.ApplyDefaults(true);
    const CZQRecord& record = price.GetRecord();
    EXPECT_EQ(record.GetBrokerCompanyId(), 1);
    EXPECT_EQ(record.GetAccountId(), 3);
    // No permission to firm prices: withheld.
    EXPECT_EQ(record.GetState(), static_cast<uint32_t>(ZQS_WITHHELD));
    EXPECT_EQ(m_journal, Journal{"order defaults"});
}
