#pragma once
// A 128-bit identifier in the Windows field layout: a 32-bit, two 16-bit and
// eight single-byte fields. As raw bytes (16) the three first fields are
// little-endian.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct GUID
{
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};

    friend bool operator==(const GUID&, const GUID&) = default;
};

namespace platform
{
// The 36-character form without braces, lower-case hexadecimal, groups
// 8-4-4-4-12.
std::string GuidToText(const GUID& guid);
// Parses exactly the 36-character form (either case); anything else, braces
// included, is refused.
std::optional<GUID> GuidFromText(std::string_view text);

// The 16 raw bytes of the identifier and back.
void GuidToBytes(const GUID& guid, uint8_t out[16]) noexcept;
GUID GuidFromBytes(const uint8_t in[16]) noexcept;

// A new random (version 4) identifier from the operating system's random source.
GUID NewGuid();
// The same from the random source of RandomSource.h (which tests replace);
// false, leaving guid, when the source fails.
bool CreateGuid(GUID& guid);
}
