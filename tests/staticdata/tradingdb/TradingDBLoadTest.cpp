// The trading database's load: the exact queries for server versions and
// masks, the failure text of every step, and what the load stores.

#include "tests/staticdata/StaticDataScenario.h"

#include "foundation/Exception.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

#include <gtest/gtest.h>

using staticdatatest::CStaticDataScenario;
using testsupport::CRecordingStaticDataQuerier;
using Commands = std::vector<std::wstring>;

namespace
{
struct CLoadFixture
{
    explicit CLoadFixture(uint32_t loginVersion = 0x08070000)
    {
        if (loginVersion)
            querier.loginVersion = CVersionTriple{1, loginVersion, 2};
        scenario.Serve(querier);
    }
    bool Load(uint32_t mask = CClientTradingDB::kSessionStartMask)
    {
        database.Clear();
        return database.Load(mask, querier, error);
    }

    CStaticDataScenario scenario;
    CRecordingStaticDataQuerier querier;
    CClientTradingDB database;
    std::wstring error = L"not emptied";
};

const Commands kStartSequence = staticdatatest::SessionStartQueries();

Commands Without(Commands commands, std::initializer_list<const wchar_t*> left)
{
    for (const wchar_t* command : left)
        commands.erase(std::find(commands.begin(), commands.end(), std::wstring(command)));
    return commands;
}

TEST(TradingDBLoadTest, SessionStartAsksEveryPartInOrder)
{
    CLoadFixture load;
    ASSERT_TRUE(load.Load()) << load.error;
    EXPECT_TRUE(load.error.empty());
    EXPECT_EQ(kStartSequence, load.querier.Commands());

    struct Expected
    {
        int32_t firstInteger;
        CorePackageTypes::PackageKey result;
        uint32_t timeoutMs;
        IStaticDataQuerier::EResults results;
    };
    using R = IStaticDataQuerier::EResults;
    const std::map<std::wstring, Expected> expected = {
        {L"GET GMT", {0, {3, 3}, 120000, R::One}},
        {L"GET COMPANIES", {0, {3, 4}, 360000, R::Many}},
        {L"GET USERS", {0, {3, 9}, 360000, R::Many}},
        {L"GET PRICE FORMAT RECORDS", {0, {3, 38}, 120000, R::One}},
        {L"GET INSTRUMENTS", {0, {3, 42}, 120000, R::One}},
        {L"GET PERMISSIONS", {0, {3, 39}, 360000, R::One}},
        {L"GET MY USERREC", {0, {3, 9}, 120000, R::One}},
        {L"GET ACCOUNTS", {0, {3, 75}, 120000, R::One}},
        {L"<3/90>", {0, {3, 91}, 120000, R::One}},
        {L"GET SERVER INTEREST FIELDS", {0, {3, 54}, 360000, R::Many}},
        {L"GET SERVER INFO", {0, {3, 34}, 120000, R::One}},
        {L"GET ALL OSTRA STRINGS", {0, {3, 60}, 120000, R::Many}},
        {L"GET FOREIGN INSTRUMENT PROPERTIES", {0, {3, 35}, 120000, R::One}},
        {L"GET ALL INSTRUMENT PROPERTIES", {0, {3, 35}, 120000, R::One}},
        {L"GET TRANSACTION ENGINE INSTANCES COLLECTION", {1, {3, 50}, 120000, R::One}},
        {L"GET DIALOG LOGO", {0, {3, 36}, 120000, R::One}},
        {L"DO SORTERS ACTION", {0, {3, 55}, 120000, R::One}},
        {L"DO ZQVERBS ACTION", {0, {3, 56}, 120000, R::One}},
        {L"GET ALL SOS", {0, {3, 61}, 120000, R::One}},
        {L"<3/106>", {0, {3, 107}, 120000, R::One}},
    };
    const Commands names = load.querier.Commands();
    for (size_t i = 0; i < names.size(); ++i)
    {
        const auto& query = load.querier.queries[i];
        const Expected& want = expected.at(names[i]);
        EXPECT_EQ(want.firstInteger, query.firstInteger) << names[i];
        EXPECT_EQ(want.result, query.resultKind) << names[i];
        EXPECT_EQ(want.timeoutMs, query.timeoutMs) << names[i];
        EXPECT_EQ(want.results, query.results) << names[i];
    }
}

TEST(TradingDBLoadTest, WhatALoadStores)
{
    CLoadFixture load;
    ASSERT_TRUE(load.Load()) << load.error;
    const CClientTradingDB& db = load.database;
    EXPECT_EQ(0x08070000u, db.GetServerVersion().word);
    EXPECT_EQ(6, db.GetOwnCompanyId());
    EXPECT_EQ(L"Own", db.GetCompanyName(6));
    EXPECT_EQ(L"user8", db.GetUserName(8));
    EXPECT_NE(nullptr, db.FindPriceFormat(3));
    EXPECT_NE(nullptr, db.GetInstCollection().FindInstrument(20));
    EXPECT_EQ(7, db.GetOwnUserRecord().GetUserId());
    EXPECT_EQ(1u, db.GetCompanyAccounts().count(6));
    EXPECT_TRUE(db.InstrumentStateAllows(CInstLocator(10, 0, 0, 0, 0), 0x2));
    EXPECT_EQ(1u, db.GetServerInterestFields().count(40));
    EXPECT_EQ(2u, db.GetGatewayStrings().size());
    EXPECT_EQ(2u, db.GetEngineInstances().size());
    EXPECT_FALSE(db.IsCompleteEngineSet());
    EXPECT_EQ(L"logo", db.GetDialogLogo().GetImageName());
    EXPECT_NE(nullptr, db.FindPriceSorter(4));
    EXPECT_EQ(L"Awaiting", db.GetClearingStatusAlias(1, 10));
    EXPECT_EQ(1u, db.GetSeriesOfSessions().series.size());
    EXPECT_EQ(3, db.FindBPFAssociation(10));
    // The own properties under their version, and the foreign server's.
    const CClientInstrumentPropertiesDB& properties = db.GetInstrumentProperties();
    EXPECT_EQ(77u, properties.GetOwnTree().GetVersionGuid().Data1);
    EXPECT_EQ((InstrumentProperties::CDisplayFormat{3, 4}),
              properties.GetOwnTree().GetPriceDisplayFormat(CInstLocator(10, 0, 0, 0, 0)));
    EXPECT_EQ((InstrumentProperties::CDisplayFormat{5, 5}),
              properties.GetTree(9).GetPriceDisplayFormat(CInstLocator(10, 0, 0, 0, 0)));
    // The server is an hour ahead.
    const int64_t ahead = db.GetServerTimeDifference().TotalMilliseconds();
    EXPECT_GT(ahead, 3590000);
    EXPECT_LE(ahead, 3600000);

    // The permissions know the collection, the users and the companies.
    const CPermissionsMgr& permissions = db.GetPermissions();
    EXPECT_TRUE(permissions.GetPendingRecords().empty());
    EXPECT_EQ(0x1u, permissions.GetInstrumentMask(CInstLocator(10, 0, 0, 0, 0)));
    EXPECT_EQ(0x5u, permissions.GetInstrumentMask(CInstLocator(20, 0, 0, 0, 0)));
    EXPECT_TRUE(permissions.IsTraderUser());
    EXPECT_TRUE(db.CanUseTradingAccounts());
}

TEST(TradingDBLoadTest, ServerVersionsDropThePartsTheyLack)
{
    struct Case
    {
        uint32_t version;
        Commands commands;
    };
    const Case cases[] = {
        {0x08070000, kStartSequence},
        {0x08050008, Without(kStartSequence, {L"<3/106>"})},
        {0x08050007, Without(kStartSequence, {L"<3/90>", L"<3/106>"})},
        {0x08050000, Without(kStartSequence, {L"<3/90>", L"<3/106>"})},
        {0x0804FFFF, Without(kStartSequence, {L"GET ACCOUNTS", L"<3/90>", L"<3/106>"})},
        {0x08020000,
         Without(kStartSequence, {L"GET ACCOUNTS", L"<3/90>", L"GET SERVER INTEREST FIELDS", L"<3/106>"})},
    };
    for (const Case& c : cases)
    {
        CLoadFixture load(c.version);
        ASSERT_TRUE(load.Load()) << std::hex << c.version;
        EXPECT_EQ(c.commands, load.querier.Commands()) << std::hex << c.version;
        // Without association lists the instruments' own settings stand for
        // the own company.
        if (c.version < 0x08070000)
            EXPECT_EQ(6, load.database.GetBPFAssociations().GetDefaultBrokerId());
    }
}

TEST(TradingDBLoadTest, AVersionFetchedFirstIsNotAskedAgain)
{
    for (uint32_t login : {0u, 1u})
    {
        // No login response, or one without a version word.
        CLoadFixture load(0);
        if (login)
            load.querier.loginVersion = CVersionTriple{1, 0, 2};
        load.scenario.serverInfoVersion = 0x08050008;
        ASSERT_TRUE(load.Load());
        Commands expected = Without(kStartSequence, {L"GET SERVER INFO", L"<3/106>"});
        expected.insert(expected.begin(), L"GET SERVER INFO");
        EXPECT_EQ(expected, load.querier.Commands());
        EXPECT_EQ((CVersionTriple{1, 0x08050008, 2}), load.database.GetServerVersion());
    }
}

TEST(TradingDBLoadTest, TheGatewayGroupNeedsAServerWithGateways)
{
    CLoadFixture load;
    load.scenario.serverFlags = 0;
    ASSERT_TRUE(load.Load(CClientTradingDB::kSessionStartMask | CClientTradingDB::LoadUpstreamStatuses));
    EXPECT_EQ(Without(kStartSequence, {L"GET ALL OSTRA STRINGS", L"GET FOREIGN INSTRUMENT PROPERTIES"}),
              load.querier.Commands());

    CLoadFixture gateways;
    ASSERT_TRUE(gateways.Load(CClientTradingDB::LoadServerInfo | CClientTradingDB::LoadGatewayStrings |
                              CClientTradingDB::LoadUpstreamStatuses));
    EXPECT_EQ((Commands{L"GET SERVER INFO", L"GET ALL OSTRA STRINGS", L"GET ALL UPSTREAM STATUS"}),
              gateways.querier.Commands());
    EXPECT_EQ(360000u, gateways.querier.queries[2].timeoutMs);
    // The user's own upstream status of a foreign server is indexed.
    EXPECT_EQ(1u, gateways.database.GetUpstreamStatuses().size());

    // Without the server information asked for, the group does not run.
    CLoadFixture without;
    ASSERT_TRUE(without.Load(CClientTradingDB::LoadGatewayStrings | CClientTradingDB::LoadUpstreamStatuses));
    EXPECT_TRUE(without.querier.Commands().empty());
}

TEST(TradingDBLoadTest, MaskBitsChooseTheCommandsArguments)
{
    CLoadFixture load;
    ASSERT_TRUE(load.Load(CClientTradingDB::LoadCompaniesSecondForm | CClientTradingDB::LoadEngineInstances |
                          CClientTradingDB::LoadCompleteEngineSet | CClientTradingDB::LoadUpgradePackages |
                          CClientTradingDB::LoadPermissionGroups));
    EXPECT_EQ((Commands{L"GET COMPANIES", L"GET TRANSACTION ENGINE INSTANCES COLLECTION", L"GET UPGRADE PACKAGES",
                        L"DO GROUP ACTION"}),
              load.querier.Commands());
    EXPECT_EQ(1, load.querier.queries[0].firstInteger);
    EXPECT_EQ(0, load.querier.queries[1].firstInteger);
    EXPECT_EQ(1, load.querier.queries[3].firstInteger);
    EXPECT_TRUE(load.database.IsCompleteEngineSet());
    EXPECT_EQ(1u, load.database.GetUpgradePackages().size());
    EXPECT_EQ(1u, load.database.GetPermissionGroups().size());

    // Both company bits: the full form.
    CLoadFixture both;
    ASSERT_TRUE(both.Load(CClientTradingDB::LoadCompanies | CClientTradingDB::LoadCompaniesSecondForm));
    ASSERT_EQ(1u, both.querier.queries.size());
    EXPECT_EQ(0, both.querier.queries[0].firstInteger);
}

TEST(TradingDBLoadTest, RepliesWithoutAListThatStillSucceed)
{
    CLoadFixture load;
    load.scenario.Handshake(L"GET ACCOUNTS", 3);
    load.scenario.Handshake(L"GET UPGRADE PACKAGES", 10);
    load.scenario.Fail(L"GET DIALOG LOGO");
    ASSERT_TRUE(load.Load(CClientTradingDB::LoadCompanyAccounts | CClientTradingDB::LoadUpgradePackages |
                          CClientTradingDB::LoadDialogLogo))
        << load.error;
    EXPECT_TRUE(load.database.GetCompanyAccounts().empty());
    EXPECT_TRUE(load.database.GetUpgradePackages().empty());

    CLoadFixture upgraded;
    upgraded.scenario.Handshake(L"GET UPGRADE PACKAGES", 3);
    EXPECT_TRUE(upgraded.Load(CClientTradingDB::LoadUpgradePackages));
}

TEST(TradingDBLoadTest, EachFailingStepStopsTheLoadWithItsOwnText)
{
    struct Case
    {
        const wchar_t* query;
        // How it fails: 0 no handshake, 1 a refusing handshake, 2 executed
        // ok without a result.
        int how;
        std::wstring error;
    };
    const std::wstring noServerInfo = L"Could not retrieve information about the remote server.";
    const Case cases[] = {
        {L"GET GMT", 0, L"Failed to retrieve server time difference."},
        {L"GET GMT", 2, L"Failed to retrieve server time difference."},
        {L"GET COMPANIES", 0, L"Could not retrieve client data; connection failed."},
        {L"GET COMPANIES", 1, L"Refused by the server"},
        {L"GET USERS", 0, L"Could not retrieve client data; connection failed."},
        {L"GET USERS", 1, L"Refused by the server"},
        {L"GET PRICE FORMAT RECORDS", 1, L"Failed to retrieve Price Format records."},
        {L"GET INSTRUMENTS", 2, L"Failed to retrieve Instruments."},
        {L"GET PERMISSIONS", 0, L"Failed to retrieve user's Permissions"},
        {L"GET MY USERREC", 2, L"Could not retrieve records for the locally logged-on user."},
        {L"GET ACCOUNTS", 1, L"Could not get Company Trading Accounts"},
        {L"<3/90>", 2, L"Failed to get Instrument Status"},
        {L"GET SERVER INTEREST FIELDS", 1, L"Failed to get Server Interests"},
        {L"GET SERVER INFO", 0, noServerInfo},
        {L"GET ALL OSTRA STRINGS", 0, L"Could not retrieve Varnex mappings"},
        {L"GET FOREIGN INSTRUMENT PROPERTIES", 2, L"Duplicate foreign instrument properties"},
        {L"GET ALL INSTRUMENT PROPERTIES", 1, L"An error occurred whilst retrieving the instrument properties."},
        {L"GET TRANSACTION ENGINE INSTANCES COLLECTION", 2, L""},
        {L"DO SORTERS ACTION", 0, L"An error occurred whilst attempting to retrieve the Price Sorters"},
        {L"DO ZQVERBS ACTION", 2, L"An error occurred whilst attempting to retrieve the Alias Bundles"},
        {L"GET ALL SOS", 1, L"Could not retrieve Series Of Sessions"},
        {L"<3/106>", 1, L"Could not retrieve Broker Price Format Associations"},
    };
    for (const Case& c : cases)
    {
        CLoadFixture load;
        if (c.how == 0)
            load.scenario.Fail(c.query);
        else if (c.how == 1)
            load.scenario.Handshake(c.query, 2, L"Refused by the server");
        else
            load.scenario.Handshake(c.query, 3);
        EXPECT_FALSE(load.Load()) << c.query;
        EXPECT_EQ(c.error, load.error) << c.query;
        // Nothing after the failing step is asked.
        const Commands asked = load.querier.Commands();
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(c.query, asked.back());
        const auto position = std::find(kStartSequence.begin(), kStartSequence.end(), std::wstring(c.query));
        EXPECT_EQ(Commands(kStartSequence.begin(), position + 1), asked) << c.query;
    }

    CLoadFixture other(0);
    other.scenario.Fail(L"GET SERVER INFO");
    EXPECT_FALSE(other.Load());
    EXPECT_EQ(noServerInfo, other.error);
    EXPECT_EQ((Commands{L"GET SERVER INFO"}), other.querier.Commands());

    CLoadFixture unknown;
    unknown.querier.unknownConnector = true;
    EXPECT_FALSE(unknown.Load());
    EXPECT_EQ(L"A valid connector was not found.", unknown.error);
    EXPECT_TRUE(unknown.querier.Commands().empty());

    CLoadFixture groups;
    groups.scenario.Fail(L"DO GROUP ACTION");
    EXPECT_FALSE(groups.Load(CClientTradingDB::LoadPermissionGroups));
    EXPECT_EQ(L"Could not retrieve Permission Groups", groups.error);

    CLoadFixture upgrades;
    upgrades.scenario.Handshake(L"GET UPGRADE PACKAGES", 2);
    EXPECT_FALSE(upgrades.Load(CClientTradingDB::LoadUpgradePackages));
    EXPECT_EQ(L"Could not get Upgrade Packages", upgrades.error);

    CLoadFixture upstream;
    upstream.scenario.Fail(L"GET ALL UPSTREAM STATUS");
    EXPECT_FALSE(upstream.Load(CClientTradingDB::LoadServerInfo | CClientTradingDB::LoadUpstreamStatuses));
    EXPECT_EQ(L"Could not query upstream statuses", upstream.error);
}

TEST(TradingDBLoadTest, APermissionsReplyMustHoldExactlyOneManager)
{
    for (size_t managers : {0u, 2u})
    {
        CLoadFixture load;
        load.scenario.Answer(L"GET PERMISSIONS", [managers] {
            auto list = CorePackageTypes::AdoptPackage(new CPermissionsListPackage());
            for (size_t i = 0; i < managers; ++i)
                list->GetRecords().push_back(std::make_unique<CPermissionsMgr>());
            return std::vector<CorePackageTypes::CPackagePtr>{list};
        });
        EXPECT_FALSE(load.Load());
        EXPECT_EQ(L"Failed to retrieve user's Permissions", load.error);
    }
}

TEST(TradingDBLoadTest, TheSessionStartReportsTheFailure)
{
    CLoadFixture load;
    load.scenario.Fail(L"GET INSTRUMENTS");
    try
    {
        LoadTradingDatabaseForSessionStart(load.database, load.querier);
        FAIL();
    }
    catch (const std::exception& e)
    {
        EXPECT_EQ(L"Failed to retrieve Instruments.", GetExceptionMessage(e));
    }

    CLoadFixture engines;
    engines.scenario.Handshake(L"GET TRANSACTION ENGINE INSTANCES COLLECTION", 2, L"No");
    try
    {
        LoadTradingDatabaseForSessionStart(engines.database, engines.querier);
        FAIL();
    }
    catch (const std::exception& e)
    {
        EXPECT_EQ(L"Could not retrieve information for Client Trading Database", GetExceptionMessage(e));
    }

    CLoadFixture good;
    EXPECT_NO_THROW(LoadTradingDatabaseForSessionStart(good.database, good.querier));
}
}
