#pragma once
// The platform's message texts for the error codes that our stand-ins of the
// certificate and trust functions give (codes with the top bit set, which the
// C library's error texts do not cover).

#include <cstdint>

namespace platform
{
// The text for the code, or null when the table has none.
const char* FindSystemMessage(uint32_t code) noexcept;
}
