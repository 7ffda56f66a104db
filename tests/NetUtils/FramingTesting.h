#pragma once
// Framing in tests: a package of any kind carrying raw body bytes, a factory
// that knows it, a sender that records (or fails) and a source over bytes.

#include "NetUtils/PackageBuffer.h"
#include "NetUtils/PackageBufferSettings.h"
#include "NetUtils/PackageCache.h"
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
