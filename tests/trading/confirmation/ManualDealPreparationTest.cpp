// The deal record a manual deal starts from, on the real trading database
// of the small static-data scenario (instrument 10 in unit "Megawatt";
// companies 1, a broker company, and 6, the own one with its account 1
// "Main"; the own user 7), with the user's rights, the server flags, the
// broker-company permissions and the instrument's state as each case sets.

#include "tests/records/DealRecordTypes.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/trading/TradingSessionFixture.h"

#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/FakeFavouritesAccount.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/support/TempDir.h"

#include "prices/registry/ZentryServerActionProcessor.h"
#include "records/DealRecord.h"
#include "session/OrdoSession.h"
#include "settings/FavouriteSelectionManager.h"
#include "trading/priceentry/DefaultsData.h"
#include "staticdata/instruments/Unit.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "trading/confirmation/ManualDealPreparation.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint32_t kPreparedAlways = ManualDealInstrumentSet | ManualDealPrepared;

struct CPreparationSetting
{
    uint8_t userType = 2;
    uint32_t serverFlags = 0;
    // Companies whose broker-company permission passes the test.
    std::vector<int32_t> brokerCompanies;
    std::vector<std::pair<int32_t, int32_t>> rights = {{19, 2}, {24, 2}};
    // The state of instrument 10 (0x10 allows manual deals).
    uint32_t state = 0x10;
    bool withUnit = true;
};

// The scenario's answers for the setting.
void ServePreparation(staticdatatest::CStaticDataScenario& scenario, const CPreparationSetting& setting)
{
    using staticdatatest::CStaticDataScenario;
    scenario.serverFlags = setting.serverFlags;
    scenario.userRights = setting.rights;
    scenario.Answer(L"GET MY USERREC", [setting] {
        auto user = CStaticDataScenario::User(7, 6);
        dynamic_cast<CUserRecord&>(*user).SetUserType(setting.userType);
        return std::vector<CorePackageTypes::CPackagePtr>{user};
    });
    scenario.Answer(L"GET INSTRUMENTS", [setting] {
        auto list = CorePackageTypes::AdoptPackage(new CInstCollectionListPackage());
        auto instruments = std::make_unique<CInstCollection>(staticdatatest::ScenarioInstruments());
        if (setting.withUnit)
        {
            auto unit = std::make_unique<CUnit>(4, L"MW", L"Megawatt");
            instruments->AddUnit(unit);
            instruments->FindInstrument(10)->SetUnitId(4);
        }
        list->GetRecords().push_back(std::move(instruments));
        return std::vector<CorePackageTypes::CPackagePtr>{list};
    });
    scenario.Answer(L"<3/90>", [setting] {
        auto states = CorePackageTypes::AdoptPackage(new CInstrumentStatusPackage());
        states->GetStates().SetInstrumentStatus(tradingtest::kInstrument, setting.state, L"Open");
        return std::vector<CorePackageTypes::CPackagePtr>{states};
    });
}

class ManualDealPreparationTest : public ::testing::Test
{
protected:
    void Load(const CPreparationSetting& setting)
    {
        database.Clear();
        tradingtest::LoadTradingDatabase(
            database,
            [](InstrumentProperties::CRecord& record) {
                record.SectionMask |= InstrumentProperties::ManualDealQuantities;
                record.UseManualDealQuantities = true;
                record.ManualDefaultQuantity = InstrumentProperties::CQuantity(25);
            },
            [setting](staticdatatest::CStaticDataScenario& scenario) { ServePreparation(scenario, setting); });
        for (int32_t company : setting.brokerCompanies)
            database.GetPermissions().AddMask(CPermissionsMgr::KindBrokerCompany, company, 0x12);
    }

    bool Prepare(int32_t side, const CManualDealContext& context = {}, bool applyDefaults = false)
    {
        deal = CDealRecord();
        options = 0;
        return InitialiseManualDeal(context, database, tradingtest::kInstrument, deal, side, options, applyDefaults);
    }

    // Deal records can be made once their types are set up.
    bool m_dealTypes = (recordstest::EnsureDealRecordTypes(), true);
    CClientTradingDB database;
    CDealRecord deal;
    uint32_t options = 0;
    testsupport::AnsweringPrompter prompter;
};
}

TEST_F(ManualDealPreparationTest, OnlyOfferedInstrumentsWithAUnitArePrepared)
{
    struct Case
    {
        const char* name;
        CPreparationSetting setting;
        bool prepared;
    };
    const Case cases[] = {
        {"offered and allowed now", {}, true},
        {"offered, not allowed now", {.state = 0x2}, true},
        {"not offered", {.rights = {{24, 2}}}, false},
        {"no unit", {.withUnit = false}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Load(c.setting));
        EXPECT_EQ(Prepare(1), c.prepared);
        if (!c.prepared)
            EXPECT_EQ(options, 0u);
    }
    ASSERT_NO_FATAL_FAILURE(Load({}));
    ASSERT_TRUE(Prepare(1));
    EXPECT_EQ(deal.GetInstLocator(), tradingtest::kInstrument);
    EXPECT_EQ(deal.GetInstrumentName(), L"A10");
    EXPECT_EQ(deal.GetUnit(), L"Megawatt");
    // The manual-deal block's default quantity.
    EXPECT_DOUBLE_EQ(deal.GetVolume().GetValue(), 25);
}

TEST_F(ManualDealPreparationTest, SideFromTheSettingOrTheRequest)
{
    struct Case
    {
        int32_t setting;
        int32_t requested;
        int32_t side;
        bool defaulted;
    };
    const Case cases[] = {
        {2, 1, 2, false},
        {1, 0, 1, false},
        {0, 0, 1, true},
        {0, 2, 2, false},
        {0, 3, 1, true},
    };
    ASSERT_NO_FATAL_FAILURE(Load({}));
    for (const Case& c : cases)
    {
        CManualDealContext context;
        context.defaultSide = c.setting;
        ASSERT_TRUE(Prepare(c.requested, context));
        EXPECT_EQ(deal.GetSide(), c.side) << c.setting << " " << c.requested;
        EXPECT_EQ((options & ManualDealSideDefaulted) != 0, c.defaulted) << c.setting << " " << c.requested;
    }
}

TEST_F(ManualDealPreparationTest, PartiesByTheUsersRole)
{
    struct Case
    {
        const char* name;
        CPreparationSetting setting;
        int32_t brokerCompany; // of both parties; 0 none
        bool brokerSettled;
        bool ownParty;
    };
    const Case cases[] = {
        {"trader, gateway server, several usable", {.serverFlags = 0x4, .brokerCompanies = {1, 6}}, 6, true, true},
        {"trader, one usable company", {.brokerCompanies = {1}}, 6, true, true},
        {"trader, no flags, two usable", {.brokerCompanies = {1, 6}}, 0, false, true},
        {"trader, routed, one broker-flagged company", {.serverFlags = 0x2, .brokerCompanies = {1, 6}}, 1, true,
         true},
        {"trader, routed, none usable", {.serverFlags = 0x2}, 0, false, true},
        {"read-only trader", {.userType = 6, .serverFlags = 0x4}, 6, true, true},
        {"broker, two usable", {.userType = 1, .brokerCompanies = {1, 6}}, 6, false, false},
        {"administrator, one usable", {.userType = 5, .brokerCompanies = {6}}, 6, true, false},
        {"other user type", {.userType = 3, .brokerCompanies = {6}}, 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Load(c.setting));
        ASSERT_TRUE(Prepare(1));
        EXPECT_EQ(deal.GetInitiator().BrokerId, c.brokerCompany);
        EXPECT_EQ(deal.GetAggressor().BrokerId, c.brokerCompany);
        EXPECT_EQ((options & ManualDealBrokerCompanySettled) != 0, c.brokerSettled);
        const bool broker = c.setting.userType == 1 || c.setting.userType == 5;
        EXPECT_EQ(deal.GetInitiator().UserId, broker ? 7 : 0);
        EXPECT_EQ(deal.GetAggressor().UserId, broker ? 7 : 0);
        EXPECT_EQ(deal.GetInitiator().CompanyId, c.ownParty ? 6 : 0);
        EXPECT_EQ(deal.GetInitiator().TraderId, c.ownParty ? 7 : 0);
        EXPECT_EQ(deal.GetAggressor().CompanyId, 0);
        const uint32_t own = ManualDealCompanySettled | ManualDealTraderSettled;
        EXPECT_EQ(options & own, c.ownParty ? own : 0u);
        EXPECT_EQ(options & kPreparedAlways, kPreparedAlways);
    }
    ASSERT_NO_FATAL_FAILURE(Load({.userType = 1, .brokerCompanies = {1, 6}}));
    EXPECT_TRUE(MayChooseBrokerCompany(database));
    ASSERT_NO_FATAL_FAILURE(Load({.userType = 1, .brokerCompanies = {1}}));
    EXPECT_FALSE(MayChooseBrokerCompany(database));
    ASSERT_NO_FATAL_FAILURE(Load({.userType = 2, .brokerCompanies = {1, 6}}));
    EXPECT_FALSE(MayChooseBrokerCompany(database));
    // Only company 1 carries the broker-company flag.
    EXPECT_EQ(FindSingleBrokerCompany(database), 1);
}

TEST_F(ManualDealPreparationTest, TheFirstFavouriteAccountOfTheCompany)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> rights;
        std::vector<int32_t> favourites;
        bool hasSelection;
        int32_t account;
    };
    const Case cases[] = {
        {"first favourite is the company's", {{19, 2}, {24, 2}}, {1, 0}, true, 1},
        {"first favourite is not the company's", {{19, 2}, {24, 2}}, {5, 1}, true, 0},
        {"no favourite accounts", {{19, 2}, {24, 2}}, {}, true, 0},
        {"no favourite selection", {{19, 2}, {24, 2}}, {1}, false, 0},
        {"no trading accounts right", {{19, 2}}, {1}, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Load({.rights = c.rights}));
        CManualDealContext context;
        if (c.hasSelection)
            context.favouriteAccounts = &c.favourites;
        ASSERT_TRUE(Prepare(1, context));
        EXPECT_EQ(deal.GetInitiator().AccountId, c.account);
        EXPECT_EQ(deal.GetInitiator().AccountName, c.account ? L"Main" : L"");
        EXPECT_EQ((options & ManualDealNoTradingAccounts) != 0, c.rights.size() == 1);
    }
}

TEST_F(ManualDealPreparationTest, OrderDefaultsAndAttributeDefaults)
{
    ASSERT_NO_FATAL_FAILURE(Load({}));
    CManualDealContext context;
    context.defaultQuantity = InstrumentProperties::CQuantity(40);
    std::vector<int32_t> sides;
    context.applyAttributeDefaults = [&sides](PrcFmt::CAttribValsCollection&, int32_t side, std::wstring& message) {
        sides.push_back(side);
        message = L"The previously saved default values for the Additional Terms could not be loaded.";
        return false;
    };
    // Not asked: the stored defaults stay out.
    ASSERT_TRUE(Prepare(2, context));
    EXPECT_DOUBLE_EQ(deal.GetVolume().GetValue(), 40);
    EXPECT_TRUE(sides.empty());
    // Asked: a failure is shown and the preparation goes on.
    ASSERT_TRUE(Prepare(2, context, true));
    ASSERT_TRUE(Prepare(1, context, true));
    EXPECT_EQ(sides, (std::vector<int32_t>{2, 1}));
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].caption, L"Error");
    EXPECT_EQ(prompter.asked[0].flags, platform::MB_OK | platform::MB_ICONERROR | platform::MB_TASKMODAL);
}

namespace
{
// A session's account that also keeps favourites.
class CFavouriteSessionAccount : public sessiontest::FakeAccount, public testsupport::FakeFavouritesAccount
{
public:
    using FakeAccount::FakeAccount;
};

class ManualDealSessionTest
    : public ::testing::Test,
      protected testsupport::SessionCollectionWiring<Zentry::ServerConnection::CZentryServerActionProcessor>
{
protected:
    static constexpr int32_t kAccount = 7;

    ManualDealSessionTest()
    {
        recordstest::EnsureDealRecordTypes();
        m_factory.adjust = [](staticdatatest::CStaticDataScenario& scenario) { ServePreparation(scenario, {}); };
        m_connections.known = {kAccount};
        m_session = std::make_unique<Zentry::ServerConnection::COrdoSession>(
            m_account, m_sessions, m_delayed,
            Zentry::ServerConnection::COrdoSession::CServices{m_factory, m_settings, m_userInterface});
    }
    ~ManualDealSessionTest() override
    {
        ReleaseFavouriteSelection(m_account);
        CDefaultsData::ResetInstance();
    }

    sessiontest::Journal m_parts;
    testsupport::AnsweringPrompter m_prompter;
    testsupport::TempDir m_folder;
    // The general settings ("ManualDealDefaultSide" is "Seller").
    testsupport::CScopedToolsOptions m_toolsOptions;
    CFavouriteSessionAccount m_account{kAccount, m_parts};
    sessiontest::FakeSessionSettings m_settings;
    tradingtest::CTradingSessionFactory m_factory{m_parts};
    std::unique_ptr<Zentry::ServerConnection::COrdoSession> m_session;
};
}

TEST_F(ManualDealSessionTest, TheSessionGivesFavouritesAndOrderDefaults)
{
    // The account's manual deal quantity for instrument 10; another
    // account's for every instrument.
    CDefaultsMap map;
    CDefaultValues own;
    own.manualDealQuantity = InstrumentProperties::CQuantity(12);
    SetLevelValues(map, MakeDefaultsKey(kAccount, tradingtest::kInstrument), own);
    CDefaultValues other;
    other.manualDealQuantity = InstrumentProperties::CQuantity(99);
    SetLevelValues(map, MakeDefaultsKey(kAccount + 1, tradingtest::kInstrument), other);
    auto store = std::make_unique<CDefaultsData>(
        CDefaultsData::CContext{m_folder.Path().wstring(), [](int32_t) { return true; }, nullptr});
    store->ReplaceAll(map);
    CDefaultsData::ResetInstance(std::move(store));
    // Account 1 "Main" of company 6 first among the favourites.
    GetFavouriteSelection(m_account);
    CFavouriteTradingAccounts& favourites = FindFavouriteSelection(m_account)->GetTradingAccounts();
    favourites.Add(1);
    favourites.MoveUp(1);
    ASSERT_EQ(favourites.GetIds().front(), 1);

    CDealRecord deal;
    uint32_t options = 0;
    ASSERT_TRUE(InitialiseManualDeal(m_session.get(), m_factory.real->GetTradingDB(), tradingtest::kInstrument, deal,
                                     1, options, true));
    EXPECT_EQ(deal.GetInitiator().AccountId, 1);
    EXPECT_DOUBLE_EQ(deal.GetVolume().GetValue(), 12);
    EXPECT_EQ(deal.GetSide(), 2);
    EXPECT_TRUE(m_prompter.asked.empty());

    // Without a session: the instrument's own quantity and no account.
    deal = CDealRecord();
    ASSERT_TRUE(InitialiseManualDeal(nullptr, m_factory.real->GetTradingDB(), tradingtest::kInstrument, deal, 2,
                                     options, true));
    EXPECT_EQ(deal.GetInitiator().AccountId, 0);
    EXPECT_DOUBLE_EQ(deal.GetVolume().GetValue(), 1);
}
