#include "foundation/Crc32.h"

#include <array>

namespace
{
constexpr uint32_t kPolynomial = 0x04C11DB7;

using Table = std::array<uint32_t, 256>;

// Entry i is the register after feeding byte i into a zero register, most
// significant bit first.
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
        table[i] = n;
    }
    return table;
}

// Filled on first use; the language makes that first use safe from any
// number of threads at once.
const Table& TheTable()
{
    static const Table table = MakeTable();
    return table;
}
}

CCrc32::CCrc32(uint32_t start) : m_crc(start) { FillTable(); }

void CCrc32::Update(const void* data, size_t count)
{
    const auto* first = static_cast<const unsigned char*>(data);
    Update(m_crc, first, first + count);
}

void CCrc32::Update(const void* first, const void* last) { Update(m_crc, first, last); }

void CCrc32::FillTable() { (void)TheTable(); }

void CCrc32::Update(uint32_t& crc, const void* first, const void* last)
{
    const Table& table = TheTable();
    uint32_t value = crc;
    for (auto* p = static_cast<const unsigned char*>(first); p != static_cast<const unsigned char*>(last); ++p)
        value = (value << 8) ^ table[(value >> 24) ^ *p];
    crc = value;
}
