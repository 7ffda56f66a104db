#include "foundation/Crc32.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

namespace
{
const char kCheck[] = "123456789";
const size_t kCheckLength = 9;

// One bit at a time, most significant first: the definition itself.
uint32_t BitwiseCrc(uint32_t crc, const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        crc ^= uint32_t{bytes[i]} << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

uint32_t ThroughTheObject(uint32_t crc, const uint8_t* bytes, size_t count)
{
    CCrc32 engine(crc);
    engine.Update(bytes, count);
    return engine.GetValue();
}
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

// Every way of advancing the register gives the definition's value, for every
// length around the widths the faster forms work in and at every alignment.
TEST(Crc32, EveryFormAgreesWithTheBitwiseDefinition)
{
    CCrc32::FillTable();
    struct Form
    {
        const char* name;
        uint32_t (*update)(uint32_t, const uint8_t*, size_t);
    };
    std::vector<Form> forms = {
        {"byte-wise", [](uint32_t c, const uint8_t* p, size_t n) { return Crc32Detail::UpdateBytewise(c, p, n); }},
        {"sliced", [](uint32_t c, const uint8_t* p, size_t n) { return Crc32Detail::UpdateSliced(c, p, n); }},
        {"object", &ThroughTheObject},
    };
    if (Crc32Detail::HasCarrylessMultiply())
        forms.push_back(
            {"folded", [](uint32_t c, const uint8_t* p, size_t n) { return Crc32Detail::UpdateFolded(c, p, n); }});

    std::mt19937 random(20261214);
    std::vector<uint8_t> buffer((1 << 16) + 64);
    for (auto& b : buffer)
        b = static_cast<uint8_t>(random());
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 64; ++n)
        lengths.push_back(n);
    for (size_t n : {65, 79, 80, 127, 128, 129, 191, 255, 256, 1000, 4097, 65536})
        lengths.push_back(n);

    for (size_t offset = 0; offset < 16; ++offset)
        for (size_t n : lengths)
        {
            const uint32_t start = static_cast<uint32_t>(random());
            const uint8_t* bytes = buffer.data() + offset;
            const uint32_t expected = BitwiseCrc(start, bytes, n);
            for (const Form& form : forms)
                ASSERT_EQ(expected, form.update(start, bytes, n))
                    << form.name << ", " << n << " bytes at offset " << offset;
        }
}
