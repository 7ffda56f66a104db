// The market event record: its limits, its section against bytes written
// from the record's table (all versions, every action kind, unknown kinds
// and status actions without text), the targets it carries, and the result
// codes with their texts.

#include "MarketEventTesting.h"

#include "foundation/Exception.h"
#include "packages/MarketEventResult.h"
#include "packages/MarketEventTargets.h"
#include "platform/system/DebugOutput.h"
#include "tests/support/FakeSystemClock.h"

#include <gtest/gtest.h>

using namespace marketeventtest;
using nsMarketEvents::Exceptions::XValidationError;
using testsupport::MakeSystemTime;

namespace
{
bool ReadEvent(const Bytes& bytes, CMarketEvent& event)
{
    RegisterKinds();
    return ReadRecord(bytes, event);
}

std::vector<std::wstring> KindsOf(const CMarketEvent& event)
{
    std::vector<std::wstring> kinds;
    for (const auto& action : event.GetActions())
        kinds.push_back(action->GetTypeDescriptor());
    return kinds;
}

GUID GroupGuid(uint32_t first)
{
    GUID guid;
    guid.Data1 = first;
    guid.Data4[7] = 0x5A;
    return guid;
}
}

TEST(MarketEventResultTest, TextsOfTheCodes)
{
    const std::pair<MarketEventResult, const wchar_t*> cases[] = {
        {0, L"Success"},
        {101, L"No targets specified on new Market Event"},
        {201, L"Internal Market Event Selected"},
        {202, L"Invalid Set Instrument Status Action attached to Market Event"},
        {203, L"No actions specified on the new Market Event"},
        {204, L"One of the specified targets does not exist"},
        {205, L"Invalid target specified"},
        {206, L"The new status is not valid for the Market Event"},
        {207, L"Invalid Market Event Id Specified"},
        {208, L"Invalid Action For Market Event"},
        {209, L"A pop-up menu market event already exists with that name"},
        {210, L"Unknown Fatal Error"},
        {211, L"Database error"},
        {212, L"Unknown Fatal Error"},
        {213, L"DisplayDateTime cannot exceed 28 days from today"},
        {214, L"Status String must be specified for override/set instrument status actions"},
        {215, L"The market event time has already passed"},
        {216, L"The specified market event is currently firing"},
        {-1, L"Unknown Fatal Error"},
    };
    for (const auto& [code, text] : cases)
    {
        EXPECT_EQ(std::wstring(text), GetMarketEventResultText(code)) << code;
        if (code == -1)
            continue;
        const XValidationError error(code);
        EXPECT_EQ(code, error.GetResultCode());
        EXPECT_EQ(std::wstring(text), GetExceptionMessage(error));
    }
    const XValidationError texted(std::wstring(L"Free text"));
    EXPECT_EQ(-1, texted.GetResultCode());
    EXPECT_EQ(L"Free text", GetExceptionMessage(texted));
}

TEST(MarketEventTargetsTest, TargetsKeepReducedLocatorsAndTheirKind)
{
    CMarketEventTargets targets;
    EXPECT_EQ(CMarketEventTargets::KindNone, targets.GetKind());
    EXPECT_TRUE(targets.HasNoTargets());
    // Items 1 and 2 of sequence 5 of instrument 40 are one target.
    targets.AddInstrument(CInstLocator(40, 0x105, 5, 1, 0));
    targets.AddInstrument(CInstLocator(40, 0x105, 5, 2, 0));
    ASSERT_EQ(1u, targets.GetInstruments().size());
    const CInstLocator& kept = *targets.GetInstruments().begin();
    EXPECT_EQ(40u, kept.GetInstrumentId());
    EXPECT_EQ(uint32_t{CInstLocator::Sequence}, kept.GetFlags());
    EXPECT_EQ(5u, kept.GetFirstSequenceId());
    EXPECT_EQ(5u, kept.GetSecondSequenceId());
    EXPECT_EQ(0u, kept.GetFirstItemId());
    EXPECT_EQ(CMarketEventTargets::KindInstruments, targets.GetKind());
    // A group makes them groups, whatever the instruments.
    targets.AddGroup(GroupGuid(1));
    EXPECT_EQ(CMarketEventTargets::KindGroups, targets.GetKind());
    EXPECT_TRUE(targets.ContainsGroup(GroupGuid(1)));
    EXPECT_FALSE(targets.ContainsGroup(GroupGuid(2)));
}

TEST(MarketEventTargetsTest, SectionAgainstHandBuiltBytes)
{
    // No targets: length word 8 and two zero counts.
    const CMarketEventTargets none;
    CBlobField blob(12, nullptr, 3);
    ASSERT_TRUE(none.Write(blob));
    EXPECT_EQ(Bytes({8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), staticdatatest::Written(blob));
    EXPECT_EQ(12u, none.GetSerializedSize());

    // GUIDs go in the order of their raw bytes: Data1 0x100 is 00 01 ...,
    // before Data1 0x1 (01 00 ...).
    CMarketEventTargets some;
    some.AddInstrument(CInstLocator(40, 0x105, 5, 1, 0));
    some.AddInstrument(CInstLocator(3, 0, 0, 0, 0));
    some.AddGroup(GroupGuid(1));
    some.AddGroup(GroupGuid(0x100));
    const Bytes golden =
        TargetsSection({CInstLocator(3, 0, 0, 0, 0), CInstLocator(40, 1, 5, 0, 0)}, {GroupGuid(0x100), GroupGuid(1)});
    CBlobField written(some.GetSerializedSize(), nullptr, 3);
    ASSERT_TRUE(some.Write(written));
    EXPECT_EQ(golden, staticdatatest::Written(written));
    EXPECT_EQ(12u + 2 * 29 + 2 * 16, golden.size());

    CMarketEventTargets read;
    CBlobField source(nullptr, 3);
    staticdatatest::Load(source, golden);
    ASSERT_TRUE(read.Read(source));
    EXPECT_TRUE(read == some);
}

TEST(MarketEventTargetsTest, BrokenLocatorsAndShortData)
{
    // One locator's own section is intact but cannot be read: of version 0,
    // or too short for a locator's six values. In the middle it is passed
    // over and the rest reads; as the last one it fails the targets, whose
    // groups are then not read.
    enum EBroken
    {
        VersionZero,
        TooShort,
    };
    const auto withBrokenLocator = [](EBroken broken, bool last) {
        Wire wire;
        wire.Open().I32(3);
        for (int i = 0; i < 3; ++i)
        {
            const bool isBroken = last ? i == 2 : i == 1;
            if (isBroken && broken == TooShort)
                wire.Open().U8(1).U32(10 + i).U32(0).Close();
            else
                wire.Open().U8(isBroken ? 0 : 1).U32(10 + i).U32(0).U32(0).U32(0).U32(0).U32(0).Close();
        }
        uint8_t raw[16];
        platform::GuidToBytes(GroupGuid(1), raw);
        wire.I32(1);
        for (uint8_t b : raw)
            wire.U8(b);
        return Bytes(wire.Close());
    };
    const auto read = [](const Bytes& bytes, CMarketEventTargets& targets) {
        CBlobField blob(nullptr, 3);
        staticdatatest::Load(blob, bytes);
        return targets.Read(blob);
    };
    for (const EBroken broken : {VersionZero, TooShort})
    {
        SCOPED_TRACE(broken);
        CMarketEventTargets middle;
        ASSERT_TRUE(read(withBrokenLocator(broken, false), middle));
        EXPECT_EQ((CMarketEventTargets::CInstruments{CInstLocator(10, 0, 0, 0, 0), CInstLocator(12, 0, 0, 0, 0)}),
                  middle.GetInstruments());
        EXPECT_TRUE(middle.ContainsGroup(GroupGuid(1)));
        CMarketEventTargets last;
        EXPECT_FALSE(read(withBrokenLocator(broken, true), last));
        EXPECT_FALSE(last.ContainsGroup(GroupGuid(1)));
    }

    // Counts beyond the data, and negative ones, fail.
    for (const Bytes& bytes : {Bytes(Wire().Open().I32(0x7FFFFFFF).Close()), Bytes(Wire().Open().I32(-1).Close()),
                               Bytes(Wire().Open().I32(0).I32(0x10000000).Close()),
                               Bytes(Wire().Open().I32(0).I32(1).U32(5).Close())})
    {
        CMarketEventTargets targets;
        EXPECT_FALSE(read(bytes, targets));
    }
}

TEST(MarketEventRecordTest, SettersRefuseWhatIsOutOfRange)
{
    CMarketEvent event;
    event.SetName(std::wstring(255, L'n'));
    EXPECT_EQ(255u, event.GetName().size());
    EXPECT_EQ(L"A Market Event Name has a maximum length of 255 characters",
              ValidationText([&] { event.SetName(std::wstring(256, L'n')); }));
    EXPECT_EQ(255u, event.GetName().size());

    event.SetStatus(MarketEventTemplate);
    for (int32_t status : {4, -1})
        EXPECT_EQ(L"Invalid Status Value", ValidationText([&] { event.SetStatus(status); })) << status;
    EXPECT_EQ(MarketEventTemplate, event.GetStatus());

    // A template is offered on menus only while it has no targets.
    EXPECT_TRUE(event.IsPopupTemplate());
    event.AddTarget(CInstLocator(40, 0, 0, 0, 0));
    EXPECT_FALSE(event.IsPopupTemplate());
}

TEST(MarketEventRecordTest, ScheduleLimitIsTwentyEightDaysOrFortyFiveWhenInternal)
{
    const SYSTEMTIME now = MakeSystemTime(2024, 3, 1, 10, 15, 30, 250);
    const testsupport::FakeSystemClock clock(now);
    const uint64_t day = platform::kFileTimeUnitsPerDay;
    const uint64_t millisecond = platform::kFileTimeUnitsPerMillisecond;

    EventBytes internalBytes;
    internalBytes.internal = true;
    CMarketEvent internal;
    ASSERT_TRUE(ReadEvent(internalBytes.Build(), internal));
    ASSERT_TRUE(internal.IsInternal());

    struct Case
    {
        CMarketEvent event;
        uint64_t days;
        const wchar_t* message;
    };
    Case cases[] = {{CMarketEvent(), 28, L"Invalid Scheduled Time, must be within 28 days of today"},
                    {internal, 45, L"Invalid Scheduled Time, must be within 45 days of today"}};
    for (Case& c : cases)
    {
        const uint64_t limit = clock.GetValue() + c.days * day;
        c.event.SetScheduledTime(platform::FileTimeFromValue(limit), clock);
        EXPECT_EQ(limit, ValueOf(c.event.GetScheduledTime()));
        EXPECT_EQ(c.message, ValidationText([&] {
                      c.event.SetScheduledTime(platform::FileTimeFromValue(limit + millisecond), clock);
                  }));
        EXPECT_EQ(limit, ValueOf(c.event.GetScheduledTime()));
        // No lower bound, and zero unschedules.
        c.event.SetScheduledTime(platform::FileTimeFromValue(clock.GetValue() - 400 * day), clock);
        c.event.SetScheduledTime(FILETIME(), clock);
        EXPECT_TRUE(c.event.IsUnscheduled());
    }
}

TEST(MarketEventRecordTest, StatusActionsNeedATextUnlessTheEventIsInternal)
{
    CMarketEvent event;
    event.AddAction(std::make_shared<CSendMessageAction>(L"a"));
    const auto blank = std::make_shared<CSetInstrumentStatusAction>(0x3, L" \t\r\n\v");
    for (const CMarketEventActionPtr& action :
         {CMarketEventActionPtr(blank), CMarketEventActionPtr(std::make_shared<CSetOverriddenStatusAction>(*blank))})
    {
        try
        {
            event.AddAction(action);
            ADD_FAILURE() << "a blank status text was taken";
        }
        catch (const XValidationError& e)
        {
            EXPECT_EQ(nsMarketEvents::ResultStatusTextMissing, e.GetResultCode());
            EXPECT_EQ(L"Status String must be specified for override/set instrument status actions",
                      GetExceptionMessage(e));
        }
    }
    // AddActions keeps what came before the refused one.
    EXPECT_THROW(event.AddActions({std::make_shared<CRevertAction>(), blank, std::make_shared<CNewDayAction>()}),
                 XValidationError);
    EXPECT_EQ((std::vector<std::wstring>{CSendMessageAction::TypeDescriptor(), CRevertAction::TypeDescriptor()}),
              KindsOf(event));

    EventBytes internalBytes;
    internalBytes.internal = true;
    CMarketEvent internal;
    ASSERT_TRUE(ReadEvent(internalBytes.Build(), internal));
    internal.AddAction(blank);
    EXPECT_EQ(1u, internal.GetActions().size());
}

TEST(MarketEventRecordTest, GoldenSectionOfAnEventWithThreeActions)
{
    const testsupport::FakeSystemClock clock(MakeSystemTime(2024, 1, 1, 0, 0, 0, 0));
    CMarketEvent event;
    event.SetId(7);
    event.SetName(L"Open");
    event.SetScheduledTime(FileTimeOf(MakeSystemTime(2024, 1, 8, 8, 0, 0, 0)), clock);
    event.SetDisplayTime(FileTimeOf(MakeSystemTime(2024, 1, 8, 7, 30, 0, 0)));
    event.SetDurationSeconds(1800);
    event.SetStatus(MarketEventDisabled);
    event.AddTarget(CInstLocator(40, 0x105, 5, 1, 0));
    event.AddAction(std::make_shared<CSetInstrumentStatusAction>(0x3, L"Pre"));
    event.AddAction(std::make_shared<CSendMessageAction>(L"Hi"));
    event.AddAction(std::make_shared<CTransitionSessionAction>(9, 4));

    // Written from the tables: the date-times carry their day of week
    // (Monday, 1), the transition writes its session id first.
    EventBytes golden;
    golden.scheduled.wDayOfWeek = 1;
    golden.display.wDayOfWeek = 1;
    golden.targets = TargetsSection({CInstLocator(40, 1, 5, 0, 0)});
    golden.actions = {
        {L"{B545F143-D4A3-4f13-AE9B-7BCB6E66540C}", StatusSection(0x3, L"Pre")},
        {L"{CDD1AD49-C50F-48b0-BCC1-874B953F5FD5}", MessageSection(L"Hi")},
        {L"{A33401EC-5E9B-49f1-9EFC-6DB44643B0EC}", Wire().Open().U8(1).I32(4).I32(9).Close()},
    };
    const Bytes bytes = golden.Build();
    EXPECT_EQ(bytes, WrittenRecord(event));
    // 57, the name, the targets and each action's identifier and section.
    CBlobField measure(nullptr, 3);
    EXPECT_EQ(57u + (4 + 8) + (12 + 29) + 3 * (4 + 76) + (13 + 6) + (9 + 4) + 13,
              event.GetSerializedSize(measure));

    CMarketEvent read;
    ASSERT_TRUE(ReadEvent(bytes, read));
    EXPECT_EQ(7, read.GetId());
    EXPECT_EQ(L"Open", read.GetName());
    EXPECT_EQ(MarketEventDisabled, read.GetStatus());
    EXPECT_FALSE(read.IsInternal());
    EXPECT_TRUE(read.GetTargets() == event.GetTargets());
    EXPECT_EQ(ValueOf(event.GetScheduledTime()), ValueOf(read.GetScheduledTime()));
    EXPECT_EQ(ValueOf(event.GetDisplayTime()), ValueOf(read.GetDisplayTime()));
    EXPECT_EQ(1800u, read.GetDurationSeconds());
    EXPECT_EQ(KindsOf(event), KindsOf(read));
    EXPECT_EQ(bytes, WrittenRecord(read));
}

TEST(MarketEventRecordTest, EveryKindRoundTripsInOrderAndNotifiesInOrder)
{
    CMarketEvent event;
    event.SetId(12);
    event.AddTarget(CInstLocator(40, 0, 0, 0, 0));
    event.AddTarget(CInstLocator(41, 0, 0, 0, 0));
    for (const CMarketEventActionPtr& action : OneOfEachKind())
        event.AddAction(action);
    const Bytes bytes = WrittenRecord(event);
    ASSERT_FALSE(bytes.empty());
    CMarketEvent read;
    ASSERT_TRUE(ReadEvent(bytes, read));
    EXPECT_EQ(KindsOf(event), KindsOf(read));
    EXPECT_EQ(bytes, WrittenRecord(read));

    // Begin, every action with the targets (the transition without), end.
    RecordingClient client;
    read.Accept(client);
    EXPECT_EQ((std::vector<std::wstring>{L"begin 12", L"[2] message Closing soon", L"[2] status 3 Open", L"[2] new day",
                                         L"[2] override 1 Halt", L"[2] prices 1", L"[2] auction 4", L"[2] revert",
                                         L"transition 9 4", L"[2] in progress 1", L"end 12"}),
              client.heard);
}

TEST(MarketEventRecordTest, OlderVersionsOfTheSection)
{
    const uint64_t scheduled = ValueOf(FileTimeOf(MakeSystemTime(2024, 1, 8, 8, 0, 0, 0)));
    const uint64_t display = ValueOf(FileTimeOf(MakeSystemTime(2024, 1, 8, 7, 30, 0, 0)));
    struct Case
    {
        int version;
        const wchar_t* name;
        uint64_t display;
        uint32_t duration;
    };
    // Version 0 changes nothing; 1 shows the scheduled time; 1 and 2 keep
    // the duration the event had.
    for (const Case& c : {Case{0, L"before", 0, 77}, Case{1, L"Open", scheduled, 77}, Case{2, L"Open", display, 77},
                          Case{3, L"Open", display, 1800}})
    {
        SCOPED_TRACE(c.version);
        EventBytes bytes;
        bytes.version = c.version;
        CMarketEvent event;
        event.SetName(L"before");
        event.SetDurationSeconds(77);
        ASSERT_TRUE(ReadEvent(bytes.Build(), event));
        EXPECT_EQ(c.name, event.GetName());
        EXPECT_EQ(c.display, ValueOf(event.GetDisplayTime()));
        EXPECT_EQ(c.duration, event.GetDurationSeconds());
    }

    // A zero display time is written as 1601-01-01 and reads back as none;
    // a status out of range is kept as read.
    EventBytes zero;
    zero.display = MakeSystemTime(1601, 1, 1);
    zero.status = 7;
    CMarketEvent event;
    ASSERT_TRUE(ReadEvent(zero.Build(), event));
    EXPECT_FALSE(event.HasDisplayTime());
    EXPECT_EQ(scheduled, ValueOf(event.GetDisplayTime()));
    EXPECT_EQ(7, event.GetStatus());
    CMarketEvent unscheduled;
    unscheduled.SetDurationSeconds(1800);
    const Bytes written = WrittenRecord(unscheduled);
    EventBytes expected;
    expected.id = 0;
    expected.name = L"";
    expected.status = 0;
    expected.scheduled = MakeSystemTime(1601, 1, 1);
    expected.display = MakeSystemTime(1601, 1, 1);
    expected.scheduled.wDayOfWeek = expected.display.wDayOfWeek = 1;
    EXPECT_EQ(expected.Build(), written);
    EXPECT_EQ(57u + 4 + 12, written.size());
}

TEST(MarketEventRecordTest, UnknownKindsAreSkippedAndBadActionsFailTheRead)
{
    std::vector<std::wstring> lines;
    const platform::DebugOutputSink previous =
        platform::SetDebugOutputSink([&lines](const std::wstring& line) { lines.push_back(line); });

    // An unknown identifier between two known ones: its section is passed
    // over and the next identifier read where it begins.
    EventBytes unknown;
    unknown.actions = {{CSendMessageAction::TypeDescriptor(), MessageSection(L"first")},
                       {L"{00000000-0000-0000-0000-000000000000}", MessageSection(L"not a kind we know")},
                       {L"{cdd1ad49-c50f-48b0-bcc1-874b953f5fd5}", MessageSection(L"nor in lower case")},
                       {CRevertAction::TypeDescriptor(), Wire().Open().U8(1).Close()}};
    CMarketEvent event;
    ASSERT_TRUE(ReadEvent(unknown.Build(), event));
    EXPECT_EQ((std::vector<std::wstring>{CSendMessageAction::TypeDescriptor(), CRevertAction::TypeDescriptor()}),
              KindsOf(event));
    EXPECT_EQ(1800u, event.GetDurationSeconds());
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::wstring::npos, lines.front().find(L"2 action(s)"));
    platform::SetDebugOutputSink(previous);

    struct Case
    {
        const char* what;
        bool internal;
        ActionBytes action;
        bool reads;
    };
    const Case cases[] = {
        {"status without text", false, {CSetInstrumentStatusAction::TypeDescriptor(), StatusSection(3, L"  ")}, false},
        {"internal status without text", true, {CSetInstrumentStatusAction::TypeDescriptor(), StatusSection(3, L"")}, true},
        {"action that does not read", false, {CStartAuctionAction::TypeDescriptor(), Wire().Open().U8(1).I32(1).Close()}, false},
        {"unknown section cut short", false, {L"{unknown}", Bytes{0x40, 0, 0, 0, 1}}, false},
    };
    for (const Case& c : cases)
    {
        EventBytes bytes;
        bytes.internal = c.internal;
        bytes.actions = {c.action};
        CMarketEvent read;
        EXPECT_EQ(c.reads, ReadEvent(bytes.Build(), read)) << c.what;
    }

    // An action count the bytes cannot hold fails before anything is read.
    Wire huge;
    huge.Open().U8(3).I32(1).Text(L"");
    PutSystemTime(huge, MakeSystemTime(2024, 1, 1)).U32(0).I32(0).Append(TargetsSection({})).U32(0xFFFFFFFFu);
    CMarketEvent cut;
    EXPECT_FALSE(ReadEvent(huge.Close(), cut));
}
