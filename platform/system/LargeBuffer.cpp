#include "platform/system/LargeBuffer.h"

#include <cstdint>
#include <sys/mman.h>

namespace platform
{
void AdviseLargeBuffer(void* data, size_t size) noexcept
{
    if (!data || size < kLargeBufferBytes)
        return;
    // Transparent huge pages come in 2 MiB pages on the machines we run on;
    // only the whole ones inside the buffer may be advised, since the bytes
    // around it belong to other allocations.
    constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t last = (begin + size) & ~(kHugePage - 1);
    if (last <= first)
        return;
    // A kernel without huge pages refuses; the buffer then works as before.
    (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}
}
