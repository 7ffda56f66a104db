// The shared checks of deal records: confirmation deadlines and expiry, the
// instruments whose deals are voice-confirmed, the confirmation state of a
// deal the user enters or edits, and the manual-deal flags.

#include "records/DealConfirmationDeadline.h"
#include "records/DealRecord.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/actions/DealChecks.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/staticdata/InstrumentPropertiesTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace propertiestest;

namespace dealcheckstest
{
constexpr uint64_t kConfirmVoiceDeals = 0x1000000;
constexpr uint32_t kVoiceRequested = 0x100000;
constexpr int32_t kOwnTrader = 40;

CSystemTime At(uint16_t hour, uint16_t minute, uint16_t second, uint16_t ms = 0)
{
    return CSystemTime(2026, 3, 1, 2, hour, minute, second, ms);
}

// A property record of the whole instrument: voice-confirmed or not, with a
// confirmation timeout or none.
std::unique_ptr<CRecord> Properties(uint32_t instrument, bool voice, std::optional<uint32_t> timeoutSeconds)
{
    auto record = std::make_unique<CRecord>();
    record->Locator = Locator(instrument, 0, 0, 0, 0);
    record->SectionMask = InstrumentProperties::CorePropertyFlags;
    record->PropertyFlags = voice ? kConfirmVoiceDeals : 0;
    if (timeoutSeconds)
    {
        record->SectionMask |= InstrumentProperties::DealConfirmationTimeoutSection;
        record->DealConfirmationTimeoutEnabled = true;
        record->DealConfirmationTimeout = *timeoutSeconds;
    }
    return record;
}

class DealChecks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitialiseRecords();
        recordstest::EnsureDealRecordTypes();
        FillCollection(database.GetInstCollection());
        // Instrument 2: live, its deals voice-confirmed within 60 s.
        auto live = std::make_unique<CInstTypeAtomic>(2, L"B", L"Live");
        live->SetFlags(CInstTypeBase::FlagLiveInstrument);
        testsupport::AddTo(database.GetInstCollection(), std::move(live));
        CRecordList records;
        records.push_back(Properties(2, true, 60));
        // Instrument 1 has the flag but is not live.
        records.push_back(Properties(1, true, std::nullopt));
        ASSERT_TRUE(database.GetInstrumentProperties().ReplaceOwnRecords(records, GUID{}));
    }

    // A deal on instrument 2 between two traders, last updated at 10:00:00.
    static CDealRecord Deal(int32_t initiator, int32_t aggressor, uint32_t confirmState = 0)
    {
        CDealRecord deal;
        deal.SetInstLocator(Locator(2, 0, 0, 0, 0));
        deal.SetInitiatorTrader(initiator, L"");
        deal.SetAggressorTrader(aggressor, L"");
        deal.SetConfirmState(confirmState);
        deal.SetLastUpdateTime(At(10, 0, 0));
        deal.SetFlags(kVoiceRequested, 0);
        deal.SetChangeKind(DealChangeInsert);
        return deal;
    }

    CClientTradingDB database;
};

TEST_F(DealChecks, TheDeadlineIsTheLastUpdateAndTheTimeout)
{
    const auto properties = Properties(2, true, 60);
    const auto noTimeout = Properties(2, true, std::nullopt);
    CSystemTime deadline = At(1, 2, 3);
    // Awaiting the initiator: the period ends 60 s after the last update and
    // counts as ended only once that moment is past.
    const CDealRecord waiting = Deal(1, 2, InitiatorActionPending);
    ASSERT_TRUE(GetConfirmationDeadline(waiting, *properties, deadline));
    EXPECT_EQ(deadline, At(10, 1, 0));
    EXPECT_FALSE(HasVoiceConfirmationTimedOut(waiting, *properties, At(10, 1, 0)));
    EXPECT_TRUE(HasVoiceConfirmationTimedOut(waiting, *properties, At(10, 1, 0, 1)));
    EXPECT_TRUE(GetConfirmationDeadline(Deal(1, 2, AggressorActionPending), *properties, deadline));

    // No deadline: confirmed, no timeout, no update time. The output stays.
    deadline = At(1, 2, 3);
    EXPECT_FALSE(GetConfirmationDeadline(Deal(1, 2, ConfirmedByBoth), *properties, deadline));
    EXPECT_FALSE(HasVoiceConfirmationTimedOut(Deal(1, 2, ConfirmedByBoth), *properties, At(23, 0, 0)));
    EXPECT_FALSE(GetConfirmationDeadline(waiting, *noTimeout, deadline));
    CDealRecord unset = waiting;
    unset.SetLastUpdateTime(CSystemTime());
    EXPECT_FALSE(GetConfirmationDeadline(unset, *properties, deadline));
    EXPECT_EQ(deadline, At(1, 2, 3));

    // Marked expired: expired whatever the time.
    EXPECT_TRUE(HasVoiceConfirmationTimedOut(Deal(1, 2, 0x2), *noTimeout, At(0, 0, 0)));
}

TEST_F(DealChecks, TheSessionFormsReadTheInstrumentsPropertiesAndTheServerClock)
{
    CSystemTime deadline;
    const CDealRecord waiting = Deal(1, 2, InitiatorActionPending);
    ASSERT_TRUE(GetConfirmationDeadline(waiting, database, deadline));
    EXPECT_EQ(deadline, At(10, 1, 0));
    // The server's clock is today, long past a deadline in 2026-03.
    EXPECT_TRUE(IsConfirmationExpired(waiting, database));
    CDealRecord recent = waiting;
    recent.SetLastUpdateTime(database.GetServerTime());
    EXPECT_FALSE(IsConfirmationExpired(recent, database));
    EXPECT_TRUE(IsConfirmationExpired(Deal(1, 2, 0x2), database));

    // Instrument 7 has no record of its own: no timeout, no voice.
    CDealRecord other = waiting;
    other.SetInstLocator(Locator(7, 0x105, 12, 3, 0));
    EXPECT_FALSE(GetConfirmationDeadline(other, database, deadline));
}

TEST_F(DealChecks, VoiceConfirmationNeedsAValidLocatorAndTheFlag)
{
    const CInstCollection& collection = database.GetInstCollection();
    const CInstrumentPropertiesTree& tree = database.GetInstrumentProperties().GetOwnTree();
    const CSystemTime now = database.GetServerTime();
    EXPECT_TRUE(NeedsVoiceConfirmation(collection, Locator(2, 0, 0, 0, 0), now, tree));
    EXPECT_FALSE(NeedsVoiceConfirmation(collection, Locator(7, 0x105, 12, 3, 0), now, tree));
    // Validation fails: an instrument that is not live, an unknown one.
    EXPECT_TRUE(tree.HasPropertyFlags(Locator(1, 0, 0, 0, 0), kConfirmVoiceDeals));
    EXPECT_FALSE(NeedsVoiceConfirmation(collection, Locator(1, 0, 0, 0, 0), now, tree));
    EXPECT_FALSE(NeedsVoiceConfirmation(collection, Locator(99, 0, 0, 0, 0), now, tree));
}

TEST_F(DealChecks, AnEnteredDealAwaitsTheOtherParties)
{
    const CDealRecord none = Deal(0, 0);
    const struct
    {
        const char* what;
        CDealRecord deal;
        uint32_t expected;
    } inserts[] = {
        {"own trader initiates", Deal(kOwnTrader, 2, 0x400), AggressorActionPending},
        {"own trader is the aggressor", Deal(2, kOwnTrader, 0x400), InitiatorActionPending},
        {"two other traders", Deal(2, 3, 0x400), InitiatorActionPending | AggressorActionPending},
        {"own trader on both sides keeps its state", Deal(kOwnTrader, kOwnTrader, 0x400), 0x400},
    };
    for (const auto& c : inserts)
    {
        CDealRecord deal = c.deal;
        SetEnteredDealConfirmState(deal, none, kOwnTrader, database);
        EXPECT_EQ(deal.GetConfirmState(), c.expected) << c.what;
    }

    // Without the request flag, or on an instrument without voice
    // confirmation, the state is 0 whatever else holds.
    CDealRecord unrequested = Deal(2, 3, 0x400);
    unrequested.ClearFlags(kVoiceRequested, 0);
    SetEnteredDealConfirmState(unrequested, none, kOwnTrader, database);
    EXPECT_EQ(unrequested.GetConfirmState(), 0u);
    CDealRecord plain = Deal(2, 3, 0x400);
    plain.SetInstLocator(Locator(7, 0x105, 12, 3, 0));
    SetEnteredDealConfirmState(plain, none, kOwnTrader, database);
    EXPECT_EQ(plain.GetConfirmState(), 0u);

    // A delete keeps its state.
    CDealRecord deletion = Deal(2, 3, 0x400);
    deletion.SetChangeKind(DealChangeDelete);
    SetEnteredDealConfirmState(deletion, none, kOwnTrader, database);
    EXPECT_EQ(deletion.GetConfirmState(), 0x400u);
}

TEST_F(DealChecks, AnEditedDealChangesStateOnlyWhenItChanged)
{
    CDealRecord unedited = Deal(2, 3, InitiatorActionPending);
    unedited.SetChangeKind(DealChangeUpdate);

    CDealRecord same = unedited;
    SetEnteredDealConfirmState(same, unedited, kOwnTrader, database);
    EXPECT_EQ(same.GetConfirmState(), uint32_t(InitiatorActionPending));

    CDealRecord changed = unedited;
    changed.SetQuantityAndUnit(Quintrel_Numeric::CPrecisionDouble(5, 0), L"MW");
    SetEnteredDealConfirmState(changed, unedited, kOwnTrader, database);
    EXPECT_EQ(changed.GetConfirmState(), uint32_t(InitiatorActionPending | AggressorActionPending));

    // The unedited deal needed no confirmation: the state stays.
    CDealRecord uneditedNone = unedited;
    uneditedNone.SetConfirmState(0);
    CDealRecord changedToo = changed;
    changedToo.SetConfirmState(0x400);
    SetEnteredDealConfirmState(changedToo, uneditedNone, kOwnTrader, database);
    EXPECT_EQ(changedToo.GetConfirmState(), 0x400u);
}

TEST_F(DealChecks, IdenticalDealsAgreeInTheWholeRecord)
{
    const CDealRecord deal = Deal(2, 3, InitiatorActionPending);
    using Change = std::function<void(CDealRecord&)>;
    const std::vector<std::pair<const char*, Change>> changes{
        {"relationship", [](CDealRecord& d) { d.SetRelationshipId(CDealRelationshipId(4)); }},
        {"foreign relationship", [](CDealRecord& d) { d.SetForeignRelationshipId(CDealForeignRelationshipId(4)); }},
        {"deal key", [](CDealRecord& d) { d.SetDealKey(1, CDealId(9)); }},
        {"instrument", [](CDealRecord& d) { d.SetInstrumentName(L"other"); }},
        {"deal time", [](CDealRecord& d) { d.SetDealTime(At(9, 0, 0)); }},
        {"last update", [](CDealRecord& d) { d.SetLastUpdateTime(At(10, 0, 1)); }},
        {"descriptor reserved", [](CDealRecord& d) { d.SetDescriptorReserved(1); }},
        {"side", [](CDealRecord& d) { d.SetSide(2); }},
        {"clearing id", [](CDealRecord& d) { d.SetClearing(CDealClearingId(3), d.GetClearingStatus()); }},
        {"volume", [](CDealRecord& d) { d.SetQuantityAndUnit(Quintrel_Numeric::CPrecisionDouble(5, 0), L""); }},
        {"price", [](CDealRecord& d) { d.SetStoredPrice(Quintrel_Numeric::CPrecisionDouble(7, 1)); }},
        {"aggressor", [](CDealRecord& d) { d.SetAggressorUser(8, L"u"); }},
        {"flags", [](CDealRecord& d) { d.SetFlags(0, 0x4); }},
        {"clearing status", [](CDealRecord& d) { d.SetClearingStatus(2); }},
        {"clearing house", [](CDealRecord& d) { d.SetClearingHouse(L"house"); }},
        {"change kind", [](CDealRecord& d) { d.SetChangeKind(DealChangeUpdate); }},
        {"confirmation", [](CDealRecord& d) { d.SetConfirmState(0x1); }},
        {"settlement price", [](CDealRecord& d) { d.SetSettlementPrice(Quintrel_Numeric::CPrecisionDouble(3, 0)); }},
        {"entered price", [](CDealRecord& d) { d.SetEnteredPrice(Quintrel_Numeric::CPrecisionDouble(3, 0)); }},
        {"price references", [](CDealRecord& d) { d.GetPriceReferences().push_back(CDealPriceReference{}); }},
        {"record reserved", [](CDealRecord& d) { d.SetReserved(1); }},
        {"group id", [](CDealRecord& d) { d.SetGroupId(CDealRecord::CGroupId(6)); }},
        {"annotations", [](CDealRecord& d) { d.GetAnnotations().Add(L"note", L"text"); }},
    };
    EXPECT_TRUE(AreIdenticalDeals(deal, deal));
    for (const auto& [what, change] : changes)
    {
        CDealRecord changed = deal;
        change(changed);
        EXPECT_FALSE(AreIdenticalDeals(changed, deal)) << what;
    }
    // When this client received its copy is no part of the deal.
    CDealRecord received = deal;
    received.SetArrivalTime(At(11, 0, 0));
    EXPECT_TRUE(AreIdenticalDeals(received, deal));
}

TEST(ManualDealFlags, SetAndClearTheDealFlags)
{
    recordstest::EnsureDealRecordTypes();
    CDealRecord deal;
    deal.SetFlagWords(0x1, 0x1);
    ApplyManualDealFlags(0x41, deal);
    EXPECT_EQ(deal.GetFlags(), CDealFlags(0x1, 0x1 | 0x4 | 0x8));
    ApplyManualDealFlags(0x40, deal);
    EXPECT_EQ(deal.GetFlags(), CDealFlags(0x1, 0x1 | 0x8));
    ApplyManualDealFlags(0, deal);
    EXPECT_EQ(deal.GetFlags(), CDealFlags(0x1, 0x1));
}
}
