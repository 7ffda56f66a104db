#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/dde/DDEServer.h"
#include "tests/support/FakeLinkBus.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"

namespace
{
// A topic that serves any item as "<item>=<n>" and records its loops.
class RecordingTopic : public CDDEServer::CTopic
{
public:
    bool IsValidItem(const std::wstring& item) override { return item != L"bad"; }
    bool StartAdvise(const std::wstring& item) override
    {
        log.push_back(L"start " + item);
        return true;
    }
    bool StopAdvise(const std::wstring& item) override
    {
        log.push_back(L"stop " + item);
        return true;
    }
    bool Poke(const std::wstring&, const std::wstring&) override { return false; }
    bool GetItemText(const std::wstring& item, std::wstring& text) override
    {
        text = item + L"=" + std::to_wstring(value);
        return true;
    }
    std::vector<std::wstring> log;
    int value = 1;
};

// Records the advise updates a caller receives.
struct UpdateSink : platform::ILinkPartnerSink
{
    void OnAdviseData(const std::wstring& application, const std::wstring& topic, const std::wstring& item,
                      const std::wstring& text) override
    {
        updates.push_back(application + L" " + topic + L" " + item + L" " + text);
    }
    void OnPartnerLeft(const std::wstring& application) override { updates.push_back(L"left " + application); }
    std::vector<std::wstring> updates;
};

struct ServedProgram : ::testing::Test
{
    ServedProgram()
    {
        server.SetBus(&bus);
        server.SetLoop(&loop);
        server.SetServiceNameOverride(L"Zentry8");
        server.SetCommandHandler(
            [this](const std::wstring& command) {
                commands.push_back(command);
                return true;
            },
            [this] { return windowEnabled; });
        EXPECT_TRUE(server.Start());
        EXPECT_TRUE(CDDEServer::CTopic::Register(server, topic, L"Book[Sheet1]"));
        caller.SetPartnerSink(&sink);
    }

    CFakeLinkNetwork network;
    CFakeLinkBus bus{network, ":1.1"};
    CFakeLinkBus caller{network, ":1.2"};
    testsupport::FakeMonotonicClock clock;
    testsupport::PumpedWindowLoop loop{clock};
    CDDEServer server;
    std::shared_ptr<RecordingTopic> topic = std::make_shared<RecordingTopic>();
    UpdateSink sink;
    std::vector<std::wstring> commands;
    bool windowEnabled = true;
};

TEST_F(ServedProgram, SystemTopicAndTopicsAnswer)
{
    std::vector<std::wstring> topics;
    ASSERT_TRUE(caller.CallTopics(L"Zentry8", topics));
    EXPECT_EQ((std::vector<std::wstring>{L"Book[Sheet1]", L"System"}), topics);
    const struct
    {
        const wchar_t* item;
        const wchar_t* text;
    } items[] = {{L"Topics", L"Book[Sheet1]\tSystem"},
                 {L"SysItems", L"Topics\tSysItems\tFormats"},
                 {L"TopicItemList", L"Topics\tSysItems\tFormats"},
                 {L"Formats", L"TEXT\tUNICODETEXT"},
                 {L"Other", L""}};
    for (const auto& c : items)
    {
        std::wstring text;
        EXPECT_EQ(*c.text != 0, caller.CallRequest(L"Zentry8", L"System", c.item, text)) << c.item;
        EXPECT_EQ(c.text, text) << c.item;
    }
    // Names match exactly, letter case included; the system topic has no
    // advise loops.
    std::wstring text;
    EXPECT_FALSE(caller.CallRequest(L"Zentry8", L"book[sheet1]", L"R1C1", text));
    EXPECT_FALSE(caller.CallStartAdvise(L"Zentry8", L"System", L"Topics"));
}

TEST_F(ServedProgram, AdviseLoopsAreCountedPerCallerAndEndWhenTheCallerLeaves)
{
    CFakeLinkBus second(network, ":1.3");
    UpdateSink secondSink;
    second.SetPartnerSink(&secondSink);
    ASSERT_TRUE(caller.CallStartAdvise(L"Zentry8", L"Book[Sheet1]", L"R1C1"));
    ASSERT_TRUE(caller.CallStartAdvise(L"Zentry8", L"Book[Sheet1]", L"R1C1"));
    ASSERT_TRUE(second.CallStartAdvise(L"Zentry8", L"Book[Sheet1]", L"R1C1"));
    EXPECT_FALSE(caller.CallStartAdvise(L"Zentry8", L"Book[Sheet1]", L"bad"));
    // The topic hears of each caller's first loop only.
    EXPECT_EQ((std::vector<std::wstring>{L"start R1C1", L"start R1C1"}), topic->log);

    topic->value = 2;
    EXPECT_TRUE(topic->PostAdvise(L"R1C1"));
    EXPECT_EQ((std::vector<std::wstring>{L"Zentry8 Book[Sheet1] R1C1 R1C1=2"}), sink.updates);
    EXPECT_EQ((std::vector<std::wstring>{L"Zentry8 Book[Sheet1] R1C1 R1C1=2"}), secondSink.updates);

    // Two starts need two stops.
    EXPECT_TRUE(caller.CallStopAdvise(L"Zentry8", L"Book[Sheet1]", L"R1C1"));
    EXPECT_EQ(2u, topic->log.size());
    EXPECT_TRUE(caller.CallStopAdvise(L"Zentry8", L"Book[Sheet1]", L"R1C1"));
    EXPECT_EQ(L"stop R1C1", topic->log.back());
    EXPECT_FALSE(caller.CallStopAdvise(L"Zentry8", L"Book[Sheet1]", L"R1C1"));

    // A caller that leaves ends its loops without stopping them.
    second.Leave();
    EXPECT_EQ((std::vector<std::wstring>{L"start R1C1", L"start R1C1", L"stop R1C1", L"stop R1C1"}), topic->log);
    sink.updates.clear();
    EXPECT_TRUE(topic->PostAdvise(L"R1C1"));
    EXPECT_TRUE(sink.updates.empty());
}

TEST_F(ServedProgram, CallersOfAnotherUserAreRefused)
{
    CFakeLinkBus stranger(network, ":1.9", 1001);
    std::vector<std::wstring> topics;
    std::wstring text;
    EXPECT_FALSE(stranger.CallTopics(L"Zentry8", topics));
    EXPECT_FALSE(stranger.CallRequest(L"Zentry8", L"Book[Sheet1]", L"R1C1", text));
    EXPECT_FALSE(stranger.CallStartAdvise(L"Zentry8", L"Book[Sheet1]", L"R1C1"));
    EXPECT_FALSE(stranger.CallExecute(L"Zentry8", L"[open(\"/tmp/a.ru8\")]"));
    EXPECT_TRUE(topic->log.empty());
    loop.Pump();
    EXPECT_TRUE(commands.empty());
}

TEST_F(ServedProgram, ExecuteRunsOnlyTheOpenVerbLaterAndWhileTheProgramTakesCommands)
{
    const std::wstring open = L"[open(\"/home/ann/Prices.ru8\")]";
    EXPECT_TRUE(caller.CallExecute(L"Zentry8", open));
    // Answered first, run from the loop afterwards.
    EXPECT_TRUE(commands.empty());
    const std::wstring longest = L"[open(\"" + std::wstring(259 - 10, L'b') + L"\")]";
    EXPECT_TRUE(caller.CallExecute(L"Zentry8", longest));
    // What would not run is refused at once, with the reason, and never
    // queued.
    const struct
    {
        std::wstring command;
        const wchar_t* reason;
    } refused[] = {
        {L"[new()]", L"Only a workbook's open command is run."},
        {L"[OPEN(\"" + std::wstring(260 - 10, L'a') + L"\")]", L"A command is at most 259 characters long."},
        {std::wstring(1 << 20, L'['), L"A command is at most 259 characters long."},
    };
    for (const auto& c : refused)
    {
        EXPECT_FALSE(caller.CallExecute(L"Zentry8", c.command)) << c.reason;
        EXPECT_EQ(c.reason, caller.lastRefusal);
    }
    EXPECT_EQ(2u, loop.PendingCount());
    loop.Pump();
    EXPECT_EQ((std::vector<std::wstring>{open, longest}), commands);

    // While the program takes no commands they are refused; one that came
    // before is dropped when its turn comes.
    windowEnabled = false;
    EXPECT_FALSE(caller.CallExecute(L"Zentry8", open));
    EXPECT_EQ(L"The program is busy: a dialog is open.", caller.lastRefusal);
    windowEnabled = true;
    EXPECT_TRUE(caller.CallExecute(L"Zentry8", open));
    windowEnabled = false;
    loop.Pump();
    EXPECT_EQ(2u, commands.size());
}

TEST_F(ServedProgram, ItemsAndTheAdvisesOfACallerAreBounded)
{
    // Items are at most 255 characters, in requests and advises alike.
    const std::wstring longest(255, L'x');
    const std::wstring tooLong(256, L'x');
    std::wstring text;
    EXPECT_TRUE(caller.CallRequest(L"Zentry8", L"Book[Sheet1]", longest, text));
    EXPECT_FALSE(caller.CallRequest(L"Zentry8", L"Book[Sheet1]", tooLong, text));
    EXPECT_EQ(L"An item is at most 255 characters long.", caller.lastRefusal);
    EXPECT_FALSE(caller.CallStartAdvise(L"Zentry8", L"Book[Sheet1]", tooLong));
    EXPECT_EQ(L"An item is at most 255 characters long.", caller.lastRefusal);

    // A caller follows at most 10000 items over all topics; another caller
    // is not held back, and more loops on an item it follows are taken.
    auto other = std::make_shared<RecordingTopic>();
    ASSERT_TRUE(CDDEServer::CTopic::Register(server, other, L"Book[Sheet2]"));
    for (size_t i = 0; i < CDDEServer::kMostAdvisedItems; ++i)
        ASSERT_TRUE(caller.CallStartAdvise(L"Zentry8", i % 2 ? L"Book[Sheet1]" : L"Book[Sheet2]",
                                           L"R" + std::to_wstring(i + 1) + L"C1"));
    EXPECT_FALSE(caller.CallStartAdvise(L"Zentry8", L"Book[Sheet1]", L"R1C2"));
    EXPECT_EQ(L"A caller follows at most 10000 items at a time.", caller.lastRefusal);
    EXPECT_TRUE(caller.CallStartAdvise(L"Zentry8", L"Book[Sheet1]", L"R2C1"));
    CFakeLinkBus second(network, ":1.3");
    EXPECT_TRUE(second.CallStartAdvise(L"Zentry8", L"Book[Sheet1]", L"R1C2"));
    // A stopped item makes room.
    EXPECT_TRUE(caller.CallStopAdvise(L"Zentry8", L"Book[Sheet2]", L"R1C1"));
    EXPECT_TRUE(caller.CallStartAdvise(L"Zentry8", L"Book[Sheet1]", L"R1C2"));
    EXPECT_TRUE(caller.lastRefusal.empty());
}

// What all callers follow together is bounded too: one process may hold any
// number of bus connections, each a caller of its own. More loops on an item
// a caller follows are still taken, and a caller that leaves makes room.
TEST_F(ServedProgram, TheAdvisesOfAllCallersTogetherAreBounded)
{
    std::vector<std::unique_ptr<CFakeLinkBus>> callers;
    for (size_t accepted = 0; accepted < CDDEServer::kMostServiceAdvisedItems;)
    {
        callers.push_back(std::make_unique<CFakeLinkBus>(network, ":2." + std::to_string(callers.size())));
        for (size_t i = 0; i < CDDEServer::kMostAdvisedItems && accepted < CDDEServer::kMostServiceAdvisedItems;
             ++i, ++accepted)
            ASSERT_TRUE(
                callers.back()->CallStartAdvise(L"Zentry8", L"Book[Sheet1]", L"R" + std::to_wstring(i + 1) + L"C1"))
                << accepted;
    }
    CFakeLinkBus late(network, ":3.1");
    EXPECT_FALSE(late.CallStartAdvise(L"Zentry8", L"Book[Sheet1]", L"R1C1"));
    EXPECT_EQ(L"The program follows at most 50000 items at a time for all its callers.", late.lastRefusal);
    EXPECT_TRUE(callers.front()->CallStartAdvise(L"Zentry8", L"Book[Sheet1]", L"R1C1"));
    callers.back()->Leave();
    EXPECT_TRUE(late.CallStartAdvise(L"Zentry8", L"Book[Sheet1]", L"R1C1"));

    // A change reaches every caller following the item once.
    UpdateSink first, last;
    callers.front()->SetPartnerSink(&first);
    late.SetPartnerSink(&last);
    topic->value = 5;
    EXPECT_TRUE(topic->PostAdvise(L"R1C1"));
    EXPECT_EQ(std::vector<std::wstring>{L"Zentry8 Book[Sheet1] R1C1 R1C1=5"}, first.updates);
    EXPECT_EQ(std::vector<std::wstring>{L"Zentry8 Book[Sheet1] R1C1 R1C1=5"}, last.updates);
}

TEST_F(ServedProgram, ANameHeldByAnotherProgramIsWarnedOf)
{
    server.Stop();
    CFakeLinkBus impostor(network, ":1.0");
    CDDEServer other;
    other.SetBus(&impostor);
    other.SetServiceNameOverride(L"Zentry8");
    ASSERT_TRUE(other.Start());
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(server.Start());
    const std::string warned = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(bus.HoldsServiceName());
    EXPECT_NE(std::string::npos, warned.find("another program holds the live-link name net.zentry8.Link.Zentry8"))
        << warned;
    // Callers reach the holder.
    std::vector<std::wstring> topics;
    ASSERT_TRUE(caller.CallTopics(L"Zentry8", topics));
    EXPECT_EQ(std::vector<std::wstring>{L"System"}, topics);

    other.Stop();
    server.Stop();
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(server.Start());
    EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
    EXPECT_TRUE(bus.HoldsServiceName());
}

// A second registration under a name a live topic holds goes on with that
// topic, callers and all; the second topic stays unregistered.
TEST_F(ServedProgram, ATopicNameHeldByALiveTopicIsTakenOverWithItsTopic)
{
    ASSERT_TRUE(caller.CallStartAdvise(L"Zentry8", L"Book[Sheet1]", L"R1C1"));
    auto other = std::make_shared<RecordingTopic>();
    EXPECT_EQ(CDDEServer::CTopic::Register(server, other, L"Book[Sheet1]"), topic);
    EXPECT_FALSE(other->IsRegistered());
    EXPECT_EQ(&server, topic->GetServer());
    EXPECT_TRUE(topic->IsAdvising(":1.2", L"R1C1"));
    topic.reset();
    // The name is free once its topic is gone.
    EXPECT_EQ(CDDEServer::CTopic::Register(server, other, L"Book[Sheet1]"), other);
    // A topic registered again under a new name leaves the old one.
    EXPECT_TRUE(CDDEServer::CTopic::Register(server, other, L"Renamed[Sheet1]"));
    EXPECT_EQ((std::vector<std::wstring>{L"Renamed[Sheet1]", L"System"}), server.GetTopicNames());
}

TEST_F(ServedProgram, StoppingTheServerEndsTheService)
{
    server.Stop();
    std::vector<std::wstring> topics;
    EXPECT_FALSE(caller.CallTopics(L"Zentry8", topics));
    EXPECT_FALSE(CDDEServer::CTopic::Register(server, std::make_shared<RecordingTopic>(), L"New[S]"));
    EXPECT_TRUE(server.Start());
    EXPECT_TRUE(caller.CallTopics(L"Zentry8", topics));
}
}
