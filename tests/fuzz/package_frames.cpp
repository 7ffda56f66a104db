// Reads untrusted bytes as a stream of framed packages: keepalives, headers,
// checks, compressed payloads and the bodies of the kinds the factory knows
// (the multi-action package and its results among them), until the bytes run
// out. Nothing may crash or allocate beyond the limits. The same bytes are
// read twice: by the package buffer alone, and by a framed connection over
// an end point that hands them out (its header, keepalive and body steps).
// When the first byte is odd the stream is sealed first (every header check,
// and every body check a unit asks for, made right), so that the bytes reach
// decompression and the package readers.
#include "ActionStartUp.h"

#include "NetUtils/Connection.h"
#include "NetUtils/PackageBuffer.h"
#include "NetUtils/PackageBufferSettings.h"
#include "NetUtils/PackageCache.h"
#include "NetUtils/SessionContext.h"
#include "packages/NetPackageFactory.h"
#include "records/SerializerContainer.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
class CSource : public CPackageBuffer::CSource
{
public:
    explicit CSource(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    bool ReceiveBytes(uint8_t* out, uint32_t length) override
    {
        if (length > m_bytes.size() - m_position)
            return false;
        if (length != 0)
            std::memcpy(out, m_bytes.data() + m_position, length);
        m_position += length;
        return true;
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
};

// An end point over the bytes: a wait finds data while bytes remain.
class CBytesEndPoint : public CConnection::CBlockingEndPoint
{
public:
    explicit CBytesEndPoint(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    bool Send(const uint8_t*, uint32_t, uint32_t) override { return true; }
    bool Receive(uint8_t* out, uint32_t length, uint32_t) override
    {
        if (length > m_bytes.size() - m_position)
        {
            // As a real connection, a failed read leaves nothing to read.
            m_position = m_bytes.size();
            return false;
        }
        if (length != 0)
            std::memcpy(out, m_bytes.data() + m_position, length);
        m_position += length;
        return true;
    }
    bool IsSecure() const override { return false; }
    int32_t WaitReadable(const platform::IWaitHandle*, uint32_t) override
    {
        return m_position < m_bytes.size() ? ReceivePackage : ReceivePeerClosed;
    }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_position = 0;
};

// A connection that counts as connected until it is disconnected.
class CBytesConnection : public CConnection
{
public:
    using CConnection::CConnection;
    bool IsConnected() const override { return !m_closed; }
    void Disconnect(const std::wstring&) override { m_closed = true; }

private:
    bool m_closed = false;
};

void Seal(std::vector<uint8_t>& bytes)
{
    for (size_t at = 0; at + PacketHeader::kLeadSize <= bytes.size();)
    {
        uint8_t* unit = bytes.data() + at;
        const uint32_t total = LoadLittleEndian32(unit);
        if (total & PacketHeader::kKeepAliveBit)
        {
            at += PacketHeader::kKeepAliveSize;
            continue;
        }
        if (total < PacketHeader::kLeadSize || total > bytes.size() - at)
            return;
        const uint32_t flags = LoadLittleEndian32(unit + PacketHeader::kFlagsOffset);
        uint32_t check = 0;
        if (flags & PacketHeader::FlagBodyCheck)
        {
            const uint32_t end = total - PacketHeader::kTrailerSize;
            check = CPackageBuffer::ComputeBodyCheck(unit + PacketHeader::kPayloadOffset,
                                                     end - PacketHeader::kPayloadOffset, LoadLittleEndian32(unit + end),
                                                     nullptr);
        }
        StoreLittleEndian32(unit + PacketHeader::kBodyCheckOffset, check);
        StoreLittleEndian32(unit + PacketHeader::kHeaderCheckOffset,
                            CPackageBuffer::ComputeHeaderCheck(unit, PacketHeader::kHeaderCheckOffset));
        at += total;
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] & 1)
        Seal(bytes);
    CSerializerContainer& serializers = fuzzsupport::ActionStartUp();
    CPackageBufferSettings settings(&CorePackageTypes::GetNetPackageFactory());
    // Small limits keep each run quick; the decoder is the same.
    settings.maxPackageLength = 1 << 20;
    settings.maxUncompressedLength = 1 << 20;
    CPackageBuffer buffer(&settings, std::make_unique<CNullPackageCache>());
    CSource source(bytes);
    for (;;)
    {
        CorePackageTypes::CPackagePtr package;
        bool reply = false;
        std::wstring reason;
        const auto result = buffer.Receive(source, package, reply, serializers, 3, reason);
        if (result == CPackageBuffer::EReceive::SourceFailed || result == CPackageBuffer::EReceive::Refused)
            break;
    }

    CBytesConnection connection(std::make_unique<CBytesEndPoint>(bytes), &settings,
                                std::make_unique<CNullPackageCache>(), nullptr, 1000);
    connection.SetKeepAlivePeriod(CConnection::kKeepAliveOff);
    // The session's serializers, as the connector gives them after login.
    auto context = std::make_shared<CSessionContext>();
    context->SetSerializers(std::shared_ptr<CSerializerContainer>(&serializers, [](CSerializerContainer*) {}));
    connection.SetSessionContext(context);
    for (;;)
    {
        CorePackageTypes::CPackagePtr package;
        bool reply = false;
        const int32_t result = connection.Receive(package, nullptr, 1000, reply, nullptr);
        if (result != ReceivePackage && result != ReceiveUnknownPackage)
            break;
    }
    return 0;
}
