// The implied prices the engine keeps up batch by batch, and those a full
// recalculation of the session leaves, against the implied prices of a fresh
// engine calculating the same server prices from nothing, over random streams
// of server inserts, updates and deletes of periods and spreads.
#include "prices/implied/RelationSupport.h"
#include "tests/support/ImpliedPriceSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace impliedrecalculationtest
{
namespace
{
using namespace DuviZode;
using testsupport::CImpliedPriceSession;
using testsupport::kQuotedInstrument;
using testsupport::kQuotedSequence;
using testsupport::QuotedPeriod;
using CPrice = CZQRecord::CPrice;

constexpr uint16_t kPeriods = 6;
constexpr int kDepth = 2;

CInstLocator QuotedSpread(uint32_t first, uint32_t second)
{
    return SpreadLocator(kQuotedInstrument, kQuotedSequence, first, second);
}

// Everything a subscriber reads of a price but its times and the engine's own
// order numbers: an implied constituent is written out in full instead.
std::string Canonical(const CZQRecord& record)
{
    std::ostringstream text;
    text << CImpliedPriceSession::Text(record.GetInstLocator()) << (record.IsBid() ? 'b' : 'a')
         << CImpliedPriceSession::Text(record.GetPriceValue()) << " q=" << CImpliedPriceSession::Text(record.GetQuantity())
         << std::hex << " cf=" << record.GetControlFlags() << " pa=" << record.GetPermittedActions()
         << " st=" << record.GetState() << std::dec << " rank=" << record.GetSystemRank()
         << " co=" << record.GetCompanyId();
    const CCalculatedZqRecord* implied = CCalculatedZqRecord::AsImplied(record);
    if (!implied)
    {
        text << " #" << record.GetPriceLocator().GetOrderId().Get();
        return text.str();
    }
    text << " calc=" << CImpliedPriceSession::Text(implied->GetCalculationPrice())
         << " min=" << CImpliedPriceSession::Text(implied->GetMinimumQuantity())
         << " depth=" << implied->GetGenerationDepth() << " n=" << implied->GetConstituentCount()
         << " kind=" << implied->GetCalculationKind() << " [";
    for (const CCalculatedZqRecord::CConstituent* entry : implied->GetConstituents())
    {
        if (const CZQRecord* held = entry->GetRecord())
            text << " {" << Canonical(*held) << '}';
        else
            text << " ?";
    }
    text << " ]";
    return text.str();
}

// Every price of the instrument in the registry, sorted (an implied price's
// place among prices it ties with follows its order number).
std::vector<std::string> Snapshot(CImpliedPriceSession& session)
{
    CZQRecordReg::CLocatorPointers locators;
    session.registry.CollectLocatorsOfInstrument(kQuotedInstrument, locators);
    std::vector<std::string> lines;
    for (const CInstLocator* locator : locators)
    {
        CInstPriceList* list = session.registry.FindInstPriceList(*locator);
        if (!list)
            continue;
        for (int32_t side : {kBidSide, kAskSide})
            for (auto it = list->BeginSide(side), end = list->EndSide(side); it != end; ++it)
                lines.push_back(Canonical(**it));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The lines only one side has, for a failure's message.
std::string Differences(const std::vector<std::string>& got, const std::vector<std::string>& want)
{
    std::vector<std::string> extra, missing;
    std::set_difference(got.begin(), got.end(), want.begin(), want.end(), std::back_inserter(extra));
    std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(missing));
    std::string text;
    for (const std::string& line : extra)
        text += "\n  has " + line;
    for (const std::string& line : missing)
        text += "\n  lacks " + line;
    return text;
}

std::unique_ptr<CImpliedPriceSession> MakeSession(uint32_t adaptorFlags)
{
    return testsupport::MakeQuotedSequentialSession(kPeriods, kDepth, adaptorFlags);
}

// A fresh session with the same server prices, calculated once from nothing
// at the engine depth.
std::vector<std::string> FromScratch(CImpliedPriceSession& from, uint32_t adaptorFlags, int32_t depth)
{
    auto fresh = std::make_unique<CImpliedPriceSession>();
    fresh->journalling = false;
    fresh->data.AddSequence(kQuotedSequence, testsupport::Months(1, 1, kPeriods));
    fresh->data.AddSequential(kQuotedInstrument, 0x30, 70,
                              {{static_cast<int32_t>(kQuotedSequence), 0x300, adaptorFlags, {}}});
    fresh->data.SetPriceDecimals(kQuotedInstrument, 2);
    CZQRecordReg::CLocatorPointers locators;
    from.registry.CollectLocatorsOfInstrument(kQuotedInstrument, locators);
    CInstPriceList::CRecordPointers prices;
    for (const CInstLocator* locator : locators)
        if (CInstPriceList* list = from.registry.FindInstPriceList(*locator))
            list->CollectAllRecords(prices);
    std::vector<const CZQRecord*> plain;
    for (const CZQRecord* price : prices)
        if (!CCalculatedZqRecord::AsImplied(*price))
            plain.push_back(price);
    std::sort(plain.begin(), plain.end(), [](const CZQRecord* a, const CZQRecord* b) {
        return a->GetPriceLocator().GetOrderId().Get() < b->GetPriceLocator().GetOrderId().Get();
    });
    for (const CZQRecord* price : plain)
        fresh->Insert(price->Clone());
    fresh->Start(depth);
    fresh->engine.RecalculateAll();
    fresh->EndOfBatch();
    return Snapshot(*fresh);
}

struct CStream
{
    uint32_t adaptorFlags;
    int32_t depth;
    uint32_t seed;
};

class ImpliedRecalculation : public testing::TestWithParam<CStream>
{
};

// Server actions at random, a few to a batch: inserts of periods and of
// spreads (prices near the quoted ones, so that implied prices come and go),
// updates under the same order and deletes.
TEST_P(ImpliedRecalculation, KeptPricesAreThoseAFreshEngineCalculates)
{
    const CStream stream = GetParam();
    auto session = MakeSession(stream.adaptorFlags);
    session->engine.ConfigureImpliedPrices(stream.depth, false, true);
    session->EndOfBatch();
    std::mt19937 random(stream.seed);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<int32_t> live;
    for (int32_t order = 1; order <= kPeriods * kDepth * 2; ++order)
        live.push_back(order);
    int32_t next = 1000;
    auto price = [&](const CInstLocator& locator, int32_t side) {
        const bool spread = locator.HasSecondItem();
        const int64_t base = spread ? 7 * (static_cast<int64_t>(locator.GetSecondItemId()) - locator.GetFirstItemId())
                                    : 10005 - 7 * static_cast<int64_t>(locator.GetFirstItemId());
        const int64_t away = pick(-6, 6);
        return CPrice(base + (side == kBidSide ? -away : away), 100);
    };
    auto locatorAtRandom = [&]() {
        const uint32_t first = static_cast<uint32_t>(pick(1, kPeriods));
        if (pick(0, 3) != 0)
            return QuotedPeriod(first);
        uint32_t second = static_cast<uint32_t>(pick(1, kPeriods - 1));
        if (second >= first)
            ++second;
        return QuotedSpread(std::min(first, second), std::max(first, second));
    };
    for (int batch = 0; batch < 40; ++batch)
    {
        const int actions = pick(1, 4);
        for (int a = 0; a < actions; ++a)
        {
            const int what = pick(0, 9);
            if (what < 5 || live.empty())
            {
                const CInstLocator locator = locatorAtRandom();
                const int32_t side = pick(0, 1) ? kBidSide : kAskSide;
                session->Insert(CImpliedPriceSession::MakePrice(locator, side, price(locator, side), ++next, pick(1, 20)));
                live.push_back(next);
            }
            else
            {
                const size_t index = static_cast<size_t>(pick(0, static_cast<int>(live.size()) - 1));
                const CPriceLocator order(CEngineId(1), COrderId(live[index]));
                const CZQRecord* held = session->registry.Find(order);
                ASSERT_NE(held, nullptr);
                if (what < 8)
                {
                    live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
                    session->Delete(order);
                }
                else
                {
                    const CInstLocator locator = held->GetInstLocator();
                    const int32_t side = held->GetSide();
                    session->Update(order, CImpliedPriceSession::MakePrice(locator, side, price(locator, side),
                                                                            live[index], pick(1, 20)));
                }
            }
        }
        session->EndOfBatch();
        const std::vector<std::string> kept = Snapshot(*session);
        const std::vector<std::string> fresh = FromScratch(*session, stream.adaptorFlags, stream.depth);
        ASSERT_TRUE(kept == fresh) << "batch " << batch << Differences(kept, fresh);
    }

    // A full recalculation of the session leaves what it had, and keeps
    // every implied price where it is: nothing withdrawn, nothing published.
    const std::vector<std::string> before = Snapshot(*session);
    const size_t packages = session->packages;
    session->engine.RecalculateAll();
    session->EndOfBatch();
    EXPECT_EQ(session->packages, packages);
    const std::vector<std::string> after = Snapshot(*session);
    EXPECT_TRUE(after == before) << Differences(after, before);

    // One level less: a full recalculation at the new depth leaves what a
    // fresh engine at that depth calculates.
    if (stream.depth > 1)
    {
        session->engine.ConfigureImpliedPrices(stream.depth - 1, false, true);
        session->EndOfBatch();
        const std::vector<std::string> shallow = Snapshot(*session);
        const std::vector<std::string> fresh = FromScratch(*session, stream.adaptorFlags, stream.depth - 1);
        EXPECT_TRUE(shallow == fresh) << Differences(shallow, fresh);
    }
}

// Spreads and single periods both calculating: with only one of them on, a
// change of the other kind withdraws what the first built, so the prices
// follow the order of the changes. Implied prices built on implied prices at
// most one level deep: deeper, a period's implied price may feed another's
// while that one cannot feed it back, and which of two such prices stands
// follows the order the engine met them in.
INSTANTIATE_TEST_SUITE_P(Streams, ImpliedRecalculation,
                         testing::Values(CStream{0xC, 1, 1}, CStream{0xC, 2, 2}, CStream{0x1C, 2, 3},
                                         CStream{0xCC, 2, 4}, CStream{0xC, 2, 5}, CStream{0x1C, 1, 6},
                                         CStream{0xC, 2, 7}, CStream{0xCC, 1, 8}),
                         [](const testing::TestParamInfo<CStream>& info) {
                             std::ostringstream name;
                             name << "Flags" << std::hex << info.param.adaptorFlags << std::dec << "Depth"
                                  << info.param.depth << "Seed" << info.param.seed;
                             return name.str();
                         });
}
}
