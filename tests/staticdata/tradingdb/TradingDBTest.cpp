// The trading database between loads: collection deltas applied whole or
// not at all, instrument sets, the server records it keeps, its lookups and
// the server's clock.

#include "tests/staticdata/StaticDataScenario.h"

#include "tests/packages/StaticDataBytes.h"

#include "foundation/Exception.h"
#include "packages/InstrumentPropertiesCommand.h"
#include "packages/UserSettings.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/InstrumentSetRecord.h"
#include "staticdata/tradingdb/TimeQuery.h"
#include "tests/support/ScopedUserSymbols.h"

#include <gtest/gtest.h>

using namespace staticdatatest;
using testsupport::CRecordingStaticDataQuerier;

namespace
{
GUID TradingRevision(uint32_t seed)
{
    GUID guid;
    guid.Data1 = seed;
    return guid;
}

// A database loaded from the scenario for a server of the version.
struct CLoadedDB
{
    explicit CLoadedDB(uint32_t version = 0x08070000, uint32_t mask = CClientTradingDB::kSessionStartMask)
    {
        querier.loginVersion = CVersionTriple{1, version, 2};
        scenario.Serve(querier);
        std::wstring error;
        EXPECT_TRUE(database.Load(mask, querier, error)) << error;
    }

    // What a delta may change, as comparable values.
    struct CImage
    {
        GUID revision;
        std::vector<uint32_t> instruments;
        std::vector<uint32_t> engines;
        std::vector<std::wstring> priceFormats;
        std::vector<int32_t> sorters;
        std::vector<int32_t> bundles;
        std::vector<int32_t> series;
        CBPFAssociationCollection associations;
        bool operator==(const CImage&) const = default;
    };
    CImage Image() const
    {
        CImage image;
        const CClientTradingDB& db = database;
        image.revision = db.GetInstCollection().GetRevisionGuid();
        db.GetInstCollection().VisitInstruments([&image](const CInstTypeBase& instrument) {
            image.instruments.push_back(instrument.GetInstrumentId());
            return true;
        });
        for (const auto& engine : db.GetEngineInstances())
            image.engines.push_back(engine.GetEngineId().Get());
        for (const auto& [id, format] : db.GetPriceFormats())
            image.priceFormats.push_back(std::to_wstring(id) + L":" + format->GetName());
        for (const auto& sorter : db.GetPriceSorters().GetSorters())
            image.sorters.push_back(sorter.GetId());
        for (const auto& bundle : db.GetAliases().GetBundles())
            image.bundles.push_back(bundle.GetId());
        for (const auto& [id, series] : db.GetSeriesOfSessions().series.GetSeries())
            image.series.push_back(series.GetId());
        image.associations = db.GetBPFAssociations();
        return image;
    }

    CStaticDataScenario scenario;
    CRecordingStaticDataQuerier querier;
    CClientTradingDB database;
};

// A delta from revision 1 to 2 that adds atomic instrument 11 (its own
// price format 7), engine 3,
// renames price format 3, replaces the sorters by sorter 9, adds series 6
// and associates instrument 11 with format 3 for company 6.
std::unique_ptr<CICOLDeltaRecord> GoodDelta()
{
    CInstCollection before = ScenarioInstruments();
    CInstCollection after = ScenarioInstruments();
    after.ResetIdCounters();
    auto added = std::make_unique<CInstTypeAtomic>(11, L"A11", L"A11");
    added->SetPriceFormatId(7);
    testsupport::AddTo(after, std::move(added));
    auto record = std::make_unique<CICOLDeltaRecord>();
    const auto delta = after.Diff(before, TradingRevision(2), TradingRevision(1));
    CBlobField blob(nullptr, 3);
    Load(blob, Encode(*delta));
    EXPECT_TRUE(record->GetCollectionDelta().Read(blob));
    record->GetEngineDelta().GetInsertions() = {CEngineInstanceRecord(0, CEngineId(3), L"three")};
    CPriceFormatRecord format;
    format.GetDefinition().SetFormatId(3);
    format.SetName(L"RENAMED");
    record->GetPriceFormatDelta().GetModifications() = {format};
    record->SetFlags(CICOLDeltaRecord::HasPriceSorters | CICOLDeltaRecord::HasSeriesOfSessions);
    record->GetPriceSorters().emplace_back(9, L"nine", L"");
    record->GetSeriesOfSessions().emplace_back(6);
    record->GetAssociationDelta().GetInsertions() = {CBPFAssociation(11, 6, 3)};
    return record;
}

TEST(TradingDBDeltaTest, ADeltaAppliesOnceAndOnlyOnItsBase)
{
    CLoadedDB loaded;
    const auto before = loaded.Image();
    const auto record = GoodDelta();
    EXPECT_TRUE(loaded.database.ApplyCollectionDelta(*record));
    const auto after = loaded.Image();
    EXPECT_EQ(TradingRevision(2), after.revision);
    EXPECT_EQ((std::vector<uint32_t>{10, 11, 20}), after.instruments);
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), after.engines);
    EXPECT_EQ((std::vector<std::wstring>{L"3:RENAMED"}), after.priceFormats);
    EXPECT_EQ((std::vector<int32_t>{9}), after.sorters);
    EXPECT_EQ((std::vector<int32_t>{6}), after.series);
    EXPECT_EQ(3, loaded.database.FindBPFAssociation(11));
    EXPECT_NE(before, after);

    // Delivered again: already applied, nothing changes.
    EXPECT_TRUE(loaded.database.ApplyCollectionDelta(*record));
    EXPECT_EQ(after, loaded.Image());

    // Built on another revision: refused, nothing changes.
    CICOLDeltaRecord elsewhere;
    elsewhere.GetCollectionDelta().SetBaseRevision(TradingRevision(7));
    elsewhere.GetCollectionDelta().SetNewRevision(TradingRevision(8));
    EXPECT_FALSE(loaded.database.ApplyCollectionDelta(elsewhere));
    EXPECT_EQ(after, loaded.Image());
}

TEST(TradingDBDeltaTest, AFailingDeltaLeavesEverythingAsBefore)
{
    CLoadedDB loaded;
    const auto before = loaded.Image();
    // The collection, engines, formats, sorters and series change before
    // the association delta fails on an association nobody has.
    auto record = GoodDelta();
    record->GetAssociationDelta().GetRemovals() = {{99, 1}};
    EXPECT_FALSE(loaded.database.ApplyCollectionDelta(*record));
    EXPECT_EQ(before, loaded.Image());
    // The sorting cache holds nothing of the rolled-back sorters.
    EXPECT_EQ(loaded.database.GetPriceSortingCache().GetDefaultAlgorithm(),
              loaded.database.GetPriceSortingCache().GetAlgorithm(CInstLocator(10, 0, 0, 0, 0)));

    // An engine id held already fails the engine delta.
    auto engines = GoodDelta();
    engines->GetEngineDelta().GetInsertions() = {CEngineInstanceRecord(0, CEngineId(1), L"again")};
    EXPECT_FALSE(loaded.database.ApplyCollectionDelta(*engines));
    EXPECT_EQ(before, loaded.Image());

    // Once fixed, the record applies.
    EXPECT_TRUE(loaded.database.ApplyCollectionDelta(*GoodDelta()));
}

TEST(TradingDBDeltaTest, EngineSetsAndAssociationsFollowTheServer)
{
    // The session start loads a restricted engine set: a delta's empty
    // restricted engine delta leaves the engines as they are.
    CLoadedDB restricted;
    ASSERT_FALSE(restricted.database.IsCompleteEngineSet());
    auto record = GoodDelta();
    record->SetSecondEngineDelta(std::make_unique<CTransactionEngineContainerDelta>());
    EXPECT_TRUE(restricted.database.ApplyCollectionDelta(*record));
    EXPECT_EQ((std::vector<uint32_t>{1, 2}), restricted.Image().engines);

    auto removing = std::make_unique<CTransactionEngineContainerDelta>();
    removing->GetRemovals() = {1};
    CLoadedDB again;
    record = GoodDelta();
    record->SetSecondEngineDelta(std::move(removing));
    EXPECT_TRUE(again.database.ApplyCollectionDelta(*record));
    EXPECT_EQ((std::vector<uint32_t>{2}), again.Image().engines);

    // A server without association deltas: the associations follow the
    // patched collection, not the delta.
    CLoadedDB older(0x08060000);
    EXPECT_TRUE(older.database.ApplyCollectionDelta(*GoodDelta()));
    EXPECT_EQ(7, older.database.FindBPFAssociation(11));
}

TEST(TradingDBDeltaTest, AnInstrumentSetReplacesWhatItCarries)
{
    CLoadedDB loaded;
    CInstrumentSetRecord set;
    set.GetInstCollection() = ScenarioInstruments();
    set.GetInstCollection().SetRevisionGuid(TradingRevision(5));
    CPriceFormatRecord format;
    format.GetDefinition().SetFormatId(8);
    set.GetPriceFormats().emplace(8, format);
    set.GetPriceSorters().GetRecords().emplace_back(12, L"twelve", L"");
    set.GetAliasBundles().GetRecords().emplace_back(13, L"thirteen", L"");
    set.GetSeriesOfSessions().GetRecords().emplace_back(14);
    for (uint32_t id : {1u, 2u, 3u})
        set.GetEngineInstances().GetRecords().emplace_back(0, CEngineId(id), L"engine");
    set.GetBPFAssociations().Set(10, 6, 8);
    ASSERT_NE(nullptr, set.GetEngineIds());
    const_cast<std::vector<CEngineId>&>(*set.GetEngineIds()) = {CEngineId(3), CEngineId(1)};

    EXPECT_TRUE(loaded.database.ApplyInstrumentSet(set));
    const auto image = loaded.Image();
    EXPECT_EQ(TradingRevision(5), image.revision);
    EXPECT_EQ((std::vector<std::wstring>{L"8:"}), image.priceFormats);
    EXPECT_EQ((std::vector<int32_t>{12}), image.sorters);
    EXPECT_EQ((std::vector<int32_t>{13}), image.bundles);
    EXPECT_EQ((std::vector<int32_t>{14}), image.series);
    // Restricted: the set's engines named in its list, in the set's order.
    EXPECT_EQ((std::vector<uint32_t>{1, 3}), image.engines);
    EXPECT_EQ(8, loaded.database.FindBPFAssociation(10));

    CLoadedDB complete(0x08070000, CClientTradingDB::kSessionStartMask | CClientTradingDB::LoadCompleteEngineSet);
    EXPECT_TRUE(complete.database.ApplyInstrumentSet(set));
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), complete.Image().engines);
}

TEST(TradingDBRecordsTest, CompaniesAndUsersByChangeKind)
{
    CLoadedDB loaded;
    CClientTradingDB& db = loaded.database;
    CCompanyRecord company(6, L"NEW", L"Renamed", L"", 0x4);
    company.SetChangeKind(1);
    EXPECT_FALSE(db.ApplyCompanyRecord(company)) << "an insert of a held id";
    EXPECT_EQ(L"OWN", db.GetCompanyCode(6));
    // An update changes the held record in place: a record found before it
    // stays valid and shows the update.
    const CCompanyRecord* held = db.GetCompanies().Find(6);
    company.SetChangeKind(3);
    EXPECT_TRUE(db.ApplyCompanyRecord(company));
    EXPECT_EQ(L"NEW", db.GetCompanyCode(6));
    EXPECT_EQ(held, db.GetCompanies().Find(6));
    EXPECT_EQ(L"Renamed", held->GetName());
    company.SetCompanyId(12);
    EXPECT_FALSE(db.ApplyCompanyRecord(company)) << "an update of an unknown id";
    company.SetChangeKind(1);
    EXPECT_TRUE(db.ApplyCompanyRecord(company));
    company.SetChangeKind(2);
    EXPECT_TRUE(db.ApplyCompanyRecord(company));
    EXPECT_FALSE(db.ApplyCompanyRecord(company));
    company.SetChangeKind(4);
    EXPECT_FALSE(db.ApplyCompanyRecord(company));
    EXPECT_EQ(L"", db.GetCompanyName(12));

    CUserRecord user;
    user.SetUserId(9);
    user.SetUserName(L"nine");
    user.SetChangeKind(1);
    EXPECT_TRUE(db.ApplyUserRecord(user));
    EXPECT_FALSE(db.ApplyUserRecord(user));
    const CUserRecord* heldUser = db.GetUsers().Find(9);
    user.SetChangeKind(3);
    user.SetUserName(L"renamed");
    EXPECT_TRUE(db.ApplyUserRecord(user));
    EXPECT_EQ(heldUser, db.GetUsers().Find(9));
    EXPECT_EQ(L"renamed", heldUser->GetUserName());
    EXPECT_EQ(L"renamed", db.GetUserName(9));
    uint8_t type = 0;
    EXPECT_TRUE(db.GetUserType(9, type));
    EXPECT_FALSE(db.GetUserType(99, type));

    // Settings of the own user change the own record too.
    EXPECT_TRUE(db.ApplyUserSettings(CUserSettings(7, true)));
    EXPECT_EQ(2, db.GetOwnUserRecord().GetStatusCode());
    EXPECT_EQ(2, db.GetUsers().Find(7)->GetStatusCode());
    EXPECT_FALSE(db.ApplyUserSettings(CUserSettings(99, true)));
}

TEST(TradingDBRecordsTest, OwnCompanyAndBrokerCompanies)
{
    CLoadedDB loaded;
    EXPECT_EQ(6, loaded.database.GetOwnCompanyId());
    // The instrument properties know the own company as their own server.
    EXPECT_EQ(6, loaded.database.GetInstrumentProperties().GetOwnServerId());
    // Company 1 is flagged 0x2 and 6 is 0x4; the user may see neither as a
    // broker company until a mask says so.
    EXPECT_EQ(0, loaded.database.CountPermittedBrokerCompanies());
    loaded.database.GetPermissions().AddMask(CPermissionsMgr::KindBrokerCompany, 2147483647, 0x12);
    EXPECT_EQ(2, loaded.database.CountPermittedBrokerCompanies());

    CStaticDataScenario scenario;
    scenario.Answer(L"GET COMPANIES", [] {
        return std::vector<CorePackageTypes::CPackagePtr>{
            CorePackageTypes::AdoptPackage(new CCompanyRecord(4, L"A", L"A", L"", 0x2))};
    });
    CRecordingStaticDataQuerier querier;
    querier.loginVersion = CVersionTriple{0, 0x08070000, 0};
    scenario.Serve(querier);
    CClientTradingDB db;
    std::wstring error;
    ASSERT_TRUE(db.Load(CClientTradingDB::LoadCompanies, querier, error));
    EXPECT_EQ(1, db.GetOwnCompanyId());
}

TEST(TradingDBRecordsTest, InterestFieldsAndUpstreamStatuses)
{
    CLoadedDB loaded;
    CClientTradingDB& db = loaded.database;
    // For another user of a foreign server: not kept, yet indexed.
    EXPECT_TRUE(db.ApplyServerInterestFields(CServerInterestFields(50, 2, L"Gateway", L"Up", 8)));
    EXPECT_EQ(0u, db.GetServerInterestFields().count(600050));
    EXPECT_EQ(1u, db.GetUpstreamStatuses().count({50, 8}));
    // "N/A" is never indexed.
    EXPECT_TRUE(db.ApplyServerInterestFields(CServerInterestFields(51, 2, L"Gateway", L"N/A", 7)));
    EXPECT_EQ(0u, db.GetUpstreamStatuses().count({51, 7}));
    EXPECT_EQ(1u, db.GetServerInterestFields().count(600051));
    // Of the negative plain ids only -10 and -11 are foreign servers' ids.
    EXPECT_TRUE(db.ApplyServerInterestFields(CServerInterestFields(-11, 2, L"Gateway", L"Up", 8)));
    EXPECT_TRUE(db.ApplyServerInterestFields(CServerInterestFields(-12, 2, L"Gateway", L"Up", 8)));
    EXPECT_EQ(1u, db.GetUpstreamStatuses().count({-11, 8}));
    EXPECT_EQ(0u, db.GetUpstreamStatuses().count({-12, 8}));

    // Unclassified records: a company's id is class 0, another id class 1.
    CServerInterestFields company;
    company.SetValueText(L"x");
    company.SetUserId(-1);
    company.SetIdKind(CServerInterestFields::kKindUnset);
    EXPECT_TRUE(db.ApplyServerInterestFields(CServerInterestFields(6, CServerInterestFields::kKindPlain, L"", L"")));
    EXPECT_EQ(CServerInterestFields::kKindPlain, db.GetServerInterestFields().at(6)->GetIdKind());
    CServerInterestFields unclassified(40, CServerInterestFields::kKindPlain, L"", L"v");
    unclassified.SetIdKind(CServerInterestFields::kKindUnset);
    EXPECT_TRUE(db.ApplyServerInterestFields(unclassified));
    EXPECT_EQ(CServerInterestFields::kKindOffset500000, db.GetServerInterestFields().at(40)->GetIdKind());
    CServerInterestFields own(6, CServerInterestFields::kKindPlain, L"", L"v");
    own.SetIdKind(CServerInterestFields::kKindUnset);
    EXPECT_TRUE(db.ApplyServerInterestFields(own));
    EXPECT_EQ(CServerInterestFields::kKindPlain, db.GetServerInterestFields().at(6)->GetIdKind());
}

TEST(TradingDBRecordsTest, AccountsAndGatewayStrings)
{
    CLoadedDB loaded;
    CClientTradingDB& db = loaded.database;
    TrAcc::CModifyCompanyAccountsList changes;
    TrAcc::CModifyCompanyAccounts::CChanges removal = {{1, TrAcc::CModifyCompanyAccounts::RemoveAccount}};
    TrAcc::CAccountSet none;
    changes.push_back(std::make_unique<TrAcc::CModifyCompanyAccounts>(6, none, removal));
    EXPECT_TRUE(db.ApplyCompanyAccountModifications(changes));
    EXPECT_EQ(0u, db.GetCompanyAccounts().count(6)) << "a company without accounts leaves";
    EXPECT_FALSE(db.CanUseTradingAccounts()) << "a trader of a company without accounts";

    std::wstring text;
    EXPECT_TRUE(db.HasOstraString(2, CInstLocator(10, 0, 0, 0, 0), text));
    EXPECT_EQ(L"X2", text);
    EXPECT_FALSE(db.HasOstraString(3, CInstLocator(10, 0, 0, 0, 0), text));
    std::list<std::unique_ptr<COstraStringLookup>> lookups;
    lookups.push_back(std::make_unique<COstraStringLookup>());
    lookups.back()->SetKey(2);
    EXPECT_TRUE(db.ApplyOstraStrings(lookups));
    EXPECT_FALSE(db.HasOstraString(2, CInstLocator(10, 0, 0, 0, 0), text)) << "the key's lookups were replaced";
}

TEST(TradingDBRecordsTest, AliasesAndStatusTexts)
{
    CLoadedDB loaded;
    const CClientTradingDB& db = loaded.database;
    EXPECT_EQ(5, db.GetAliasBundleForInstrument(10).GetId());
    EXPECT_EQ(CAliasBundle::kSystemDefaultId, db.GetAliasBundleForInstrument(20).GetId());
    EXPECT_EQ(CAliasBundle::kSystemDefaultId, db.GetAliasBundleForInstrument(999).GetId());
    EXPECT_EQ(L"N/A", db.GetClearingStatusAlias(0, 10));
    EXPECT_EQ(L"Awaiting", db.GetClearingStatusAlias(1, 10));
    EXPECT_EQ(L"Pending", db.GetClearingStatusAlias(1, 20));
    EXPECT_EQ(L"Cleared", db.GetClearingStatusAlias(2, 20));
    EXPECT_EQ(L"Refused", db.GetClearingStatusAlias(4, 20));
    EXPECT_EQ(L"UNKNOWN", db.GetClearingStatusAlias(3, 10));

    EXPECT_EQ(L"Open", db.GetInstrumentStatusText(CInstLocator(10, 0, 0, 0, 0)));
    EXPECT_EQ(L"", db.GetInstrumentStatusText(CInstLocator(20, 0, 0, 0, 0)));
    EXPECT_FALSE(db.InstrumentStateAllows(CInstLocator(20, 0, 0, 0, 0), 0xFFFFFFFF));
    EXPECT_FALSE(db.AnyAuctionInProgress());
}

TEST(TradingDBRecordsTest, TheCurrentSessionOfASeries)
{
    CLoadedDB loaded;
    nsTradingSessions::CTradingSession session(5);
    loaded.database.GetCurrentSessionOfSeries(2, session);
    EXPECT_EQ(L"No Active Session", session.GetName());
    EXPECT_EQ(0, session.GetId());
    try
    {
        loaded.database.GetCurrentSessionOfSeries(3, session);
        FAIL();
    }
    catch (const std::logic_error& e)
    {
        EXPECT_EQ(L"SOS does not exist", GetExceptionMessage(e));
    }
}

TEST(TradingDBRecordsTest, NumbersInTheInstrumentsFormats)
{
    CLoadedDB loaded;
    const CClientTradingDB& db = loaded.database;
    testsupport::ScopedUserSymbols symbols{{L'.', L',', "\3"}, {L',', L'.', "\3"}, true};
    const CInstLocator ten(10, 0, 0, 0, 0);
    // Instrument 10: prices with 3 to 4 decimals (in the user's currency
    // symbols), quantities with 1 to 2.
    std::wstring text;
    db.FormatPrice(ten, CPriceDisplay::CPrice(3, 2), text, 0);
    EXPECT_EQ(L"1,500", text);
    db.FormatPrice(ten, CPriceDisplay::CPrice(1234567, 100000), text, 0);
    EXPECT_EQ(L"12,3457", text);
    db.FormatQuantity(ten, 2500, 2, text, true);
    EXPECT_EQ(L"1,250.0", text);
    db.FormatCurrencyValue(ten, 5, 4, text, false);
    EXPECT_EQ(L"1,250", text);
    // Other instruments take the default formats: prices with 2 decimals.
    EXPECT_EQ(L"0,25", db.CreatePriceDisplay(CInstLocator(20, 0, 0, 0, 0), 0)->Format(CPriceDisplay::CPrice(1, 4)));
}

TEST(TradingDBRecordsTest, PushedPropertiesGoToThePropertiesDatabase)
{
    CLoadedDB loaded;
    InstrumentProperties::CCommand update(CClientInstrumentPropertiesDB::kUpdateAll);
    auto record = std::make_unique<InstrumentProperties::CRecord>();
    record->Locator = CInstLocator(10, 0, 0, 0, 0);
    record->SectionMask = InstrumentProperties::Prices;
    record->PriceDisplayFormat = {0, 0};
    update.Records.push_back(std::move(record));
    EXPECT_TRUE(loaded.database.ApplyInstrumentPropertiesDelta(update));
    EXPECT_EQ(L"3", loaded.database.CreatePriceDisplay(CInstLocator(10, 0, 0, 0, 0), 0)->Format(CPriceDisplay::CPrice(3)));
    EXPECT_FALSE(loaded.database.ApplyInstrumentPropertiesDelta(InstrumentProperties::CCommand(L"UPDATE NOTHING")));
}

// A "GET GMT" answer whose server time is the given file time, or the time
// the answer was read.
CTimeQuery TimeAnswer(std::optional<uint64_t> serverTime)
{
    CRecordingStaticDataQuerier querier;
    auto record = ReceivedTimeRecord(CSystemTime::Now());
    auto& time = static_cast<CTimeRecord&>(*record);
    const uint64_t value = serverTime ? *serverTime : SystemTimeToUInt64(time.GetReceivedAt());
    time.SetServerTime(static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32));
    querier.Answer(record);
    return CTimeQuery(querier);
}

TEST(TradingDBRecordsTest, TheServersClock)
{
    CClientTradingDB db;
    const CTimeQuery same = TimeAnswer(std::nullopt);
    ASSERT_TRUE(same.IsValid());
    EXPECT_EQ(CSystemTimeSpan(), same.GetDifference());
    EXPECT_FALSE(db.UpdateServerTimeDifference(same));

    CRecordingStaticDataQuerier silent;
    const CTimeQuery failed(silent);
    EXPECT_FALSE(failed.IsValid());
    EXPECT_THROW(failed.GetDifference(), CTimeQuery::XTimeQueryInvalid);
    EXPECT_FALSE(db.SetServerTimeDifference(failed));
    EXPECT_FALSE(db.QueryServerTimeDifference(silent));
    EXPECT_EQ(L"GET GMT", silent.queries.back().command);

    // A clock beyond every date: the local clock stands in.
    const CTimeQuery far = TimeAnswer(0x7FFFFFFFFFFFFFFFull);
    ASSERT_TRUE(far.IsValid());
    EXPECT_TRUE(db.UpdateServerTimeDifference(far));
    const uint64_t before = SystemTimeToUInt64(CSystemTime::Now());
    const uint64_t served = SystemTimeToUInt64(db.GetServerTime());
    EXPECT_GE(served, before);
    EXPECT_LT(served - before, 10000000ull * 60);

    // A server an hour behind.
    const uint64_t behind = SystemTimeToUInt64(CSystemTime::Now()) - 36000000000ull;
    EXPECT_TRUE(db.SetServerTimeDifference(TimeAnswer(behind)));
    const int64_t lag = static_cast<int64_t>(SystemTimeToUInt64(CSystemTime::Now())) -
                        static_cast<int64_t>(SystemTimeToUInt64(db.GetServerTime()));
    EXPECT_GE(lag, 35990000000ll);
    EXPECT_LE(lag, 36010000000ll);
}
}
