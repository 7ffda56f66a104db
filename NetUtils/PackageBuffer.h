#pragma once
// Turns packages into framed bytes and framed bytes back into packages, for
// one connection. One byte store serves both directions in turn: a package
// body is written straight into it through the allocator, compressed in
// place into the gap reserved before it, framed around it and sent; a
// received package is read into it, checked and handed to the package
// factory. A store grown past the settings' trim threshold is released after
// each package.
//
// Every package sent carries a body check until the first package received
// without one; from then on, for the life of the buffer, none is sent.
//
// Used by the one thread that drives its connection.

#include "NetUtils/PacketHeader.h"
#include "packages/Package.h"
#include "packages/YouLaterAllocator.h"

#include <cstdint>
#include <memory>
#include <string>

class CPackageBufferSettings;
class CSerializerContainer;
class IPackageCache;

namespace Compression
{
class CMethod;
}

class CPackageBuffer : public CorePackageTypes::CYouLaterAllocator
{
public:
    // Where encoded bytes go.
    class CSender
    {
    public:
        virtual ~CSender() = default;
        virtual bool SendBytes(const uint8_t* bytes, uint32_t length) = 0;
    };

    // Where received bytes come from: exactly length bytes, or false.
    class CSource
    {
    public:
        virtual ~CSource() = default;
        virtual bool ReceiveBytes(uint8_t* bytes, uint32_t length) = 0;
    };

    // A body given from outside: payloadLength 0 lets the buffer decide on
    // compression, payloadLength == bodyLength sends the bytes plain, any
    // other value declares them an already compressed stream of that length
    // whose uncompressed length is bodyLength.
    struct CRawBody
    {
        const uint8_t* body = nullptr;
        uint32_t bodyLength = 0;
        uint32_t payloadLength = 0;
    };

    // What Receive found.
    enum class EReceive
    {
        Package,     // a package was built
        UnknownKind, // a whole, sound package of a kind the factory does not know
        KeepAlive,   // an 8-byte keepalive, consumed
        SourceFailed,
        Refused, // the package was refused; the reason says why
    };

    static constexpr uint32_t kInitialCapacity = 10240;

    // The settings are not owned and must outlive the buffer; the cache is
    // owned and required (kx::_std_exception<std::invalid_argument>
    // "Cannot construct a CPackageBuffer without a package cache"). The
    // first form compresses with a CZlibEfficient of the settings' level and
    // chunk size.
    CPackageBuffer(CPackageBufferSettings* settings, std::unique_ptr<IPackageCache> cache);
    CPackageBuffer(CPackageBufferSettings* settings, std::unique_ptr<Compression::CMethod> compressor,
                   std::unique_ptr<IPackageCache> cache);
    ~CPackageBuffer() override;
    CPackageBuffer(const CPackageBuffer&) = delete;
    CPackageBuffer& operator=(const CPackageBuffer&) = delete;

    // Sending. Reserve hands out room for a body of length bytes; when
    // compression is allowed and the body is longer than the threshold the
    // room lies after a gap that the stream is compressed into. Null when the
    // room cannot be had.
    uint8_t* Allocate(uint32_t length, bool compressionAllowed) override { return Reserve(length, compressionAllowed); }
    uint8_t* Reserve(uint32_t length, bool compressionAllowed);
    // Gives the body reserved last a new length, keeping its first written
    // bytes; null when the room cannot be had.
    uint8_t* Resize(uint32_t length, uint32_t written);
    // Frames and sends the package whose body of bodyLength bytes was just
    // written into the reserved room. False when nothing was reserved, the
    // body overran its room, or a send failed. A body above the chunk size
    // that cannot be compressed throws kx::_std_exception<std::runtime_error>.
    bool WritePackage(const CorePackageTypes::CPackage& package, uint32_t bodyLength, CSender& sender);
    // Frames and sends a body given from outside with the package's header
    // fields.
    bool WriteRaw(const CorePackageTypes::CPackage& package, const CRawBody& body, CSender& sender);

    // Receiving, step by step.
    // Room for the first 31 bytes of a package (the header and the first four
    // payload bytes).
    uint8_t* PrepareHeaderBuffer();
    // Judges the stored 31 bytes (PackageError code).
    int32_t CheckHeader();
    // Room for the rest of a package whose header was accepted (at offset
    // 31); null when no header was accepted or the room cannot be had.
    uint8_t* PrepareBodyBuffer();
    // The bytes of the package beyond its first 31. A package may end there:
    // then nothing more is to be read and nothing is to be waited for.
    uint32_t PayloadLength() const;
    // Judges the stored package (PackageError code).
    int32_t CheckBody();
    // Builds the package (null for a kind the factory does not know) and
    // tells whether it is a query reply. A stream that does not inflate to
    // its declared length, or a body its package cannot read, throws
    // CorePackageTypes::CPackage::XBadPackageData.
    void DecodePackage(CorePackageTypes::CPackagePtr& package, bool& queryReply, CSerializerContainer& serializers,
                       int32_t encoding);

    // The whole receiving road over a source: a keepalive is consumed; a
    // refused package leaves its reason (the text the connection is to be
    // closed with).
    EReceive Receive(CSource& source, CorePackageTypes::CPackagePtr& package, bool& queryReply,
                     CSerializerContainer& serializers, int32_t encoding, std::wstring& reason);

    // The 8 bytes of a keepalive: a random word in 0..32767 with the top bit
    // set, then a random word in 0..32767.
    static void MakeKeepAlive(uint8_t out[PacketHeader::kKeepAliveSize]);

    static uint32_t ComputeHeaderCheck(const uint8_t* bytes, uint32_t length) noexcept
    {
        return PacketHeader::ComputeHeaderCheck(bytes, length);
    }
    static uint32_t ComputeBodyCheck(const uint8_t* payload, uint32_t payloadLength, uint32_t trailer,
                                     const uint8_t* uncompressedLengthField) noexcept
    {
        return PacketHeader::ComputeBodyCheck(payload, payloadLength, trailer, uncompressedLengthField);
    }

    bool GetBodyCheckSwitch() const noexcept { return m_bodyCheck; }
    uint32_t GetCapacity() const noexcept { return m_capacity; }
    // The settings' trim threshold: a store above it is released after use.
    uint32_t GetTrimThreshold() const noexcept;

private:
    enum class EReceiveState
    {
        Idle,
        HeaderStored,
        HeaderAccepted,
        BodyPrepared,
        BodyChecked,
    };

    uint64_t Gap(uint32_t length) const;
    // Makes the store at least room bytes, growing by half (up to the trim
    // threshold); keeps the keep bytes at keepFrom by moving them to keepTo.
    bool Grow(uint64_t room, uint32_t keepFrom = 0, uint32_t keepTo = 0, uint32_t keep = 0);
    // At least the initial capacity, contents dropped.
    bool EnsureMinimum();
    void Trim();
    bool Encode(const CorePackageTypes::CPackage& package, const uint8_t* body, uint32_t payloadGiven,
                uint32_t bodyLength, bool compressible, CSender& sender);
    bool SendStreamed(const uint8_t* payload, uint32_t payloadLength, uint32_t headerBytes, bool bodyCheck,
                      CSender& sender);

    CPackageBufferSettings* m_settings;
    std::unique_ptr<Compression::CMethod> m_compressor;
    std::unique_ptr<uint8_t[]> m_store;
    // Where the reserved body begins, or -1 when nothing is reserved.
    int64_t m_writeOffset = -1;
    uint32_t m_reservedLength = 0;
    uint32_t m_capacity = 0;
    bool m_bodyCheck = true;
    std::unique_ptr<IPackageCache> m_cache;
    EReceiveState m_receiveState = EReceiveState::Idle;
};
