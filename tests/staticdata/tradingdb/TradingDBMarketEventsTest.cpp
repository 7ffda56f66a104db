// Fired market events applied to the trading database's instrument states:
// what the order and trade windows then read of an instrument (its status
// text, whether it allows trading, whether an auction runs on it or
// anywhere), step by step through a day of events.

#include "tests/packages/MarketEventTesting.h"

#include "packages/InstrumentStatusPackages.h"
#include "platform/system/DebugOutput.h"
#include "records/SerializerContainer.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

#include <gtest/gtest.h>

namespace tradingdbmarketeventstest
{
using namespace marketeventtest;

constexpr uint32_t kSequenceItem = CInstLocator::Sequence | CInstLocator::FirstItem | CInstLocator::SinglePeriod;

// An internal event (so status actions may go without a text) on the
// targets, as the server pushes it.
CMarketEventPtr Fired(const std::vector<CInstLocator>& targets, const std::vector<CMarketEventActionPtr>& actions)
{
    RegisterKinds();
    EventBytes bytes;
    bytes.internal = true;
    bytes.targets = TargetsSection(targets);
    for (const CMarketEventActionPtr& action : actions)
        bytes.actions.push_back({action->GetTypeDescriptor(), WrittenRecord(*action)});
    auto event = std::make_shared<CMarketEvent>();
    EXPECT_TRUE(ReadRecord(bytes.Build(), *event));
    return event;
}

CMarketEventActionPtr Status(uint32_t mask, const std::wstring& text)
{
    return std::make_shared<CSetInstrumentStatusAction>(mask, text);
}
CMarketEventActionPtr Override(uint32_t mask, const std::wstring& text)
{
    return std::make_shared<CSetOverriddenStatusAction>(CSetInstrumentStatusAction(mask, text));
}
CMarketEventActionPtr Revert()
{
    return std::make_shared<CRevertAction>();
}
CMarketEventActionPtr Auction(bool started)
{
    return std::make_shared<CSetAuctionInProgressAction>(started);
}
CMarketEventActionPtr Message()
{
    return std::make_shared<CSendMessageAction>(L"Closing soon");
}
}

using namespace tradingdbmarketeventstest;

TEST(TradingDBMarketEvents, StatesThroughADayOfFiredEvents)
{
    const CInstLocator bund(10, 0, 0, 0, 0);
    const CInstLocator item5(20, kSequenceItem, 3, 3, 5);
    const CInstLocator item9(20, kSequenceItem, 3, 3, 9);
    const CInstLocator wholeTwenty(20, 0, 0, 0, 0);
    const std::wstring entryAndTrading = L"Allow order entry, Allow trading";

    CClientTradingDB database;
    std::vector<std::wstring> logged;
    platform::DebugOutputSink previous =
        platform::SetDebugOutputSink([&logged](const std::wstring& line) { logged.push_back(line); });

    const struct
    {
        const char* name;
        std::vector<CInstLocator> targets;
        std::vector<CMarketEventActionPtr> actions;
        CInstLocator asked;
        std::wstring text;
        bool allowsTrading;
        bool auction;
        int32_t auctions;
    } steps[] = {
        {"an override without a state does nothing", {bund}, {Override(0x1, L"Halt"), Revert()}, bund, L"", false,
         false, 0},
        {"messages change no state", {bund}, {Message()}, bund, L"", false, false, 0},
        {"a status without a text names its bits", {bund}, {Status(0x3, L"")}, bund, entryAndTrading, true, false, 0},
        {"an override with a text", {bund}, {Override(0x1, L"Pre-open")}, bund, L"Pre-open", false, false, 0},
        {"a status during an override changes only the base", {bund}, {Status(0x2, L"Trading")}, bund, L"Pre-open",
         false, false, 0},
        {"a revert", {bund}, {Revert()}, bund, L"Trading", true, false, 0},
        {"an override without a text", {bund}, {Override(0x21, L"")}, bund, L"Allow order entry, Auction on Open",
         false, false, 0},
        {"a bit without a name", {bund}, {Revert(), Status(0x201, L"")}, bund, L"Allow order entry, ", false, false,
         0},
        {"items of a sequence share its state", {item5}, {Status(0x2, L"Sequence open")}, item9, L"Sequence open",
         true, false, 0},
        {"the whole instrument is not the sequence", {}, {}, wholeTwenty, L"", false, false, 0},
        {"two auction starts", {bund}, {Auction(true), Auction(true)}, bund, L"Allow order entry, ", false, true, 2},
        {"two ends", {bund}, {Auction(false), Auction(false)}, bund, L"Allow order entry, ", false, false, 0},
        // The third end is refused: the state and the counter stay, and the
        // rest of the event still applies.
        {"a third end", {bund}, {Auction(false), Status(0x3, L"After")}, bund, L"After", true, false, 0},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        database.ApplyMarketEvent(Fired(step.targets, step.actions));
        EXPECT_EQ(step.text, database.GetInstrumentStatusText(step.asked));
        EXPECT_EQ(step.allowsTrading, database.InstrumentStateAllows(step.asked, 0x2));
        EXPECT_EQ(step.auction, database.IsAuctionInProgress(step.asked));
        EXPECT_EQ(step.auctions > 0, database.AnyAuctionInProgress());
        EXPECT_EQ(step.auctions, database.GetInstrumentStates().GetAuctionsInProgress());
    }
    EXPECT_EQ(std::vector<std::wstring>{L"Market event 7, instrument 10: < 0 auctions in progress is invalid"},
              logged);
    platform::SetDebugOutputSink(previous);

    // A status package replaces the states whole; its counter, not its
    // states' counts, says whether an auction runs anywhere.
    Wire body;
    body.Open().U8(1).Open().U8(2).Open().U8(1).I32(1);
    body.Open().U8(1).U32(7).U32(0).U32(0).U32(0).U32(0).U32(0).Close();
    body.Open().U8(2).U32(0).U32(0x3).I32(0).Text(L"").Text(L"Open").U32(1).Close();
    body.Close().I32(0).Close().Close();
    CSerializerContainer serializers;
    const CInstrumentStatusPackage received(body.Get().data(), static_cast<uint32_t>(body.Size()), serializers, 3);
    database.ReplaceInstrumentStates(received);
    EXPECT_EQ(L"", database.GetInstrumentStatusText(bund));
    EXPECT_EQ(L"Open", database.GetInstrumentStatusText(CInstLocator(7, 0, 0, 0, 0)));
    EXPECT_TRUE(database.IsAuctionInProgress(CInstLocator(7, 0, 0, 0, 0)));
    EXPECT_FALSE(database.AnyAuctionInProgress());
}
