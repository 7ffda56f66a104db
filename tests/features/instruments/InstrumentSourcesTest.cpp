// Instrument sources: the registry's lookups and forwarding, the standard
// source and its specifiers, instrument subscribers, rolling items and the
// stored forms of the workbook's instrument-sources section.

#include "features/instruments/InstrumentSource.h"
#include "features/instruments/InstrumentSourceRegistry.h"
#include "features/instruments/InstrumentSubscriber.h"
#include "features/instruments/RollingUtils.h"
#include "features/instruments/StandardInstrumentSource.h"
#include "features/instruments/StandardInstrumentSpecifier.h"

#include "app/shell/WorkbookArchive.h"
#include "foundation/Exception.h"
#include "platform/framework/Archive.h"
#include "platform/threads/LoopMessageWindow.h"
#include "records/SerializationContext.h"
#include "session/OrdoCollection.h"
#include "session/ZentryInternalNotification.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/SequenceItemContainer.h"
#include "staticdata/instruments/SequenceUserDefined.h"
#include "tests/features/instruments/MonthlySequence.h"
#include "tests/support/FakeWorkbookServices.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/SessionCollectionWiring.h"

#include <gtest/gtest.h>

namespace
{
using namespace sessiontest;

constexpr int32_t kAccount = 7;
constexpr uint32_t kMonths = 3;
constexpr uint32_t kWeeks = 4;
constexpr uint32_t kInstrument = 40;

CSystemTime Day(uint16_t month, uint16_t day)
{
    return CSystemTime(2024, month, 0, day, 0, 0, 0, 0);
}

CInstLocator Single(uint32_t item, uint32_t sequence = kMonths)
{
    return CInstLocator(kInstrument, 0x105, sequence, item, 0);
}

CInstLocator Range(uint32_t first, uint32_t second)
{
    return CInstLocator(kInstrument, 0x40D, kMonths, first, second);
}

std::string Text(const CInstLocator& locator)
{
    const std::wstring text = locator.ToString();
    return std::string(text.begin(), text.end());
}

// Tells what its source tells it.
class InstrumentObject : public CInstrumentSubscriber
{
public:
    InstrumentObject(Journal& journal, CInstrumentSourceRegistry& registry)
        : CInstrumentSubscriber(registry), m_journal(journal)
    {
    }
    InstrumentObject(Journal& journal, CInstrumentSourceRegistry& registry, const CInstrumentSpecifier& specifier)
        : CInstrumentSubscriber(registry, specifier), m_journal(journal)
    {
        // The base refreshed and subscribed before this object's part
        // existed: what it was told is in the base.
        m_journal.push_back("made " + std::to_string(GetAccountId()) + " " + Text(GetInstLocator()));
    }
    ~InstrumentObject() override { Unsubscribe(); }

    void SetInstrument(int32_t accountId, const CInstLocator& locator) override
    {
        CInstrumentSubscriber::SetInstrument(accountId, locator);
        m_journal.push_back("set " + std::to_string(accountId) + " " + Text(locator));
    }
    void ClearInstrument() override
    {
        CInstrumentSubscriber::ClearInstrument();
        m_journal.push_back("clear");
    }

private:
    Journal& m_journal;
};

// A source of another kind that journals what it is asked.
class OtherSpecifier : public CInstrumentSpecifier
{
public:
    explicit OtherSpecifier(int32_t sourceId) : CInstrumentSpecifier(sourceId) {}
    std::unique_ptr<CInstrumentSpecifier> Clone() const override { return std::make_unique<OtherSpecifier>(*this); }
};

class JournalSource : public CInstrumentSource
{
public:
    JournalSource(int32_t id, Journal& journal, const CInstrumentSourceRegistry* registry = nullptr)
        : CInstrumentSource(id), m_journal(journal), m_registry(registry)
    {
    }
    std::unique_ptr<CInstrumentSpecifier> CreateSpecifier() override
    {
        Note("create");
        return std::make_unique<OtherSpecifier>(GetId());
    }
    std::unique_ptr<CInstrumentSourceDlg> CreateDialog() override { return nullptr; }
    std::wstring GetName() const override { return L"Journal"; }
    void Start() override { Note(std::string("start") + (m_registry && m_registry->IsActive() ? " active" : "")); }
    void Stop() override { Note(std::string("stop") + (m_registry && m_registry->IsActive() ? " active" : "")); }
    bool Subscribe(CInstrumentSubscriber&) override { return Note("subscribe"), answer; }
    bool Unsubscribe(CInstrumentSubscriber&) override { return Note("unsubscribe"), answer; }
    bool Refresh(CInstrumentSubscriber&) override { return Note("refresh"), answer; }
    std::wstring Describe(const CInstrumentSpecifier&) const override { return L"journal"; }
    bool Serialize(IAccountRelocator&, platform::Archive&, const CSerializationContext&) override { return true; }

    bool answer = true;

private:
    void Note(const std::string& what) { m_journal.push_back(what + " " + std::to_string(GetId())); }
    Journal& m_journal;
    const CInstrumentSourceRegistry* m_registry;
};

using WorkbookContext = CFixedRangeSerializationContext<1, 5, 2>;
}

// Session 7 trades months M1..M4 (sequence 3, one month each from January)
// and weeks W1..W9 (sequence 4, from 1 January, seven days each).
class InstrumentSources : public testing::Test, protected testsupport::SessionCollectionWiring<>
{
protected:
    InstrumentSources() : SessionCollectionWiring(5000)
    {
        auto months = std::make_unique<CSequenceUserDefined>(kMonths, L"Months");
        for (uint16_t month = 1; month <= 4; ++month)
            AddItem(*months, month, Day(month, 1), Day(month + 1, 1));
        auto weeks = std::make_unique<CSequenceUserDefined>(kWeeks, L"Weeks");
        for (uint32_t week = 0; week < 9; ++week)
        {
            const CSystemTimeSpan offset(static_cast<int32_t>(week * 7), 0, 0, 0, 0);
            const CSystemTimeSpan length(7, 0, 0, 0, 0);
            AddItem(*weeks, 100 + week, Day(1, 1) + offset, Day(1, 1) + offset + length);
        }
        m_instruments.ResetIdCounters();
        std::unique_ptr<CSequence> first = std::move(months);
        std::unique_ptr<CSequence> second = std::move(weeks);
        EXPECT_TRUE(m_instruments.AddSequence(first));
        EXPECT_TRUE(m_instruments.AddSequence(second));
        m_session.instruments = &m_instruments;
        m_session.serverTime = Day(1, 15);
        m_sessions.AddSession(m_session);
        EXPECT_TRUE(m_delayed.Start());
        m_delayed.SetNotifyWindow(&m_window, platform::WM_APP);
        CRollingEngine::Create(m_sessions, m_delayed);
        m_registry.RegisterSource(m_standard);
    }
    ~InstrumentSources() override
    {
        CRollingEngine::Destroy();
        m_delayed.Stop();
    }

    static void AddItem(CSequence& sequence, uint32_t id, CSystemTime start, CSystemTime end)
    {
        auto item = std::make_unique<CSequenceItem>(id, L"P" + std::to_wstring(id));
        item->SetTradingWindow(start, end);
        EXPECT_TRUE(sequence.GetItems().Add(item));
    }

    const CSequence& Sequence(uint32_t id) const { return *m_instruments.FindSequence(id); }
    const CSequenceItem& Item(uint32_t sequence, uint32_t id) const
    {
        return *Sequence(sequence).GetItems().FindItem(id);
    }

    testsupport::PumpedWindowLoop m_loop{m_clock};
    platform::CLoopMessageWindow m_window{m_loop, {platform::WM_APP}, [this](uint32_t) { m_delayed.ExecuteReady(); }};
    FakeSession m_session{kAccount, m_sessions, m_delayed, m_journal};
    CInstCollection m_instruments;
    CInstrumentSourceRegistry m_registry{m_sessions};
    CStandardInstrumentSource m_standard{m_sessions};
};

TEST_F(InstrumentSources, TheRegistryFindsItsSourcesAndForwardsByTheSpecifiersSourceId)
{
    Journal calls;
    JournalSource one(1, calls);
    JournalSource otherZero(0, calls);
    m_registry.RegisterSource(one);
    m_registry.RegisterSource(otherZero);
    EXPECT_EQ(m_registry.FindSource(0), &m_standard);
    EXPECT_EQ(m_registry.FindSource(1), &one);
    EXPECT_EQ(m_registry.FindSource(2), nullptr);
    std::vector<CInstrumentSource*> sources{&one};
    m_registry.GetSources(sources);
    EXPECT_EQ(sources, (std::vector<CInstrumentSource*>{&m_standard, &one}));

    // A list-scrolling specifier goes to source 1 only; the standard source
    // refuses a specifier of another kind.
    InstrumentObject subscriber(m_journal, m_registry, OtherSpecifier(1));
    EXPECT_EQ(calls, (Journal{"refresh 1", "subscribe 1"}));
    EXPECT_TRUE(subscriber.IsSubscribed());
    EXPECT_FALSE(m_standard.Subscribe(subscriber));

    // The application-wide registry holds only source 0.
    CInstrumentSourceRegistry application(m_sessions);
    application.RegisterSource(m_standard);
    InstrumentObject stray(m_journal, application, OtherSpecifier(1));
    EXPECT_FALSE(stray.IsSubscribed());
    EXPECT_FALSE(application.Refresh(stray));
    EXPECT_FALSE(application.Unsubscribe(stray));
    EXPECT_EQ(application.Describe(stray.GetSpecifier()), L"Error: Unknown Interest Specifier)");
    EXPECT_EQ(m_registry.Describe(stray.GetSpecifier()), L"journal");
}

TEST_F(InstrumentSources, StartingAndStoppingRunOverTheSourcesInIdOrder)
{
    Journal calls;
    CInstrumentSourceRegistry registry(m_sessions);
    JournalSource one(1, calls, &registry);
    JournalSource zero(0, calls, &registry);
    registry.RegisterSource(one);
    registry.RegisterSource(zero);
    registry.StartSources();
    EXPECT_TRUE(registry.IsActive());
    registry.StopSources();
    EXPECT_FALSE(registry.IsActive());
    // The flag is set after the sources started, cleared before they stop.
    EXPECT_EQ(calls, (Journal{"start 0", "start 1", "stop 0", "stop 1"}));

    CInstrumentSourceRegistry empty(m_sessions);
    empty.StopSources();
    EXPECT_FALSE(empty.IsActive());
    empty.StartSources();
    EXPECT_TRUE(empty.IsActive());
}

TEST_F(InstrumentSources, ANewDayRestartsOnlyStartedSources)
{
    Journal calls;
    CInstrumentSourceRegistry registry(m_sessions);
    JournalSource zero(0, calls, &registry);
    registry.RegisterSource(zero);
    const CZentryInternalNotification newDay(kAccount, 9);
    const CZentryInternalNotification other(kAccount, 1);

    EXPECT_TRUE(m_sessions.PublishInternalNotification(m_session, newDay));
    EXPECT_TRUE(calls.empty());
    registry.StartSources();
    calls.clear();
    EXPECT_TRUE(m_sessions.PublishInternalNotification(m_session, other));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(m_sessions.PublishInternalNotification(m_session, newDay));
    EXPECT_EQ(calls, (Journal{"stop 0", "start 0"}));
    EXPECT_TRUE(registry.IsActive());
}

TEST_F(InstrumentSources, TheDefaultSpecifierIsMadeOnceAndSubscribersCloneIt)
{
    Journal calls;
    CInstrumentSourceRegistry registry(m_sessions);
    JournalSource zero(0, calls);
    registry.RegisterSource(zero);
    CInstrumentSpecifier* first = registry.GetDefaultSpecifier();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(registry.GetDefaultSpecifier(), first);
    EXPECT_EQ(calls, Journal{"create 0"});

    // Made without a specifier: a clone, neither refreshed nor subscribed;
    // gone unsubscribed, the registry is not asked.
    {
        InstrumentObject subscriber(m_journal, registry);
        EXPECT_NE(&subscriber.GetSpecifier(), first);
        EXPECT_FALSE(subscriber.IsSubscribed());
    }
    EXPECT_EQ(calls, Journal{"create 0"});

    // The standard source's default names nothing.
    CInstrumentSpecifier* standard = m_registry.GetDefaultSpecifier();
    ASSERT_NE(dynamic_cast<CStandardInstrumentSpecifier*>(standard), nullptr);
    EXPECT_EQ(static_cast<CStandardInstrumentSpecifier*>(standard)->GetAccountId(), 0);
    EXPECT_EQ(static_cast<CStandardInstrumentSpecifier*>(standard)->GetInstLocator(), CInstLocator());
}

TEST_F(InstrumentSources, AStandardSpecifierIsMadeExactlyAsGiven)
{
    // The session's current month is M1; the trigger's last item stays M3.
    const CRollingTrigger trigger(true, kMonths, 3, 5, 6);
    const auto specifier = m_registry.CreateStandardSpecifier(kAccount, Single(2), trigger);
    EXPECT_EQ(specifier->GetSourceId(), 0);
    EXPECT_EQ(specifier->GetAccountId(), kAccount);
    EXPECT_EQ(specifier->GetInstLocator(), Single(2));
    EXPECT_EQ(specifier->GetTrigger(), trigger);
}

TEST_F(InstrumentSources, TheStandardSourceTellsItsSubscribersTheirInstrument)
{
    const auto specifier = m_registry.CreateStandardSpecifier(kAccount, Single(2), {});
    {
        InstrumentObject subscriber(m_journal, m_registry, *specifier);
        // Refreshed before it was subscribed: it knew its instrument at once.
        EXPECT_EQ(m_journal, Journal{"made 7 " + Text(Single(2))});
        EXPECT_TRUE(subscriber.IsSubscribed());
        auto& held = static_cast<CStandardInstrumentSpecifier&>(subscriber.GetSpecifier());
        EXPECT_TRUE(m_standard.Holds(held));
        EXPECT_EQ(held.GetOwner(), &subscriber);

        // The same specifier again: refused, nothing told.
        m_journal.clear();
        EXPECT_FALSE(m_standard.Subscribe(subscriber));
        EXPECT_TRUE(m_journal.empty());

        // A copy follows a clone of its own.
        CInstrumentSubscriber copy(subscriber);
        EXPECT_TRUE(copy.IsSubscribed());
        EXPECT_NE(&copy.GetSpecifier(), &subscriber.GetSpecifier());
        EXPECT_EQ(copy.GetInstLocator(), Single(2));

        EXPECT_TRUE(subscriber.Unsubscribe());
        EXPECT_EQ(m_journal, Journal{"clear"});
        EXPECT_FALSE(m_standard.Holds(held));
        EXPECT_EQ(held.GetOwner(), nullptr);
        EXPECT_FALSE(m_standard.Unsubscribe(subscriber));
    }
    EXPECT_EQ(m_registry.Describe(*specifier).rfind(L"Error", 0), std::wstring::npos);
    const auto nowhere = m_registry.CreateStandardSpecifier(99, Single(2), {});
    EXPECT_EQ(m_registry.Describe(*nowhere), L"Error: Invalid Session");
}

TEST_F(InstrumentSources, AStartedSourceKeepsItsRollingSpecifiersWithTheEngine)
{
    // The trigger last saw M1 (the current month): subscribing keeps it.
    const auto specifier = m_registry.CreateStandardSpecifier(kAccount, Single(2), CRollingTrigger(true, kMonths, 1, 0, 0));
    CRollingEngine& engine = *CRollingEngine::GetInstance();
    InstrumentObject subscriber(m_journal, m_registry, *specifier);
    EXPECT_FALSE(engine.IsRollPending(CSessionLocator(kAccount), kMonths));
    m_registry.StartSources();
    EXPECT_TRUE(engine.IsRollPending(CSessionLocator(kAccount), kMonths));
    m_registry.StopSources();
    EXPECT_FALSE(engine.IsRollPending(CSessionLocator(kAccount), kMonths));

    // Subscribed while started, and then unsubscribed.
    m_registry.StartSources();
    InstrumentObject later(m_journal, m_registry, *specifier);
    EXPECT_TRUE(later.IsSubscribed());
    EXPECT_TRUE(subscriber.Unsubscribe());
    EXPECT_TRUE(engine.IsRollPending(CSessionLocator(kAccount), kMonths));
    EXPECT_TRUE(later.Unsubscribe());
    EXPECT_FALSE(engine.IsRollPending(CSessionLocator(kAccount), kMonths));
}

TEST_F(InstrumentSources, ARollShiftsThePeriodsAndTellsTheOwner)
{
    struct Case
    {
        const char* what;
        CInstLocator locator;
        CRollingTrigger trigger;
        uint32_t triggerSequence;
        uint32_t newItem;
        bool answer;
        CInstLocator after;
        uint32_t lastItem;
        bool told;
    };
    const Case cases[] = {
        {"same month again", Single(2), {true, kMonths, 1, 0, 0}, kMonths, 1, true, Single(2), 1, false},
        {"one month on", Single(2), {true, kMonths, 1, 0, 0}, kMonths, 2, true, Single(3), 2, true},
        {"a range one month on", Range(1, 3), {true, kMonths, 1, 0, 0}, kMonths, 2, true, Range(2, 4), 2, true},
        {"a range beyond the last month", Range(2, 4), {true, kMonths, 1, 0, 0}, kMonths, 2, true, Range(2, 4), 1,
         true},
        {"disabled", Single(2), {false, kMonths, 1, 0, 0}, kMonths, 2, false, Single(2), 1, false},
        {"an unknown last item", Single(2), {true, kMonths, 9, 0, 0}, kMonths, 2, false, Single(2), 9, false},
        // Weeks: W104 (29 January to 5 February) still stands for January,
        // W105 for February.
        {"weeks into months", Single(2), {true, kWeeks, 104, 0, 0}, kWeeks, 105, true, Single(3), 105, true},
        // The first week has no predecessor and maps to nothing.
        {"the first week", Single(2), {true, kWeeks, 100, 0, 0}, kWeeks, 101, false, Single(2), 100, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto specifier = m_registry.CreateStandardSpecifier(kAccount, c.locator, c.trigger);
        InstrumentObject subscriber(m_journal, m_registry, *specifier);
        auto& held = static_cast<CStandardInstrumentSpecifier&>(subscriber.GetSpecifier());
        m_journal.clear();
        EXPECT_EQ(held.OnRoll(CSessionLocator(kAccount), m_instruments, Sequence(c.triggerSequence),
                              Item(c.triggerSequence, c.newItem)),
                  c.answer);
        EXPECT_EQ(Text(held.GetInstLocator()), Text(c.after));
        EXPECT_EQ(held.GetTrigger().lastTriggerItemId, c.lastItem);
        EXPECT_EQ(m_journal, c.told ? Journal{"set 7 " + Text(c.after)} : Journal{});
        EXPECT_EQ(subscriber.GetInstLocator(), c.after);
    }
}

TEST_F(InstrumentSources, ReplacingTheSpecifierOfASubscribedObjectKeepsTheSourceRight)
{
    const auto specifier = m_registry.CreateStandardSpecifier(kAccount, Single(2), {});
    InstrumentObject subscriber(m_journal, m_registry, *specifier);
    auto* old = &static_cast<CStandardInstrumentSpecifier&>(subscriber.GetSpecifier());
    subscriber.SetStandardSpecifier(kAccount, Single(3), {});
    EXPECT_TRUE(subscriber.IsSubscribed());
    EXPECT_FALSE(m_standard.Holds(*old));
    EXPECT_TRUE(m_standard.Holds(static_cast<CStandardInstrumentSpecifier&>(subscriber.GetSpecifier())));
    EXPECT_EQ(subscriber.GetInstLocator(), Single(3));
}

// The section as a workbook of version 5 stores it: class tags, the
// standard source's header alone.
TEST_F(InstrumentSources, TheRegistrySectionAndASubscriberRecordRoundTrip)
{
    int alive = 0;
    testsupport::FakeRelocator relocator(alive);
    platform::MemoryStream stream;
    {
        platform::Archive out(stream, platform::Archive::Mode::store);
        WorkbookContext saving;
        EXPECT_TRUE(m_registry.Serialize(relocator, out, saving));
    }
    std::vector<uint8_t> expected;
    const auto tag = [&](const std::string& name) {
        expected.push_back(static_cast<uint8_t>(name.size()));
        expected.insert(expected.end(), name.begin(), name.end());
        expected.insert(expected.end(), {100, 0, 0, 0});
    };
    tag("CInstrumentSourceRegistry");
    expected.insert(expected.end(), {1, 0, 0, 0, 0, 0, 0, 0});
    tag("CStandardInstrumentSource");
    EXPECT_EQ(stream.Bytes(), expected);
    {
        stream.SeekToBegin();
        platform::Archive in(stream, platform::Archive::Mode::load);
        WorkbookContext loading(5);
        EXPECT_TRUE(m_registry.Serialize(relocator, in, loading));
    }
    // A stored source the registry does not hold.
    std::vector<uint8_t> unknown = expected;
    unknown[34] = 5;
    {
        platform::MemoryStream bytes(unknown);
        platform::Archive in(bytes, platform::Archive::Mode::load);
        WorkbookContext loading(5);
        EXPECT_FALSE(m_registry.Serialize(relocator, in, loading));
    }

    // A rolling subscriber's record, read into a subscriber of another
    // instrument.
    const CRollingTrigger trigger(true, kWeeks, 104, 2, 3);
    const auto specifier = m_registry.CreateStandardSpecifier(kAccount, Range(1, 3), trigger);
    InstrumentObject written(m_journal, m_registry, *specifier);
    platform::MemoryStream record;
    {
        platform::Archive out(record, platform::Archive::Mode::store);
        WorkbookContext saving;
        EXPECT_TRUE(written.Serialize(relocator, out, saving));
    }
    InstrumentObject read(m_journal, m_registry);
    {
        record.SeekToBegin();
        platform::Archive in(record, platform::Archive::Mode::load);
        WorkbookContext loading(5);
        EXPECT_TRUE(read.Serialize(relocator, in, loading));
        EXPECT_EQ(record.Remaining(), 0u);
    }
    const auto& got = static_cast<const CStandardInstrumentSpecifier&>(read.GetSpecifier());
    EXPECT_EQ(got.GetAccountId(), kAccount);
    EXPECT_EQ(got.GetInstLocator(), Range(1, 3));
    EXPECT_EQ(got.GetTrigger(), trigger);
    EXPECT_FALSE(read.IsSubscribed());

    // A truncated record fails and keeps the specifier it had.
    std::vector<uint8_t> cut = record.Bytes();
    cut.resize(cut.size() - 6);
    platform::MemoryStream truncated(cut);
    platform::Archive in(truncated, platform::Archive::Mode::load);
    WorkbookContext loading(5);
    EXPECT_THROW(read.Serialize(relocator, in, loading), platform::ArchiveError);
    EXPECT_EQ(&read.GetSpecifier(), &got);
}

TEST(RollingTrigger, OlderVersionsReadWithoutTenorsAndNewerOnesAreRefused)
{
    const auto stored = [](uint32_t version, bool tenors) {
        std::vector<uint8_t> bytes = {15};
        const std::string tag = "CRollingTrigger";
        bytes.insert(bytes.end(), tag.begin(), tag.end());
        bytes.insert(bytes.end(), {static_cast<uint8_t>(version), 0, 0, 0, 1, 4, 0, 0, 0, 9, 0, 0, 0});
        if (tenors)
            bytes.insert(bytes.end(), {2, 0, 0, 0, 3, 0, 0, 0});
        return bytes;
    };
    WorkbookContext loading(5);
    {
        platform::MemoryStream bytes(stored(2, false));
        platform::Archive in(bytes, platform::Archive::Mode::load);
        CRollingTrigger trigger;
        trigger.Serialize(in, loading);
        EXPECT_EQ(trigger, CRollingTrigger(true, 4, 9, 0, 0));
    }
    {
        platform::MemoryStream bytes(stored(3, true));
        platform::Archive in(bytes, platform::Archive::Mode::load);
        CRollingTrigger trigger;
        trigger.Serialize(in, loading);
        EXPECT_EQ(trigger, CRollingTrigger(true, 4, 9, 2, 3));

        platform::MemoryStream written;
        platform::Archive out(written, platform::Archive::Mode::store);
        WorkbookContext saving;
        trigger.Serialize(out, saving);
        EXPECT_EQ(written.Bytes(), stored(3, true));
    }
    platform::MemoryStream newer(stored(4, true));
    platform::Archive in(newer, platform::Archive::Mode::load);
    CRollingTrigger trigger;
    try
    {
        trigger.Serialize(in, loading);
        ADD_FAILURE() << "version 4 read";
    }
    catch (const platform::ArchiveError& e)
    {
        EXPECT_EQ(e.GetCause(), platform::ArchiveError::Cause::badSchema);
        EXPECT_EQ(e.GetClassName(), "CRollingTrigger");
    }
}

TEST_F(InstrumentSources, TheLegacyTriggerRollsAlongTheItemsOwnSequence)
{
    // March is current: item 3.
    m_session.serverTime = Day(3, 15);
    const auto legacy = [](std::initializer_list<uint8_t> bytes) {
        return std::vector<uint8_t>(bytes);
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        CRollingTrigger trigger;
    };
    const Case cases[] = {
        // Two items before April is February, before March: it rolled then.
        {"an offset before the current item", legacy({1, 1, 0, 0, 0, 0xAA, 0, 0, 0, 2, 0, 0, 0}),
         {true, kMonths, 2, 0, 0}},
        {"an offset after it", legacy({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), {true, kMonths, 3, 0, 0}},
        {"an offset before the first item", legacy({1, 1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0}),
         {true, kMonths, 0, 0, 0}},
        {"absent", legacy({0}), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto specifier = m_registry.CreateStandardSpecifier(kAccount, Single(4), {true, kWeeks, 101, 1, 2});
        platform::MemoryStream bytes(c.bytes);
        platform::Archive in(bytes, platform::Archive::Mode::load);
        static_cast<CRollable&>(*specifier).Serialize(in, WorkbookContext(5), true);
        EXPECT_EQ(specifier->GetTrigger(), c.trigger);
        EXPECT_EQ(bytes.Remaining(), 0u);
    }
    // Only version 1 is known.
    const auto specifier = m_registry.CreateStandardSpecifier(kAccount, Single(4), {});
    platform::MemoryStream bytes(legacy({1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    platform::Archive in(bytes, platform::Archive::Mode::load);
    try
    {
        static_cast<CRollable&>(*specifier).Serialize(in, WorkbookContext(5), true);
        ADD_FAILURE() << "version 2 read";
    }
    catch (const platform::ArchiveError& e)
    {
        EXPECT_EQ(e.GetCause(), platform::ArchiveError::Cause::badSchema);
        EXPECT_EQ(e.GetClassName(), "CRollingTrigger");
    }
}

TEST(RollingDistance, PositionsApartOnceFollowedThroughTheTenor)
{
    const std::unique_ptr<CSequence> months = monthlysequence::MakeMonths(kMonths, 6);
    CSequenceItemContainer& items = months->GetItems();
    // Tenor 7 leads from month 1 to month 3 and from month 2 to month 5.
    ASSERT_TRUE(items.FindItem(1)->GetTenors().Insert(7, 3));
    ASSERT_TRUE(items.FindItem(2)->GetTenors().Insert(7, 5));
    struct Case
    {
        uint32_t a;
        uint32_t b;
        uint32_t tenor;
        int32_t distance;
    };
    const Case cases[] = {
        {1, 4, 0, 3}, {4, 1, 0, -3}, {2, 2, 0, 0}, {1, 2, 7, 2}, {2, 1, 7, -2}, {0, 4, 7, 0}, {1, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nsRollingUtils::RollingDistance(*months, items.FindItem(c.a), items.FindItem(c.b), c.tenor),
                  c.distance)
            << c.a << " to " << c.b << " through " << c.tenor;
    try
    {
        nsRollingUtils::RollingDistance(*months, items.FindItem(1), items.FindItem(4), 7);
        ADD_FAILURE() << "month 4 has no tenor 7";
    }
    catch (const nsRollingUtils::XInvalidRollingItem& e)
    {
        EXPECT_EQ(std::wstring(GetExceptionMessage(e)), L"Invalid sequence for rolling");
    }
}
