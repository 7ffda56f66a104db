#include "platform/threads/Semaphore.h"

#include <gtest/gtest.h>

#include <thread>

TEST(PlatformSemaphore, CountStaysWithinItsMaximum)
{
    EXPECT_EQ(nullptr, platform::CreateSemaphore(3, 2));
    EXPECT_EQ(nullptr, platform::CreateSemaphore(-1, 2));
    auto semaphore = platform::CreateSemaphore(1, 2);
    ASSERT_NE(nullptr, semaphore);
    EXPECT_FALSE(semaphore->Release(2)); // 1 + 2 passes the maximum
    EXPECT_FALSE(semaphore->Release(0));
    EXPECT_TRUE(semaphore->Release(1));
    EXPECT_FALSE(semaphore->Release(1));
    semaphore->Wait();
    semaphore->Wait();
    EXPECT_TRUE(semaphore->Release(2));
}

TEST(PlatformSemaphore, AWaitEndsWithARelease)
{
    auto semaphore = platform::CreateSemaphore(0, 0x7FFFFFFF);
    ASSERT_NE(nullptr, semaphore);
    std::thread waiter([&] { semaphore->Wait(); });
    EXPECT_TRUE(semaphore->Release(1));
    waiter.join();
}
