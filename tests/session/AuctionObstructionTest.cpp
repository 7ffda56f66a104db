// Which actions of an outgoing command an auction in progress obstructs: the
// instruments each action kind touches, and the check over the instrument
// states.
#include "session/AuctionObstructionCheck.h"

#include "actions/PriceMatcher.h"
#include "records/DealRecord.h"
#include "records/ExternalCalRecord.h"
#include "packages/InstrumentState.h"
#include "session/InstrumentsInvolvedCollector.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/session/SessionFakes.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using CoreActionTypes::CBaseAction;
using sessiontest::FakeRecordReg;

CInstLocator Instrument(uint32_t id)
{
    return CInstLocator(id, 0, 0, 0, 0);
}

CPriceLocator Price(int32_t order)
{
    return CPriceLocator(CEngineId(3), COrderId(order));
}

std::unique_ptr<CZQRecord> Record(uint32_t instrument, int32_t order)
{
    recordstest::EnsurePriceRecordTypes();
    auto record = std::make_unique<CZQRecord>();
    record->SetInstLocator(Instrument(instrument));
    record->SetPriceLocator(Price(order));
    return record;
}

class AuctionObstructionTest : public ::testing::Test
{
protected:
    AuctionObstructionTest()
    {
        registry.records[FakeRecordReg::KeyOf(Price(10))] = Record(1, 10); // a live price on instrument 1
        registry.records[FakeRecordReg::KeyOf(Price(20))] = Record(2, 20); // and one on instrument 2
        mapper = std::make_shared<CInstrumentsInvolvedCollector::CZQRecordRegPriceToInstrumentMapper>(registry);
    }

    bool Obstructed(CBaseAction& action) const { return CAuctionObstructionCheck(mapper, &states).IsActionObstructedByAuction(action); }

    static std::unique_ptr<CBaseAction> DealConfirm(uint32_t instrument)
    {
        recordstest::EnsureDealRecordTypes();
        CDealRecord deal;
        deal.SetInstLocator(Instrument(instrument));
        return std::make_unique<CDealConfirmAction>(deal);
    }

    static std::unique_ptr<CBaseAction> Matcher(bool onInstrument)
    {
        CPriceMatcher matcher;
        if (onInstrument)
            matcher.SetInstrument(Instrument(1));
        else
            matcher.SetCompany(5);
        return std::make_unique<CPriceMatcherAction>(matcher, CPriceMatcherAction::DEL);
    }

    FakeRecordReg registry;
    std::shared_ptr<const IPriceToInstrumentMapper> mapper;
    CInstrumentStateCollection states;
};

TEST_F(AuctionObstructionTest, InstrumentsEachActionTouches)
{
    auto volume = std::make_unique<CDealVolumeAction>();
    volume->SetInstrument(Instrument(4));
    auto implied = std::make_unique<DuviZode::CExternalCalRecord>();
    implied->SetInstLocator(Instrument(7));
    auto impliedDelete = std::make_unique<DuviZode::CCalDelAction>();
    impliedDelete->SetPriceLocator(Price(20));
    struct Case
    {
        std::unique_ptr<CBaseAction> action;
        std::set<CInstLocator> instruments;
        bool unknown;
    };
    Case cases[] = {
        {std::make_unique<CPriceInsAction>(Record(5, 1), 1), {Instrument(5)}, false},
        {std::make_unique<CPriceInsAction>(), {}, false}, // no record
        {std::make_unique<CPriceDelAction>(Price(10), CActionTarget(), CSystemTime(), 0), {Instrument(1)}, false},
        {std::make_unique<CPriceDelAction>(Price(11), CActionTarget(), CSystemTime(), 0), {}, false}, // gone
        {std::make_unique<CPriceUpdAction>(Price(20), Record(9, 21), 1), {Instrument(2)}, false},
        {std::make_unique<CDealPriceAction>(Price(10), CZQRecord::CQuantity(1), CActionTarget()), {Instrument(1)}, false},
        {std::move(volume), {Instrument(4)}, false},
        {DealConfirm(6), {Instrument(6)}, false},
        {Matcher(true), {Instrument(1)}, false},
        {Matcher(false), {}, true},
        {std::make_unique<DuviZode::CCalInsAction>(std::move(implied), 1), {Instrument(7)}, false},
        {std::make_unique<DuviZode::CCalInsAction>(), {}, false}, // no record
        {std::move(impliedDelete), {Instrument(2)}, false},
        {std::make_unique<DuviZode::CCalDelAction>(), {}, false}, // an unknown price
    };
    for (Case& c : cases)
    {
        CInstrumentsInvolvedCollector collector(mapper);
        c.action->Accept(collector);
        SCOPED_TRACE(c.action->GetTypeCode());
        EXPECT_EQ(collector.GetInstruments(), c.instruments);
        EXPECT_EQ(collector.HasUnknownInstruments(), c.unknown);
    }
}

TEST_F(AuctionObstructionTest, ObstructionTable)
{
    states.SetAuctionInProgress(Instrument(1), true);
    CPriceDelAction onAuction(Price(10), CActionTarget(), CSystemTime(), 0);
    CPriceDelAction elsewhere(Price(20), CActionTarget(), CSystemTime(), 0);
    CPriceDelAction gone(Price(11), CActionTarget(), CSystemTime(), 0);
    EXPECT_TRUE(Obstructed(onAuction));
    EXPECT_FALSE(Obstructed(elsewhere));
    EXPECT_FALSE(Obstructed(gone)); // no longer in the registry: nothing to look up
    EXPECT_FALSE(Obstructed(*DealConfirm(1))); // never obstructed
    EXPECT_FALSE(IsObstructableAction(*DealConfirm(1)));
    EXPECT_TRUE(IsObstructableAction(onAuction));
    EXPECT_TRUE(Obstructed(*Matcher(true)));
    EXPECT_TRUE(Obstructed(*Matcher(false)));
    // An item of a sequence is in the auction of its sequence.
    const CInstLocator item(2, CInstLocator::Sequence | CInstLocator::FirstItem | CInstLocator::SinglePeriod, 4, 9, 0);
    registry.records[FakeRecordReg::KeyOf(Price(30))] = Record(2, 30);
    registry.records[FakeRecordReg::KeyOf(Price(30))]->SetInstLocator(item);
    CPriceDelAction onItem(Price(30), CActionTarget(), CSystemTime(), 0);
    EXPECT_FALSE(Obstructed(onItem));
    states.SetAuctionInProgress(CInstLocator(2, CInstLocator::Sequence, 4, 0, 0), true);
    EXPECT_TRUE(Obstructed(onItem));
    states.SetAuctionInProgress(CInstLocator(2, CInstLocator::Sequence, 4, 0, 0), false);

    // A matcher that names no instrument is obstructed by any auction, here
    // one on an instrument no action touches.
    states.SetAuctionInProgress(Instrument(1), false);
    states.SetAuctionInProgress(Instrument(8), true);
    EXPECT_TRUE(Obstructed(*Matcher(false)));
    EXPECT_FALSE(Obstructed(*Matcher(true)));
    EXPECT_FALSE(Obstructed(onAuction));

    // No auction anywhere, or no states: nothing is obstructed.
    states.SetAuctionInProgress(Instrument(8), false);
    EXPECT_FALSE(Obstructed(*Matcher(false)));
    states.SetAuctionInProgress(Instrument(1), true);
    EXPECT_FALSE(CAuctionObstructionCheck(mapper, nullptr).IsActionObstructedByAuction(onAuction));
}
}
