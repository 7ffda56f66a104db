#pragma once
// The blob form of a precision double, 9 bytes: the number of decimal places
// (1 byte), then the value as a little-endian IEEE double.

#include <cstdint>

class CBlobField;

namespace Quintrel_Numeric
{
class CPrecisionDouble;

constexpr std::uint32_t GetBlobSize(const CPrecisionDouble&) noexcept
{
    return 9;
}
// False when the blob has no room; nothing is written then.
bool WriteToBlob(CBlobField& blob, const CPrecisionDouble& value);
// False, with the value unchanged, when the bytes are not there. A stored
// value within the tolerance of zero reads as 0.
bool ReadFromBlob(CBlobField& blob, CPrecisionDouble& value);
}
