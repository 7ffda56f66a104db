#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "grid/views/DelayedDynamicInstSelectionPublisher.h"
#include "grid/views/DynamicInstLink.h"
#include "grid/views/DynamicInstLinkRegistry.h"
#include "session/PriceInterestSelectNotification.h"
#include "settings/PersistableDetails.h"
#include "tests/session/SessionFakes.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/SessionCollectionWiring.h"

namespace
{
using nsDynamicInstLink::CChannelId;

CPriceInterestSelectNotification SelectionOf(const CInstLocator& locator, int32_t channel, int32_t account = 1)
{
    return CPriceInterestSelectNotification(account, locator, CChannelId(channel), L"source");
}

// Records when each passed selection came, by the instrument id it carries.
struct SelectionTimeRecorder : IDynamicInstSelectionSubscriber
{
    explicit SelectionTimeRecorder(const platform::IMonotonicClock& time) : clock(time) {}
    void OnInstSelection(const CPriceInterestSelectNotification& notification) override
    {
        passed.emplace_back(clock.NowMs(), notification.GetInstLocator().GetInstrumentId());
    }
    const platform::IMonotonicClock& clock;
    std::vector<std::pair<uint64_t, uint32_t>> passed;
};

struct TimedSelection
{
    uint64_t atMs;
    int32_t channel;
    uint32_t instrument;
};

struct ThrottleCase
{
    const char* name;
    std::vector<TimedSelection> selections;
    // (time passed on, instrument)
    std::vector<std::pair<uint64_t, uint32_t>> passed;
};
}

TEST(DelayedDynamicInstSelectionPublisherTest, BurstsPassTheirFirstSelectionAtOnceAndTheirLastWhenTheyEnd)
{
    const std::vector<ThrottleCase> cases = {
        {"burst", {{0, 1, 1}, {100, 1, 2}, {300, 1, 3}, {500, 1, 4}}, {{0, 1}, {850, 4}}},
        {"second alone", {{0, 1, 1}, {100, 1, 2}}, {{0, 1}, {450, 2}}},
        {"exactly the interval", {{0, 1, 1}, {400, 1, 2}}, {{0, 1}, {400, 2}}},
        {"just inside", {{0, 1, 1}, {399, 1, 2}}, {{0, 1}, {749, 2}}},
        {"channels apart", {{0, 1, 1}, {100, 2, 2}, {150, 1, 3}, {200, 2, 4}}, {{0, 1}, {100, 2}, {500, 3}, {550, 4}}},
        {"channel 0 like any", {{0, 0, 1}, {100, 0, 2}}, {{0, 1}, {450, 2}}},
        // The last time counts from the selection that was held, not from
        // the one passed on after it.
        {"after a held one", {{0, 1, 1}, {100, 1, 2}, {460, 1, 3}, {900, 1, 4}}, {{0, 1}, {450, 2}, {810, 3}, {900, 4}}},
    };
    for (const ThrottleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        testsupport::FakeMonotonicClock clock(0);
        testsupport::PumpedWindowLoop loop(clock);
        SelectionTimeRecorder recorder(clock);
        CDelayedDynamicInstSelectionPublisher publisher(recorder, loop, clock);
        size_t next = 0;
        for (uint64_t now = 0; now <= 1500; ++now)
        {
            if (now > 0)
                clock.Advance(1);
            loop.Pump();
            for (; next < c.selections.size() && c.selections[next].atMs == now; ++next)
                publisher.Publish(
                    SelectionOf(CInstLocator(c.selections[next].instrument, 0, 0, 0, 0), c.selections[next].channel));
        }
        EXPECT_EQ(recorder.passed, c.passed);
    }
}

namespace
{
// A window that keeps to the linking protocol: registered while its channel
// is not 0, leaving before its channel changes and when it is destroyed.
class ProtocolLinkedWindow : public CDynamicInstLink
{
public:
    ProtocolLinkedWindow(CDynamicInstLinkRegistry& registry, int32_t channel, std::wstring name)
        : m_registry(registry), m_name(std::move(name))
    {
        SetChannel(CChannelId(channel));
    }
    ~ProtocolLinkedWindow() override
    {
        if (m_registered && GetChannel() != nsDynamicInstLink::kNoChannel)
            m_registry.Unregister(*this);
    }

    std::wstring GetLinkIdentifier() const override { return m_name; }
    bool IsSelectionSource() const override { return true; }
    int32_t GetLinkAccountId() const override { return account; }
    void OnLinkedInstrumentSelected(const CInstLocator& locator) override
    {
        told.push_back(locator);
        if (onTold)
            onTold();
    }
    void SetChannel(CChannelId channel) override
    {
        if (channel == GetChannel())
            return;
        if (m_registered && GetChannel() != nsDynamicInstLink::kNoChannel)
        {
            m_registry.Unregister(*this);
            m_registered = false;
        }
        CDynamicInstLink::SetChannel(channel);
        if (!m_registered && channel != nsDynamicInstLink::kNoChannel)
        {
            m_registry.Register(*this);
            m_registered = true;
        }
    }

    std::vector<CInstLocator> told;
    std::function<void()> onTold;
    // 0: every account's selections.
    int32_t account = 0;

private:
    CDynamicInstLinkRegistry& m_registry;
    std::wstring m_name;
    bool m_registered = false;
};

const CInstLocator kFirstInstrument(21, 0, 0, 0, 0);
const CInstLocator kSecondInstrument(22, 0, 0, 0, 0);

struct LinkRegistryWorld : testsupport::SessionCollectionWiring<>
{
    sessiontest::FakeSession session{1, m_sessions, m_delayed, m_journal};
    testsupport::PumpedWindowLoop loop{m_clock};
    CDynamicInstLinkRegistry registry{&m_sessions, loop, m_clock};

    void Select(const CInstLocator& locator, int32_t channel, int32_t account = 1)
    {
        EXPECT_TRUE(registry.OnInternalNotification(session, SelectionOf(locator, channel, account)));
    }
    void Wait(uint64_t ms)
    {
        m_clock.Advance(ms);
        loop.Pump();
    }
};
}

TEST(DynamicInstLinkRegistryTest, ASelectionReachesEveryWindowOfItsChannelUnlessItShowsTheInstrumentAlready)
{
    LinkRegistryWorld world;
    ProtocolLinkedWindow source(world.registry, 3, L"source");
    ProtocolLinkedWindow follower(world.registry, 3, L"follower");
    ProtocolLinkedWindow elsewhere(world.registry, 4, L"elsewhere");
    ProtocolLinkedWindow unlinked(world.registry, 0, L"unlinked");

    world.Select(kFirstInstrument, 3);
    EXPECT_EQ(source.told, std::vector<CInstLocator>{kFirstInstrument});
    EXPECT_EQ(follower.told, std::vector<CInstLocator>{kFirstInstrument});
    EXPECT_TRUE(elsewhere.told.empty());
    world.Select(kFirstInstrument, 0);
    EXPECT_TRUE(unlinked.told.empty());

    // The same instrument again tells nobody but still counts for the
    // timing: a selection 100 ms later is held.
    world.Wait(500);
    world.Select(kFirstInstrument, 3);
    EXPECT_EQ(follower.told.size(), 1u);
    world.Wait(100);
    world.Select(kSecondInstrument, 3);
    EXPECT_EQ(follower.told.size(), 1u);
    world.Wait(350);
    EXPECT_EQ(follower.told, (std::vector<CInstLocator>{kFirstInstrument, kSecondInstrument}));

    // Cleared at shut-down: nobody is told.
    world.registry.Clear();
    world.Wait(1000);
    world.Select(kFirstInstrument, 3);
    EXPECT_EQ(follower.told.size(), 2u);
}

TEST(DynamicInstLinkRegistryTest, AWindowOfOneAccountFollowsOnlyThatAccountsSelections)
{
    // Account 2's server numbers its instruments apart: its instrument 21
    // is not account 1's.
    LinkRegistryWorld world;
    ProtocolLinkedWindow first(world.registry, 3, L"first");
    first.account = 1;
    ProtocolLinkedWindow second(world.registry, 3, L"second");
    second.account = 2;
    ProtocolLinkedWindow any(world.registry, 3, L"any");

    world.Select(kFirstInstrument, 3, 1);
    world.Wait(1000);
    world.Select(kSecondInstrument, 3, 2);
    world.Wait(1000);
    // Account 1 selects what account 2 selected last: its windows follow.
    world.Select(kSecondInstrument, 3, 1);
    world.Wait(1000);
    // The same instrument of the same account again tells nobody.
    world.Select(kSecondInstrument, 3, 2);

    EXPECT_EQ(first.told, (std::vector<CInstLocator>{kFirstInstrument, kSecondInstrument}));
    EXPECT_EQ(second.told, std::vector<CInstLocator>{kSecondInstrument});
    EXPECT_EQ(any.told, (std::vector<CInstLocator>{kFirstInstrument, kSecondInstrument, kSecondInstrument}));
}

TEST(DynamicInstLinkRegistryTest, WindowsThatMoveOrGoDuringTheFanOutAreNeverToldTwiceOrAfterTheyLeft)
{
    LinkRegistryWorld world;
    ProtocolLinkedWindow mover(world.registry, 3, L"mover");
    ProtocolLinkedWindow closer(world.registry, 3, L"closer");
    auto closed = std::make_unique<ProtocolLinkedWindow>(world.registry, 3, L"closed");
    ProtocolLinkedWindow leaver(world.registry, 3, L"leaver");
    std::unique_ptr<ProtocolLinkedWindow> latecomer;

    // The first window told moves to another channel and back, so that it
    // stands again at the end of the channel; the next one opens a window on
    // the channel, closes one not yet told and moves another away.
    mover.onTold = [&] {
        mover.SetChannel(CChannelId(5));
        mover.SetChannel(CChannelId(3));
    };
    closer.onTold = [&] {
        if (latecomer)
            return;
        latecomer = std::make_unique<ProtocolLinkedWindow>(world.registry, 3, L"latecomer");
        closed.reset();
        leaver.SetChannel(CChannelId(6));
    };

    world.Select(kFirstInstrument, 3);
    EXPECT_EQ(mover.told.size(), 1u);
    EXPECT_EQ(closer.told.size(), 1u);
    EXPECT_TRUE(leaver.told.empty());
    ASSERT_TRUE(latecomer);
    EXPECT_TRUE(latecomer->told.empty());

    // The next selection finds the channel as the fan-out left it.
    world.Wait(1000);
    world.Select(kSecondInstrument, 3);
    EXPECT_EQ(mover.told.size(), 2u);
    EXPECT_EQ(closer.told.size(), 2u);
    EXPECT_EQ(latecomer->told.size(), 1u);
    EXPECT_TRUE(leaver.told.empty());
}

TEST(DynamicInstLinkRegistryTest, TheChannelIsStoredAsFourBytesAndLoadedOnlyFromFour)
{
    LinkRegistryWorld world;
    ProtocolLinkedWindow saved(world.registry, 7, L"saved");
    CPersistableDetails details(L"Window");
    SaveLinkChannel(saved, details);
    ASSERT_NE(details.FindValue(L"ChannelId"), nullptr);
    EXPECT_EQ(details.FindValue(L"ChannelId")->GetBytes(), (std::vector<uint8_t>{7, 0, 0, 0}));

    struct LoadCase
    {
        const char* name;
        std::vector<uint8_t> stored; // empty: no value
        bool found;
        int32_t channel;
    };
    for (const LoadCase& c : {LoadCase{"absent", {}, false, 2}, LoadCase{"two bytes", {9, 0}, true, 2},
                              LoadCase{"five bytes", {9, 0, 0, 0, 0}, true, 2},
                              LoadCase{"four bytes", {9, 0, 0, 0}, true, 9},
                              LoadCase{"negative", {0xFF, 0xFF, 0xFF, 0xFF}, true, -1}})
    {
        SCOPED_TRACE(c.name);
        CPersistableDetails stored(L"Window");
        if (!c.stored.empty())
            stored.SetBytes(L"ChannelId", c.stored);
        ProtocolLinkedWindow window(world.registry, 2, L"loaded");
        EXPECT_EQ(LoadLinkChannel(window, stored), c.found);
        EXPECT_EQ(window.GetChannel().Get(), c.channel);
    }

    // Loading moves the registration with the channel.
    ProtocolLinkedWindow loaded(world.registry, 2, L"loaded");
    ASSERT_TRUE(LoadLinkChannel(loaded, details));
    world.Select(kFirstInstrument, 7);
    world.Select(kSecondInstrument, 2);
    EXPECT_EQ(loaded.told, std::vector<CInstLocator>{kFirstInstrument});
}

TEST(DynamicInstLinkRegistryTest, TitlesNameTheirChannel)
{
    struct TitleCase
    {
        int32_t channel;
        const wchar_t* text;
        const wchar_t* title;
    };
    for (const TitleCase& c : {TitleCase{0, L"-", L"Depth"}, TitleCase{12, L"12", L"[12] Depth"},
                               TitleCase{-3, L"-3", L"[-3] Depth"}})
    {
        EXPECT_EQ(LinkChannelToString(CChannelId(c.channel)), c.text);
        std::wstring title = L"Depth";
        AddLinkChannelToTitle(title, CChannelId(c.channel));
        EXPECT_EQ(title, c.title);
    }
}
