// Reads the byte forms of implied prices from arbitrary bytes: the first byte
// picks the form (a deal plan node, a server-calculated record, a deal
// allocator with its type). Every read must end in a success flag, never a
// crash or an overrun; what reads writes again at its measured size, reads
// back, and writes the same bytes again.
#include "Check.h"
#include "StartUp.h"

#include "records/BlobField.h"
#include "records/DealInfoNode.h"
#include "records/ExternalCalDealAllocator.h"
#include "records/ExternalCalRecord.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

using fuzzsupport::Check;

CSerializerContainer& ImpliedSerializers()
{
    return fuzzsupport::SessionSerializers(fuzzsupport::RecordStartUp());
}

Bytes Write(uint32_t size, const std::function<bool(CBlobField&)>& write)
{
    CBlobField out(&ImpliedSerializers(), 3);
    Check(out.Allocate(size));
    Check(write(out));
    Check(out.GetPosition() == size);
    const uint8_t* bytes = nullptr;
    uint32_t written = 0;
    out.GetBuffer(bytes, written);
    return Bytes(bytes, bytes + written);
}

bool Read(const uint8_t* data, size_t size, const std::function<bool(CBlobField&)>& read)
{
    CBlobField in(&ImpliedSerializers(), 3);
    in.AssignCopy(data, static_cast<uint32_t>(size), 3);
    const bool ok = read(in);
    Check(in.GetPosition() <= in.GetSize());
    return ok;
}

// Reads a fresh object of the form from the bytes and writes it back.
template <typename T> struct CForm
{
    std::function<bool(T&, CBlobField&)> read;
    std::function<bool(const T&, CBlobField&)> write;
    std::function<uint32_t(const T&, CBlobField&)> size;

    void Run(const uint8_t* data, size_t n, const std::function<std::unique_ptr<T>()>& make) const
    {
        auto object = make();
        if (!Read(data, n, [&](CBlobField& blob) { return read(*object, blob); }))
            return;
        CBlobField measure(&ImpliedSerializers(), 3);
        const Bytes first = Write(size(*object, measure), [&](CBlobField& blob) { return write(*object, blob); });
        auto again = make();
        Check(Read(first.data(), first.size(), [&](CBlobField& blob) { return read(*again, blob); }));
        Check(Write(size(*again, measure), [&](CBlobField& blob) { return write(*again, blob); }) == first);
    }
};

struct CAllocatorHolder
{
    std::unique_ptr<DuviZode::CExternalCalDealAllocator> allocator;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImpliedSerializers();
    if (size < 1 || size > 1 << 20)
        return 0;
    const uint8_t* body = data + 1;
    const size_t n = size - 1;
    switch (data[0] % 3)
    {
    case 0:
        CForm<DuviZode::CDealInfoNode>{
            [](DuviZode::CDealInfoNode& node, CBlobField& blob) { return node.Read(blob); },
            [](const DuviZode::CDealInfoNode& node, CBlobField& blob) { return node.Write(blob); },
            [](const DuviZode::CDealInfoNode& node, CBlobField&) { return node.GetSerialisedSize(); }}
            .Run(body, n, [] { return std::make_unique<DuviZode::CDealInfoNode>(); });
        break;
    case 1:
        CForm<DuviZode::CExternalCalRecord>{
            [](DuviZode::CExternalCalRecord& record, CBlobField& blob) { return record.Deserialise(blob); },
            [](const DuviZode::CExternalCalRecord& record, CBlobField& blob) { return record.Serialise(blob); },
            [](const DuviZode::CExternalCalRecord& record, CBlobField& blob) {
                return record.GetSerialisedSize(blob);
            }}
            .Run(body, n, [] { return std::make_unique<DuviZode::CExternalCalRecord>(); });
        break;
    default:
        CForm<CAllocatorHolder>{
            [](CAllocatorHolder& holder, CBlobField& blob) {
                return DuviZode::CDealAllocatorSerializer::Read(blob, holder.allocator);
            },
            [](const CAllocatorHolder& holder, CBlobField& blob) {
                return DuviZode::CDealAllocatorSerializer::Write(blob, *holder.allocator);
            },
            [](const CAllocatorHolder& holder, CBlobField&) {
                return DuviZode::CDealAllocatorSerializer::GetSerialisedSize(*holder.allocator);
            }}
            .Run(body, n, [] { return std::make_unique<CAllocatorHolder>(); });
        break;
    }
    return 0;
}
