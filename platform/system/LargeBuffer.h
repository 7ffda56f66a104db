#pragma once
// Large byte buffers filled once (a workbook's inflated body, a long stored
// block) fault their pages in one at a time; asking the kernel for huge pages
// where it hands them out on request makes that a few faults per buffer.

#include <cstddef>

namespace platform
{
// Below this a buffer gains nothing from huge pages.
constexpr size_t kLargeBufferBytes = size_t{4} << 20;

// Advises the kernel that the buffer at data, of size bytes, will be written
// through soon, so that it may back it with huge pages. Only whole huge pages
// inside the buffer are advised; a small buffer or a refusal changes nothing.
void AdviseLargeBuffer(void* data, size_t size) noexcept;
}
