// Trading static data: alias bundles, exchange-gateway string lookups,
// series of trading sessions and their container.

#include "StaticDataBytes.h"

#include "packages/AliasBundle.h"
#include "packages/AliasFields.h"
#include "packages/OstraStringLookup.h"
#include "packages/SOSContainer.h"
#include "packages/SeriesOfSessions.h"
#include "records/InstLocator.h"

#include <gtest/gtest.h>

using namespace staticdatatest;
using namespace nsTradingSessions;

namespace
{
// ----- alias bundles -----

TEST(AliasFieldsTest, NamesDefaultTextsAndSides)
{
    EXPECT_STREQ(L"Bid", AliasFieldName(0));
    EXPECT_STREQ(L"Price Value", AliasFieldName(13));
    EXPECT_STREQ(L"Current Session Only", AliasFieldName(81));
    EXPECT_STREQ(L"<Unknown Alias>", AliasFieldName(82));
    EXPECT_STREQ(L"<Unknown Alias>", AliasFieldName(-1));
    EXPECT_STREQ(L"Price", AliasFieldDefaultText(13));
    EXPECT_STREQ(L"Side", AliasFieldDefaultText(12));
    EXPECT_STREQ(L"", AliasFieldDefaultText(64));
    EXPECT_STREQ(L"Instrument", AliasFieldDefaultText(60));
    EXPECT_STREQ(L"<Unknown Alias>", AliasFieldDefaultText(82));
    EXPECT_EQ(0, AliasFieldForSide(1));
    EXPECT_EQ(1, AliasFieldForSide(2));
    EXPECT_EQ(12, AliasFieldForSide(0));
}

TEST(AliasBundleTest, AliasesFallBackToDefaultTexts)
{
    CAliasBundle bundle(3, L"Desk", L"");
    bundle.SetAlias(13, L"Rate");
    EXPECT_EQ(L"Rate", bundle.GetAlias(13));
    EXPECT_TRUE(bundle.HasAlias(13));
    EXPECT_FALSE(bundle.HasAlias(12));
    EXPECT_EQ(L"Side", bundle.GetAlias(12));
    EXPECT_EQ(L"", bundle.GetAlias(64));
    EXPECT_EQ(L"<Unknown Alias>", bundle.GetAlias(82));
}

TEST(AliasBundleTest, SystemDefaultBundles)
{
    const CAliasBundle texts(CAliasBundle::FillDefaultTexts);
    EXPECT_EQ(-2, texts.GetId());
    EXPECT_EQ(L"System Default Aliases", texts.GetName());
    EXPECT_EQ(L"These are the Zentry Default Aliases", texts.GetDescription());
    EXPECT_EQ(82u, texts.GetAliases().size());
    EXPECT_EQ(L"Price", texts.GetAliases().at(13));
    EXPECT_EQ(L"", texts.GetAliases().at(64));

    const CAliasBundle names(CAliasBundle::FillFieldNames);
    EXPECT_EQ(L"Price Value", names.GetAliases().at(13));
    EXPECT_TRUE(CAliasBundle(2).GetAliases().empty());
    EXPECT_EQ(-2, CAliasBundle(2).GetId());
}

TEST(AliasBundleTest, EmptyBundleIs21Bytes)
{
    const Bytes expected = Wire().Append({17, 0, 0, 0, 4, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(expected, Encode(CAliasBundle(7, L"", L"")));
    // The bundle's texts are UTF-16 whatever the blob's encoding.
    CAliasBundle bundle(7, L"N", L"");
    bundle.SetAlias(1, L"Offer");
    const Bytes utf16 = Wire().Section(Wire().U8(4).I32(7).Text(L"N").Text(L"").U32(1).U32(1).Text(L"Offer"));
    EXPECT_EQ(utf16, Encode(bundle, 1));
    EXPECT_EQ(utf16, Encode(bundle, 2));
}

TEST(AliasBundleTest, ReadsVersionFourAndAnsiVersionThree)
{
    const Bytes current = Wire().Section(
        Wire().U8(4).I32(9).Text(L"Caf\u00e9").Text(L"d").U32(2).U32(0).Text(L"Buy").U32(13).Text(L"Px"));
    const Bytes ansi = Wire().Section(
        Wire().U8(3).I32(9).AnsiText("Caf\xe9").AnsiText("d").U32(2).U32(13).AnsiText("Px").U32(0).AnsiText("Buy"));
    CAliasBundle expected(9, L"Caf\u00e9", L"d");
    expected.SetAlias(0, L"Buy");
    expected.SetAlias(13, L"Px");
    for (const Bytes& body : {current, ansi})
    {
        CBlobField blob(nullptr, 3);
        Load(blob, body, 3);
        CAliasBundle bundle;
        ASSERT_TRUE(bundle.Deserialise(blob));
        EXPECT_EQ(expected, bundle);
        // The version's encoding held only for the bundle's own section.
        EXPECT_EQ(3, blob.GetStringEncoding());
    }
}

TEST(AliasBundleTest, LaterEntryOfAFieldWins)
{
    CAliasBundle bundle;
    ASSERT_TRUE(Decode(Wire().Section(Wire().U8(4).I32(1).Text(L"").Text(L"").U32(2).U32(5).Text(L"first").U32(5).Text(
                           L"second")),
                       bundle));
    EXPECT_EQ(L"second", bundle.GetAlias(5));
}

TEST(AliasBundleTest, FailedReadsLeaveTheBundleUnchanged)
{
    const Bytes cases[] = {
        Wire().Section(Wire().U8(2).I32(1).Text(L"old").Text(L"").U32(0)),
        Wire().Section(Wire().U8(4).I32(1).Text(L"n").Text(L"").U32(2).U32(5).Text(L"only one")),
        Wire().Section(Wire().U8(4).I32(1).Text(L"n").Text(L"").U32(0xFFFFFFFFu)),
    };
    for (const Bytes& body : cases)
    {
        CAliasBundle bundle(4, L"kept", L"");
        bundle.SetAlias(1, L"Offer");
        CAliasBundle before(bundle);
        CBlobField blob(nullptr, 2);
        Load(blob, body, 2);
        EXPECT_FALSE(bundle.Deserialise(blob));
        EXPECT_EQ(before, bundle);
        EXPECT_EQ(2, blob.GetStringEncoding());
    }
}

// ----- exchange-gateway string lookups -----

TEST(InstrumentLookupTest, VersionOneHasNoSpreadFlag)
{
    CInstrumentLookup lookup;
    lookup.SetSpread(true);
    ASSERT_TRUE(Decode(Wire().Section(Wire().U8(1).I32(40).Text(L"BRN").U32(2).I32(9).I32(3)), lookup));
    EXPECT_EQ(40, lookup.GetInstrumentId());
    EXPECT_EQ((std::set<int32_t>{3, 9}), lookup.GetSequenceIds());
    EXPECT_TRUE(lookup.IsSpread());

    CInstrumentLookup current;
    const Bytes body = Wire().Section(Wire().U8(2).I32(40).Text(L"BRN").U32(2).I32(3).I32(9).I32(1));
    ASSERT_TRUE(Decode(body, current));
    EXPECT_TRUE(current.IsSpread());
    EXPECT_EQ(body, EncodeWith(current, [](const CInstrumentLookup& l, CBlobField& b) { return l.Write(b); }));
}

Wire InstrumentSection(int32_t id, const std::wstring& text, std::initializer_list<int32_t> sequences, bool spread)
{
    Wire inner = Wire().U8(2).I32(id).Text(text).U32(static_cast<uint32_t>(sequences.size()));
    for (int32_t sequence : sequences)
        inner.I32(sequence);
    return Wire().Section(inner.I32(spread ? 1 : 0));
}

Wire SequenceSection(const std::wstring& text, int32_t sequenceId, int32_t itemId)
{
    return Wire().Section(Wire().U8(1).Text(text).I32(sequenceId).I32(itemId));
}

TEST(OstraStringLookupTest, ReadsWritesAndDropsRepeatedItems)
{
    const Bytes body = Wire().Section(Wire()
                                          .U8(1)
                                          .U32(2)
                                          .U32(3)
                                          .I32(77)
                                          .Append(InstrumentSection(40, L"BRN", {7}, false))
                                          .Append(InstrumentSection(40, L"BRN-S", {7}, true))
                                          .Append(SequenceSection(L"JAN", 7, 1))
                                          .Append(SequenceSection(L"FEB", 7, 2))
                                          .Append(SequenceSection(L"JANUARY", 7, 1)));
    COstraStringLookup lookup;
    ASSERT_TRUE(Decode(body, lookup));
    EXPECT_EQ(77, lookup.GetKey());
    EXPECT_EQ(2u, lookup.GetInstrumentLookups().size());
    ASSERT_EQ(2u, lookup.GetSequenceLookups().size());
    EXPECT_EQ(L"JAN", lookup.GetSequenceLookups().begin()->GetText());

    const auto clone = lookup.Clone();
    const auto write = [](const COstraStringLookup& l, CBlobField& b) { return l.Write(b); };
    const Bytes expected = Wire().Section(Wire()
                                              .U8(1)
                                              .U32(2)
                                              .U32(2)
                                              .I32(77)
                                              .Append(InstrumentSection(40, L"BRN", {7}, false))
                                              .Append(InstrumentSection(40, L"BRN-S", {7}, true))
                                              .Append(SequenceSection(L"JAN", 7, 1))
                                              .Append(SequenceSection(L"FEB", 7, 2)));
    EXPECT_EQ(expected, EncodeWith(*clone, write));

    // Entries read before a failure stay; a negative count reads none.
    COstraStringLookup cut;
    EXPECT_FALSE(Decode(Wire().Section(Wire().U8(1).U32(2).U32(0).I32(1).Append(InstrumentSection(40, L"X", {}, false))),
                        cut));
    EXPECT_EQ(1u, cut.GetInstrumentLookups().size());
    COstraStringLookup negative;
    EXPECT_TRUE(Decode(Wire().Section(Wire().U8(1).I32(-1).I32(-5).I32(1)), negative));
    EXPECT_TRUE(negative.GetInstrumentLookups().empty());
}

TEST(OstraStringLookupTest, ComposesGatewayStrings)
{
    COstraStringLookup lookup;
    CInstrumentLookup single(40, L"BRN");
    single.GetSequenceIds() = {7};
    CInstrumentLookup spread(40, L"BRN-S");
    spread.GetSequenceIds() = {7};
    spread.SetSpread(true);
    lookup.AddInstrumentLookup(single);
    lookup.AddInstrumentLookup(spread);
    lookup.AddInstrumentLookup(CInstrumentLookup(50, L"GAS"));
    for (int32_t i = 0; i < 3; ++i)
        lookup.AddInstrumentLookup(CInstrumentLookup(60, L"TRI"));
    lookup.AddSequenceLookup(CSequenceLookup(7, 1, L"JAN"));
    lookup.AddSequenceLookup(CSequenceLookup(7, 2, L"FEB"));

    struct Case
    {
        CInstLocator locator;
        bool found;
        std::wstring text;
    };
    const Case cases[] = {
        {CInstLocator(40, 0x105, 7, 1, 0), true, L"BRN JAN"},
        {CInstLocator(40, 0x20D, 7, 1, 2), true, L"BRN-S JAN FEB"},
        {CInstLocator(40, 0x40D, 7, 1, 2), true, L"BRN JAN FEB"},
        {CInstLocator(40, 0x105, 8, 1, 0), false, L"unchanged"},
        {CInstLocator(40, 0x105, 7, 3, 0), false, L"unchanged"},
        {CInstLocator(50, 0, 0, 0, 0), true, L"GAS"},
        {CInstLocator(60, 0, 0, 0, 0), false, L"unchanged"},
        {CInstLocator(70, 0, 0, 0, 0), false, L"unchanged"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.locator.ToString());
        std::wstring text = L"unchanged";
        EXPECT_EQ(c.found, lookup.GetOstraString(c.locator, text));
        EXPECT_EQ(c.text, text);
    }
}

// ----- series of trading sessions -----

Wire& Span(Wire& wire, int32_t days, int hours, int minutes, int seconds, int milliseconds)
{
    return wire.I32(days).U16(hours).U16(minutes).U16(seconds).U16(milliseconds);
}

Wire SessionSection(int version, int32_t id, int startHours, int durationHours, uint32_t rights, int32_t auction = 2)
{
    Wire inner = Wire().U8(version).I32(id).Text(L"S");
    Span(inner, 0, startHours, 0, 0, 0);
    Span(inner, 0, durationHours, 0, 0, 0);
    inner.U32(rights).Text(L"").Text(L"");
    if (version >= 2)
        inner.I32(1);
    if (version >= 3)
        inner.I32(auction);
    return Wire().Section(inner);
}

TEST(TradingSessionTest, AuctionTypeByVersionAndRights)
{
    struct Case
    {
        int version;
        uint32_t rights;
        int32_t auction;
        int32_t priceAction;
    };
    for (const Case& c : {Case{1, 0x20, 1, 0}, Case{2, 0x20, 1, 1}, Case{2, 0x3, 0, 1}, Case{3, 0x20, 2, 1},
                          Case{4, 0x20, 2, 1}})
    {
        SCOPED_TRACE(c.version);
        CTradingSession session(-1, NoPriceAction, NoAuction);
        ASSERT_TRUE(Decode(SessionSection(c.version, 4, 8, 9, c.rights), session));
        EXPECT_EQ(4, session.GetId());
        EXPECT_EQ(c.auction, session.GetAuctionType());
        EXPECT_EQ(c.priceAction, session.GetPriceAction());
    }
}

TEST(TradingSessionTest, OutOfRangeSpanPartsKeepTheirValues)
{
    CTradingSession session;
    ASSERT_TRUE(Decode(SessionSection(4, 4, 30, 30, 0), session));
    EXPECT_EQ(CSystemTimeSpan(0, 0, 0, 0, 0), session.GetStart());
    EXPECT_EQ(CSystemTimeSpan(0, 1, 0, 0, 0), session.GetDuration());

    CTradingSession written(6, DeletePrices, ClosingAuction);
    written.SetName(L"S");
    written.SetStart(CSystemTimeSpan(0, 8, 0, 0, 0));
    written.SetDuration(CSystemTimeSpan(0, 9, 0, 0, 0));
    written.SetRights(AllowTrading);
    Wire inner = Wire().U8(4).I32(6).Text(L"S");
    Span(inner, 0, 8, 0, 0, 0);
    Span(inner, 0, 9, 0, 0, 0);
    inner.U32(2).Text(L"").Text(L"").I32(2).I32(3);
    EXPECT_EQ(Wire().Section(inner).Get(), Encode(written));
}

CTradingSession Session(int32_t id, CSystemTimeSpan start, CSystemTimeSpan duration)
{
    CTradingSession session(id);
    session.SetStart(start);
    session.SetDuration(duration);
    return session;
}

TEST(SeriesOfSessionsTest, SessionsJoinOnlyWithoutOverlap)
{
    CSeriesOfSessions series(1);
    const CSystemTimeSpan hours8(0, 8, 0, 0, 0);
    const CSystemTimeSpan hours9(0, 9, 0, 0, 0);
    EXPECT_TRUE(series.AddSession(Session(1, hours8, hours9)));
    // Ends touch: no overlap.
    EXPECT_TRUE(series.AddSession(Session(2, CSystemTimeSpan(0, 17, 0, 0, 0), hours8)));
    // One millisecond into the first session: refused unless it is the same
    // session.
    const CSystemTimeSpan lastMillisecond(0, 16, 59, 59, 999);
    const CSystemTimeSpan millisecond(0, 0, 0, 0, 1);
    EXPECT_FALSE(series.CanAddSession(Session(3, lastMillisecond, millisecond)));
    EXPECT_TRUE(series.CanAddSession(Session(1, lastMillisecond, millisecond)));
    EXPECT_FALSE(series.CanAddSession(Session(4, CSystemTimeSpan(0, 1, 0, 0, 0), CSystemTimeSpan())));
    EXPECT_FALSE(series.CanAddSession(Session(4, CSystemTimeSpan(0, -1, 0, 0, 0), hours8)));
    // Kept in order of start.
    EXPECT_TRUE(series.AddSession(Session(5, CSystemTimeSpan(), CSystemTimeSpan(0, 1, 0, 0, 0))));
    std::vector<int32_t> ids;
    for (const CTradingSession& session : series.GetSessions())
        ids.push_back(session.GetId());
    EXPECT_EQ((std::vector<int32_t>{5, 1, 2}), ids);
    // Huge spans neither overflow nor throw.
    EXPECT_TRUE(series.CanAddSession(Session(6, CSystemTimeSpan(2000000000, 0, 0, 0, 0),
                                             CSystemTimeSpan(2000000000, 0, 0, 0, 0))));
}

Wire SeriesBody(int version, std::initializer_list<Wire> sessions)
{
    Wire inner = Wire().U8(version).I32(3).Text(L"Day").Text(L"desc").Append({0xD0, 7, 1, 0, 6, 0, 1, 0}).Append(
        {0, 0, 0, 0, 0, 0, 0, 0});
    inner.U32(static_cast<uint32_t>(sessions.size()));
    for (const Wire& session : sessions)
        inner.Append(session.Get());
    if (version >= 2)
    {
        inner.U32(5).I32(2).I32(3).I32(4).I32(5).I32(6);
        inner.U32(1).Append({0xE8, 7, 12, 0, 3, 0, 25, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }
    return Wire().Section(inner);
}

TEST(SeriesOfSessionsTest, ReadsAndWritesTheSeries)
{
    CSeriesOfSessions series;
    const Bytes body = SeriesBody(2, {SessionSection(4, 1, 8, 9, 3), SessionSection(4, 2, 17, 2, 0)});
    ASSERT_TRUE(Decode(body, series));
    EXPECT_EQ(3, series.GetId());
    EXPECT_EQ(L"Day", series.GetName());
    EXPECT_EQ(2u, series.GetSessions().size());
    EXPECT_EQ((CSeriesOfSessions::CWeekdays{2, 3, 4, 5, 6}), series.GetWeekdays());
    ASSERT_EQ(1u, series.GetExcludedDates().size());
    EXPECT_EQ(CSystemTime(2024, 12, 3, 25, 0, 0, 0, 0), series.GetExcludedDates().front());
    EXPECT_EQ(CSystemTime(2000, 1, 6, 1, 0, 0, 0, 0), series.GetReferenceDate());
    EXPECT_EQ(body, Encode(series));
}

TEST(SeriesOfSessionsTest, VersionOneAndRefusedSessions)
{
    CSeriesOfSessions series;
    series.SetWeekdays({2});
    // The second session overlaps the first with another id, the third lasts
    // nothing: both are dropped and the read goes on.
    ASSERT_TRUE(Decode(SeriesBody(1, {SessionSection(4, 1, 8, 9, 3), SessionSection(4, 2, 10, 2, 0),
                                      SessionSection(4, 3, 20, 0, 0)}),
                       series));
    ASSERT_EQ(1u, series.GetSessions().size());
    EXPECT_EQ(1, series.GetSessions().front().GetId());
    EXPECT_EQ(7u, series.GetWeekdays().size());
    EXPECT_TRUE(series.GetExcludedDates().empty());
}

// A session of hours [start, start + duration), under its id.
Wire HoursSession(int32_t id, int start, int duration)
{
    return SessionSection(4, id, start, duration, 0);
}

std::vector<int32_t> SessionIds(const CSeriesOfSessions& series)
{
    std::vector<int32_t> ids;
    for (const CTradingSession& session : series.GetSessions())
        ids.push_back(session.GetId());
    return ids;
}

// Each session read is checked against the sessions taken before it, in the
// order they were read, and the result is in order of start.
TEST(SeriesOfSessionsTest, SessionsReadAreTakenInTheOrderRead)
{
    struct Case
    {
        const char* name;
        std::initializer_list<Wire> sessions;
        std::vector<int32_t> ids;
    };
    const Case cases[] = {
        {"an earlier session wins; a dropped one takes no room",
         {HoursSession(1, 10, 10), HoursSession(2, 5, 10), HoursSession(3, 0, 8)},
         {3, 1}},
        {"sessions of one id may overlap; another id may touch them",
         {HoursSession(1, 8, 9), HoursSession(1, 10, 2), HoursSession(2, 11, 2), HoursSession(2, 17, 1),
          HoursSession(3, 7, 1)},
         {3, 1, 1, 2}},
        {"a gap between sessions of one id stays free",
         {HoursSession(1, 0, 2), HoursSession(1, 4, 2), HoursSession(2, 2, 2)},
         {1, 2, 1}},
        {"a session of the same id over the gap closes it",
         {HoursSession(1, 0, 2), HoursSession(1, 4, 2), HoursSession(1, 1, 4), HoursSession(2, 2, 1),
          HoursSession(2, 6, 1)},
         {1, 1, 1, 2}},
        {"a session over two sessions, one of another id",
         {HoursSession(1, 0, 2), HoursSession(2, 4, 2), HoursSession(1, 1, 4)},
         {1, 2}},
    };
    for (const Case& c : cases)
    {
        CSeriesOfSessions series;
        ASSERT_TRUE(Decode(SeriesBody(1, c.sessions), series)) << c.name;
        EXPECT_EQ(c.ids, SessionIds(series)) << c.name;
    }
}

// At most 10,000 sessions are read; a longer series fails to read.
TEST(SeriesOfSessionsTest, TheSessionCountIsBounded)
{
    const auto series = [](uint32_t count) {
        Wire inner = Wire().U8(1).I32(3).Text(L"").Text(L"").Append(Bytes(16, 0)).U32(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            // Session i is the first hour of day count - i.
            Wire session = Wire().U8(4).I32(static_cast<int32_t>(i)).Text(L"S");
            Span(session, static_cast<int32_t>(count - i), 0, 0, 0, 0);
            Span(session, 0, 1, 0, 0, 0);
            session.U32(0).Text(L"").Text(L"").I32(0).I32(0);
            inner.Append(Wire().Section(session).Get());
        }
        return Wire().Section(inner);
    };
    CSeriesOfSessions most;
    ASSERT_TRUE(Decode(series(10000), most));
    ASSERT_EQ(10000u, most.GetSessions().size());
    EXPECT_EQ(9999, most.GetSessions().front().GetId());
    EXPECT_EQ(0, most.GetSessions().back().GetId());
    CSeriesOfSessions tooMany;
    EXPECT_FALSE(Decode(series(10001), tooMany));
    EXPECT_TRUE(tooMany.GetSessions().empty());
}

TEST(SeriesOfSessionsTest, CountsBeyondTheDataFail)
{
    Wire inner = Wire().U8(2).I32(3).Text(L"").Text(L"").Append(Bytes(16, 0)).U32(0);
    CSeriesOfSessions weekdays;
    EXPECT_FALSE(Decode(Wire().Section(Wire(inner).U32(0xFFFFFFFFu).I32(2)), weekdays));
    // The numbers read before the list was cut replace the weekdays.
    EXPECT_EQ(CSeriesOfSessions::CWeekdays{2}, weekdays.GetWeekdays());
    CSeriesOfSessions dates;
    EXPECT_FALSE(Decode(Wire().Section(Wire(inner).U32(0).U32(0x10000000u)), dates));
    CSeriesOfSessions sessions;
    EXPECT_FALSE(Decode(Wire().Section(Wire().U8(2).I32(3).Text(L"").Text(L"").Append(Bytes(16, 0)).U32(0xFFFFFFFFu)),
                        sessions));
}
}

TEST(SeriesOfSessionsTest, SessionsFoundRemovedAndMeasured)
{
    CSeriesOfSessions series(3);
    EXPECT_EQ(-1, series.GetMaxSessionId());
    EXPECT_EQ(CSystemTimeSpan(), series.GetLastSessionEnd());
    ASSERT_TRUE(series.AddSession(Session(8, CSystemTimeSpan(0, 20, 0, 0, 0), CSystemTimeSpan(0, 6, 30, 0, 0))));
    ASSERT_TRUE(series.AddSession(Session(2, CSystemTimeSpan(0, 8, 0, 0, 0), CSystemTimeSpan(0, 9, 0, 0, 0))));
    EXPECT_EQ(8, series.GetMaxSessionId());
    // The last in order of start, past midnight.
    EXPECT_EQ(CSystemTimeSpan(1, 2, 30, 0, 0), series.GetLastSessionEnd());
    EXPECT_EQ(CSystemTimeSpan(0, 8, 0, 0, 0), series.FindSession(2).GetStart());
    try
    {
        series.FindSession(5);
        ADD_FAILURE() << "a missing session was found";
    }
    catch (const CSeriesOfSessions::XSeriesOfSessions& e)
    {
        EXPECT_EQ(L"Session not found", GetExceptionMessage(e));
    }
    series.RemoveSession(5);
    series.RemoveSession(8);
    EXPECT_EQ(2, series.GetMaxSessionId());
    EXPECT_EQ(1u, series.GetSessions().size());
}

TEST(TradingSessionTest, NamesOfRightsAuctionsPriceActionsAndWeekdays)
{
    EXPECT_EQ(std::wstring(L"No Auction"), GetAuctionTypeName(0));
    EXPECT_EQ(std::wstring(L"Closing Auction"), GetAuctionTypeName(3));
    EXPECT_EQ(std::wstring(), GetAuctionTypeName(4));
    EXPECT_EQ(std::wstring(L"No Action"), GetPriceActionName(0));
    EXPECT_EQ(std::wstring(L"Delete Prices"), GetPriceActionName(2));
    EXPECT_EQ(std::wstring(), GetPriceActionName(-1));
    EXPECT_EQ(std::wstring(L"Sunday"), GetWeekdayName(1));
    EXPECT_EQ(std::wstring(L"Saturday"), GetWeekdayName(7));
    for (int32_t outside : {0, 8})
        try
        {
            GetWeekdayName(outside);
            ADD_FAILURE() << outside;
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_EQ(L"Day index out of range", GetExceptionMessage(e));
        }
}

TEST(SOSContainerTest, SeriesStoredUnderTheirIds)
{
    CSOSContainer empty;
    // New ids start at 2 and session ids above 1.
    EXPECT_EQ(2, empty.NextSessionId(CSeriesOfSessions(5)));
    EXPECT_EQ(2, CSOSContainer(empty).AddNewSeries(CSeriesOfSessions(5)));

    CSeriesOfSessions edited(9);
    edited.AddSession(Session(14, CSystemTimeSpan(), CSystemTimeSpan(0, 1, 0, 0, 0)));
    CSeriesOfSessions stored(4);
    stored.AddSession(Session(20, CSystemTimeSpan(), CSystemTimeSpan(0, 1, 0, 0, 0)));
    // A later series of a stored id is dropped.
    CSOSContainer container({stored, CSeriesOfSessions(7), CSeriesOfSessions(4)});
    ASSERT_EQ(2u, container.size());
    EXPECT_EQ(1u, container.Find(4)->GetSessions().size());
    EXPECT_EQ(21, container.NextSessionId(edited));
    edited.AddSession(Session(30, CSystemTimeSpan(0, 2, 0, 0, 0), CSystemTimeSpan(0, 1, 0, 0, 0)));
    EXPECT_EQ(31, container.NextSessionId(edited));

    // Insert takes the given id; a taken one stores nothing.
    EXPECT_TRUE(container.Insert(12, CSeriesOfSessions(99)));
    EXPECT_EQ(12, container.Find(12)->GetId());
    EXPECT_FALSE(container.Insert(12, stored));
    EXPECT_EQ(0u, container.Find(12)->GetSessions().size());
    EXPECT_EQ(13, container.AddNewSeries(stored));
    EXPECT_EQ(13, container.Find(13)->GetId());
    container.Remove(7);
    container.Remove(8);
    EXPECT_EQ(nullptr, container.Find(7));

    // The copies are the container's own, listed in ascending id.
    CSOSContainer copy(container);
    copy.Find(4)->SetName(L"changed");
    EXPECT_EQ(L"", container.Find(4)->GetName());
    CSOSContainer::CSeriesList listed;
    container.AppendTo(listed);
    std::vector<int32_t> ids;
    for (const CSeriesOfSessions& series : listed)
        ids.push_back(series.GetId());
    EXPECT_EQ((std::vector<int32_t>{4, 12, 13}), ids);
    container.AssignFrom({CSeriesOfSessions(3)});
    EXPECT_EQ(1u, container.size());

    // Session ids are used up at the largest value.
    CSeriesOfSessions last(1);
    last.AddSession(Session(0x7FFFFFFF, CSystemTimeSpan(), CSystemTimeSpan(0, 1, 0, 0, 0)));
    EXPECT_THROW(container.NextSessionId(last), std::out_of_range);
}

TEST(SOSContainerTest, TheDefaultSeries)
{
    CSOSContainer container;
    container.AddDefaultSeries();
    const CSeriesOfSessions* series = container.Find(1);
    ASSERT_NE(nullptr, series);
    EXPECT_EQ(1, series->GetId());
    EXPECT_EQ(L"24/7 Trading", series->GetName());
    EXPECT_EQ(L"Default Series of Sessions that allows everything.", series->GetDescription());
    EXPECT_EQ((CSeriesOfSessions::CWeekdays{1, 2, 3, 4, 5, 6, 7}), series->GetWeekdays());
    EXPECT_TRUE(series->GetExcludedDates().empty());
    ASSERT_EQ(1u, series->GetSessions().size());
    const CTradingSession& session = series->GetSessions().front();
    EXPECT_EQ(1, session.GetId());
    EXPECT_EQ(L"24/7 Trading", session.GetName());
    EXPECT_EQ(CSystemTimeSpan(), session.GetStart());
    EXPECT_EQ(CSystemTimeSpan(1, 0, 0, 0, 0), session.GetDuration());
    EXPECT_EQ(0x13u, session.GetRights());
    EXPECT_EQ(0, session.GetPriceAction());
    EXPECT_EQ(0, session.GetAuctionType());
    // Id 1 taken: nothing changes.
    CSOSContainer taken({CSeriesOfSessions(1)});
    taken.AddDefaultSeries();
    EXPECT_EQ(L"", taken.Find(1)->GetName());
}
