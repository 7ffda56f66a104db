// Untrusted bytes as the two order-default streams of the settings files:
// the first byte picks the per-user order defaults or the attribute
// defaults; the rest is the stream. Nothing may crash, and a stream that
// reads must write and read back to the same bytes.
#include "trading/priceentry/AttributesDefaults.h"
#include "trading/priceentry/DefaultsData.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] % 2 == 0)
    {
        CDefaultsMap map;
        if (!ReadDefaultsStream(bytes, [](int32_t) { return true; }, map))
            return 0;
        const std::vector<uint8_t> written = WriteDefaultsStream(map);
        CDefaultsMap again;
        if (!ReadDefaultsStream(written, [](int32_t) { return true; }, again) || again != map ||
            WriteDefaultsStream(again) != written)
            std::abort();
        return 0;
    }
    CAttributesDefaultsMap map;
    if (!ReadAttributesDefaultsStream(bytes, map))
        return 0;
    const std::vector<uint8_t> written = WriteAttributesDefaultsStream(map);
    CAttributesDefaultsMap again;
    if (!ReadAttributesDefaultsStream(written, again) || WriteAttributesDefaultsStream(again) != written)
        std::abort();
    return 0;
}
