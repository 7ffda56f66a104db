#pragma once
// Encoding and decoding packages in tests: an allocator over a send buffer
// that starts out full of 0xCC (so stale bytes show), and helpers that run a
// package through the sending and receiving paths.

#include "packages/NetPackage.h"
#include "packages/Package.h"
#include "packages/YouLaterAllocator.h"
#include "records/SerializerContainer.h"

#include <cstdint>
#include <vector>

namespace packagestest
{
using Bytes = std::vector<uint8_t>;

class CTestAllocator : public CorePackageTypes::CYouLaterAllocator
{
public:
    explicit CTestAllocator(bool give = true) : m_give(give) {}
    uint8_t* Allocate(uint32_t size, bool compressionAllowed) override
    {
        requested = size;
        compression = compressionAllowed;
        if (!m_give)
            return nullptr;
        buffer.assign(size, 0xCC);
        return buffer.data();
    }

    std::vector<uint8_t> buffer;
    uint32_t requested = 0;
    bool compression = false;

private:
    bool m_give;
};

// The body as the connection would send it: Serialise, then SerialiseBody for
// a net package. Empty when both refuse.
inline Bytes Encode(CorePackageTypes::CPackage& package, CSerializerContainer& serializers, int32_t encoding = 3)
{
    CTestAllocator allocator;
    uint32_t length = 0;
    bool ok = package.Serialise(allocator, length, serializers, encoding);
    if (!ok)
        if (auto* net = dynamic_cast<CorePackageTypes::CNetPackage*>(&package))
            ok = net->SerialiseBody(allocator, length, serializers, encoding);
    if (!ok)
        return {};
    return Bytes(allocator.buffer.begin(), allocator.buffer.begin() + length);
}
}
