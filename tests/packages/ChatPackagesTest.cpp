// Chat rooms, messages, searches and presence: bodies, room rights, and the
// message filter with its pattern match.
#include "SessionPackageTesting.h"
#include "packages/ActiveChatUserRecord.h"
#include "packages/Chat2Record.h"
#include "packages/Chat2RecordSearch.h"
#include "packages/ChatRoomRecord.h"
#include "packages/UserType.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

using namespace packagestest;
using CorePackageTypes::CPackage;
using testsupport::CWireBytes;

namespace
{
CWireBytes& ChatTime(CWireBytes& w, const CSystemTime& t)
{
    return w.U16(t.wYear).U16(t.wMonth).U16(t.wDayOfWeek).U16(t.wDay).U16(t.wHour).U16(t.wMinute).U16(t.wSecond).U16(
        t.wMilliseconds);
}

const CSystemTime kNoon(2024, 5, 3, 17, 12, 0, 0, 0);
}

TEST(ChatRoomRecordTest, BodyAndDefaults)
{
    CChatRoomRecord room;
    EXPECT_EQ(room.GetRoomFlags(), 0x0Fu);
    EXPECT_EQ(room.GetRoomValue(), 1);
    room.SetRoomId(12);
    room.SetName(L"Desk");
    room.SetDescription(L"Brokers & traders");
    room.SetUserCount(4);
    room.SetOwnRights(CChatRoomRecord::OwnRightEnterMessages);

    CWireBytes golden;
    golden.Open().U8(1).I32(12).Text(L"Desk").Text(L"Brokers & traders").U32(0x0F).I32(4).U32(1).I32(1).Close();
    const Bytes body = EncodeBody(room);
    EXPECT_EQ(body, golden.Get());
    EXPECT_EQ(room.GetSerialisedSize(), body.size());

    auto read = ReceiveAs<CChatRoomRecord>(body);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetDescription(), L"Brokers & traders");
    EXPECT_EQ(read->GetOwnRights(), 1u);
}

TEST(ChatRoomRecordTest, RightsByUserType)
{
    struct Case
    {
        uint32_t flags;
        uint8_t userType;
        bool enter, receiveAll, sendToAll;
    };
    const Case cases[] = {
        {0x0F, UserTypeBroker, true, false, false},
        {0x0F, UserTypeTrader, true, false, false},
        {0x54, UserTypeBroker, true, true, true},
        {0x54, UserTypeSystemAdministrator, true, true, true},
        {0x54, UserTypeTrader, false, false, false},
        {0xA8, UserTypeTraderReadOnly, true, true, true},
        {0xA8, UserTypeBroker, false, false, false},
        {0xFF, 3, false, false, false},
        {0x8FF, UserTypeBroker, false, false, false},
        {0x8FF, UserTypeTrader, false, false, false},
    };
    for (const Case& c : cases)
    {
        CChatRoomRecord room;
        room.SetRoomFlags(c.flags);
        EXPECT_EQ(room.CanEnterMessages(c.userType), c.enter) << std::hex << c.flags << " " << int(c.userType);
        EXPECT_EQ(room.ReceivesAllMessages(c.userType), c.receiveAll) << std::hex << c.flags;
        EXPECT_EQ(room.CanSendToAll(c.userType), c.sendToAll) << std::hex << c.flags;
    }
    CChatRoomRecord room;
    room.SetRoomFlags(0x600);
    EXPECT_TRUE(room.OpensOnLogin());
    EXPECT_TRUE(room.IsAnonymous());
    EXPECT_FALSE(room.IsDisabled());
}

TEST(Chat2RecordTest, BodyWithRecipientsInOrder)
{
    CChat2Record message(3, L"Bid 5");
    EXPECT_EQ(message.GetMessageId(), INT32_MIN);
    EXPECT_TRUE(message.AddRecipient(9));
    EXPECT_TRUE(message.AddRecipient(2));
    EXPECT_FALSE(message.AddRecipient(9));
    message.SetTime(kNoon);

    CWireBytes golden;
    golden.Open().U8(1).I32(0).I32(INT32_MIN).I32(3);
    ChatTime(golden, kNoon).Text(L"Bid 5").U32(2).I32(2).I32(9).Close();
    const Bytes body = EncodeBody(message);
    EXPECT_EQ(body, golden.Get());
    EXPECT_EQ(message.GetSerialisedSize(), 37u + 14u + 8u);

    auto read = ReceiveAs<CChat2Record>(body);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetRecipients(), (std::set<int32_t>{2, 9}));
    EXPECT_EQ(read->GetTime(), kNoon);

    CWireBytes repeated;
    repeated.Open().U8(1).I32(0).I32(1).I32(3);
    ChatTime(repeated, kNoon).Text(L"x").U32(2).I32(4).I32(4).Close();
    EXPECT_THROW(Receive({3, 28}, repeated), CPackage::XBadPackageData);

    CWireBytes tooMany;
    tooMany.Open().U8(1).I32(0).I32(1).I32(3);
    ChatTime(tooMany, kNoon).Text(L"x").U32(0xFFFFFFFF).I32(4).Close();
    EXPECT_THROW(Receive({3, 28}, tooMany), CPackage::XBadPackageData);
}

TEST(Chat2RecordSearchTest, VersionTwoBodyAndVersionOneRefused)
{
    CChat2RecordSearch search;
    search.SetRoomId(3);
    search.SetFirstTimeBound(kNoon);
    search.SetPattern(L"a?c");
    search.SetMessageLimit(500);
    search.SetCaseSensitive(true);
    search.SetFilterFlags(ChatSearchFlags::Room | ChatSearchFlags::FirstTime);

    CWireBytes golden;
    golden.Open().U8(2).I32(0).I32(INT32_MIN).I32(3);
    ChatTime(golden, kNoon);
    ChatTime(golden, CSystemTime()).Text(L"a?c").U32(500).I32(1).U32(0x30).Close();
    const Bytes body = EncodeBody(search);
    EXPECT_EQ(body, golden.Get());
    EXPECT_EQ(search.GetSerialisedSize(), 61u + 10u);
    auto read = ReceiveAs<CChat2RecordSearch>(body);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->IsCaseSensitive());
    EXPECT_EQ(read->GetMessageLimit(), 500u);

    Bytes v1 = body;
    v1[4] = 1;
    EXPECT_THROW(Receive({3, 29}, v1), CPackage::XBadPackageData);
}

TEST(Chat2RecordSearchTest, MatchesByEachFlag)
{
    CChat2Record message(3, L"Offer ABC now");
    message.SetSenderId(7);
    message.SetMessageId(5);
    message.SetTime(kNoon);

    CSystemTime earlier = kNoon;
    earlier.wMinute = 59;
    earlier.wHour = 11;
    CSystemTime sameButOtherWeekday = kNoon;
    sameButOtherWeekday.wDayOfWeek = 6;

    struct Case
    {
        const char* what;
        uint32_t flags;
        int32_t sender, bound, room;
        CSystemTime first, second;
        const wchar_t* pattern;
        bool caseSensitive;
        bool matches;
    };
    const Case cases[] = {
        {"no flags match everything", 0, 1, 100, 1, kNoon, kNoon, L"zzz", true, true},
        {"sender", ChatSearchFlags::Sender, 7, 0, 0, {}, {}, L"", false, true},
        {"other sender", ChatSearchFlags::Sender, 8, 0, 0, {}, {}, L"", false, false},
        {"id above bound", ChatSearchFlags::MessageId, 0, 4, 0, {}, {}, L"", false, true},
        {"id equal to bound", ChatSearchFlags::MessageId, 0, 5, 0, {}, {}, L"", false, false},
        {"room", ChatSearchFlags::Room, 0, 0, 3, {}, {}, L"", false, true},
        {"other room", ChatSearchFlags::Room, 0, 0, 4, {}, {}, L"", false, false},
        {"after first bound", ChatSearchFlags::FirstTime, 0, 0, 0, earlier, {}, L"", false, true},
        {"at first bound", ChatSearchFlags::FirstTime, 0, 0, 0, sameButOtherWeekday, {}, L"", false, false},
        {"at second bound", ChatSearchFlags::SecondTime, 0, 0, 0, {}, kNoon, L"", false, false},
        {"after second bound", ChatSearchFlags::SecondTime, 0, 0, 0, {}, earlier, L"", false, true},
        {"pattern", ChatSearchFlags::Pattern, 0, 0, 0, {}, {}, L"a?c", false, true},
        {"pattern, case sensitive", ChatSearchFlags::Pattern, 0, 0, 0, {}, {}, L"a?c", true, false},
        {"pattern decides last", ChatSearchFlags::Room | ChatSearchFlags::Pattern, 0, 0, 3, {}, {}, L"NOW", false,
         true},
        {"room fails before pattern", ChatSearchFlags::Room | ChatSearchFlags::Pattern, 0, 0, 9, {}, {}, L"",
         false, false},
    };
    for (const Case& c : cases)
    {
        CChat2RecordSearch search;
        search.SetFilterFlags(c.flags);
        search.SetSenderId(c.sender);
        search.SetMessageIdBound(c.bound);
        search.SetRoomId(c.room);
        search.SetFirstTimeBound(c.first);
        search.SetSecondTimeBound(c.second);
        search.SetPattern(c.pattern);
        search.SetCaseSensitive(c.caseSensitive);
        EXPECT_EQ(search.Matches(message), c.matches) << c.what;
    }
}

TEST(PatternMatchTest, Cases)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* pattern;
        bool caseSensitive;
        bool matches;
    };
    const Case cases[] = {
        {L"xyzABC", L"a?c", false, true},
        {L"xyzABC", L"a?c", true, false},
        {L"xyzaBc", L"a?c", true, true},
        {L"ab", L"abc", false, false},
        {L"anything", L"", true, true},
        {L"", L"", false, true},
        {L"", L"?", false, false},
        {L"abab?", L"b?", true, true},
        {L"caf\u00e9", L"CAF\u00c9", false, true},
        {L"caf\u00e9", L"CAF\u00c9", true, false},
        {L"aaab", L"aab", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PatternMatch(c.text, c.pattern, c.caseSensitive), c.matches)
            << static_cast<const void*>(c.text) << " " << c.caseSensitive;
}

TEST(ActiveChatUserRecordTest, ActiveUserBodyThenPresenceSection)
{
    CActiveChatUserRecord presence;
    EXPECT_EQ(presence.GetKey(), CorePackageTypes::PackageKey(2, 5));
    presence.SetUserId(4);
    presence.SetUserName(L"Cy");
    presence.SetCompanyName(L"Co");
    presence.SetUserType(UserTypeTrader);
    presence.SetEventCode(CActiveChatUserRecord::EventEnteredRoom);
    presence.SetRoomId(12);
    presence.SetPresenceValue(-1);
    presence.GetIds().insert(99);

    CWireBytes golden;
    golden.Open().U8(1).I32(4).Text(L"Cy").I32(0).Text(L"Co").Text(L"").U8(2).U8(4).Close();
    golden.Open().U8(1).I32(12).I32(-1).Close();
    const Bytes body = EncodeBody(presence);
    EXPECT_EQ(body, golden.Get());
    EXPECT_EQ(presence.GetSerialisedSize(), body.size());

    auto read = ReceiveAs<CActiveChatUserRecord>(body);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetKey(), CorePackageTypes::PackageKey(2, 5));
    EXPECT_EQ(read->GetRoomId(), 12);
    EXPECT_EQ(read->GetUserName(), L"Cy");
    EXPECT_TRUE(read->GetIds().empty());

    auto copy = boost::static_pointer_cast<CActiveChatUserRecord>(presence.Clone());
    EXPECT_EQ(copy->GetIds(), (std::set<int32_t>{99}));
    EXPECT_EQ(copy->GetKey(), CorePackageTypes::PackageKey(2, 5));

    // Either section failing fails the body.
    Bytes withoutPresence(body.begin(), body.begin() + static_cast<long>(body.size() - 13));
    EXPECT_THROW(Receive({2, 5}, withoutPresence), CPackage::XBadPackageData);
    Bytes badPresence = body;
    badPresence[badPresence.size() - 9] = 0;
    EXPECT_THROW(Receive({2, 5}, badPresence), CPackage::XBadPackageData);
}
