// The program's top-of-book registry: calculators for requested locators
// while their server's session exists, shared by requests, and kept current
// by the server events after the registry changed.

#include "tests/prices/PriceSessionFixture.h"

#include "prices/registry/TopOfBookRegistry.h"
#include "session/ComsProgressPackage.h"

namespace
{
using namespace pricestest;

class TopOfBookRegistryTest : public PriceSessionFixture
{
protected:
    // The best ask's order id, 0 for none, -1 without a book.
    int32_t BestAsk(const CInstLocator& locator = kInstrument)
    {
        const CTopOfBookCalculator::CBook* book = m_registry.GetTopOfBook(m_session, locator, 2);
        if (!book)
            return -1;
        const CZQRecord* best = book->GetBestRecord();
        return best ? best->GetPriceLocator().GetOrderId().Get() : 0;
    }

    CTopOfBookRegistry m_registry{m_sessions};
};
}

TEST_F(TopOfBookRegistryTest, TheBestPriceFollowsTheServerEvents)
{
    Loaded();
    CTopOfBookRegistry::CRequest request(m_registry, kConnector, kInstrument);
    EXPECT_EQ(BestAsk(), 0);
    Push(InsertOf(Price({.price = 101, .order = 1})));
    EXPECT_EQ(BestAsk(), 1);
    Push(InsertOf(Price({.price = 99, .order = 2})));
    EXPECT_EQ(BestAsk(), 2);
    Push(UpdateOf(Price({.price = 99, .order = 2}), Price({.price = 102, .order = 3})));
    EXPECT_EQ(BestAsk(), 1);
    Push(DeleteOf(1, 57007));
    EXPECT_EQ(BestAsk(), 3);

    // A loading batch recalculates the book whole.
    StartLoading();
    Push(InsertOf(Price({.price = 100, .order = 4})));
    EXPECT_EQ(BestAsk(), 4);
}

TEST_F(TopOfBookRegistryTest, AnUpdateWithoutItsPreviousVersionStillRefreshesTheBook)
{
    Loaded();
    CTopOfBookRegistry::CRequest request(m_registry, kConnector, kInstrument);
    Push(InsertOf(Price({.price = 101, .order = 1})));
    EXPECT_EQ(BestAsk(), 1);
    auto better = Price({.price = 90, .order = 2});
    std::unique_ptr<CZQRecord> held = better->Clone();
    Registry().Insert(held);
    auto update = std::make_shared<CPriceUpdAction>(Locator(5), std::move(better), 2);
    EXPECT_TRUE(m_registry.OnPriceUpdate(m_session, update));
    EXPECT_EQ(BestAsk(), 2);
}

TEST_F(TopOfBookRegistryTest, RequestsShareACalculatorThatLivesWithTheSession)
{
    const CInstLocator other(18, 0, 0, 0, 0);
    EXPECT_EQ(BestAsk(other), -1);
    {
        CTopOfBookRegistry::CRequest first(m_registry, kConnector, other);
        const auto calculator = m_registry.FindCalculator(kConnector, other);
        ASSERT_TRUE(calculator);
        {
            CTopOfBookRegistry::CRequest second(first);
            EXPECT_EQ(m_registry.FindCalculator(kConnector, other), calculator);
        }
        EXPECT_EQ(m_registry.FindCalculator(kConnector, other), calculator);
    }
    EXPECT_FALSE(m_registry.FindCalculator(kConnector, other));

    // A server without a session gets its calculator with progress 9, loses
    // it with 10 and gets it again with the next 9.
    CTopOfBookRegistry::CRequest waiting(m_registry, 8, other);
    EXPECT_FALSE(m_registry.FindCalculator(8, other));
    m_registry.OnConnectionProgress(CComsProgressPackage(8, CComsProgressPackage::SessionMade));
    EXPECT_TRUE(m_registry.FindCalculator(8, other));
    m_registry.OnConnectionProgress(CComsProgressPackage(8, CComsProgressPackage::SessionRemoved));
    EXPECT_FALSE(m_registry.FindCalculator(8, other));
    m_registry.OnConnectionProgress(CComsProgressPackage(8, CComsProgressPackage::SessionMade));
    EXPECT_TRUE(m_registry.FindCalculator(8, other));
}
