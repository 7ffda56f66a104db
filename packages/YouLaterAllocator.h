#pragma once
// The memory a package body is encoded into: the connection hands out room in
// its send buffer once the package has said how many bytes it needs.

#include <cstdint>

namespace CorePackageTypes
{
class CYouLaterAllocator
{
public:
    virtual ~CYouLaterAllocator() = default;
    // size writable bytes inside the send buffer, or null when there is no
    // room. compressionAllowed lets the connection compress the body.
    virtual uint8_t* Allocate(uint32_t size, bool compressionAllowed) = 0;
};
}
