#include "foundation/Crc32.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
const char kCheck[] = "123456789";
const size_t kCheckLength = 9;
}

TEST(Crc32, CheckValueOfTheNineDigits)
{
    CCrc32 crc(0xFFFFFFFF);
    crc.Update(kCheck, kCheckLength);
    EXPECT_EQ(0x0376E6E7u, crc.GetValue());
}

TEST(Crc32, NoInputLeavesTheStartValue)
{
    for (uint32_t start : {0u, 0xFFFFFFFFu, 0x12345678u})
    {
        CCrc32 crc(start);
        crc.Update(kCheck, size_t{0});
        crc.Update(kCheck, kCheck);
        EXPECT_EQ(start, crc.GetValue());
    }
}

TEST(Crc32, PiecesGiveTheSameRegisterAsTheWhole)
{
    for (size_t split = 0; split <= kCheckLength; ++split)
    {
        CCrc32 crc(0xFFFFFFFF);
        crc.Update(kCheck, split);
        crc.Update(kCheck + split, kCheck + kCheckLength);
        EXPECT_EQ(0x0376E6E7u, crc.GetValue()) << "split at " << split;
    }
}

TEST(Crc32, OwnRegisterThroughTheRangeForm)
{
    // A single byte into a zero register gives the table's entry for it.
    CCrc32::FillTable();
    const struct
    {
        unsigned char byte;
        uint32_t entry;
    } entries[] = {{0x00, 0x00000000}, {0x01, 0x04C11DB7}, {0x02, 0x09823B6E}, {0x80, 0x690CE0EE}, {0xFF, 0xB1F740B4}};
    for (const auto& e : entries)
    {
        uint32_t reg = 0;
        CCrc32::Update(reg, &e.byte, &e.byte + 1);
        EXPECT_EQ(e.entry, reg) << int(e.byte);
    }
    uint32_t reg = 0xFFFFFFFF;
    CCrc32::Update(reg, kCheck, kCheck + kCheckLength);
    EXPECT_EQ(0x0376E6E7u, reg);
}

TEST(Crc32, FirstUseFromManyThreadsAtOnce)
{
    std::vector<uint32_t> results(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] {
            CCrc32 crc(0xFFFFFFFF);
            crc.Update(kCheck, kCheckLength);
            results[i] = crc.GetValue();
        });
    for (auto& t : threads)
        t.join();
    for (uint32_t r : results)
        EXPECT_EQ(0x0376E6E7u, r);
}
