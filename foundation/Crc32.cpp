#include "foundation/Crc32.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZENTRY_CRC32_FOLDING 1
#endif

namespace
{
constexpr uint32_t kPolynomial = 0x04C11DB7;

// Slice k holds, for each byte value, the register after feeding that byte
// and then k zero bytes into a zero register. Slice 0 is the byte-wise table.
constexpr size_t kSlices = 8;
using Table = std::array<std::array<uint32_t, 256>, kSlices>;

using Kernel = uint32_t (*)(uint32_t, const uint8_t*, size_t) noexcept;

struct CShared
{
    Table table;
    Kernel kernel;
};

// Entry i of slice 0 is the register after feeding byte i into a zero
// register, most significant bit first.
Table MakeTable()
{
    Table table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t n = 0;
        for (uint32_t bit = 0x80; bit != 0; bit >>= 1)
        {
            if (i & bit)
                n ^= 0x80000000u;
            const bool top = (n & 0x80000000u) != 0;
            n <<= 1;
            if (top)
                n ^= kPolynomial;
        }
        table[0][i] = n;
    }
    for (size_t k = 1; k < kSlices; ++k)
        for (size_t i = 0; i < 256; ++i)
            table[k][i] = (table[k - 1][i] << 8) ^ table[0][table[k - 1][i] >> 24];
    return table;
}

// Filled on first use; the language makes that first use safe from any
// number of threads at once.
const CShared& Shared()
{
    static const CShared shared{MakeTable(), Crc32Detail::HasCarrylessMultiply() ? &Crc32Detail::UpdateFolded
                                                                                 : &Crc32Detail::UpdateSliced};
    return shared;
}

const Table& TheTable()
{
    return Shared().table;
}
}

CCrc32::CCrc32(uint32_t start) : m_crc(start) { FillTable(); }

void CCrc32::Update(const void* data, size_t count)
{
    const auto* first = static_cast<const unsigned char*>(data);
    Update(m_crc, first, first + count);
}

void CCrc32::Update(const void* first, const void* last) { Update(m_crc, first, last); }

void CCrc32::FillTable() { (void)Shared(); }

void CCrc32::Update(uint32_t& crc, const void* first, const void* last)
{
    const auto* begin = static_cast<const uint8_t*>(first);
    crc = Shared().kernel(crc, begin, static_cast<size_t>(static_cast<const uint8_t*>(last) - begin));
}

namespace Crc32Detail
{
uint32_t UpdateBytewise(uint32_t crc, const uint8_t* bytes, size_t count) noexcept
{
    const auto& table = TheTable()[0];
    for (size_t i = 0; i < count; ++i)
        crc = (crc << 8) ^ table[(crc >> 24) ^ bytes[i]];
    return crc;
}

uint32_t UpdateSliced(uint32_t crc, const uint8_t* bytes, size_t count) noexcept
{
    const Table& t = TheTable();
    for (; count >= 8; bytes += 8, count -= 8)
    {
        // The register meets the first four bytes; each byte then moves on
        // by as many zero bytes as follow it in the group.
        const uint32_t a = ((uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
                            bytes[3]) ^ crc;
        crc = t[7][a >> 24] ^ t[6][(a >> 16) & 0xFF] ^ t[5][(a >> 8) & 0xFF] ^ t[4][a & 0xFF] ^ t[3][bytes[4]] ^
              t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]];
    }
    return UpdateBytewise(crc, bytes, count);
}

#ifdef ZENTRY_CRC32_FOLDING
namespace
{
// Below this length folding does not pay for its set-up.
constexpr size_t kFoldingThreshold = 64;

// x^k mod P.
constexpr uint64_t PowerModPolynomial(unsigned k)
{
    uint32_t r = 1;
    for (unsigned i = 0; i < k; ++i)
        r = (r & 0x80000000u) ? (r << 1) ^ kPolynomial : r << 1;
    return r;
}

// Folding an accumulator of 128 bits (high half H, low half L) forward over
// d bits: H * x^(d+64) + L * x^d, each factor reduced mod P, leaves a
// product below 95 bits with the same remainder.
constexpr uint64_t kFold512High = PowerModPolynomial(512 + 64);
constexpr uint64_t kFold512Low = PowerModPolynomial(512);
constexpr uint64_t kFold128High = PowerModPolynomial(128 + 64);
constexpr uint64_t kFold128Low = PowerModPolynomial(128);

#define ZENTRY_CRC32_TARGET __attribute__((target("pclmul,ssse3")))

// Sixteen bytes as a polynomial: the first byte's top bit is the highest
// term.
ZENTRY_CRC32_TARGET inline __m128i LoadReversed(const uint8_t* bytes) noexcept
{
    const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), reverse);
}

ZENTRY_CRC32_TARGET inline __m128i Fold(__m128i acc, __m128i factors, __m128i next) noexcept
{
    const __m128i high = _mm_clmulepi64_si128(acc, factors, 0x11);
    const __m128i low = _mm_clmulepi64_si128(acc, factors, 0x00);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

ZENTRY_CRC32_TARGET uint32_t Folded(uint32_t crc, const uint8_t* bytes, size_t count) noexcept
{
    if (count < kFoldingThreshold)
        return UpdateSliced(crc, bytes, count);
    // Four lanes of 16 bytes; the register joins the first four bytes.
    __m128i a0 = _mm_xor_si128(LoadReversed(bytes), _mm_set_epi32(static_cast<int>(crc), 0, 0, 0));
    __m128i a1 = LoadReversed(bytes + 16);
    __m128i a2 = LoadReversed(bytes + 32);
    __m128i a3 = LoadReversed(bytes + 48);
    bytes += 64;
    count -= 64;
    const __m128i by512 = _mm_set_epi64x(static_cast<long long>(kFold512High), static_cast<long long>(kFold512Low));
    for (; count >= 64; bytes += 64, count -= 64)
    {
        a0 = Fold(a0, by512, LoadReversed(bytes));
        a1 = Fold(a1, by512, LoadReversed(bytes + 16));
        a2 = Fold(a2, by512, LoadReversed(bytes + 32));
        a3 = Fold(a3, by512, LoadReversed(bytes + 48));
    }
    const __m128i by128 = _mm_set_epi64x(static_cast<long long>(kFold128High), static_cast<long long>(kFold128Low));
    __m128i acc = Fold(Fold(Fold(a0, by128, a1), by128, a2), by128, a3);
    for (; count >= 16; bytes += 16, count -= 16)
        acc = Fold(acc, by128, LoadReversed(bytes));
    // What is left is 128 bits of message with the same remainder: feeding
    // them into a zero register reduces them, then the tail follows.
    const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    uint8_t rest[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), _mm_shuffle_epi8(acc, reverse));
    return UpdateSliced(UpdateSliced(0, rest, sizeof rest), bytes, count);
}
}

bool HasCarrylessMultiply() noexcept
{
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
}

uint32_t UpdateFolded(uint32_t crc, const uint8_t* bytes, size_t count) noexcept
{
    return Folded(crc, bytes, count);
}
#else
bool HasCarrylessMultiply() noexcept
{
    return false;
}

uint32_t UpdateFolded(uint32_t crc, const uint8_t* bytes, size_t count) noexcept
{
    return UpdateSliced(crc, bytes, count);
}
#endif
}
