#pragma once
// Framing in tests: a package of any kind carrying raw body bytes, a factory
// that knows it, a sender that records (or fails) and a source over bytes.

#include "NetUtils/PackageBuffer.h"
#include "NetUtils/PackageBufferSettings.h"
#include "NetUtils/PackageCache.h"
#include "foundation/Crc32.h"
#include "packages/NetPackage.h"
#include "packages/NetPackageFactory.h"
#include "records/SerializerContainer.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace framingtest
{
using Bytes = std::vector<uint8_t>;

inline void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint32_t Get32(const Bytes& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

inline uint32_t Crc(const uint8_t* p, size_t n, uint32_t from = 0xFFFFFFFF)
{
    CCrc32 crc(from);
    crc.Update(p, n);
    return crc.GetValue();
}

// A frame laid out field by field: total length, header word, 0x64, family,
// type id, 4 reserved bytes, flags, body check, header check (CRC-32 from
// 0xFFFFFFFF, final mask 0xFFFFFFFF), then the payload. The body check, when
// the trailer is given, is that of the wire format: C = masked CRC over the
// payload and the trailer bytes, P = C * (signed) trailer, low ^ high.
inline Bytes Frame(uint8_t family, uint8_t typeId, uint32_t flags, const Bytes& payload, const uint32_t* trailer = nullptr,
            uint32_t headerWord = 0)
{
    Bytes f(27, 0);
    f.insert(f.end(), payload.begin(), payload.end());
    if (trailer)
    {
        f.resize(f.size() + 4);
        Put32(f, f.size() - 4, *trailer);
        const uint32_t c = Crc(f.data() + 27, f.size() - 27) ^ 0xFFFFFFFF;
        const uint64_t p = uint64_t{c} * static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(*trailer)));
        Put32(f, 19, static_cast<uint32_t>(p) ^ static_cast<uint32_t>(p >> 32));
    }
    Put32(f, 0, static_cast<uint32_t>(f.size()));
    Put32(f, 4, headerWord);
    f[8] = 0x64;
    f[9] = family;
    f[10] = typeId;
    Put32(f, 15, flags);
    Put32(f, 23, Crc(f.data(), 23) ^ 0xFFFFFFFF);
    return f;
}

// Fixes the header check after a test changed header bytes.
inline void Reseal(Bytes& f) { Put32(f, 23, Crc(f.data(), 23) ^ 0xFFFFFFFF); }

// A package whose body is whatever bytes it holds.
class CRawPackage : public CorePackageTypes::CNetPackage
{
public:
    CRawPackage(uint8_t family, uint8_t typeId, Bytes body = {})
        : CNetPackage(family, typeId), body(std::move(body))
    {
    }
    CRawPackage(const CRawPackage&) = default;

    CorePackageTypes::CPackagePtr Clone() const override
    {
        return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CRawPackage(*this));
    }
    uint32_t GetSerialisedSize() const override { return static_cast<uint32_t>(body.size()); }
    bool WriteBody() override { return body.empty() || WriteBytes(body.data(), static_cast<int64_t>(body.size())); }
    bool ReadBody() override
    {
        BeginRead();
        body.resize(GetRemaining());
        return body.empty() || ReadBytes(body.data(), body.size());
    }

    Bytes body;
};

// A factory that makes raw packages of the given kinds.
class CRawFactory : public CorePackageTypes::INetPackageFactory
{
public:
    void Add(uint8_t family, uint8_t typeId)
    {
        Register(CorePackageTypes::PackageKey(family, typeId),
                 [family, typeId](CorePackageTypes::CPackagePtr& out, const uint8_t* data, uint32_t length,
                                  CSerializerContainer& serializers, const int32_t& encoding) {
                     auto package = CorePackageTypes::AdoptPackage(new CRawPackage(family, typeId));
                     package->Deserialise(data, length, serializers, encoding);
                     out = std::move(package);
                 });
    }
};

class CRecordingSender : public CPackageBuffer::CSender
{
public:
    bool SendBytes(const uint8_t* bytes, uint32_t length) override
    {
        ++calls;
        if (failAtCall != 0 && calls >= failAtCall)
            return false;
        sent.insert(sent.end(), bytes, bytes + length);
        return true;
    }
    Bytes sent;
    int calls = 0;
    int failAtCall = 0;
};

// Hands out the bytes in order; fails when fewer remain than asked for.
// Counts the calls, so a test sees that nothing was asked for.
class CByteSource : public CPackageBuffer::CSource
{
public:
    explicit CByteSource(Bytes bytes) : m_bytes(std::move(bytes)) {}
    bool ReceiveBytes(uint8_t* out, uint32_t length) override
    {
        ++calls;
        if (length > m_bytes.size() - m_position)
            return false;
        std::memcpy(out, m_bytes.data() + m_position, length);
        m_position += length;
        return true;
    }
    size_t Remaining() const { return m_bytes.size() - m_position; }
    int calls = 0;

private:
    Bytes m_bytes;
    size_t m_position = 0;
};

// One framing end: settings over a raw factory, a buffer, a sender.
struct CFramingEnd
{
    CFramingEnd() : settings(&factory), buffer(&settings, std::make_unique<CNullPackageCache>()) {}

    // Writes the package's body into the buffer and sends it, as a
    // connection does.
    bool Send(CorePackageTypes::CPackage& package)
    {
        uint32_t length = 0;
        if (package.Serialise(buffer, length, serializers, 3))
            return buffer.WritePackage(package, length, sender);
        auto& net = dynamic_cast<CorePackageTypes::CNetPackage&>(package);
        return net.SerialiseBody(buffer, length, serializers, 3) && buffer.WritePackage(package, length, sender);
    }

    CPackageBuffer::EReceive Receive(CPackageBuffer::CSource& source)
    {
        reason.clear();
        return buffer.Receive(source, received, queryReply, serializers, 3, reason);
    }

    const CRawPackage& Received() const { return dynamic_cast<const CRawPackage&>(*received); }

    CRawFactory factory;
    CPackageBufferSettings settings;
    CPackageBuffer buffer;
    CSerializerContainer serializers;
    CRecordingSender sender;
    CorePackageTypes::CPackagePtr received;
    bool queryReply = false;
    std::wstring reason;
};
}
