// Typed keys collected into one text that is delivered once typing pauses,
// on the test's clock.
#include <gtest/gtest.h>

#include "grid/views/DelayedStringStore.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"

namespace
{
class DelayedStrings : public ::testing::Test
{
protected:
    void Type(const std::wstring& keys)
    {
        for (wchar_t key : keys)
        {
            m_store.AddKey(key);
            Wait(100);
        }
    }
    void Wait(uint64_t ms)
    {
        m_clock.Advance(ms);
        m_loop.Pump();
    }

    testsupport::FakeMonotonicClock m_clock;
    testsupport::PumpedWindowLoop m_loop{m_clock};
    std::vector<std::wstring> m_delivered;
    CDelayedStringStore m_store{m_loop, [this](const std::wstring& text) { m_delivered.push_back(text); }, 500};
};
}

TEST_F(DelayedStrings, ABurstIsDeliveredOnceAfterThePause)
{
    Type(L"AB\bC");
    EXPECT_TRUE(m_delivered.empty());
    EXPECT_TRUE(m_store.IsPending());
    // 100 ms passed since the last key: 399 more are not enough.
    Wait(399);
    EXPECT_TRUE(m_delivered.empty());
    Wait(1);
    EXPECT_EQ(m_delivered, std::vector<std::wstring>{L"AC"});
    EXPECT_FALSE(m_store.IsPending());
    Wait(5000);
    EXPECT_EQ(m_delivered.size(), 1u);
}

TEST_F(DelayedStrings, EditingKeys)
{
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"AB\x1b", L""}, {L"\b\bX", L"X"}, {L"AB\x1b" L"C", L"C"}};
    for (const auto& [keys, text] : cases)
    {
        m_delivered.clear();
        Type(keys);
        Wait(1000);
        EXPECT_EQ(m_delivered, std::vector<std::wstring>{text});
    }
}

TEST_F(DelayedStrings, AStreamFasterThanTheDelayDeliversNothingUntilItStops)
{
    for (int i = 0; i < 20; ++i)
    {
        m_store.AddKey(L'A' + i % 26);
        Wait(450);
    }
    EXPECT_TRUE(m_delivered.empty());
    Wait(50);
    ASSERT_EQ(m_delivered.size(), 1u);
    EXPECT_EQ(m_delivered[0].size(), 20u);
}
