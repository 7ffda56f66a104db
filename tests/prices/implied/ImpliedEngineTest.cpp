// The implied-price engine as the session drives it: its settings, the
// controller's change detection, registration and rounds, the session hooks,
// implied prices the server calculates, the deal path and the deal
// chooser's adaptor.
#include "actions/DealAction.h"
#include "actions/DealPriceAction.h"
#include "actions/DealVolumeAction.h"
#include "prices/implied/PriceAdapt.h"
#include "prices/implied/RelationBuilder.h"
#include "prices/implied/Relationship.h"
#include "prices/implied/RelationSupport.h"
#include "records/ExternalCalRecord.h"
#include "records/SystemCalRecord.h"
#include "tests/support/ImpliedPriceSession.h"
#include "tests/support/WorkCost.h"

#include <gtest/gtest.h>

#include <set>

namespace impliedenginetest
{
namespace
{
using namespace DuviZode;
using testsupport::CImpliedPriceSession;
using CPrice = CZQRecord::CPrice;
using CQuantity = CZQRecord::CQuantity;
using Journal = std::vector<std::string>;

const CInstLocator kA(1, 0, 0, 0, 0);
const CInstLocator kB(2, 0, 0, 0, 0);
const CInstLocator kC(3, 0, 0, 0, 0);

// C = A - B over atomic A and B; prices at whole numbers.
void BuildCombination(CImpliedPriceSession& session, uint32_t combinationFlags = 0x30)
{
    ASSERT_TRUE(session.data.AddAtomic(1, 0x30));
    ASSERT_TRUE(session.data.AddAtomic(2, 0x30));
    ASSERT_TRUE(session.data.AddCombination(3, combinationFlags, {{1, 1, 1, 0x4}, {2, 1, 1, 0x5}}));
    for (uint32_t id : {1u, 2u, 3u})
        session.data.SetPriceDecimals(id, 0);
}

void Quote(CImpliedPriceSession& session, const CInstLocator& locator, int64_t bid, int64_t ask, int32_t order)
{
    session.Insert(locator, kBidSide, CPrice(bid), order);
    session.Insert(locator, kAskSide, CPrice(ask), order + 1);
}

TEST(ImpliedEngineSettings, DepthSwitchesAndTunesTheEngine)
{
    CImpliedPriceSession session;
    BuildCombination(session);
    session.engine.ConfigureImpliedPrices(0, false, false);
    EXPECT_EQ(session.engine.GetController(), nullptr);
    session.engine.ConfigureImpliedPrices(0, true, true);
    EXPECT_EQ(session.engine.GetController(), nullptr) << "depth 0 keeps the engine off";

    Quote(session, kA, 100, 101, 1);
    Quote(session, kB, 98, 99, 3);
    session.engine.ConfigureImpliedPrices(1, true, true);
    ASSERT_NE(session.engine.GetController(), nullptr);
    EXPECT_EQ(session.engine.GetController()->GetRelationCount(), 3u);
    EXPECT_EQ(session.engine.GetStatePredicate().GetMaximumDepth(), 0u) << "only plain sources";
    session.Drain();
    const CZQRecord* implied = session.FindBest(kC, kBidSide);
    ASSERT_NE(implied, nullptr);
    EXPECT_EQ(implied->GetPriceLocator().GetEngineId(), CEngineId(0));
    // A session's calculated prices count from 1: the first calculated is
    // order 1, the next order 2 (which side is calculated first is the
    // relation's affair).
    const CZQRecord* impliedAsk = session.FindBest(kC, kAskSide);
    ASSERT_NE(impliedAsk, nullptr);
    EXPECT_EQ((std::set<int32_t>{implied->GetPriceLocator().GetOrderId().Get(),
                                 impliedAsk->GetPriceLocator().GetOrderId().Get()}),
              (std::set<int32_t>{1, 2}));
    EXPECT_EQ(session.TakeJournal().size(), 2u) << "two prices published, none withdrawn";

    session.engine.ConfigureImpliedPrices(10, true, true);
    EXPECT_EQ(session.engine.GetStatePredicate().GetMaximumDepth(), 9u);
    EXPECT_EQ(session.engine.GetStatePredicate().GetStateMask(), static_cast<uint32_t>(ZQS_FIRM | ZQS_INDICATIVE));
    session.Drain();
    session.TakeJournal();
    const size_t packages = session.packages;
    session.engine.ConfigureImpliedPrices(10, true, true);
    EXPECT_EQ(session.packages + session.store.GetQueuedCount(), packages) << "nothing changed, nothing done";
    session.engine.ConfigureImpliedPrices(10, false, true);
    session.Drain();
    EXPECT_EQ(session.TakeJournal().size(), 4u) << "the indicative switch alone recalculates everything";

    // Settings beyond reason are clamped: a negative depth is off, a huge
    // one the greatest allowed.
    session.engine.ConfigureImpliedPrices(100000, false, true);
    EXPECT_EQ(session.engine.GetStatePredicate().GetMaximumDepth(),
              static_cast<uint32_t>(CStandardClient::kMaximumCalsDepth - 1));
    session.engine.ConfigureImpliedPrices(-3, false, true);
    EXPECT_EQ(session.engine.GetController(), nullptr);
    session.Drain();
    EXPECT_EQ(session.Best(kC, kBidSide), "none") << "switching off withdraws every calculated price";
}

TEST(ImpliedEngineSettings, DestroyingTheClientSendsNothing)
{
    CImpliedPriceSession session;
    BuildCombination(session);
    Quote(session, kA, 100, 101, 1);
    Quote(session, kB, 98, 99, 3);
    auto engine =
        std::make_unique<Zentry::ServerConnection::CFrontEndCalsClient>(session.session, session.data, session.registry);
    engine->ConfigureImpliedPrices(10, false, true);
    const size_t queued = session.store.GetQueuedCount();
    EXPECT_EQ(queued, 2u);
    engine.reset();
    EXPECT_EQ(session.store.GetQueuedCount(), queued);
}

TEST(ImpliedController, OnlyPricesThatMayChangeWhatRelationsReadAreMarked)
{
    CImpliedPriceSession session;
    BuildCombination(session);
    session.Start();
    Quote(session, kA, 100, 101, 1);
    CChangedInstruments& changed = session.engine.GetController()->GetChangedInstruments();
    EXPECT_EQ(changed.at(kA), kBidChanged | kAskChanged);
    session.EndOfBatch();
    EXPECT_TRUE(changed.empty());

    session.Insert(kA, kBidSide, CPrice(99), 10); // behind the best bid
    EXPECT_TRUE(changed.empty());
    session.Insert(kA, kBidSide, CPrice(102), 11); // the new best
    EXPECT_EQ(changed.at(kA), kBidChanged);
    changed.clear();
    session.Delete(CPriceLocator(CEngineId(1), COrderId(11))); // the best goes
    EXPECT_EQ(changed.at(kA), kBidChanged);
    changed.clear();
    session.Delete(CPriceLocator(CEngineId(1), COrderId(10))); // behind the best
    EXPECT_TRUE(changed.empty());

    // An inactive engine hears nothing.
    session.engine.SetActive(false);
    session.Insert(kA, kAskSide, CPrice(90), 12);
    EXPECT_TRUE(changed.empty());
}

// A relation for the controller's bookkeeping: it subscribes to its
// instruments, can fail while it does, and in every round publishes a new
// price of its own instrument, which wakes it again.
class CFeedingRelation : public CInstCal, public CRelationship
{
public:
    CFeedingRelation(std::vector<uint32_t> instruments, bool failing)
        : m_instruments(std::move(instruments)), m_failing(failing)
    {
    }
    const CRelationship& GetRelationship() const override { return *this; }
    void RegisterSources(CPriceSubscriber& subscriber) override
    {
        for (uint32_t instrument : m_instruments)
            subscriber.Subscribe(CInstLocator(instrument, 0, 0, 0, 0));
        if (m_failing)
            throw XFailed();
    }
    void Recalculate(CCalsClient& client, const CChangedInstruments&) override
    {
        ++rounds;
        WithdrawRecord(client, m_record.get());
        if (!m_record)
            m_record = std::make_unique<CSystemCalRecord>(this, CombinationLegCalculation,
                                                          CInstLocator(m_instruments.front(), 0, 0, 0, 0));
        m_record->AddConstituent(*CImpliedPriceSession::MakePrice(kB, kAskSide, CPrice(1), rounds), CQuantity(), false,
                                 CRatio(1), true);
        m_record->SetSide(kAskSide);
        PublishRecord(client, *m_record);
    }
    void Rebuild(CCalsClient& client) override { Recalculate(client, {}); }
    void Withdraw(CCalsClient& client) override { WithdrawRecord(client, m_record.get()); }
    ESourceKind ListSources(const CInstLocator&, int32_t, CSourceList&) const override { return NotProduced; }
    bool CheckDealLegs(CDealInfoNode&, const CDealInfoNode::CLegAcceptor&) const override { return false; }
    bool PriceDeal(CCalsClient&, CDealInfoNode&, CDealInfoNode&) const override { return false; }

    class XFailed : public std::runtime_error
    {
    public:
        XFailed() : std::runtime_error("sources") {}
    };
    int32_t rounds = 0;

private:
    std::vector<uint32_t> m_instruments;
    bool m_failing;
    std::unique_ptr<CSystemCalRecord> m_record;
};

TEST(ImpliedController, RegistrationAndRounds)
{
    CImpliedPriceSession session;
    session.engine.ConfigureImpliedPrices(10, false, false);
    CCalsController& controller = *session.engine.GetController();
    EXPECT_THROW(controller.Register(nullptr), CCalsRegistrar::XBadInsert);
    EXPECT_THROW(controller.Register(std::make_unique<CFeedingRelation>(std::vector<uint32_t>{1, 2}, true)),
                 CFeedingRelation::XFailed);
    EXPECT_TRUE(controller.FindSubscribers(1).empty()) << "a failed registration leaves no subscription";
    EXPECT_EQ(controller.GetRelationCount(), 0u);
    EXPECT_EQ(controller.Register(std::make_unique<CFeedingRelation>(std::vector<uint32_t>{4}, false)), 2u);
    controller.UnregisterAll();
    EXPECT_EQ(controller.Register(std::make_unique<CFeedingRelation>(std::vector<uint32_t>{4}, false)), 1u)
        << "ids start again at 1";

    // A relation that keeps waking itself stops after the greatest number of
    // rounds; only its best price reaches the session.
    auto feeding = std::make_unique<CFeedingRelation>(std::vector<uint32_t>{5}, false);
    CFeedingRelation& relation = *feeding;
    controller.Register(std::move(feeding));
    controller.GetChangedInstruments()[CInstLocator(5, 0, 0, 0, 0)] = kAskChanged;
    session.EndOfBatch(1);
    EXPECT_EQ(controller.GetLastRoundCount(), CCalsController::kMaximumRounds);
    EXPECT_EQ(relation.rounds, static_cast<int32_t>(CCalsController::kMaximumRounds));
    EXPECT_TRUE(controller.GetChangedInstruments().empty());
    EXPECT_EQ(session.TakeJournal().size(), 1u);
}

TEST(ImpliedSessionHooks, ReloadsStaticDataAndBatchEnds)
{
    CImpliedPriceSession session;
    BuildCombination(session);
    session.Start();
    Quote(session, kA, 100, 101, 1);
    Quote(session, kB, 98, 99, 3);
    session.EndOfBatch();
    ASSERT_EQ(session.Best(kC, kBidSide), "1");
    EXPECT_TRUE(session.implied.RunDeferredWork()) << "idle once the batch's work is done";

    // A price reload withdraws everything and switches both clients off;
    // prices arriving meanwhile reach no relation until the load's reset.
    session.implied.StopForPriceReload();
    EXPECT_FALSE(session.implied.IsFrontEndEnabled());
    EXPECT_FALSE(session.implied.IsExternalEnabled());
    session.Drain();
    EXPECT_EQ(session.Best(kC, kBidSide), "none");
    Quote(session, kB, 97, 98, 5);
    session.EndOfBatch();
    EXPECT_EQ(session.Best(kC, kBidSide), "none");
    session.implied.EnableAll();
    EXPECT_TRUE(session.implied.IsFrontEndEnabled() && session.implied.IsExternalEnabled());
    session.implied.ReloadAndRecalculate(); // registers again and recalculates
    session.Drain();
    EXPECT_EQ(session.Best(kC, kBidSide), "2");

    // A full recalculation at the next end of a batch publishes every price
    // again under new order ids.
    session.TakeJournal();
    session.implied.MarkForRecalculation();
    session.EndOfBatch();
    const Journal journal = session.TakeJournal();
    EXPECT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal.front().front(), '-');

    // Withdrawing keeps the relations; the next change publishes again.
    session.implied.WithdrawAll();
    session.Drain();
    EXPECT_EQ(session.Best(kC, kAskSide), "none");
    EXPECT_EQ(session.engine.GetController()->GetRelationCount(), 3u);
    session.Insert(kA, kAskSide, CPrice(100), 20);
    session.EndOfBatch();
    EXPECT_EQ(session.Best(kC, kAskSide), "2"); // 100 - the best bid of B, 98

    // Before instruments change the relations go with their prices; a
    // change then calculates nothing until the change's notice.
    session.implied.UnregisterAll();
    session.Drain();
    EXPECT_EQ(session.engine.GetController()->GetRelationCount(), 0u);
    EXPECT_EQ(session.Best(kC, kAskSide), "none");
    session.Insert(kA, kAskSide, CPrice(99), 21);
    session.EndOfBatch();
    EXPECT_EQ(session.Best(kC, kAskSide), "none");
    session.implied.StaticDataReloaded();
    EXPECT_EQ(session.engine.GetController()->GetRelationCount(), 3u);

    // The last tie-break of the session's price order: the better price.
    const auto better = CImpliedPriceSession::MakePrice(kA, kAskSide, CPrice(98), 30);
    const auto worse = CImpliedPriceSession::MakePrice(kA, kAskSide, CPrice(99), 31);
    EXPECT_TRUE(session.implied.ComparePricesTieBreak(*worse, *better));
    EXPECT_FALSE(session.implied.ComparePricesTieBreak(*better, *worse));
}

// A server-calculated price (engine 5) on instrument 50 made of the prices
// of the orders given (engine 1).
std::unique_ptr<CCalInsAction> ServerPrice(int32_t order, const std::vector<const CZQRecord*>& constituents,
                                           std::unique_ptr<CExternalCalDealAllocator> allocator = nullptr)
{
    auto record = std::make_unique<CExternalCalRecord>();
    record->SetInstLocator(CInstLocator(50, 0, 0, 0, 0));
    record->SetSide(kAskSide);
    record->SetBidAskPrice(kAskSide, CPrice(7));
    record->SetPriceLocator(CPriceLocator(CEngineId(5), COrderId(order)));
    for (const CZQRecord* constituent : constituents)
        record->AddConstituent(*constituent, CQuantity(), false, CRatio(1), true);
    if (allocator)
        record->SetDealAllocator(std::move(allocator));
    return std::make_unique<CCalInsAction>(std::move(record), 1);
}

class ServerCalculatedPrices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureImpliedPriceTypes();
        session.Insert(kA, kAskSide, CPrice(100), 1);
        session.Insert(kB, kAskSide, CPrice(200), 2);
        session.TakeJournal();
    }
    const CZQRecord* Held(int32_t engine, int32_t order)
    {
        return session.registry.Find(CPriceLocator(CEngineId(static_cast<uint32_t>(engine)), COrderId(order)));
    }
    // The quantity of the constituent of the held server price.
    CQuantity ConstituentQuantity(int32_t order, size_t index)
    {
        const auto* implied = CCalculatedZqRecord::AsImplied(*Held(5, order));
        return implied->GetConstituents()[index]->GetRecord()->GetQuantity();
    }

    CImpliedPriceSession session;
};

TEST_F(ServerCalculatedPrices, ResolvedPublishedRepublishedAndWithdrawn)
{
    ASSERT_TRUE(session.implied.ApplyServerImpliedInsert(*ServerPrice(900, {Held(1, 1), Held(1, 2)})));
    session.Drain();
    EXPECT_EQ(session.TakeJournal(), Journal{"+50 ask 7 #900"});
    ASSERT_NE(Held(5, 900), nullptr);
    EXPECT_EQ(ConstituentQuantity(900, 0), CQuantity(10));

    // A constituent changes twice in one batch: one republication, under the
    // same price locator, with the new constituent inside.
    auto changed = CImpliedPriceSession::MakePrice(kA, kAskSide, CPrice(100), 1, 4);
    session.Update(CPriceLocator(CEngineId(1), COrderId(1)), std::move(changed));
    session.Update(CPriceLocator(CEngineId(1), COrderId(1)), CImpliedPriceSession::MakePrice(kA, kAskSide, CPrice(100), 1, 3));
    session.EndOfBatch();
    EXPECT_EQ(session.TakeJournal(), (Journal{"-50 #900", "+50 ask 7 #900"}));
    EXPECT_EQ(ConstituentQuantity(900, 0), CQuantity(3));

    // Withdrawn by the server.
    DuviZode::CCalDelAction remove;
    remove.SetPriceLocator(CPriceLocator(CEngineId(5), COrderId(900)));
    EXPECT_FALSE(session.implied.ApplyServerImpliedDelete(*ServerPrice(900, {}))) << "not a delete";
    EXPECT_TRUE(session.implied.ApplyServerImpliedDelete(remove));
    session.Drain();
    EXPECT_EQ(session.TakeJournal(), Journal{"-50 #900"});
    EXPECT_FALSE(session.implied.ApplyServerImpliedDelete(remove)) << "unknown now";
    EXPECT_TRUE(session.external.GetController().GetPublished().empty());
}

// A constituent the server withdrew and pushed again under the same price
// locator (a delete, then an insert) is a changed constituent too: the
// server price is republished with the new constituent inside.
TEST_F(ServerCalculatedPrices, AConstituentInsertedAgainRepublishesItsServerPrice)
{
    ASSERT_TRUE(session.implied.ApplyServerImpliedInsert(*ServerPrice(900, {Held(1, 1), Held(1, 2)})));
    session.Drain();
    session.TakeJournal();
    session.Delete(CPriceLocator(CEngineId(1), COrderId(1)));
    session.Insert(CImpliedPriceSession::MakePrice(kA, kAskSide, CPrice(100), 1, 4));
    session.TakeJournal();
    session.EndOfBatch();
    EXPECT_EQ(session.TakeJournal(), (Journal{"-50 #900", "+50 ask 7 #900"}));
    EXPECT_EQ(ConstituentQuantity(900, 0), CQuantity(4));
}

TEST_F(ServerCalculatedPrices, NestedPricesAreRepublishedInOnePass)
{
    ASSERT_TRUE(session.external.ApplyCalIns(*ServerPrice(900, {Held(1, 1)})));
    // The outer price uses the inner one while its insert is still queued.
    CExternalCalRecord inner;
    inner.SetPriceLocator(CPriceLocator(CEngineId(5), COrderId(900)));
    ASSERT_TRUE(session.external.ApplyCalIns(*ServerPrice(902, {&inner, Held(1, 2)})));
    session.Drain();
    ASSERT_NE(Held(5, 902), nullptr);
    session.TakeJournal();
    session.Update(CPriceLocator(CEngineId(1), COrderId(1)), CImpliedPriceSession::MakePrice(kA, kAskSide, CPrice(100), 1, 2));
    session.EndOfBatch();
    EXPECT_EQ(session.TakeJournal(),
              (Journal{"-50 #900", "-50 #902", "+50 ask 7 #900", "+50 ask 7 #902"}));
    const auto* outer = CCalculatedZqRecord::AsImplied(*Held(5, 902));
    const auto* nested = CCalculatedZqRecord::AsImplied(*outer->GetConstituents()[0]->GetRecord());
    EXPECT_EQ(nested->GetConstituents()[0]->GetRecord()->GetQuantity(), CQuantity(2));
}

TEST_F(ServerCalculatedPrices, APriceWhoseTreeOutgrowsTheBoundIsRefused)
{
    // Each price is made of the previous one twice, so its resolved tree
    // doubles at every level.
    ASSERT_TRUE(session.external.ApplyCalIns(*ServerPrice(900, {Held(1, 1), Held(1, 2)})));
    int32_t order = 900;
    for (int level = 0; level < 12; ++level)
    {
        CExternalCalRecord previous;
        previous.SetPriceLocator(CPriceLocator(CEngineId(5), COrderId(order)));
        if (!session.external.ApplyCalIns(*ServerPrice(order + 1, {&previous, &previous})))
            break;
        ++order;
    }
    EXPECT_EQ(order, 910) << "2^12 - 2 constituents in all fit, 2^13 - 2 do not";
    EXPECT_FALSE(session.external.GetController().GetGraph().IsConstituent(CPriceLocator(CEngineId(5), COrderId(910))));
}

TEST_F(ServerCalculatedPrices, AnnouncementsCostInProportionToTheirEntries)
{
    // A price of many entries of one order: announced, republished when the
    // order changes, and withdrawn.
    int32_t quantity = 10;
    const auto announced = [&](size_t entries) {
        std::shared_ptr<CCalInsAction> action = ServerPrice(900, std::vector<const CZQRecord*>(entries, Held(1, 1)));
        return [this, action, entries, &quantity] {
            ASSERT_TRUE(session.external.ApplyCalIns(*action));
            session.Drain();
            const auto* published = CCalculatedZqRecord::AsImplied(*Held(5, 900));
            ASSERT_EQ(entries, published->GetConstituents().size());
            ASSERT_EQ(published->GetConstituents().back()->GetRecord()->GetQuantity(), CQuantity(quantity));
            session.Update(CPriceLocator(CEngineId(1), COrderId(1)),
                           CImpliedPriceSession::MakePrice(kA, kAskSide, CPrice(100), 1, ++quantity));
            session.EndOfBatch();
            published = CCalculatedZqRecord::AsImplied(*Held(5, 900));
            ASSERT_EQ(published->GetConstituents().back()->GetRecord()->GetQuantity(), CQuantity(quantity));
            DuviZode::CCalDelAction remove;
            remove.SetPriceLocator(CPriceLocator(CEngineId(5), COrderId(900)));
            ASSERT_TRUE(session.external.ApplyCalDel(remove));
            session.Drain();
        };
    };
    constexpr size_t kSmall = 128;
    const double ratio = testsupport::CostRatio(announced(kSmall), announced(8 * kSmall));
    EXPECT_LT(ratio, 20.0) << "eight times the entries cost " << ratio << " times as much";

    // Past the bound on constituents a price is refused before any of them
    // is looked up: the refusal costs alike however far past it is.
    const auto refused = [this](size_t entries) {
        std::shared_ptr<CCalInsAction> action = ServerPrice(901, std::vector<const CZQRecord*>(entries, Held(1, 1)));
        return [this, action] { ASSERT_FALSE(session.external.ApplyCalIns(*action)); };
    };
    const size_t beyond = CExternalCalsController::kMaximumConstituents + 1;
    const double refusalRatio = testsupport::CostRatio(refused(beyond), refused(8 * beyond));
    EXPECT_LT(refusalRatio, 3.0) << "eight times the entries cost " << refusalRatio << " times as much to refuse";
    session.Drain();
    EXPECT_EQ(Held(5, 901), nullptr);
}

TEST_F(ServerCalculatedPrices, RefusedAnnouncementsAndCounterpartyStanding)
{
    auto kind3 = std::make_unique<CCalInsAction>(std::make_unique<CSystemCalRecord>(nullptr, PeriodSpreadCalculation), 1);
    EXPECT_FALSE(session.external.ApplyCalIns(*kind3));
    CZQRecord missing(kA, kAskSide);
    missing.SetPriceLocator(CPriceLocator(CEngineId(1), COrderId(99)));
    EXPECT_FALSE(session.external.ApplyCalIns(*ServerPrice(901, {&missing}))) << "a constituent the session lacks";
    session.implied.StopForPriceReload();
    EXPECT_FALSE(session.implied.ApplyServerImpliedInsert(*ServerPrice(902, {Held(1, 1)})))
        << "during a full price load";
    session.implied.EnableAll();
    session.Drain();
    EXPECT_TRUE(session.TakeJournal().empty());

    // Indirectly aggressing: always COUNTERPARTY_OK and undetermined.
    auto notOk = CImpliedPriceSession::MakePrice(kC, kAskSide, CPrice(1), 3);
    notOk->SetControlFlag(ZQQ_COUNTERPARTY_OK, false);
    session.Insert(std::move(notOk));
    ASSERT_TRUE(session.external.ApplyCalIns(
        *ServerPrice(903, {Held(1, 3)}, std::make_unique<CIndirectlyAggressingDealAllocator>(kC))));
    ASSERT_TRUE(session.external.ApplyCalIns(*ServerPrice(904, {Held(1, 3)})));
    session.Drain();
    EXPECT_TRUE(Held(5, 903)->IsCounterpartyOk());
    EXPECT_TRUE(Held(5, 903)->GetControlFlags() & kCounterpartyUndetermined);
    EXPECT_FALSE(Held(5, 904)->IsCounterpartyOk());
    EXPECT_FALSE(Held(5, 904)->GetControlFlags() & kCounterpartyUndetermined);
}

// The actions of a deal, one text each: "price #order qty" for a deal on a
// named price, "volume instrument qty" for a best single deal.
std::vector<std::string> DealActions(CImpliedPriceSession& session, const CZQRecord& price, bool nameEveryPrice)
{
    CoreActionTypes::CMultiActionRecord package;
    session.engine.AddDealActions(price, CQuantity(2), CActionTarget(5, 6, 6, 0, 0), package, nameEveryPrice);
    std::vector<std::string> texts;
    const auto quantity = [](const CQuantity& value) {
        return std::to_string(value.numerator()) + "/" + std::to_string(value.denominator());
    };
    for (const auto& action : package.GetActions())
    {
        if (const auto* dealPrice = dynamic_cast<const CDealPriceAction*>(action.get()))
            texts.push_back("price #" + std::to_string(dealPrice->GetPriceLocator().GetOrderId().Get()) + " " +
                            quantity(dealPrice->GetQuantity()));
        else if (const auto* volume = dynamic_cast<const CDealVolumeAction*>(action.get()))
            texts.push_back("volume " + std::to_string(volume->GetInstrument().GetInstrumentId()) + " " +
                            quantity(volume->GetQuantity()));
        else
            texts.push_back(dynamic_cast<const CDealAction*>(action.get()) ? "implied" : "other");
    }
    return texts;
}

// The combination C = A - B, where B's deals find the best single deal.
void BuildBestSingleDealCombination(CImpliedPriceSession& session)
{
    BuildCombination(session);
    session.data.SetPriceDecimals(2, 0,
                                  testsupport::CImpliedTradingData::kImpliedTrading |
                                      InstrumentProperties::Flags::FIND_BEST_SINGLE_DEAL);
}

// The kinds of a deal's actions: the first word of each text.
std::vector<std::string> Kinds(const std::vector<std::string>& texts)
{
    std::vector<std::string> kinds;
    for (const std::string& text : texts)
        kinds.push_back(text.substr(0, text.find(' ')));
    return kinds;
}

TEST(ImpliedDeals, TheServerAndTheInstrumentChooseTheActions)
{
    CImpliedPriceSession session;
    BuildBestSingleDealCombination(session);
    session.Start();
    Quote(session, kA, 100, 101, 1);
    Quote(session, kB, 98, 99, 3);
    session.EndOfBatch();
    const CZQRecord* implied = session.FindBest(kC, kBidSide);
    ASSERT_TRUE(implied && implied->IsImplied());
    const auto kinds = [&session](const CZQRecord& price, bool nameEveryPrice) {
        return Kinds(DealActions(session, price, nameEveryPrice));
    };
    using Codes = std::vector<std::string>;
    EXPECT_EQ(kinds(*implied, false), Codes{"implied"});
    EXPECT_EQ(kinds(*session.FindBest(kA, kBidSide), false), Codes{"price"});
    EXPECT_EQ(kinds(*session.FindBest(kB, kBidSide), false), Codes{"volume"});
    session.data.serverVersion = 0x08020000;
    EXPECT_EQ(kinds(*implied, false), (Codes{"price", "volume"}));
    EXPECT_EQ(kinds(*implied, true), (Codes{"price", "price"}));
}

TEST(ImpliedDeals, ConstituentsCarryTheirDealVolumesAndAZeroVolumeCutsItsBranch)
{
    // An implied price on C made of:
    //   #1 on A with deal volume 4;
    //   an implied price with deal volume 9 (not carried down) made of #2 on
    //     B without a volume and #3 on A with a present zero volume;
    //   an implied price with a present zero volume made of #5 on A;
    //   #6 on B with deal volume 7.
    CImpliedPriceSession session;
    BuildBestSingleDealCombination(session);
    const auto plain = [](const CInstLocator& instrument, int32_t order) {
        return CImpliedPriceSession::MakePrice(instrument, kAskSide, CPrice(10), order);
    };
    CSystemCalRecord nested(nullptr, CombinationLegCalculation, kC);
    nested.AddConstituent(*plain(kB, 2), CQuantity(), false, CRatio(1), true);
    nested.AddConstituent(*plain(kA, 3), CQuantity(0), true, CRatio(1), true);
    CSystemCalRecord cut(nullptr, CombinationLegCalculation, kC);
    cut.AddConstituent(*plain(kA, 5), CQuantity(3), true, CRatio(1), true);
    CSystemCalRecord top(nullptr, CombinationLegCalculation, kC);
    top.AddConstituent(*plain(kA, 1), CQuantity(4), true, CRatio(1), true);
    top.AddConstituent(nested, CQuantity(9), true, CRatio(1), true);
    top.AddConstituent(cut, CQuantity(0), true, CRatio(1), true);
    top.AddConstituent(*plain(kB, 6), CQuantity(7), true, CRatio(1), true);
    using Texts = std::vector<std::string>;

    // The server takes whole implied deals: one action for the price.
    EXPECT_EQ(DealActions(session, top, false), Texts{"implied"});

    // Per constituent (an older server, or one that keeps foreign instrument
    // properties): a constituent's own volume, else the deal's quantity; B
    // without a volume of its own finds the best single deal unless every
    // price must be named.
    const Texts perConstituent{"price #1 4/1", "volume 2 2/1", "price #6 7/1"};
    const Texts everyPriceNamed{"price #1 4/1", "price #2 2/1", "price #6 7/1"};
    session.data.serverVersion = 0x08020000;
    EXPECT_EQ(DealActions(session, top, false), perConstituent);
    EXPECT_EQ(DealActions(session, top, true), everyPriceNamed);
    session.data.serverVersion = testsupport::CImpliedTradingData::kWholeImpliedDealVersion;
    session.data.capabilities = ICalsTradingData::kForeignPropertiesCapability;
    EXPECT_EQ(DealActions(session, top, false), perConstituent);
    EXPECT_EQ(DealActions(session, top, true), everyPriceNamed);

    // An implied price on an instrument flagged 0x200 is dealt per
    // constituent on any server, and the caller's flag does not count.
    session.data.capabilities = 0;
    ASSERT_TRUE(session.data.AddAtomic(4, 0x30 | kCounterpartyInstrument));
    CSystemCalRecord flagged(nullptr, CombinationLegCalculation, CInstLocator(4, 0, 0, 0, 0));
    flagged.AddConstituent(nested, CQuantity(), false, CRatio(1), true);
    EXPECT_EQ(DealActions(session, flagged, false), Texts{"volume 2 2/1"});
    EXPECT_EQ(DealActions(session, flagged, true), Texts{"volume 2 2/1"});
}

TEST(ImpliedDeals, TheAdaptorReadsImpliedPricesFromTheirLegs)
{
    CImpliedPriceSession session;
    BuildCombination(session);
    const CPriceAdapt adapt(session.data.properties);
    CSystemCalRecord implied(nullptr, CombinationLegCalculation, kC);
    implied.AddConstituent(*CImpliedPriceSession::MakePrice(kA, kAskSide, CPrice(1), 1), CQuantity(), false, CRatio(1), true);
    implied.SetQuantityIncrement(CQuantityIncrement(5, 1));
    implied.SetMinimumQuantity(CQuantity(3));
    implied.SetQuantity(CQuantity(8));
    EXPECT_EQ(adapt.GetQuantityStep(implied), CQuantity(1, 2));
    EXPECT_EQ(adapt.GetMinimumDealQuantity(implied), CQuantity(3));
    EXPECT_EQ(adapt.GetMaximumDealQuantity(implied), CQuantity(8));
    implied.SetControlFlag(ZQQ_ALLORNONE, true);
    EXPECT_EQ(adapt.GetMinimumDealQuantity(implied), CQuantity(8));

    auto plain = CImpliedPriceSession::MakePrice(kA, kAskSide, CPrice(1), 1, 6);
    EXPECT_EQ(adapt.GetQuantityStep(*plain), CQuantity(1));
    EXPECT_EQ(adapt.GetMinimumDealQuantity(*plain), CQuantity(1));
    EXPECT_EQ(adapt.GetMinimumQuantity(*plain), CQuantity(1));
    EXPECT_EQ(adapt.GetHiddenQuantity(*plain), CQuantity(0));
}
}
}
