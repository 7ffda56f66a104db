// A prices object hears a price pushed by the scripted trading server
// through a real session: the session collection applies the insert, the
// interest registry marks the object with the action, and the end of the
// batch draws it.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "actions/PriceInsAction.h"
#include "tests/grid/interests/InterestSessionFixture.h"
#include "tests/prices/PriceTesting.h"

namespace
{
using CoreActionTypes::CMultiActionRecord;

class InterestSession : public interesttest::InterestSessionFixture
{
protected:
    InterestSession() : InterestSessionFixture({CInstLocator(10, 0, 0, 0, 0)}) {}
};
}

TEST_F(InterestSession, APushedPriceReachesItsPricesObject)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    CInterestContext context{nullptr, &core->GetSessionCollection(), nullptr, m_registry.get(), nullptr, &delayed,
                             nullptr};
    const CInstLocator instrument(10, 0, 0, 0, 0);
    interesttest::FakeLinkedInterest<IPricesInterest> shown(context, kAccount, instrument, false);
    interesttest::FakeLinkedInterest<IPricesInterest> other(context, kAccount, CInstLocator(20, 0, 0, 0, 0), false);
    m_registry->Register(static_cast<IPricesInterest&>(shown));
    m_registry->Register(static_cast<IPricesInterest&>(other));

    auto package = CorePackageTypes::AdoptPackage(new CMultiActionRecord());
    package->AddAction(std::make_unique<CPriceInsAction>(
        pricestest::Price({.order = 1, .instrument = instrument}), 1));
    // A pass now, at the pass clock's present time: every batch end until
    // the clock moves defers its pass (to a callback on the session's
    // clock, which stands still), so the insert stays marked however its
    // batch and the session's late answers (the time query of the start)
    // are split up.
    m_registry->ProcessPending();
    server.Push(package);
    ASSERT_TRUE(DispatchUntil([&] { return m_registry->IsPending(shown); }));
    // Past the interval between passes, the batch's end draws it once the
    // session's implied prices have caught up with the insert (a batch end
    // with their work pending waits).
    m_passClock.Advance(CInterestReg::kMinimumPassInterval);
    ASSERT_TRUE(DispatchUntil([&] {
        core->GetSessionCollection().ProcessEndOfBatch();
        return shown.redraws > 0;
    }));
    EXPECT_EQ(shown.redraws, 1);
    ASSERT_EQ(shown.lastChanges.size(), 1u);
    const auto* insert = dynamic_cast<const CPriceInsAction*>(shown.lastChanges[0].get());
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->GetRecord()->GetInstLocator(), instrument);
    EXPECT_EQ(other.redraws, 0);
}
