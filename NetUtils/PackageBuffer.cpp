#include "NetUtils/PackageBuffer.h"

#include "NetUtils/PackageBufferSettings.h"
#include "NetUtils/PackageCache.h"
#include "NetUtils/PackageError.h"
#include "NetUtils/ZlibEfficient.h"
#include "foundation/Exception.h"
#include "packages/NetPackageFactory.h"

#include <algorithm>
#include <exception>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

namespace
{
constexpr uint32_t kRaisedMinimumCapacity = 15360;
// A total length must leave the top bit clear: that bit marks a keepalive.
constexpr uint64_t kLargestTotalLength = 0x7FFFFFFF;

// Releases an oversized store however decoding ends.
template <typename F> class CScopeExit
{
public:
    explicit CScopeExit(F f) : m_f(std::move(f)) {}
    ~CScopeExit() { m_f(); }
    CScopeExit(const CScopeExit&) = delete;
    CScopeExit& operator=(const CScopeExit&) = delete;

private:
    F m_f;
};
}

CPackageBuffer::CPackageBuffer(CPackageBufferSettings* settings, std::unique_ptr<IPackageCache> cache)
    : CPackageBuffer(settings,
                     std::make_unique<Compression::CZlibEfficient>(settings->compressionLevel, settings->chunkSize),
                     std::move(cache))
{
}

CPackageBuffer::CPackageBuffer(CPackageBufferSettings* settings, std::unique_ptr<Compression::CMethod> compressor,
                               std::unique_ptr<IPackageCache> cache)
    : m_settings(settings), m_compressor(std::move(compressor)), m_store(new uint8_t[kInitialCapacity]),
      m_capacity(kInitialCapacity), m_cache(std::move(cache))
{
    if (!m_cache)
        throw kx::_std_exception<std::invalid_argument>(L"Cannot construct a CPackageBuffer without a package cache");
}

CPackageBuffer::~CPackageBuffer() = default;

uint64_t CPackageBuffer::Gap(uint32_t length) const
{
    const uint64_t most = m_compressor->GetMaxCompressedSize(length);
    if (length <= m_settings->chunkSize)
        return most;
    const int64_t gap = static_cast<int64_t>(most) + m_compressor->GetInPlaceMargin(length) - int64_t{length};
    return gap > 0 ? static_cast<uint64_t>(gap) : 0;
}

bool CPackageBuffer::Grow(uint64_t room, uint32_t keepFrom, uint32_t keepTo, uint32_t keep)
{
    if (room > 0xFFFFFFFFu)
        return false;
    if (room <= m_capacity && m_store)
    {
        if (keep != 0 && keepFrom != keepTo)
            std::memmove(m_store.get() + keepTo, m_store.get() + keepFrom, keep);
        return true;
    }
    uint64_t size = room + room / 2;
    if (size > m_settings->trimThreshold || size > 0xFFFFFFFFu)
        size = room;
    std::unique_ptr<uint8_t[]> store(new (std::nothrow) uint8_t[size]);
    if (!store)
        return false;
    if (keep != 0)
        std::memcpy(store.get() + keepTo, m_store.get() + keepFrom, keep);
    m_store = std::move(store);
    m_capacity = static_cast<uint32_t>(size);
    return true;
}

bool CPackageBuffer::EnsureMinimum()
{
    if (m_store && m_capacity >= kInitialCapacity)
        return true;
    const uint32_t size = m_settings->trimThreshold > kRaisedMinimumCapacity - 1 ? kRaisedMinimumCapacity
                                                                                 : kInitialCapacity;
    std::unique_ptr<uint8_t[]> store(new (std::nothrow) uint8_t[size]);
    if (!store)
        return false;
    m_store = std::move(store);
    m_capacity = size;
    return true;
}

void CPackageBuffer::Trim()
{
    m_writeOffset = -1;
    if (m_capacity > m_settings->trimThreshold)
    {
        m_store.reset();
        m_capacity = 0;
    }
}

uint8_t* CPackageBuffer::Reserve(uint32_t length, bool compressionAllowed)
{
    m_writeOffset = -1;
    m_receiveState = EReceiveState::Idle;
    const uint64_t gap = compressionAllowed && length > m_settings->compressionThreshold ? Gap(length) : 0;
    const uint64_t offset = PacketHeader::kLeadSize + gap;
    // A store released after a large package comes back at its usual size.
    if (!EnsureMinimum() || !Grow(offset + length))
        return nullptr;
    m_writeOffset = static_cast<int64_t>(offset);
    m_reservedLength = length;
    return m_store.get() + offset;
}

uint8_t* CPackageBuffer::Resize(uint32_t length, uint32_t written)
{
    if (m_writeOffset < 0)
        return nullptr;
    const uint64_t gap = m_writeOffset > PacketHeader::kLeadSize ? Gap(length) : 0;
    const uint64_t offset = PacketHeader::kLeadSize + gap;
    const uint32_t keep = std::min({written, m_reservedLength, length});
    if (offset > 0xFFFFFFFFu ||
        !Grow(offset + length, static_cast<uint32_t>(m_writeOffset), static_cast<uint32_t>(offset), keep))
    {
        m_writeOffset = -1;
        return nullptr;
    }
    m_writeOffset = static_cast<int64_t>(offset);
    m_reservedLength = length;
    return m_store.get() + offset;
}

bool CPackageBuffer::WritePackage(const CPackage& package, uint32_t bodyLength, CSender& sender)
{
    const int64_t offset = m_writeOffset;
    m_writeOffset = -1;
    if (offset < 0 || bodyLength > m_reservedLength)
        return false;
    // Only a body reserved behind a gap may be compressed in place.
    const bool compressible = offset > PacketHeader::kLeadSize;
    return Encode(package, m_store.get() + offset, 0, bodyLength, compressible, sender);
}

bool CPackageBuffer::WriteRaw(const CPackage& package, const CRawBody& body, CSender& sender)
{
    m_writeOffset = -1;
    m_receiveState = EReceiveState::Idle;
    if (!EnsureMinimum())
        return false;
    return Encode(package, body.body, body.payloadLength, body.bodyLength, true, sender);
}

bool CPackageBuffer::Encode(const CPackage& package, const uint8_t* body, uint32_t payloadGiven, uint32_t bodyLength,
                            bool compressible, CSender& sender)
{
    CPackageBufferSettings& settings = *m_settings;
    const uint32_t n = bodyLength;

    std::vector<uint8_t> bodyCopy;
    const bool consulted = settings.usePackageCache && n < m_capacity;
    if (consulted)
    {
        bodyCopy.assign(body, body + n);
        uint32_t length = n;
        const uint8_t* encoded = nullptr;
        uint32_t encodedLength = 0;
        if (m_cache->Lookup(package, body, length, bodyCopy, encoded, encodedLength, sender))
        {
            const bool sent = sender.SendBytes(encoded, encodedLength);
            Trim();
            return sent;
        }
    }

    uint32_t flags = package.IsQueryReply() ? PacketHeader::FlagQueryReply : 0;
    const bool bodyCheck = m_bodyCheck;
    uint32_t allowance = PacketHeader::kLeadSize;
    if (bodyCheck)
    {
        flags |= PacketHeader::FlagBodyCheck;
        allowance += PacketHeader::kTrailerSize;
    }

    bool compressed = false;
    const uint8_t* payload = body;
    uint32_t payloadLength = n;
    if (payloadGiven == 0)
    {
        if (compressible && n > settings.compressionThreshold)
        {
            const uint32_t limit = m_compressor->GetMaxCompressedSize(n);
            const auto at = reinterpret_cast<uintptr_t>(body);
            const auto store = reinterpret_cast<uintptr_t>(m_store.get());
            const bool inStore = m_store && at >= store && at < store + m_capacity;
            // Room for the header, the length word, a stream as long as the
            // limit and the trailer.
            if (!inStore && !Grow(uint64_t{allowance} + std::max(n, limit)))
                return false;
            uint8_t* stream = m_store.get() + PacketHeader::kStreamOffset;
            uint32_t streamLength = limit;
            const bool done = m_compressor->Compress(body, n, stream, streamLength);
            if (done && (streamLength < n || n > settings.chunkSize))
            {
                compressed = true;
                payload = stream;
                payloadLength = streamLength;
            }
            else if (!done && n > settings.chunkSize)
                throw kx::_std_exception<std::runtime_error>(L"Failed to compress input of size " + std::to_wstring(n) +
                                                             L" to output of size " + std::to_wstring(limit) + L".");
        }
    }
    else if (payloadGiven != n)
    {
        compressed = true;
        payloadLength = payloadGiven;
    }

    uint32_t payloadOffset;
    if (compressed)
    {
        StoreLittleEndian32(m_store.get() + PacketHeader::kPayloadOffset, n);
        flags |= PacketHeader::FlagCompressed;
        payloadOffset = PacketHeader::kStreamOffset;
    }
    else
    {
        allowance -= 4;
        payloadOffset = PacketHeader::kPayloadOffset;
    }

    const uint64_t total = uint64_t{allowance} + payloadLength;
    if (total > kLargestTotalLength)
    {
        Trim();
        return false;
    }
    bool streamed = false;
    if (payload != m_store.get() + payloadOffset)
    {
        if (total <= m_capacity)
        {
            std::memmove(m_store.get() + payloadOffset, payload, payloadLength);
            payload = m_store.get() + payloadOffset;
        }
        else
            streamed = true;
    }

    uint32_t bodyCheckValue = 0;
    if (bodyCheck)
    {
        const auto trailer = static_cast<uint32_t>(settings.randomGenerator.Next());
        uint8_t* slot = m_store.get() + (streamed ? m_capacity : total) - PacketHeader::kTrailerSize;
        StoreLittleEndian32(slot, trailer);
        bodyCheckValue = ComputeBodyCheck(payload, payloadLength, trailer,
                                          compressed ? m_store.get() + PacketHeader::kPayloadOffset : nullptr);
    }

    PacketHeader header;
    header.length = static_cast<uint32_t>(total);
    header.headerWord = package.GetHeaderWord();
    header.family = package.GetFamily();
    header.typeId = package.GetTypeId();
    header.flags = flags;
    header.bodyCheck = bodyCheckValue;
    header.Store(m_store.get());

    if (consulted && !streamed)
        m_cache->Store(package, bodyCopy, n, m_store.get(), header.length, sender);

    const bool sent = streamed ? SendStreamed(payload, payloadLength, payloadOffset, bodyCheck, sender)
                               : sender.SendBytes(m_store.get(), header.length);
    Trim();
    return sent;
}

bool CPackageBuffer::SendStreamed(const uint8_t* payload, uint32_t payloadLength, uint32_t headerBytes,
                                  bool bodyCheck, CSender& sender)
{
    // The header (with the uncompressed length of a compressed payload),
    // then the payload through the start of the store, then the trailer that
    // waits at the store's end.
    if (!sender.SendBytes(m_store.get(), headerBytes))
        return false;
    const uint32_t piece = m_capacity - (bodyCheck ? PacketHeader::kTrailerSize : 0);
    for (uint32_t sent = 0; sent < payloadLength;)
    {
        const uint32_t length = std::min(piece, payloadLength - sent);
        std::memcpy(m_store.get(), payload + sent, length);
        if (!sender.SendBytes(m_store.get(), length))
            return false;
        sent += length;
    }
    return !bodyCheck ||
           sender.SendBytes(m_store.get() + m_capacity - PacketHeader::kTrailerSize, PacketHeader::kTrailerSize);
}

uint8_t* CPackageBuffer::PrepareHeaderBuffer()
{
    m_writeOffset = -1;
    if (!EnsureMinimum())
    {
        m_receiveState = EReceiveState::Idle;
        return nullptr;
    }
    m_receiveState = EReceiveState::HeaderStored;
    return m_store.get();
}

int32_t CPackageBuffer::CheckHeader()
{
    if (m_receiveState != EReceiveState::HeaderStored && m_receiveState != EReceiveState::HeaderAccepted)
        return PackageErrorTooSmall;
    m_receiveState = EReceiveState::HeaderStored;
    const uint8_t* store = m_store.get();
    const PacketHeader header = PacketHeader::Load(store);
    if (header.format != PacketHeader::kFormat)
        return PackageErrorFormat;
    if (header.headerCheck != ComputeHeaderCheck(store, PacketHeader::kHeaderCheckOffset))
        return PackageErrorHeaderCheck;
    const bool compressed = (header.flags & PacketHeader::FlagCompressed) != 0;
    const bool checked = (header.flags & PacketHeader::FlagBodyCheck) != 0;
    const uint32_t minimum = compressed && checked ? PacketHeader::kLeadSize + PacketHeader::kTrailerSize
                                                   : PacketHeader::kLeadSize;
    if (header.length < minimum)
        return PackageErrorTooSmall;
    if (header.length > m_settings->GetEffectiveMaxPackageLength())
        return PackageErrorTooLarge;
    if (compressed && LoadLittleEndian32(store + PacketHeader::kPayloadOffset) >
                          m_settings->GetEffectiveMaxUncompressedLength())
        return PackageErrorDecompressedTooLarge;
    m_receiveState = EReceiveState::HeaderAccepted;
    return PackageErrorNone;
}

uint8_t* CPackageBuffer::PrepareBodyBuffer()
{
    if (m_receiveState != EReceiveState::HeaderAccepted)
        return nullptr;
    const PacketHeader header = PacketHeader::Load(m_store.get());
    uint64_t room = header.length;
    if (header.flags & PacketHeader::FlagCompressed)
        room += LoadLittleEndian32(m_store.get() + PacketHeader::kPayloadOffset);
    if (!Grow(room, 0, 0, PacketHeader::kLeadSize))
    {
        m_receiveState = EReceiveState::Idle;
        return nullptr;
    }
    m_receiveState = EReceiveState::BodyPrepared;
    return m_store.get() + PacketHeader::kLeadSize;
}

uint32_t CPackageBuffer::PayloadLength() const
{
    if (m_receiveState != EReceiveState::HeaderAccepted && m_receiveState != EReceiveState::BodyPrepared)
        return 0;
    return LoadLittleEndian32(m_store.get()) - PacketHeader::kLeadSize;
}

int32_t CPackageBuffer::CheckBody()
{
    if (m_receiveState != EReceiveState::BodyPrepared)
        return PackageErrorBodyCheck;
    m_receiveState = EReceiveState::Idle;
    const uint8_t* store = m_store.get();
    const PacketHeader header = PacketHeader::Load(store);
    if (!(header.flags & PacketHeader::FlagBodyCheck))
    {
        m_bodyCheck = false;
        if (header.bodyCheck != 0)
            return PackageErrorBodyCheck;
    }
    else
    {
        const uint32_t trailerOffset = header.length - PacketHeader::kTrailerSize;
        const uint32_t trailer = LoadLittleEndian32(store + trailerOffset);
        if (ComputeBodyCheck(store + PacketHeader::kPayloadOffset, trailerOffset - PacketHeader::kPayloadOffset,
                             trailer, nullptr) != header.bodyCheck)
            return PackageErrorBodyCheck;
    }
    m_receiveState = EReceiveState::BodyChecked;
    return PackageErrorNone;
}

void CPackageBuffer::DecodePackage(CPackagePtr& package, bool& queryReply, CSerializerContainer& serializers,
                                   int32_t encoding)
{
    package.reset();
    queryReply = false;
    if (m_receiveState != EReceiveState::BodyChecked)
        throw CPackage::XBadPackageData();
    m_receiveState = EReceiveState::Idle;
    CScopeExit trim([this] { Trim(); });

    uint8_t* store = m_store.get();
    const PacketHeader header = PacketHeader::Load(store);
    const uint32_t trailer = header.flags & PacketHeader::FlagBodyCheck ? PacketHeader::kTrailerSize : 0;
    const uint8_t* body;
    uint32_t bodyLength;
    if (header.flags & PacketHeader::FlagCompressed)
    {
        bodyLength = LoadLittleEndian32(store + PacketHeader::kPayloadOffset);
        const uint32_t streamLength = header.length - PacketHeader::kStreamOffset - trailer;
        if (!m_compressor->Decompress(store + PacketHeader::kStreamOffset, streamLength, store + header.length,
                                      bodyLength))
            throw CPackage::XBadPackageData();
        body = store + header.length;
    }
    else
    {
        body = store + PacketHeader::kPayloadOffset;
        bodyLength = header.length - PacketHeader::kPayloadOffset - trailer;
    }

    m_settings->packageFactory->Create(package, CorePackageTypes::PackageKey(header.family, header.typeId), body,
                                       bodyLength, serializers, encoding);
    queryReply = (header.flags & PacketHeader::FlagQueryReply) != 0;
    if (package)
    {
        package->SetHeaderWord(header.headerWord);
        if (queryReply)
            package->SetFlags(package->GetFlags() | CPackage::FlagQueryReply);
    }
}

CPackageBuffer::EReceive CPackageBuffer::Receive(CSource& source, CPackagePtr& package, bool& queryReply,
                                                 CSerializerContainer& serializers, int32_t encoding,
                                                 std::wstring& reason)
{
    package.reset();
    queryReply = false;
    uint8_t lead[PacketHeader::kKeepAliveSize];
    if (!source.ReceiveBytes(lead, sizeof lead))
        return EReceive::SourceFailed;
    if (LoadLittleEndian32(lead) & PacketHeader::kKeepAliveBit)
        return EReceive::KeepAlive;
    uint8_t* header = PrepareHeaderBuffer();
    if (!header)
        return EReceive::SourceFailed;
    std::memcpy(header, lead, sizeof lead);
    if (LoadLittleEndian32(lead) < PacketHeader::kLeadSize)
    {
        reason = L"GetNextPackageHeader - Package impossibly small.";
        return EReceive::Refused;
    }
    if (!source.ReceiveBytes(header + sizeof lead, PacketHeader::kLeadSize - sizeof lead))
        return EReceive::SourceFailed;
    if (const int32_t error = CheckHeader(); error != PackageErrorNone)
    {
        reason = GetPackageErrorText(error);
        return EReceive::Refused;
    }
    const uint32_t rest = PayloadLength();
    uint8_t* bodyBuffer = PrepareBodyBuffer();
    if (!bodyBuffer)
        return EReceive::SourceFailed;
    // A package may end with its first 31 bytes: then nothing is read.
    if (rest != 0 && !source.ReceiveBytes(bodyBuffer, rest))
        return EReceive::SourceFailed;
    if (const int32_t error = CheckBody(); error != PackageErrorNone)
    {
        reason = GetPackageErrorText(error);
        return EReceive::Refused;
    }
    try
    {
        DecodePackage(package, queryReply, serializers, encoding);
    }
    catch (const CPackage::XBadPackageData&)
    {
        reason = L"Failed to deserialise package data.";
        return EReceive::Refused;
    }
    catch (const std::exception&)
    {
        // Whatever else reading a body raises (a serializer the session
        // lacks, memory), a received package never ends the program: the
        // package is refused like any unreadable body.
        package.reset();
        reason = L"Failed to deserialise package data.";
        return EReceive::Refused;
    }
    return package ? EReceive::Package : EReceive::UnknownKind;
}

uint32_t CPackageBuffer::GetTrimThreshold() const noexcept
{
    return m_settings->trimThreshold;
}

void CPackageBuffer::MakeKeepAlive(uint8_t out[PacketHeader::kKeepAliveSize])
{
    StoreLittleEndian32(out, static_cast<uint32_t>(std::rand() & 0x7FFF) | PacketHeader::kKeepAliveBit);
    StoreLittleEndian32(out + 4, static_cast<uint32_t>(std::rand() & 0x7FFF));
}
