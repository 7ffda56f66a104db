// What relations share: the price predicates, the counterparty rule, the
// publishing steps, and the caching client in front of the session's client.
#include "prices/implied/CachingClient.h"
#include "prices/implied/CounterpartyTracker.h"
#include "prices/implied/InstCal.h"
#include "prices/implied/PricePredicate.h"
#include "prices/implied/Relationship.h"
#include "records/ExternalCalRecord.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/SystemCalRecord.h"
#include "tests/records/PriceRecordTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace impliedframeworktest
{
namespace
{
using namespace DuviZode;
using CPrice = CZQRecord::CPrice;
using CQuantity = CZQRecord::CQuantity;
using Journal = std::vector<std::string>;

const CInstLocator kA(10, 0, 0, 0, 0);
const CInstLocator kB(11, 0, 0, 0, 0);
const CInstLocator kC(12, 0, 0, 0, 0);

std::unique_ptr<CZQRecord> Plain(const CInstLocator& locator, int32_t side, int64_t stored, int32_t order,
                                 int32_t company = 5)
{
    recordstest::EnsurePriceRecordTypes();
    auto price = std::make_unique<CZQRecord>(locator, side);
    price->SetBidAskPrice(side, CPrice(side == kBidSide ? -stored : stored));
    price->SetPriceLocator(CPriceLocator(CEngineId(1), COrderId(order)));
    price->SetQuantity(CQuantity(10));
    price->SetState(ZQS_FIRM);
    price->SetCompanyId(company);
    price->SetControlFlag(ZQQ_COUNTERPARTY_OK, true);
    return price;
}

// The session's side of the engine: prices per locator and side kept in
// ascending stored price (then order id), publications journalled.
struct CPropertyTypes
{
    CPropertyTypes() { recordstest::EnsureInstrumentPropertyTypes(); }
};

class CFakeSessionClient : private CPropertyTypes, public CCalsClient
{
public:
    CFakeSessionClient()
    {
        properties.PriceDisplayFormat.maxDecimals = 2;
        properties.SectionMask |= InstrumentProperties::CorePropertyFlags;
    }

    void Add(std::unique_ptr<CZQRecord> price) { prices.push_back(std::move(price)); }

    const InstrumentProperties::CRecord* GetOriginProperties(const CInstLocator&, int32_t originId) override
    {
        return originId == 77 ? &foreign : nullptr;
    }
    const InstrumentProperties::CRecord& GetProperties(const CInstLocator&) override { return properties; }
    void ListLocators(const CInstLocator&, CLocators&) override {}
    CPriceStatePredicate& GetStatePredicate() override { return state; }
    const CZQRecord* FindBestPrice(const CInstLocator& locator, int32_t side, const CPricePredicate& predicate,
                                   const CPricePredicate&) override
    {
        ++lookups;
        std::vector<const CZQRecord*> candidates;
        for (const auto& price : prices)
            if (price->GetInstLocator() == locator && price->GetSide() == side && predicate.Accept(*price))
                candidates.push_back(price.get());
        if (candidates.empty())
            return nullptr;
        return *std::min_element(candidates.begin(), candidates.end(),
                                 [this](const CZQRecord* a, const CZQRecord* b) { return RanksAhead(*b, *a); });
    }
    bool RanksAhead(const CZQRecord& a, const CZQRecord& b) override
    {
        if (b.GetPrice() != a.GetPrice())
            return b.GetPrice() < a.GetPrice();
        return b.GetPriceLocator().GetOrderId() < a.GetPriceLocator().GetOrderId();
    }
    bool GetOwnCompanyId(int32_t& companyId) override
    {
        companyId = 5;
        return true;
    }
    bool CanTradeAgainst(const CInstLocator&, int32_t, int32_t, int32_t, int32_t, int32_t) override { return false; }
    void InsertPrice(CCalculatedZqRecord& record) override
    {
        journal.push_back("insert " + std::to_string(record.GetPriceLocator().GetOrderId().Get()));
    }
    void DeletePrice(const CPriceLocator& price, const CInstLocator&, int32_t) override
    {
        journal.push_back("delete " + std::to_string(price.GetOrderId().Get()));
    }
    void NewPriceLocator(const CInstLocator&, CPriceLocator& price) override
    {
        price = CPriceLocator(CEngineId(0), COrderId(++counter));
    }

    std::vector<std::unique_ptr<CZQRecord>> prices;
    InstrumentProperties::CRecord properties;
    InstrumentProperties::CRecord foreign;
    CPriceStatePredicate state;
    Journal journal;
    int32_t counter = 100;
    int lookups = 0;
};

// An implied price of the relationship on a locator and side, made of the
// legs, with a stored value.
std::unique_ptr<CSystemCalRecord> Implied(const CRelationship* relationship, const CInstLocator& locator,
                                          int32_t side, int64_t stored, std::initializer_list<const CZQRecord*> legs)
{
    auto record = std::make_unique<CSystemCalRecord>(relationship, CombinationLegCalculation, locator);
    for (const CZQRecord* leg : legs)
        record->AddConstituent(*leg, CQuantity(), false, CRatio(1), true);
    record->SetSide(side);
    record->SetBidAskPrice(side, CPrice(side == kBidSide ? -stored : stored));
    record->SetCalculationPrice(CPrice(stored));
    return record;
}

TEST(ImpliedPredicates, StateGeneratorAndRelationshipTests)
{
    auto firm = Plain(kA, kAskSide, 100, 1);
    auto indicative = Plain(kA, kAskSide, 100, 2);
    indicative->SetState(ZQS_INDICATIVE);
    auto pending = Plain(kA, kAskSide, 100, 3);
    pending->SetState(ZQS_FIRM | ZQS_DELETE_PENDING);
    CRelationship mine, other;
    auto own = Implied(&mine, kB, kAskSide, 5, {firm.get()});
    auto deep = Implied(&other, kC, kAskSide, 5, {own.get(), firm.get()}); // depth 2, count 3
    CExternalCalRecord server;

    const CPriceStatePredicate defaults;
    const CPriceStatePredicate withIndicative(CPriceStatePredicate::kUnlimited, CPriceStatePredicate::kUnlimited, 0x3);
    const CPriceStatePredicate shallow(1, CPriceStatePredicate::kUnlimited, 0x1);
    const CPriceStatePredicate few(CPriceStatePredicate::kUnlimited, 2, 0x1);
    const struct
    {
        const char* name;
        const CPricePredicate& predicate;
        const CZQRecord& price;
        bool accepted;
    } cases[] = {
        {"firm", defaults, *firm, true},
        {"indicative", defaults, *indicative, false},
        {"indicative allowed", withIndicative, *indicative, true},
        {"delete pending", defaults, *pending, false},
        {"depth 2 unlimited", defaults, *deep, true},
        {"depth 2 over 1", shallow, *deep, false},
        {"depth 1 within 1", shallow, *own, true},
        {"count 3 over 2", few, *deep, false},
        {"plain is not generated", CNotGeneratedByCals::Get(), *firm, true},
        {"client implied is generated", CNotGeneratedByCals::Get(), *own, false},
        {"server implied is not", CNotGeneratedByCals::Get(), server, true},
        {"own output", mine, *own, false},
        {"own output nested", mine, *deep, false},
        {"other output", other, *own, true},
        {"plain for a relationship", mine, *firm, true},
        {"null", CNullPredicate::Get(), *pending, true},
        {"chain stops at the first", CChainPredicate(defaults, CNullPredicate::Get()), *pending, false},
        {"chain asks the second", CChainPredicate(CNullPredicate::Get(), mine), *own, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.predicate.Accept(c.price), c.accepted) << c.name;
}

TEST(ImpliedCounterparty, RuleTable)
{
    struct Leg
    {
        int32_t company;
        bool ok;
        bool undetermined;
        bool special;
    };
    const struct
    {
        const char* name;
        int32_t own;
        std::vector<Leg> legs;
        bool ok;
        bool undetermined;
    } cases[] = {
        {"all ok, none own", 5, {{6, true, false, false}, {7, true, false, false}}, true, false},
        {"one lacks ok", 5, {{6, true, false, false}, {7, false, false, false}}, false, false},
        {"one undetermined", 5, {{6, true, true, false}, {7, true, false, false}}, true, true},
        {"all own plain", 5, {{5, true, false, false}, {5, true, false, false}}, true, false},
        {"invalid own id counts special as plain", 0, {{6, true, false, true}, {7, true, false, false}}, true, false},
        {"own plain legs with a special leg", 5, {{5, true, false, false}, {6, true, false, true}}, true, false},
        {"own plain legs, special not ok", 5, {{5, true, false, false}, {6, false, false, true}}, false, false},
        {"own special, other plain legs ok", 5, {{6, true, false, false}, {5, true, false, true}}, true, false},
        {"own special, plain not ok", 5, {{6, false, false, false}, {5, true, false, true}}, false, false},
        {"own special not ok, plain ok", 5, {{6, true, false, false}, {5, false, false, true}}, true, true},
        {"neither own", 5, {{6, false, false, false}, {7, false, false, true}}, true, true},
        {"reserved own id -10", -10, {{-10, true, false, false}}, true, false},
        {"undetermined over own", 5, {{5, true, true, false}, {6, true, false, true}}, true, true},
    };
    for (const auto& c : cases)
    {
        CCounterpartyTracker tracker(c.own);
        for (const Leg& leg : c.legs)
        {
            auto price = Plain(kA, kAskSide, 1, 1, leg.company);
            price->SetControlFlag(ZQQ_COUNTERPARTY_OK, leg.ok);
            price->SetControlFlag(kCounterpartyUndetermined, leg.undetermined);
            tracker.AddLeg(*price, leg.special);
        }
        auto record = Plain(kB, kAskSide, 1, 9);
        record->SetControlFlag(ZQQ_COUNTERPARTY_OK | kCounterpartyUndetermined, true);
        record->SetControlFlag(ZQQ_COUNTERPARTY_OK, false);
        tracker.Apply(*record);
        EXPECT_EQ(record->IsCounterpartyOk(), c.ok) << c.name;
        EXPECT_EQ((record->GetControlFlags() & kCounterpartyUndetermined) != 0, c.undetermined) << c.name;
    }
}

class CachingClientTest : public ::testing::Test
{
protected:
    CFakeSessionClient session;
    CCachingClient cache{session};
    CRelationship relation;
};

TEST_F(CachingClientTest, OnlyTheBestPricePerLocatorSideAndRelationReachesTheSession)
{
    auto legA = Plain(kA, kBidSide, -100, 1);
    auto better = Implied(&relation, kB, kBidSide, -99, {legA.get()});
    auto worse = Implied(&relation, kB, kBidSide, -98, {legA.get()});
    PublishRecord(cache, *worse);
    PublishRecord(cache, *better);
    EXPECT_TRUE(session.journal.empty()) << "nothing reaches the session before the flush";
    EXPECT_EQ(cache.GetChangedInstruments().at(kB), kBidChanged);
    EXPECT_EQ(cache.FindBestPrice(kB, kBidSide, CNullPredicate::Get(), CNullPredicate::Get()), better.get());

    EXPECT_TRUE(cache.Flush());
    EXPECT_EQ(session.journal, Journal{"insert 102"});
    session.journal.clear();
    EXPECT_FALSE(cache.Flush()) << "nothing changed";
    EXPECT_TRUE(session.journal.empty());

    WithdrawRecord(cache, better.get());
    EXPECT_EQ(session.journal, Journal{"delete 102"}) << "the published price leaves the session at once";
    EXPECT_TRUE(better->GetConstituents().empty());
    EXPECT_TRUE(cache.Flush());
    EXPECT_EQ(session.journal, (Journal{"delete 102", "insert 101"}));

    // Another relation's price of the same locator and side is published too.
    CRelationship second;
    auto other = Implied(&second, kB, kBidSide, -97, {legA.get()});
    PublishRecord(cache, *other);
    session.journal.clear();
    EXPECT_TRUE(cache.Flush());
    EXPECT_EQ(session.journal, Journal{"insert 103"});

    CChangedInstruments taken;
    taken[kC] = kAskChanged;
    cache.TakeChangedInstruments(taken);
    EXPECT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken.at(kB), kBidChanged);
    EXPECT_TRUE(cache.GetChangedInstruments().empty());
}

TEST_F(CachingClientTest, ASessionPriceOfEqualRankWinsOverACachedOne)
{
    session.Add(Plain(kB, kAskSide, 50, 7));
    auto leg = Plain(kA, kAskSide, 100, 1);
    auto equal = Implied(&relation, kB, kAskSide, 50, {leg.get()});
    PublishRecord(cache, *equal);
    const CZQRecord* best = cache.FindBestPrice(kB, kAskSide, CNullPredicate::Get(), CNullPredicate::Get());
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->GetPriceLocator().GetOrderId(), COrderId(7));

    auto ahead = Implied(&relation, kB, kAskSide, 49, {leg.get()});
    PublishRecord(cache, *ahead);
    EXPECT_EQ(cache.FindBestPrice(kB, kAskSide, CNullPredicate::Get(), CNullPredicate::Get()), ahead.get());
    // The relation's own predicate still applies to cached prices.
    EXPECT_EQ(cache.FindBestPrice(kB, kAskSide, relation, CNullPredicate::Get())->GetPriceLocator().GetOrderId(),
              COrderId(7));
    // The session's own implied prices are never taken from the session.
    session.Add(Implied(&relation, kC, kAskSide, 1, {leg.get()}));
    EXPECT_EQ(cache.FindBestPrice(kC, kAskSide, CNullPredicate::Get(), CNullPredicate::Get()), nullptr);
}

TEST_F(CachingClientTest, APassAsksTheSessionOnceAndStillSeesWhatItPublishes)
{
    session.Add(Plain(kB, kAskSide, 50, 7));
    auto leg = Plain(kA, kAskSide, 100, 1);
    auto ahead = Implied(&relation, kB, kAskSide, 49, {leg.get()});
    CRelationship second;
    auto further = Implied(&second, kB, kAskSide, 48, {leg.get()});
    {
        const CCachingClient::CPass pass(cache);
        EXPECT_EQ(cache.FindBestPrice(kB, kAskSide, CNullPredicate::Get(), CNullPredicate::Get())->GetPriceLocator(),
                  CPriceLocator(CEngineId(1), COrderId(7)));
        EXPECT_EQ(cache.FindBestPrice(kB, kBidSide, CNullPredicate::Get(), CNullPredicate::Get()), nullptr);
        // Publications of the pass (new cache nodes of a locator already
        // looked up) are seen at once.
        PublishRecord(cache, *ahead);
        EXPECT_EQ(cache.FindBestPrice(kB, kAskSide, CNullPredicate::Get(), CNullPredicate::Get()), ahead.get());
        PublishRecord(cache, *further);
        EXPECT_EQ(cache.FindBestPrice(kB, kAskSide, CNullPredicate::Get(), CNullPredicate::Get()), further.get());
        WithdrawRecord(cache, further.get());
        EXPECT_EQ(cache.FindBestPrice(kB, kAskSide, CNullPredicate::Get(), CNullPredicate::Get()), ahead.get());
        {
            const CCachingClient::CPass nested(cache);
            EXPECT_EQ(cache.FindBestPrice(kB, kAskSide, relation, CNullPredicate::Get())->GetPriceLocator(),
                      CPriceLocator(CEngineId(1), COrderId(7)));
        }
        EXPECT_EQ(session.lookups, 2) << "the session is asked once per locator and side in a pass";
        // A further predicate of the caller's is not remembered.
        const CNotGeneratedByCals plain;
        cache.FindBestPrice(kB, kAskSide, CNullPredicate::Get(), plain);
        EXPECT_EQ(session.lookups, 3);
        cache.Flush();
        EXPECT_EQ(cache.FindBestPrice(kB, kAskSide, CNullPredicate::Get(), CNullPredicate::Get()), ahead.get());
    }
    // Once the pass is over the session is asked again: its prices may have
    // changed meanwhile.
    session.Add(Plain(kB, kAskSide, 40, 8));
    EXPECT_EQ(cache.FindBestPrice(kB, kAskSide, CNullPredicate::Get(), CNullPredicate::Get())->GetPriceLocator(),
              CPriceLocator(CEngineId(1), COrderId(8)));
}

// A caller's note leads to the locator's entry of the pass, but only for the
// client that wrote it and the locator it was written for.
TEST_F(CachingClientTest, ANoteServesOnlyItsOwnClientAndLocator)
{
    session.Add(Plain(kB, kAskSide, 50, 7));
    session.Add(Plain(kC, kAskSide, 60, 9));
    auto leg = Plain(kA, kAskSide, 100, 1);
    auto ahead = Implied(&relation, kB, kAskSide, 49, {leg.get()});
    const auto order = [](const CZQRecord* price) {
        return price ? price->GetPriceLocator().GetOrderId() : COrderId(0);
    };
    CCalsClient::CLookupNote note;
    CCalsClient::CLookupNote noteOfC;
    CFakeSessionClient otherSession;
    otherSession.Add(Plain(kC, kAskSide, 70, 11));
    CCachingClient other(otherSession);
    {
        const CCachingClient::CPass pass(cache);
        const CCachingClient::CPass otherPass(other);
        for (int round = 0; round < 2; ++round)
        {
            EXPECT_EQ(order(cache.FindNotedBestPrice(kB, kAskSide, CNullPredicate::Get(), CNullPredicate::Get(), note)),
                      COrderId(7));
            // The note of B used for C is not read for C.
            EXPECT_EQ(order(cache.FindNotedBestPrice(kC, kAskSide, CNullPredicate::Get(), CNullPredicate::Get(), note)),
                      COrderId(9));
        }
        EXPECT_EQ(session.lookups, 2) << "the pass still asks once per locator and side";
        EXPECT_EQ(order(cache.FindNotedBestPrice(kC, kAskSide, CNullPredicate::Get(), CNullPredicate::Get(), noteOfC)),
                  COrderId(9));
        // Another client given this client's note finds its own entry.
        EXPECT_EQ(order(other.FindNotedBestPrice(kC, kAskSide, CNullPredicate::Get(), CNullPredicate::Get(), noteOfC)),
                  COrderId(11));
        EXPECT_EQ(order(cache.FindNotedBestPrice(kC, kAskSide, CNullPredicate::Get(), CNullPredicate::Get(), noteOfC)),
                  COrderId(9));
        // What the pass publishes is seen through the note at once.
        PublishRecord(cache, *ahead);
        EXPECT_EQ(cache.FindNotedBestPrice(kB, kAskSide, CNullPredicate::Get(), CNullPredicate::Get(), note),
                  ahead.get());
        EXPECT_EQ(session.lookups, 2);
    }
    // Out of a pass a note changes nothing: the session is asked each time.
    session.Add(Plain(kB, kAskSide, 40, 8));
    EXPECT_EQ(order(cache.FindNotedBestPrice(kB, kAskSide, CNullPredicate::Get(), CNullPredicate::Get(), note)),
              COrderId(8));
}

TEST_F(CachingClientTest, PricesBuiltOnPricesDeletedInThePassAreNotUsed)
{
    auto leg = Plain(kA, kAskSide, 100, 1);
    auto first = Implied(&relation, kB, kAskSide, 5, {leg.get()});
    PublishRecord(cache, *first);
    CRelationship upper;
    auto nested = Implied(&upper, kC, kAskSide, 6, {first.get()});
    PublishRecord(cache, *nested);
    EXPECT_EQ(cache.FindBestPrice(kC, kAskSide, CNullPredicate::Get(), CNullPredicate::Get()), nested.get());

    cache.DeletePrice(first->GetPriceLocator(), kB, kAskSide); // not yet re-published under a new locator
    EXPECT_EQ(cache.FindBestPrice(kC, kAskSide, CNullPredicate::Get(), CNullPredicate::Get()), nullptr);
    cache.Flush();
    EXPECT_EQ(cache.FindBestPrice(kC, kAskSide, CNullPredicate::Get(), CNullPredicate::Get()), nested.get())
        << "a flush forgets the deletions of the pass";
}

TEST_F(CachingClientTest, RankingTiesGoToFewerConstituentsThenToTheirLocators)
{
    auto legA = Plain(kA, kAskSide, 100, 1);
    auto legB = Plain(kB, kAskSide, 100, 2);
    auto legC = Plain(kC, kAskSide, 100, 3);
    auto two = Implied(&relation, kC, kAskSide, 5, {legA.get(), legB.get()});
    auto one = Implied(&relation, kC, kAskSide, 5, {legB.get()});
    auto twoLater = Implied(&relation, kC, kAskSide, 5, {legA.get(), legC.get()});
    two->SetPriceLocator(CPriceLocator(CEngineId(0), COrderId(1)));
    one->SetPriceLocator(CPriceLocator(CEngineId(0), COrderId(2)));
    twoLater->SetPriceLocator(CPriceLocator(CEngineId(0), COrderId(3)));
    EXPECT_TRUE(cache.RanksAheadOf(*two, *one));
    EXPECT_FALSE(cache.RanksAheadOf(*one, *two));
    EXPECT_TRUE(cache.RanksAheadOf(*twoLater, *two));
    EXPECT_FALSE(cache.RanksAheadOf(*two, *twoLater));
    EXPECT_EQ(one->GetPriceLocator().GetOrderId(), COrderId(2)) << "the lent locator is given back";
    auto cheaper = Implied(&relation, kC, kAskSide, 4, {legA.get(), legB.get(), legC.get()});
    EXPECT_TRUE(cache.RanksAheadOf(*one, *cheaper));
}

TEST_F(CachingClientTest, LegPropertiesFollowTheOriginServer)
{
    auto local = Plain(kA, kAskSide, 1, 1);
    auto foreign = Plain(kA, kAskSide, 1, 2);
    foreign->SetBrokerCompanyId(77);
    auto unknownServer = Plain(kA, kAskSide, 1, 3);
    unknownServer->SetBrokerCompanyId(78);
    EXPECT_EQ(&GetLegProperties(cache, *local, session.properties), &session.properties);
    EXPECT_EQ(&GetLegProperties(cache, *foreign, session.properties), &session.foreign);
    EXPECT_EQ(&GetLegProperties(cache, *unknownServer, session.properties), &session.properties);
}
}
}
