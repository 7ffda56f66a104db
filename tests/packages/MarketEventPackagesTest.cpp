// The market-event packages of family 3, ids 88 to 96: their bodies against
// bytes written from the wire tables, what a reader takes and refuses, the
// order in which pushed packages reach their handler, and the registration
// of every kind with the package factory.

#include "MarketEventTesting.h"

#include "packages/FireMarketEventPackage.h"
#include "packages/InstrumentStatusPackages.h"
#include "packages/MarketEventPackageHandler.h"
#include "packages/MarketEventPackages.h"
#include "packages/NetPackageFactory.h"
#include "tests/packages/PackageTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

using namespace marketeventtest;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;
using CorePackageTypes::PackageKey;

namespace marketeventpackagestest
{
CPackagePtr ReceivedEventPackage(PackageKey key, const Bytes& body)
{
    RegisterKinds();
    CorePackageTypes::INetPackageFactory factory;
    RegisterMarketEventPackages(factory);
    CSerializerContainer serializers;
    CPackagePtr package;
    factory.Create(package, key, body.data(), static_cast<uint32_t>(body.size()), serializers, 3);
    return package;
}

Bytes Sent(CPackage& package)
{
    CSerializerContainer serializers;
    return packagestest::Encode(package, serializers);
}

EventBytes NamedEvent(int32_t id, const std::wstring& name)
{
    EventBytes event;
    event.id = id;
    event.name = name;
    event.actions = {{CSendMessageAction::TypeDescriptor(), MessageSection(L"Closing soon")}};
    // A record writes the weekday of its times: 8 January 2024 is a Monday.
    event.scheduled.wDayOfWeek = 1;
    event.display.wDayOfWeek = 1;
    return event;
}

CMarketEventPtr EventOf(const EventBytes& bytes)
{
    RegisterKinds();
    auto event = std::make_shared<CMarketEvent>();
    EXPECT_TRUE(ReadRecord(bytes.Build(), *event));
    return event;
}

template <typename P> const P& As(const CPackagePtr& package)
{
    const P* typed = dynamic_cast<const P*>(package.get());
    if (!typed)
        throw std::bad_cast();
    return *typed;
}

// Writes down what a handler hears.
class RecordingHandler : public CMarketEventPackageHandler
{
public:
    void OnMarketEventInserted(const CMarketEventPtr& event) override
    {
        heard.push_back("insert " + std::to_string(event->GetId()));
    }
    void OnMarketEventDeleted(int32_t id) override { heard.push_back("delete " + std::to_string(id)); }
    void OnMarketEventStatusChanged(int32_t id, int32_t status) override
    {
        heard.push_back("status " + std::to_string(id) + " " + std::to_string(status));
    }
    std::vector<std::string> heard;
};
}

using namespace marketeventpackagestest;

TEST(MarketEventPackagesTest, BodiesAgainstHandWrittenBytes)
{
    const Bytes seven = NamedEvent(7, L"Open").Build();
    const Bytes eight = NamedEvent(8, L"Close").Build();

    CGetMarketEventsPackage emptyRequest;
    CDeleteMarketEventsPackage emptyDelete;
    CDeleteMarketEventsPackage deletes;
    deletes.GetIds() = {4, -2};
    CUpdateMarketEventStatusPackage emptyStatuses;
    // Written by status, ids ascending, whatever the order they were added.
    CUpdateMarketEventStatusPackage statuses;
    statuses.Add(5, MarketEventTemplate);
    statuses.Add(2, MarketEventDisabled);
    statuses.Add(9, MarketEventTemplate);
    statuses.Add(1, MarketEventDisabled);
    CMarketEventsPackage emptyEvents;
    CMarketEventsPackage events;
    events.AddEvent(EventOf(NamedEvent(8, L"Close")));
    events.AddEvent(EventOf(NamedEvent(7, L"Open")));
    CInsertMarketEventsPackage inserts;
    inserts.AddEvents({EventOf(NamedEvent(7, L"Open")), EventOf(NamedEvent(8, L"Close"))});
    CMarketEventResultsPackage noResults;
    CMarketEventResultsPackage results;
    results.GetResults().Add(7, 0);
    results.GetResults().Add(8, 215);
    CFireMarketEventPackage fired(EventOf(NamedEvent(7, L"Open")));

    struct Case
    {
        const char* name;
        CPackage& package;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty 3/93", emptyRequest, {5, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"empty 3/95", emptyDelete, {5, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"3/95 of two ids", deletes, Wire().Open().U8(1).I32(2).I32(4).I32(-2).Close()},
        {"empty 3/92", emptyStatuses, {10, 0, 0, 0, 1, 5, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"3/92 of two statuses", statuses,
         Wire().Open().U8(1).Open().U8(1).I32(2).I32(1).I32(2).I32(1).I32(2).I32(3).I32(2).I32(5).I32(9).Close().Close()},
        {"empty 3/94", emptyEvents, {10, 0, 0, 0, 1, 5, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"3/94 of two events", events, Wire().Open().U8(1).Open().U8(1).I32(2).Append(seven).Append(eight).Close().Close()},
        {"3/89 of two events", inserts, Wire().Open().U8(1).I32(2).Append(seven).Append(eight).Close()},
        {"3/96 without pairs", noResults, {10, 0, 0, 0, 1, 5, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"3/96 of two pairs", results,
         Wire().Open().U8(1).Open().U8(1).I32(2).I32(7).I32(0).I32(8).I32(215).Close().Close()},
        {"3/88", fired, Wire().Open().U8(1).Append(seven).Close()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bytes, Sent(c.package));
        // Read back and written again, byte for byte.
        const CPackagePtr received = ReceivedEventPackage(c.package.GetKey(), c.bytes);
        ASSERT_NE(nullptr, received);
        const CPackage& read = *received;
        EXPECT_EQ(typeid(c.package), typeid(read));
        EXPECT_EQ(c.bytes, Sent(*received));
    }
    // The sizes the scheme gives: 14 + 8n for results, 5 + the event for 3/88.
    EXPECT_EQ(14u + 16u, Sent(results).size());
    EXPECT_EQ(5u + seven.size(), Sent(fired).size());
}

TEST(MarketEventPackagesTest, WhatAReaderTakes)
{
    struct Case
    {
        const char* name;
        PackageKey key;
        Bytes body;
        std::function<void(const CPackagePtr&)> check;
    };
    const Case cases[] = {
        {"a status given twice keeps the later ids", CUpdateMarketEventStatusPackage::Key(),
         Wire().Open().U8(1).Open().U8(1).I32(2).I32(1).I32(2).I32(4).I32(5).I32(1).I32(1).I32(6).Close().Close(),
         [](const CPackagePtr& p) {
             EXPECT_EQ((CUpdateMarketEventStatusPackage::CStatusMap{{1, {6}}}),
                       As<CUpdateMarketEventStatusPackage>(p).GetStatusMap());
         }},
        {"two records of id 7 leave the later", CMarketEventsPackage::Key(),
         Wire()
             .Open()
             .U8(1)
             .Open()
             .U8(1)
             .I32(2)
             .Append(NamedEvent(7, L"First").Build())
             .Append(NamedEvent(7, L"Second").Build())
             .Close()
             .Close(),
         [](const CPackagePtr& p) {
             const auto& events = As<CMarketEventsPackage>(p).GetEvents();
             ASSERT_EQ(1u, events.size());
             EXPECT_EQ(L"Second", events.at(7)->GetName());
         }},
        {"bytes after the payload are skipped", CDeleteMarketEventsPackage::Key(),
         Wire().Open().U8(1).I32(1).I32(12).U8(0xEE).U8(0xEE).U8(0xEE).Close(),
         [](const CPackagePtr& p) {
             EXPECT_EQ((std::vector<int32_t>{12}), As<CDeleteMarketEventsPackage>(p).GetIds());
         }},
        {"a later package version is read", CFireMarketEventPackage::Key(),
         Wire().Open().U8(2).Append(NamedEvent(7, L"Open").Build()).Close(),
         [](const CPackagePtr& p) {
             ASSERT_NE(nullptr, As<CFireMarketEventPackage>(p).GetMarketEvent());
             EXPECT_EQ(L"Open", As<CFireMarketEventPackage>(p).GetMarketEvent()->GetName());
         }},
        {"a count below 0 reads nothing", CGetMarketEventsPackage::Key(), Wire().Open().U8(1).I32(-3).Close(),
         [](const CPackagePtr& p) { EXPECT_TRUE(As<CGetMarketEventsPackage>(p).GetIds().empty()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPackagePtr package;
        ASSERT_NO_THROW(package = ReceivedEventPackage(c.key, c.body));
        ASSERT_NE(nullptr, package);
        c.check(package);
    }
}

TEST(MarketEventPackagesTest, BodiesThatDoNotReadAreRefused)
{
    EventBytes textless = NamedEvent(7, L"Open");
    textless.actions = {{CSetInstrumentStatusAction::TypeDescriptor(), StatusSection(0x3, L"")}};
    const struct
    {
        const char* name;
        PackageKey key;
        Bytes body;
    } cases[] = {
        {"package version 0", CGetMarketEventsPackage::Key(), Wire().Open().U8(0).I32(0).Close()},
        {"3/88 of version 0", CFireMarketEventPackage::Key(),
         Wire().Open().U8(0).Append(NamedEvent(7, L"Open").Build()).Close()},
        {"3/92 map of version 0", CUpdateMarketEventStatusPackage::Key(),
         Wire().Open().U8(1).Open().U8(0).I32(0).Close().Close()},
        {"3/94 map of version 0", CMarketEventsPackage::Key(), Wire().Open().U8(1).Open().U8(0).I32(0).Close().Close()},
        {"3/96 results of version 0", CMarketEventResultsPackage::Key(),
         Wire().Open().U8(1).Open().U8(0).I32(0).Close().Close()},
        {"status 4", CUpdateMarketEventStatusPackage::Key(),
         Wire().Open().U8(1).Open().U8(1).I32(1).I32(4).I32(1).I32(7).Close().Close()},
        {"status -1", CUpdateMarketEventStatusPackage::Key(),
         Wire().Open().U8(1).Open().U8(1).I32(1).I32(-1).I32(0).Close().Close()},
        {"more ids than bytes", CDeleteMarketEventsPackage::Key(), Wire().Open().U8(1).I32(1000).I32(1).Close()},
        {"more events than bytes", CInsertMarketEventsPackage::Key(), Wire().Open().U8(1).I32(0x7FFFFFFF).Close()},
        {"an event that does not read", CInsertMarketEventsPackage::Key(),
         Wire().Open().U8(1).I32(1).Append(textless.Build()).Close()},
        {"a fired event that does not read", CFireMarketEventPackage::Key(),
         Wire().Open().U8(1).Append(textless.Build()).Close()},
        {"a pair cut short", CMarketEventResultsPackage::Key(),
         Wire().Open().U8(1).Open().U8(1).I32(1).I32(7).Close().Close()},
        {"a section longer than the body", CGetMarketEventsPackage::Key(), {9, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"no body", CMarketEventResultsPackage::Key(), {}},
    };
    for (const auto& c : cases)
        EXPECT_THROW(ReceivedEventPackage(c.key, c.body), CPackage::XBadPackageData) << c.name;
}

TEST(MarketEventPackagesTest, AFiredEventWithoutActionsIsOnlyBegunAndEnded)
{
    EventBytes bare = NamedEvent(9, L"Nothing");
    bare.actions.clear();
    const CPackagePtr package =
        ReceivedEventPackage(CFireMarketEventPackage::Key(), Wire().Open().U8(1).Append(bare.Build()).Close());
    ASSERT_NE(nullptr, package);
    RecordingClient client;
    As<CFireMarketEventPackage>(package).GetMarketEvent()->Accept(client);
    EXPECT_EQ((std::vector<std::wstring>{L"begin 9", L"end 9"}), client.heard);
}

TEST(MarketEventPackagesTest, PushedPackagesReachTheHandlerElementByElement)
{
    RecordingHandler handler;
    CInsertMarketEventsPackage inserts;
    const CMarketEventPtr original = EventOf(NamedEvent(8, L"Close"));
    inserts.AddEvents({original, EventOf(NamedEvent(3, L"Open"))});
    // The package holds copies; its clone shares them.
    EXPECT_NE(original, inserts.GetEvents()[0]);
    const CPackagePtr clone = inserts.Clone();
    EXPECT_EQ(inserts.GetEvents()[0], As<CInsertMarketEventsPackage>(clone).GetEvents()[0]);
    inserts.DeliverTo(handler);

    CDeleteMarketEventsPackage deletes;
    deletes.GetIds() = {9, 2};
    deletes.DeliverTo(handler);

    CUpdateMarketEventStatusPackage statuses;
    statuses.Add(6, MarketEventExpired);
    statuses.Add(5, MarketEventEnabled);
    statuses.Add(4, MarketEventExpired);
    statuses.DeliverTo(handler);

    EXPECT_EQ((std::vector<std::string>{"insert 8", "insert 3", "delete 9", "delete 2", "status 5 0", "status 4 2",
                                        "status 6 2"}),
              handler.heard);
}

TEST(MarketEventPackagesTest, EveryKindIsRegisteredUnderItsKey)
{
    // The factory key is family | id << 8.
    EXPECT_EQ(0x5803, CFireMarketEventPackage::Key().GetValue());
    EXPECT_EQ(0x5903, CInsertMarketEventsPackage::Key().GetValue());
    EXPECT_EQ(0x6003, CMarketEventResultsPackage::Key().GetValue());

    const Bytes empty = {5, 0, 0, 0, 1, 0, 0, 0, 0};
    const Bytes emptyNested = {10, 0, 0, 0, 1, 5, 0, 0, 0, 1, 0, 0, 0, 0};
    const struct
    {
        PackageKey key;
        Bytes body;
        const std::type_info& kind;
    } kinds[] = {
        {PackageKey(3, 88), Wire().Open().U8(1).Append(NamedEvent(7, L"Open").Build()).Close(),
         typeid(CFireMarketEventPackage)},
        {PackageKey(3, 89), empty, typeid(CInsertMarketEventsPackage)},
        {PackageKey(3, 90), {1, 0, 0, 0, 1}, typeid(CGetInstrumentStatusPackage)},
        {PackageKey(3, 91), Wire().Open().U8(1).Open().U8(0).Close().Close(), typeid(CInstrumentStatusPackage)},
        {PackageKey(3, 92), emptyNested, typeid(CUpdateMarketEventStatusPackage)},
        {PackageKey(3, 93), empty, typeid(CGetMarketEventsPackage)},
        {PackageKey(3, 94), emptyNested, typeid(CMarketEventsPackage)},
        {PackageKey(3, 95), empty, typeid(CDeleteMarketEventsPackage)},
        {PackageKey(3, 96), emptyNested, typeid(CMarketEventResultsPackage)},
    };
    for (const auto& k : kinds)
    {
        const CPackagePtr package = ReceivedEventPackage(k.key, k.body);
        ASSERT_NE(nullptr, package) << int(k.key.typeId);
        const CPackage& made = *package;
        EXPECT_EQ(k.kind, typeid(made)) << int(k.key.typeId);
    }
}
