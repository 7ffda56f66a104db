// Feeds untrusted bytes to the bitmap file decoder (a trading server's logo).
// Nothing may crash, read past the bytes or allocate beyond what they can
// describe; what decodes must hold one pixel per place.
#include "platform/files/DibFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::DibImage image;
    if (!platform::DecodeDibFile(data, size, image))
    {
        if (!image.IsEmpty())
            std::abort();
        return 0;
    }
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        std::abort();
    return 0;
}
