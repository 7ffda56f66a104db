#pragma once
// The result codes of deal actions and their texts.

#include <cstdint>

using DealActionResult = uint32_t;

// The fixed text of a code; "Unknown Error." for any code without one.
const wchar_t* GetDealActionResultText(DealActionResult code) noexcept;
