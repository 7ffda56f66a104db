#include <gtest/gtest.h>

#include <memory>

#include "grid/interests/InterestContext.h"
#include "tests/session/SessionFakes.h"
#include "tests/support/SessionCollectionWiring.h"

namespace
{
struct InterestContextTest : testing::Test, testsupport::SessionCollectionWiring<>
{
    std::unique_ptr<sessiontest::FakeSession> Connect(int32_t account)
    {
        return std::make_unique<sessiontest::FakeSession>(account, m_sessions, m_delayed, m_journal);
    }
    CInterestContext context{nullptr, &m_sessions, nullptr, nullptr, nullptr, &m_delayed, nullptr};
};
}

TEST_F(InterestContextTest, SessionsAreFoundByAccountWhileTheyExist)
{
    EXPECT_EQ(context.GetFirstSession(), nullptr);
    auto seven = Connect(7);
    auto three = Connect(3);
    EXPECT_EQ(context.GetFirstSession(), three.get());
    EXPECT_EQ(context.FindSession(7), seven.get());
    EXPECT_EQ(context.FindSession(5), nullptr);

    seven.reset();
    EXPECT_EQ(context.FindSession(7), nullptr);
    EXPECT_EQ(context.GetRecordReg(7), nullptr);
    EXPECT_EQ(context.FindInstPriceList(7, CInstLocator(10, 0, 0, 0, 0)), nullptr);
    seven = Connect(7);
    EXPECT_EQ(context.FindSession(7), seven.get());

    const CInterestContext empty{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(empty.FindSession(7), nullptr);
    EXPECT_EQ(empty.GetFirstSession(), nullptr);
}
