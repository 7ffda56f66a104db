#pragma once
// Hand-written framework archive bytes for the grid tests: class tags
// (length-prefixed name and a version, 1 unless given), little-endian 32-bit
// values, single bytes and wide strings in the framework's form.

#include <cstdint>
#include <string>
#include <vector>

namespace gridtest
{
struct ArchiveBytes
{
    std::vector<uint8_t> bytes;
    ArchiveBytes& Tag(const std::string& tag, uint32_t version = 1)
    {
        bytes.push_back(static_cast<uint8_t>(tag.size()));
        bytes.insert(bytes.end(), tag.begin(), tag.end());
        return U32(version);
    }
    ArchiveBytes& U32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
        return *this;
    }
    ArchiveBytes& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    ArchiveBytes& Byte(uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    ArchiveBytes& Wide(const std::wstring& text)
    {
        bytes.insert(bytes.end(), {0xFF, 0xFE, 0xFF, static_cast<uint8_t>(text.size())});
        for (const wchar_t c : text)
            bytes.insert(bytes.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)});
        return *this;
    }
    ArchiveBytes& Append(const std::vector<uint8_t>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
};
}
