#pragma once
// Reading received package bodies and writing them again, for the fuzz
// targets over package kinds: a body that reads is written the way the
// connection sends it and must read back.

#include "packages/NetPackage.h"
#include "packages/Package.h"
#include "packages/YouLaterAllocator.h"
#include "records/SerializerContainer.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace fuzzsupport
{
// A send buffer that starts out full of 0xCC.
class CBufferAllocator : public CorePackageTypes::CYouLaterAllocator
{
public:
    uint8_t* Allocate(uint32_t size, bool) override
    {
        buffer.assign(size, 0xCC);
        return buffer.data();
    }
    std::vector<uint8_t> buffer;
};

// The package `make(package, body, length)` reads from the body, or null when
// the body is refused; a refusal that still hands out a package aborts.
template <typename Make>
CorePackageTypes::CPackagePtr ReadPackage(const Make& make, const uint8_t* body, uint32_t length)
{
    CorePackageTypes::CPackagePtr package;
    try
    {
        make(package, body, length);
    }
    catch (const CorePackageTypes::CPackage::XBadPackageData&)
    {
        if (package)
            std::abort();
    }
    return package;
}

// Reads the body; a package that reads must write again (Serialise, then
// SerialiseBody for a net package) within the buffer it asked for, and what
// it wrote must read back.
template <typename Make>
void RoundTripPackage(const Make& make, const uint8_t* body, uint32_t length, CSerializerContainer& serializers,
                      int32_t encoding)
{
    const CorePackageTypes::CPackagePtr package = ReadPackage(make, body, length);
    if (!package)
        return;
    CBufferAllocator allocator;
    uint32_t written = 0;
    bool ok = package->Serialise(allocator, written, serializers, encoding);
    if (!ok)
        if (auto* net = dynamic_cast<CorePackageTypes::CNetPackage*>(package.get()))
            ok = net->SerialiseBody(allocator, written, serializers, encoding);
    if (!ok || written > allocator.buffer.size())
        std::abort();
    if (!ReadPackage(make, allocator.buffer.data(), written))
        std::abort();
}
}
