#pragma once
// CRC-32 with the generator polynomial 0x04C11DB7, not reflected (bits taken
// most significant first, as in CRC-32/MPEG-2). The caller chooses the start
// value and applies any final exclusive-or itself.

#include <cstddef>
#include <cstdint>

class CCrc32
{
public:
    explicit CCrc32(uint32_t start);

    // Feeds count bytes.
    void Update(const void* data, size_t count);
    // Feeds the bytes from first up to (not including) last.
    void Update(const void* first, const void* last);

    // The current register.
    uint32_t GetValue() const noexcept { return m_crc; }

    // Makes sure the shared tables are filled (they are filled once per
    // process, on first use from any thread).
    static void FillTable();
    // For callers that keep their own register: feeds the bytes of the range
    // into crc.
    static void Update(uint32_t& crc, const void* first, const void* last);

private:
    uint32_t m_crc;
};

// The ways the register is advanced, each giving the same value as feeding
// one byte at a time through the table. Update picks the fastest the
// processor offers; the tests hold each of them to the byte-wise form.
namespace Crc32Detail
{
// One table lookup per byte.
uint32_t UpdateBytewise(uint32_t crc, const uint8_t* bytes, size_t count) noexcept;
// Eight bytes at a time through eight tables.
uint32_t UpdateSliced(uint32_t crc, const uint8_t* bytes, size_t count) noexcept;
// Whether this processor has carry-less multiplication (and byte shuffles).
bool HasCarrylessMultiply() noexcept;
// Folds 64 bytes at a time with carry-less multiplication; only where
// HasCarrylessMultiply is true.
uint32_t UpdateFolded(uint32_t crc, const uint8_t* bytes, size_t count) noexcept;
}
