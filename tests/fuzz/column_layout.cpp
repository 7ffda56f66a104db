// The stored column layout of a list over arbitrary bytes: reading never
// crashes, never yields more pairs than the bytes hold, and what it yields
// writes and reads back the same.
#include "settings/ColumnLayoutCodec.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    CColumnLayoutCodec codec;
    const CColumnLayoutCodec::Layout layout = codec.Read(bytes);
    if (layout.size() * 8 + 4 > size + (layout.empty() ? 4 : 0))
        std::abort();
    std::vector<uint8_t> written;
    if (!codec.Write(layout, written) || codec.Read(written) != layout)
        std::abort();
    return 0;
}
