#pragma once
// A password hash as it is stored and exchanged: a string of bytes (the
// digest of a password, or its encrypted form). Here only its blob form;
// making and checking hashes belongs to the connection's security layer.

#include <cstdint>
#include <vector>

class CBlobField;

class CPasswordHash
{
public:
    static constexpr uint8_t kVersion = 1;

    CPasswordHash() = default;
    explicit CPasswordHash(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    const std::vector<uint8_t>& GetBytes() const noexcept { return m_bytes; }
    void SetBytes(std::vector<uint8_t> bytes) { m_bytes = std::move(bytes); }
    bool IsEmpty() const noexcept { return m_bytes.empty(); }

    // Byte by byte as unsigned values; a prefix comes before the longer hash.
    auto operator<=>(const CPasswordHash& other) const = default;
    bool operator==(const CPasswordHash& other) const = default;

    // One section: version 1, the byte count, the bytes (count + 9 bytes).
    // The reader needs a non-zero version and every counted byte.
    uint32_t GetSerialisedSize() const noexcept { return static_cast<uint32_t>(m_bytes.size()) + 9; }
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);

private:
    std::vector<uint8_t> m_bytes;
};
