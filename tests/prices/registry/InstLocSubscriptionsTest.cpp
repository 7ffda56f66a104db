// Instrument subscriptions: counting per key, the limit, incremental and
// full-set packages, refused packages, the all-prices request, stop and
// start, the observers, the package's bytes and the subscribed locator.

#include "packages/NetPackageFactory.h"
#include "platform/framework/Archive.h"
#include "prices/registry/ClientInstLocSubscriptions.h"
#include "prices/registry/SubscribedInstLoc.h"
#include "prices/registry/UpdateInstLocSubscriptionsPacket.h"
#include "records/SerializerContainer.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeCombination.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "tests/packages/PackageTesting.h"
#include "tests/staticdata/CollectionBuilders.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

using testsupport::CWireBytes;
using CKeys = CUpdateInstLocSubscriptionsPacket::CKeys;
using CLocators = CInstLocSubscriptionsUpdatedSubscriber::CLocators;

namespace
{
class CRecordingSet : public CClientInstLocSubscriptions
{
public:
    bool SendSubscriptionPacket(int32_t serverId, CUpdateInstLocSubscriptionsPacket& package) override
    {
        sentTo.push_back(serverId);
        sent.push_back(package);
        return accept;
    }
    void ScheduleFlush() override { ++flushesScheduled; }
    const CInstCollection* GetInstrumentCollection(int32_t) override { return collection; }

    std::vector<int32_t> sentTo;
    std::vector<CUpdateInstLocSubscriptionsPacket> sent;
    bool accept = true;
    int flushesScheduled = 0;
    const CInstCollection* collection = nullptr;
};

class CRecordingObserver : public CInstLocSubscriptionsUpdatedSubscriber
{
public:
    using CInstLocSubscriptionsUpdatedSubscriber::CInstLocSubscriptionsUpdatedSubscriber;
    void OnSubscriptionsUpdated(const CLocators& removed, const CLocators& added) override
    {
        ++updates;
        lastRemoved = removed;
        lastAdded = added;
    }
    void OnAllPricesGranted() override { events += "granted "; }
    void OnStarted() override { events += "started "; }
    void OnStopped() override { events += "stopped "; }

    int updates = 0;
    CLocators lastRemoved;
    CLocators lastAdded;
    std::string events;
};

CInstLocator Instrument(uint32_t id)
{
    return CInstLocator(id, 0, 0, 0, 0);
}

CInstLocator Period(uint32_t id, uint32_t sequence, uint32_t item)
{
    return CInstLocator(id, 0x105, sequence, item, 0);
}

CKeys Keys(std::initializer_list<std::pair<uint32_t, uint32_t>> pairs)
{
    CKeys keys;
    for (const auto& [instrument, sequence] : pairs)
        keys.push_back(CInstSubscriptionKey{instrument, sequence});
    return keys;
}
}

TEST(InstLocSubscriptionsTest, LimitSendsTheSmallestKeysFirst)
{
    CRecordingSet set;
    for (uint32_t id = 1; id <= 8; ++id)
        set.Subscribe(Instrument(id * 10));
    ASSERT_TRUE(set.Start(4, 10, 9, true, false));
    ASSERT_EQ(set.sent.size(), 1u);
    EXPECT_EQ(set.sentTo.front(), 4);
    EXPECT_EQ(set.GetSubscribedCount(), 8u);

    for (uint32_t id : {55, 1, 3, 99, 2})
        set.Subscribe(Instrument(id));
    EXPECT_EQ(set.GetOversubscription(), 3u);
    EXPECT_TRUE(set.IsOversubscribed());
    ASSERT_TRUE(set.Flush());
    const CUpdateInstLocSubscriptionsPacket& package = set.sent.back();
    EXPECT_EQ(package.GetMode(), CUpdateInstLocSubscriptionsPacket::Incremental);
    EXPECT_EQ(package.GetAdditions(), Keys({{1, 0}, {2, 0}}));
    EXPECT_TRUE(package.GetRemovals().empty());
    EXPECT_EQ(set.GetSubscribedCount(), 10u);
    EXPECT_EQ(set.GetOversubscription(), 3u);
    EXPECT_TRUE(set.IsSubscribed(Instrument(2)));
    EXPECT_FALSE(set.IsSubscribed(Instrument(3)));
    EXPECT_EQ(set.GetLimit(), 10u);
    EXPECT_EQ(set.GetWarningThreshold(), 9u);
}

TEST(InstLocSubscriptionsTest, CountsPerKeyAndPendingChanges)
{
    CRecordingSet set;
    set.Start(1, CClientInstLocSubscriptions::kNoLimit, 0, true, false);
    CRecordingObserver observer(set);

    // Two periods of one sequence share a key; odd locators are ignored.
    set.Subscribe(Period(7, 3, 30));
    set.Subscribe(Period(7, 3, 31));
    set.Subscribe(CInstLocator(8, 0x1, 0, 0, 0));
    set.Subscribe(Instrument(CInstLocator::kWildcard));
    set.Subscribe(CInstLocator(9, 0, 5, 0, 0));
    EXPECT_EQ(set.flushesScheduled, 1);
    set.Flush();
    EXPECT_EQ(set.sent.back().GetFullSet(), Keys({{7, 3}}));
    set.Unsubscribe(Period(7, 3, 30));
    EXPECT_TRUE(set.IsSubscribed(Period(7, 3, 99)));

    // Subscribed and released again before a flush: nothing to send.
    set.Subscribe(Instrument(5));
    set.Unsubscribe(Instrument(5));
    const size_t sentBefore = set.sent.size();
    set.Flush();
    EXPECT_EQ(set.sent.size(), sentBefore);
    EXPECT_EQ(observer.updates, 2);
    EXPECT_TRUE(observer.lastAdded.empty());

    // A key whose removal is pending is wanted again: the removal is dropped.
    set.Unsubscribe(Period(7, 3, 31));
    EXPECT_EQ(set.GetOversubscription(), 0u);
    set.Subscribe(Period(7, 3, 32));
    set.Flush();
    EXPECT_EQ(set.sent.size(), sentBefore);
    // A key in neither map changes nothing.
    set.Unsubscribe(Instrument(77));
    set.Unsubscribe(Period(7, 3, 32));
    set.Unsubscribe(Period(7, 3, 32));
    set.Flush();
    EXPECT_EQ(set.sent.back().GetFullSet(), Keys({}));
    EXPECT_FALSE(set.IsSubscribed(Period(7, 3, 1)));
}

TEST(InstLocSubscriptionsTest, IncrementalOrFullSet)
{
    CRecordingSet set;
    set.Start(1, CClientInstLocSubscriptions::kNoLimit, 0, true, false);
    for (uint32_t id : {1, 2, 3, 4})
        set.Subscribe(Instrument(id));
    set.Flush();
    set.Unsubscribe(Instrument(2));
    set.Subscribe(Instrument(9));
    set.Flush();
    // Two changes against four keys in force.
    EXPECT_EQ(set.sent.back().GetMode(), CUpdateInstLocSubscriptionsPacket::Incremental);
    EXPECT_EQ(set.sent.back().GetRemovals(), Keys({{2, 0}}));
    EXPECT_EQ(set.sent.back().GetAdditions(), Keys({{9, 0}}));

    CRecordingSet single;
    single.Start(1, CClientInstLocSubscriptions::kNoLimit, 0, true, false);
    single.Subscribe(Instrument(1));
    single.Flush();
    single.Unsubscribe(Instrument(1));
    single.Subscribe(Instrument(5));
    single.Flush();
    EXPECT_EQ(single.sent.back().GetMode(), CUpdateInstLocSubscriptionsPacket::FullSet);
    EXPECT_EQ(single.sent.back().GetFullSet(), Keys({{5, 0}}));
    EXPECT_TRUE(single.sent.back().GetRemovals().empty());
}

TEST(InstLocSubscriptionsTest, RefusedPackagesAreSentAgain)
{
    CRecordingSet set;
    set.Start(1, 10, 0, true, false);
    set.Subscribe(Instrument(1));
    set.accept = false;
    EXPECT_FALSE(set.Flush());
    EXPECT_FALSE(set.IsSubscribed(Instrument(1)));
    set.accept = true;
    EXPECT_TRUE(set.Flush());
    EXPECT_EQ(set.sent.size(), 2u);
    EXPECT_EQ(set.sent[0].GetFullSet(), set.sent[1].GetFullSet());
    EXPECT_TRUE(set.IsSubscribed(Instrument(1)));
}

TEST(InstLocSubscriptionsTest, AllPricesStopAndStart)
{
    CRecordingSet granted;
    CRecordingObserver grantedObserver(granted);
    granted.Subscribe(Instrument(1));
    ASSERT_TRUE(granted.Start(2, 10, 0, true, true));
    ASSERT_EQ(granted.sent.size(), 1u);
    EXPECT_EQ(granted.sent[0].GetMode(), CUpdateInstLocSubscriptionsPacket::AllPrices);
    EXPECT_FALSE(granted.IsActive());
    EXPECT_TRUE(granted.IsSubscribed(Instrument(42)));
    EXPECT_EQ(grantedObserver.events, "started granted ");

    CRecordingSet refused;
    refused.accept = false;
    refused.Start(2, 10, 0, true, true);
    EXPECT_TRUE(refused.IsActive());
    EXPECT_TRUE(refused.IsAllPricesRefused());
    EXPECT_EQ(refused.GetLimit(), CClientInstLocSubscriptions::kNoLimit);

    // Stop sends nothing; everything in force is sent again at the next start.
    CRecordingSet set;
    CRecordingObserver observer(set);
    set.Start(3, 10, 0, true, false);
    set.Subscribe(Instrument(1));
    set.Subscribe(Instrument(2));
    set.Flush();
    set.Unsubscribe(Instrument(2));
    set.Stop();
    EXPECT_FALSE(set.IsActive());
    EXPECT_EQ(set.GetSubscribedCount(), 0u);
    set.Stop();
    EXPECT_EQ(observer.events, "started stopped ");
    set.Start(3, 10, 0, true, false);
    EXPECT_EQ(set.sent.back().GetFullSet(), Keys({{1, 0}}));

    // Not enforced: nothing is ever sent.
    CRecordingSet loose;
    loose.Start(3, 10, 0, false, false);
    loose.Subscribe(Instrument(1));
    EXPECT_TRUE(loose.Flush());
    EXPECT_TRUE(loose.sent.empty());
}

TEST(InstLocSubscriptionsTest, ObserversHearLocatorsOfTheCollection)
{
    CInstCollection collection;
    auto sequential = std::make_unique<CInstTypeSequential>(7, L"S", L"Seq");
    auto adaptor = std::make_unique<CSequenceAdaptor>(3, CSequenceAdaptor::FormSpread, 0);
    ASSERT_TRUE(sequential->AddSequenceAdaptor(adaptor, false));
    std::unique_ptr<CInstTypeBase> instrument = std::move(sequential);
    ASSERT_TRUE(collection.AddInstrument(instrument));

    CRecordingSet set;
    set.collection = &collection;
    CRecordingObserver observer(set);
    set.Start(1, 10, 0, true, false);
    set.Subscribe(Period(7, 3, 30));
    set.Subscribe(Instrument(8));
    set.Flush();
    ASSERT_EQ(observer.lastAdded.size(), 2u);
    EXPECT_EQ(observer.lastAdded[0],
              CInstLocator(7, 0x20D, 3, CInstLocator::kWildcard, CInstLocator::kWildcard));
    EXPECT_EQ(observer.lastAdded[1], Instrument(8));
    set.Unsubscribe(Instrument(8));
    set.Flush();
    EXPECT_EQ(observer.lastRemoved, CLocators{Instrument(8)});
}

TEST(InstLocSubscriptionsTest, SubscribedLocatorsExpandToTheLocatorsShown)
{
    constexpr uint32_t any = CInstLocator::kWildcard;
    CInstCollection collection;
    collection.ResetIdCounters();
    testsupport::AddTo(collection, std::make_unique<CInstTypeAtomic>(1, L"A", L"Atomic"));
    testsupport::AddTo(collection, std::make_unique<CInstTypeCombination>(2, L"C", L"Combination"));
    constexpr uint32_t singleOrRange = CSequenceAdaptor::FormSingle | CSequenceAdaptor::FormRange;
    testsupport::AddTo(collection, testsupport::MakeSequential(7, L"Power", {{12, singleOrRange, 0},
                                                                             {13, CSequenceAdaptor::FormSpread, 0}}));
    testsupport::AddTo(collection, testsupport::MakeSequence(12, L"Months", {{3, L"Jan"}, {5, L"Mar"}}));

    const struct
    {
        CInstLocator subscribed;
        std::vector<CInstLocator> shown;
    } cases[] = {
        {CInstLocator(any, 0, 0, 0, 0), {}},
        {Instrument(99), {}},
        {Instrument(1), {Instrument(1)}},
        {Instrument(2), {Instrument(2)}},
        {Period(1, 12, 3), {}},
        // Every sequence of the instrument, in each form its adaptor allows.
        {CInstLocator(7, 0x1, any, any, any),
         {CInstLocator(7, 0x105, 12, any, 0), CInstLocator(7, 0x40D, 12, any, any),
          CInstLocator(7, 0x20D, 13, any, any)}},
        {Period(7, 12, 3), {Period(7, 12, 3)}},
        {CInstLocator(7, 0x105, 12, any, 0), {CInstLocator(7, 0x105, 12, any, 0)}},
        {Period(7, 12, 4), {}},  // no such period
        {Period(7, 14, 3), {}},  // not adapted to that sequence
        {Period(7, 13, 3), {}},  // single periods not allowed there
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.subscribed.ToString());
        std::vector<CInstLocator> target{Instrument(42)};
        ExpandSubscriptionLocator(target, collection, collection, c.subscribed);
        ASSERT_FALSE(target.empty());
        EXPECT_EQ(target.front(), Instrument(42));
        EXPECT_EQ(std::vector<CInstLocator>(target.begin() + 1, target.end()), c.shown);
    }
}

TEST(InstLocSubscriptionsTest, SubscribedLocatorsHoldOneReference)
{
    CRecordingSet set;
    set.Start(1, 10, 0, true, false);
    SetClientInstLocSubscriptions(&set);
    {
        CSubscribedInstLoc first(Instrument(1));
        CSubscribedInstLoc copy(first);
        set.Flush();
        EXPECT_TRUE(set.IsSubscribed(Instrument(1)));
        copy = Instrument(2);
        const CSubscribedInstLoc& same = copy;
        copy = same;
        set.Flush();
        EXPECT_TRUE(set.IsSubscribed(Instrument(2)));
        first = Instrument(3);
        set.Flush();
        EXPECT_FALSE(set.IsSubscribed(Instrument(1)));
    }
    set.Flush();
    EXPECT_FALSE(set.IsSubscribed(Instrument(2)));
    EXPECT_FALSE(set.IsSubscribed(Instrument(3)));
    SetClientInstLocSubscriptions(nullptr);
}

TEST(UpdateInstLocSubscriptionsPacketTest, BodyBytesAndRefusedBodies)
{
    CUpdateInstLocSubscriptionsPacket package;
    package.GetRemovals() = Keys({{5, 0}});
    package.GetAdditions() = Keys({{7, 3}});
    EXPECT_EQ(package.GetSerialisedSize(), 47u);
    CSerializerContainer serializers;
    const packagestest::Bytes body = packagestest::Encode(package, serializers);
    const packagestest::Bytes expected = CWireBytes()
                                             .U32(43).U8(1).I32(0)
                                             .U32(1).U32(9).U8(1).U32(5).U32(0)
                                             .U32(1).U32(9).U8(1).U32(7).U32(3)
                                             .U32(0)
                                             .Get();
    EXPECT_EQ(body, expected);

    // The set registers the kind for receipt.
    CRecordingSet set;
    const auto receive = [&](const packagestest::Bytes& bytes) {
        CorePackageTypes::CPackagePtr made;
        CorePackageTypes::GetNetPackageFactory().Create(made, CUpdateInstLocSubscriptionsPacket::Key(), bytes.data(),
                                                        static_cast<uint32_t>(bytes.size()), serializers, 3);
        return boost::static_pointer_cast<CUpdateInstLocSubscriptionsPacket>(made);
    };
    const auto read = receive(expected);
    EXPECT_EQ(read->GetRemovals(), package.GetRemovals());
    EXPECT_EQ(read->GetAdditions(), package.GetAdditions());
    EXPECT_THROW(receive(CWireBytes().U32(9).U8(1).I32(1).U32(0x10000000).Get()),
                 CorePackageTypes::CPackage::XBadPackageData);
    EXPECT_THROW(receive(CWireBytes().U32(13).U8(0).I32(0).U32(0).U32(0).U32(0).Get()),
                 CorePackageTypes::CPackage::XBadPackageData);
}

TEST(InstLocSubscriptionsTest, SubscribedLocatorAssignmentsAndTheLimitQuestion)
{
    CRecordingSet set;
    set.Start(1, 2, 0, true, false);
    SetClientInstLocSubscriptions(&set);
    {
        // Differs only in the copy of the sequence id: nothing moves, and
        // the old copy stays.
        CInstLocator sequenced(4, 0x105, 9, 1, 0);
        CSubscribedInstLoc holder(sequenced);
        set.Flush();
        const int flushes = set.flushesScheduled;
        CInstLocator copyDiffers;
        {
            platform::MemoryStream stream(std::vector<uint8_t>{4, 0, 0, 0, 5, 1, 0, 0, 9, 0, 0, 0, 99, 0, 0, 0,
                                                                 1, 0, 0, 0, 0, 0, 0, 0});
            platform::Archive archive(stream, platform::Archive::Mode::load);
            copyDiffers.Serialize(archive);
        }
        ASSERT_TRUE(copyDiffers == sequenced);
        holder = copyDiffers;
        EXPECT_EQ(set.flushesScheduled, flushes);
        EXPECT_EQ(holder.Get().GetSecondSequenceId(), 9u);

        // A copy keeps the locator subscribed after the first holder goes;
        // the last holder releases it.
        auto first = std::make_unique<CSubscribedInstLoc>(Instrument(1));
        auto copy = std::make_unique<CSubscribedInstLoc>(*first);
        set.Flush();
        first.reset();
        set.Flush();
        EXPECT_TRUE(set.IsSubscribed(Instrument(1)));

        // The limit of 2 is reached: a new locator would exceed it, a held
        // one would not.
        EXPECT_TRUE(CSubscribedInstLoc::WouldExceedSubscriptionLimit(Instrument(3)));
        EXPECT_FALSE(CSubscribedInstLoc::WouldExceedSubscriptionLimit(Instrument(1)));

        // Another locator of the same instrument is subscribed before the
        // old one is released: its count never drops to zero, so nothing is
        // sent again.
        const int before = set.flushesScheduled;
        *copy = CInstLocator(1, 0, 0, 7, 0);
        EXPECT_EQ(set.flushesScheduled, before);
        copy.reset();
        set.Flush();
        EXPECT_FALSE(set.IsSubscribed(Instrument(1)));
        EXPECT_FALSE(CSubscribedInstLoc::WouldExceedSubscriptionLimit(Instrument(3)));
    }
    SetClientInstLocSubscriptions(nullptr);
    EXPECT_FALSE(CSubscribedInstLoc::WouldExceedSubscriptionLimit(Instrument(3)));
}
