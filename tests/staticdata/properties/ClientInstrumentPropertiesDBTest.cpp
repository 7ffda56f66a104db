// The instrument properties of a session: which tree serves a server, the
// pushed "UPDATE ALL" and "UPDATE FOREIGN PROPERTIES" commands, property
// deltas against the held version, and the reload asked for when a pushed
// change cannot be taken.
#include "staticdata/properties/ClientInstrumentPropertiesDB.h"

#include "packages/InstrumentPropertiesCommand.h"
#include "packages/InstrumentPropertiesDeltaCommand.h"
#include "tests/staticdata/InstrumentPropertiesTestSupport.h"

#include <gtest/gtest.h>

using namespace propertiestest;
using InstrumentProperties::CCollectionDelta;
using InstrumentProperties::CCommand;
using InstrumentProperties::CDeltaCommand;

namespace
{
GUID Version(uint32_t value)
{
    GUID guid{};
    guid.Data1 = value;
    return guid;
}

// A record for the whole instrument (every period of the sequential one).
CInstLocator Whole(uint32_t instrument)
{
    return instrument == 7 ? Locator(7, 0, kAny, kAny, kAny) : Locator(instrument, 0, 0, 0, 0);
}

std::unique_ptr<CRecord> Owned(uint32_t instrument, int32_t value, int32_t owner)
{
    auto record = Marked(Whole(instrument), value, 0);
    record->OwnerServerId = owner;
    return record;
}

class ClientInstrumentPropertiesDBTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitialiseRecords();
        FillCollection(collection);
        database.SetOwnServerId(3);
        database.SetReloadRequest([this] { ++reloads; });
    }

    int32_t ValueOf(int32_t server, uint32_t instrument)
    {
        const CInstLocator asked = instrument == 7 ? Locator(7, 0x105, 12, 3, 0) : Locator(instrument, 0, 0, 0, 0);
        return database.GetTree(server).GetRecord(asked).DefinitionValue;
    }

    bool Apply(const wchar_t* name, CRecordList records, const GUID& version = GUID{})
    {
        CCommand command(name);
        command.Records = std::move(records);
        command.VersionGuid = version;
        return database.ApplyDeltaCommand(command);
    }

    CInstCollection collection;
    CClientInstrumentPropertiesDB database{collection};
    int reloads = 0;
};

TEST_F(ClientInstrumentPropertiesDBTest, TreesByServer)
{
    CClientInstrumentPropertiesDB fresh(collection);
    EXPECT_EQ(&fresh.GetTree(0), &fresh.GetOwnTree()); // own id 0 until set

    EXPECT_EQ(&database.GetTree(3), &database.GetOwnTree());
    EXPECT_EQ(&database.GetTree(12), &database.GetOwnTree());
    EXPECT_EQ(database.FindTree(12), nullptr);
    EXPECT_EQ(database.FindTree(3), &database.GetOwnTree());

    CRecordList foreign;
    foreign.push_back(Owned(1, 50, 5));
    ASSERT_TRUE(database.UpdateForeignProperties(foreign));
    ASSERT_NE(database.FindTree(5), nullptr);
    EXPECT_EQ(ValueOf(5, 1), 50);
    CRecord out;
    ASSERT_TRUE(database.GetProperties(5, Locator(1, 0, 0, 0, 0), out));
    EXPECT_EQ(out.DefinitionValue, 50);

    // Clear drops the foreign trees and keeps the own server id.
    database.Clear();
    EXPECT_EQ(database.FindTree(5), nullptr);
    EXPECT_EQ(&database.GetTree(3), &database.GetOwnTree());
    EXPECT_EQ(database.GetOwnServerId(), 3);
}

TEST_F(ClientInstrumentPropertiesDBTest, UpdateAllTakesTheRecordsAndTheirVersion)
{
    CRecordList records;
    records.push_back(Owned(1, 10, 3));
    ASSERT_TRUE(Apply(L"UPDATE ALL", std::move(records), Version(7)));
    EXPECT_EQ(database.GetOwnTree().GetVersionGuid(), Version(7));
    EXPECT_EQ(ValueOf(3, 1), 10);

    // The name must match exactly.
    for (const wchar_t* name : {L"update all", L"UPDATE ALL ", L"UPDATE"})
    {
        CRecordList other;
        other.push_back(Owned(1, 11, 3));
        EXPECT_FALSE(Apply(name, std::move(other), Version(8))) << name;
    }
    EXPECT_EQ(database.GetOwnTree().GetVersionGuid(), Version(7));
    EXPECT_EQ(ValueOf(3, 1), 10);
    EXPECT_EQ(reloads, 0);

    // Records the collection refuses: the held set stays in force, under its
    // version, and a reload is asked for once.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        CRecordList unknown;
        unknown.push_back(Owned(1, 12, 3));
        unknown.push_back(Owned(50, 13, 3));
        EXPECT_FALSE(Apply(L"UPDATE ALL", std::move(unknown), Version(9)));
    }
    EXPECT_EQ(database.GetOwnTree().GetVersionGuid(), Version(7));
    EXPECT_EQ(ValueOf(3, 1), 10);
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(database.IsReloadRequested());
    database.Clear();
    EXPECT_FALSE(database.IsReloadRequested());
}

TEST_F(ClientInstrumentPropertiesDBTest, ForeignPropertiesByRunsOfOwner)
{
    CRecordList nine;
    nine.push_back(Owned(1, 90, 9));
    ASSERT_TRUE(Apply(L"UPDATE FOREIGN PROPERTIES", std::move(nine)));
    CInstrumentPropertiesTree* ninth = database.FindTree(9);
    ASSERT_NE(ninth, nullptr);

    CRecordList runs;
    runs.push_back(Owned(1, 51, 5));
    runs.push_back(Owned(7, 52, 5));
    runs.push_back(Owned(1, 71, 7));
    ASSERT_TRUE(Apply(L"UPDATE FOREIGN PROPERTIES", std::move(runs)));
    EXPECT_EQ(ValueOf(5, 1), 51);
    EXPECT_EQ(ValueOf(5, 7), 52);
    EXPECT_EQ(ValueOf(7, 1), 71);
    EXPECT_EQ(database.FindTree(9), ninth);
    EXPECT_EQ(ValueOf(9, 1), 90);

    // A server in two runs keeps the later run only.
    CRecordList split;
    split.push_back(Owned(1, 53, 5));
    split.push_back(Owned(1, 72, 7));
    split.push_back(Owned(7, 54, 5));
    ASSERT_TRUE(database.UpdateForeignProperties(split));
    EXPECT_EQ(ValueOf(5, 1), 1); // the default: the first run is gone
    EXPECT_EQ(ValueOf(5, 7), 54);

    // One unknown instrument: no foreign tree changes.
    CRecordList refused;
    refused.push_back(Owned(1, 55, 5));
    refused.push_back(Owned(50, 73, 7));
    EXPECT_FALSE(database.UpdateForeignProperties(refused));
    EXPECT_EQ(ValueOf(5, 7), 54);
    EXPECT_EQ(ValueOf(7, 1), 72);
    EXPECT_EQ(reloads, 1);

    EXPECT_TRUE(database.UpdateForeignProperties(CRecordList()));
}

TEST_F(ClientInstrumentPropertiesDBTest, CollectionDeltasAgainstTheHeldVersion)
{
    CRecordList base;
    base.push_back(Owned(1, 10, 3));
    base.push_back(Marked(Locator(7, 0, kAny, kAny, kAny), 20, 0));
    ASSERT_TRUE(database.ReplaceOwnRecords(base, Version(1)));

    // The delta from the held set to: instrument 1 changed, the instrument-7
    // record removed, a record for every instrument added.
    CRecordList target;
    target.push_back(Owned(1, 11, 3));
    target.push_back(Marked(Locator(kAny, 0, 0, 0, 0), 30, 0));
    const auto delta = [&](const GUID& from, const GUID& to) {
        return std::make_unique<CCollectionDelta>(std::vector<const CRecord*>{base[0].get(), base[1].get()},
                                                  std::vector<const CRecord*>{target[0].get(), target[1].get()},
                                                  from, to);
    };

    // A delta made against another version is refused and asks for a
    // reload: the session missed a change of the server's set.
    EXPECT_FALSE(database.ApplyCollectionDelta(CDeltaCommand(delta(Version(2), Version(3)))));
    EXPECT_EQ(ValueOf(3, 1), 10);
    EXPECT_EQ(database.GetOwnTree().GetVersionGuid(), Version(1));
    EXPECT_EQ(reloads, 1);

    // Taken, the delta's set is the whole set held again.
    ASSERT_TRUE(database.ApplyCollectionDelta(CDeltaCommand(delta(Version(1), Version(3)))));
    EXPECT_FALSE(database.IsReloadRequested());
    EXPECT_EQ(database.GetOwnTree().GetVersionGuid(), Version(3));
    EXPECT_EQ(ValueOf(3, 1), 11);
    EXPECT_EQ(database.GetOwnTree().GetRecord(Locator(7, 0x105, 12, 3, 0)).DefinitionValue, 30);
    EXPECT_EQ(ValueOf(3, 99), 30);

    // Once applied, the same delta changes nothing and asks for nothing: the
    // set is at its target already.
    EXPECT_FALSE(database.ApplyCollectionDelta(CDeltaCommand(delta(Version(1), Version(3)))));
    EXPECT_EQ(database.GetOwnTree().GetVersionGuid(), Version(3));
    EXPECT_FALSE(database.IsReloadRequested());
    EXPECT_EQ(reloads, 1);

    // A refused delta's reload is asked once until it begins; begun, a
    // refusal asks again whether it loaded or not.
    EXPECT_FALSE(database.ApplyCollectionDelta(CDeltaCommand(delta(Version(2), Version(4)))));
    EXPECT_FALSE(database.ApplyCollectionDelta(CDeltaCommand(delta(Version(2), Version(4)))));
    EXPECT_EQ(reloads, 2);
    database.ReloadStarted();

    // A delta naming a record the set lacks does not patch: nothing changes,
    // a reload is asked for.
    auto missing = std::make_unique<CCollectionDelta>();
    missing->BaseVersion = Version(3);
    missing->TargetVersion = Version(4);
    missing->Modified.emplace(Locator(7, 0, 0, 0, 0), std::make_unique<InstrumentProperties::CRecordDelta>());
    EXPECT_FALSE(database.ApplyCollectionDelta(CDeltaCommand(std::move(missing))));
    EXPECT_EQ(database.GetOwnTree().GetVersionGuid(), Version(3));
    EXPECT_EQ(reloads, 3);
    database.ReloadStarted();

    // A delta that adds a record of an unknown instrument: the held set stays
    // in force and a reload is asked for.
    auto unknown = std::make_unique<CCollectionDelta>();
    unknown->BaseVersion = Version(3);
    unknown->TargetVersion = Version(5);
    unknown->Added.push_back(Owned(50, 60, 3));
    EXPECT_FALSE(database.ApplyCollectionDelta(CDeltaCommand(std::move(unknown))));
    EXPECT_EQ(database.GetOwnTree().GetVersionGuid(), Version(3));
    EXPECT_EQ(ValueOf(3, 1), 11);
    EXPECT_EQ(reloads, 4);
}
}
