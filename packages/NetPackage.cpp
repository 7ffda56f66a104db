#include "packages/NetPackage.h"

#include "packages/PackageBody.h"
#include "records/SerializerContainer.h"

#include <cstring>

namespace CorePackageTypes
{
namespace
{
constexpr uint32_t kLengthWordSize = 4;

uint32_t LoadUInt32(const uint8_t* p) noexcept
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void StoreUInt32(uint32_t v, uint8_t* p) noexcept
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
}

CNetPackage::CNetPackage(uint8_t family, uint8_t typeId) noexcept : CPackage(family, typeId) {}

CNetPackage::CNetPackage(const CNetPackage& other) : CPackage(other), CBlobField(other) {}

CNetPackage::~CNetPackage() = default;

bool CNetPackage::Serialise(CYouLaterAllocator&, uint32_t& length, CSerializerContainer&, const int32_t&)
{
    length = 0;
    return false;
}

bool CNetPackage::SerialiseBody(CYouLaterAllocator& allocator, uint32_t& length, CSerializerContainer& serializers,
                                const int32_t& encoding)
{
    SetStringEncoding(encoding);
    SetSerializerContainer(&serializers);
    return SerialiseIntoAllocation(*this, allocator, GetSerialisedSize(), length,
                                   [this](CBlobField&) { return WriteBody(); });
}

void CNetPackage::Deserialise(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                              const int32_t& encoding)
{
    bool read = false;
    {
        CLentBuffer lent(*this, data, length);
        SetStringEncoding(encoding);
        SetSerializerContainer(&serializers);
        read = ReadBody();
    }
    if (!read)
        throw XBadPackageData();
}

bool CNetPackage::WriteEmbedded(CNetPackage& inner)
{
    const uint32_t innerSize = inner.GetSerialisedSize();
    if (innerSize > UINT32_MAX - kLengthWordSize || !GetData())
        return false;
    const uint32_t start = GetPosition();
    if (GetRemaining() < innerSize + kLengthWordSize || !WriteUInt32(innerSize + kLengthWordSize))
        return false;

    bool written = false;
    uint32_t used = 0;
    {
        CLentBuffer lent(inner, GetData() + GetPosition(), innerSize);
        inner.SetStringEncoding(GetStringEncoding());
        inner.SetSerializerContainer(GetSerializerContainer());
        written = inner.WriteBody();
        used = inner.GetPosition();
    }
    if (!written)
    {
        SetPosition(start);
        return false;
    }
    StoreUInt32(used + kLengthWordSize, GetData() + start);
    SetPosition(start + kLengthWordSize + used);
    return true;
}

bool CNetPackage::ReadEmbedded(CNetPackage& inner)
{
    const uint8_t* data = GetData();
    if (!data || GetRemaining() < kLengthWordSize)
        return false;
    const uint32_t start = GetPosition();
    const uint32_t length = LoadUInt32(data + start);
    if (length < kLengthWordSize || length - kLengthWordSize > GetRemaining() - kLengthWordSize)
        return false;
    const uint32_t innerSize = length - kLengthWordSize;

    bool read = false;
    {
        CLentBuffer lent(inner, data + start + kLengthWordSize, innerSize);
        inner.SetStringEncoding(GetStringEncoding());
        inner.SetSerializerContainer(GetSerializerContainer());
        read = inner.ReadBody();
    }
    SetPosition(start + length);
    return read;
}

bool WriteEmbeddedPackageHeader(CBlobField& blob, uint8_t family, uint8_t typeId, uint32_t length)
{
    if (blob.GetRemaining() < kEmbeddedPackageHeaderSize)
        return false;
    return blob.WriteUInt32(length) && blob.WriteUInt32(0) && blob.WriteUInt8(0x64) && blob.WriteUInt8(family) &&
           blob.WriteUInt8(typeId) && blob.WriteUInt32(0) && blob.WriteUInt32(0) && blob.WriteUInt32(0) &&
           blob.WriteUInt32(0);
}
}
