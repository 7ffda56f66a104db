#pragma once
// A window's persisted values as the kit's windows use them: byte values by
// key. The persistence layer above the kit hands its details records to the
// kit through this interface.

#include <cstdint>
#include <string>
#include <vector>

class IDetailsValues
{
public:
    virtual ~IDetailsValues() = default;
    // False when the key has no value.
    virtual bool GetBytes(const std::wstring& key, std::vector<uint8_t>& bytes) const = 0;
    // Replaces the key's value or adds it.
    virtual void SetBytes(const std::wstring& key, const std::vector<uint8_t>& bytes) = 0;

    // A 4-byte little-endian value.
    void SetDWord(const std::wstring& key, uint32_t value)
    {
        SetBytes(key, {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                       static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)});
    }
    // True only when the key holds exactly 4 bytes; value is kept otherwise.
    bool GetDWord(const std::wstring& key, uint32_t& value) const
    {
        std::vector<uint8_t> bytes;
        if (!GetBytes(key, bytes) || bytes.size() != 4)
            return false;
        value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
        return true;
    }
};
