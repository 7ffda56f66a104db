#pragma once
// Reading received package bodies and writing them again, for the fuzz
// targets over package kinds: a body that reads is written the way the
// connection sends it and must read back to what writes the same bytes.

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

// The package written as the connection sends it (Serialise, then
// SerialiseBody for a net package), which must succeed within the buffer it
// asked for.
inline std::vector<uint8_t> WritePackage(CorePackageTypes::CPackage& package, CSerializerContainer& serializers,
                                         int32_t encoding)
{
    CBufferAllocator allocator;
    uint32_t written = 0;
    bool ok = package.Serialise(allocator, written, serializers, encoding);
    if (!ok)
        if (auto* net = dynamic_cast<CorePackageTypes::CNetPackage*>(&package))
            ok = net->SerialiseBody(allocator, written, serializers, encoding);
    if (!ok || written > allocator.buffer.size())
        std::abort();
    allocator.buffer.resize(written);
    return std::move(allocator.buffer);
}

// Whether the package read back is the one written: by default, it writes
// the very same bytes. A target whose kinds write what a reread need not
// repeat byte for byte (the moment of writing, a container's hash order)
// passes its own judgement.
struct CSameBytes
{
    bool operator()(const CorePackageTypes::CPackage&, const std::vector<uint8_t>& written,
                    const CorePackageTypes::CPackage&, const std::vector<uint8_t>& rewritten) const
    {
        return written == rewritten;
    }
};

// Reads the body; a package that reads must write again, and what it wrote
// must read back to the same package: whatever the writer put down, its
// reader takes as it was meant.
template <typename Make, typename Same = CSameBytes>
void RoundTripPackage(const Make& make, const uint8_t* body, uint32_t length, CSerializerContainer& serializers,
                      int32_t encoding, const Same& same = Same())
{
    const CorePackageTypes::CPackagePtr package = ReadPackage(make, body, length);
    if (!package)
        return;
    const std::vector<uint8_t> written = WritePackage(*package, serializers, encoding);
    const CorePackageTypes::CPackagePtr back =
        ReadPackage(make, written.data(), static_cast<uint32_t>(written.size()));
    if (!back || !same(*package, written, *back, WritePackage(*back, serializers, encoding)))
        std::abort();
}
}
