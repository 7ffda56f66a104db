#include "NetUtils/Connection.h"

#include "NetUtils/ConnectionProxy.h"
#include "NetUtils/PackageBufferSettings.h"
#include "NetUtils/PackageCache.h"
#include "NetUtils/PackageError.h"
#include "NetUtils/SSLEndPoint.h"
#include "NetUtils/ProtocolPhraseSettings.h"
#include "NetUtils/SplitWords.h"
#include "foundation/Exception.h"
#include "foundation/KXCrypto.h"
#include "packages/NetPackage.h"
#include "platform/framework/Archive.h"

#include <algorithm>
#include <cstring>
#include <exception>

using CorePackageTypes::CNetPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;
using namespace platform;

namespace
{
// The string encoding used when the caller names none: UTF-16.
constexpr int32_t kDefaultEncoding = 3;
// Chunks of raw file transfers.
constexpr uint32_t kFileChunk = 10240;
constexpr uint32_t kLargeFileChunk = 15360;

// The most bytes encrypted into the send copy at a time.
constexpr size_t kEncryptPiece = 0x10000;

std::unique_ptr<CConnection::CBlockingEndPoint> MakeEndPoint(int32_t transportMode, CLowLevelConnection& connection,
                                                             CSessionCipher& cipher)
{
    switch (transportMode)
    {
    case 0:
    case 1:
        return std::make_unique<connection_impl::CZqEndPoint>(connection, cipher);
    case 2:
        return std::make_unique<connection_impl::CPlainEndPoint>(connection);
    default:
        throw kx::_std_exception<std::invalid_argument>(
            L"Error creating connection endpoint - unrecognised protocol");
    }
}

// The low-level connection as a proxy's end point.
class CLowLevelConnectionEndPoint : public CEndPoint
{
public:
    CLowLevelConnectionEndPoint(CLowLevelConnection& connection, uint32_t timeoutMs)
        : m_connection(connection), m_timeout(timeoutMs)
    {
    }
    int Send(const uint8_t* bytes, int length) override
    {
        if (length < 0)
            return -1;
        return m_connection.SendNumOfChars(bytes, static_cast<uint32_t>(length), m_timeout) ? length : -1;
    }
    int Receive(uint8_t* bytes, int length) override
    {
        if (length < 0)
            return -1;
        return m_connection.ReceiveNumOfChars(bytes, static_cast<uint32_t>(length), m_timeout) ? length : -1;
    }
    int32_t Wait(int kind, const IWaitHandle* extraEvent, uint32_t timeoutMs) override
    {
        return m_connection.WaitForNetworkEvent(kind == kWaitWritable ? FD_WRITE : FD_READ, extraEvent, timeoutMs);
    }

private:
    CLowLevelConnection& m_connection;
    uint32_t m_timeout;
};

// The connection's current end point as a proxy's end point; it follows the
// slot, so an end point that replaces itself is followed too.
class CBlockingEndPointWrapper : public CEndPoint
{
public:
    CBlockingEndPointWrapper(std::unique_ptr<CConnection::CBlockingEndPoint>& slot, uint32_t timeoutMs)
        : m_slot(slot), m_timeout(timeoutMs)
    {
    }
    int Send(const uint8_t* bytes, int length) override
    {
        if (length < 0 || !m_slot)
            return -1;
        return m_slot->Send(bytes, static_cast<uint32_t>(length), m_timeout) ? length : -1;
    }
    int Receive(uint8_t* bytes, int length) override
    {
        if (length < 0 || !m_slot)
            return -1;
        return m_slot->Receive(bytes, static_cast<uint32_t>(length), m_timeout) ? length : -1;
    }
    // Waits for readability whatever the kind.
    int32_t Wait(int, const IWaitHandle* extraEvent, uint32_t timeoutMs) override
    {
        return m_slot ? m_slot->WaitReadable(extraEvent, timeoutMs) : ReceiveFailure;
    }

private:
    std::unique_ptr<CConnection::CBlockingEndPoint>& m_slot;
    uint32_t m_timeout;
};

uint32_t TimeLeft(uint32_t timeoutMs, uint32_t passed)
{
    if (timeoutMs == CConnection::kNoTimeLimit)
        return CConnection::kNoTimeLimit;
    return passed >= timeoutMs ? 0 : timeoutMs - passed;
}
}

namespace connection_impl
{
bool CPlainEndPoint::Send(const uint8_t* bytes, uint32_t length, uint32_t timeoutMs)
{
    return m_connection.SendNumOfChars(bytes, length, timeoutMs);
}

bool CPlainEndPoint::Receive(uint8_t* bytes, uint32_t length, uint32_t timeoutMs)
{
    return m_connection.ReceiveNumOfChars(bytes, length, timeoutMs);
}

int32_t CPlainEndPoint::WaitReadable(const IWaitHandle* extraEvent, uint32_t timeoutMs)
{
    return m_connection.WaitForNetworkEvent(FD_READ, extraEvent, timeoutMs);
}

bool CZqEndPoint::Send(const uint8_t* bytes, uint32_t length, uint32_t timeoutMs)
{
    if (!m_cipher.HasSessionKeys())
        return false;
    // The caller's bytes stay as they are; pieces of them are encrypted into
    // a copy, which gives the same stream as encrypting them whole.
    uint32_t done = 0;
    do
    {
        const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(length - done, kEncryptPiece));
        m_scratch.assign(bytes + done, bytes + done + piece);
        try
        {
            m_cipher.Encrypt(m_scratch.data(), piece, false);
        }
        catch (const KXCrypto::XNoKey&)
        {
            return false;
        }
        if (!m_connection.SendNumOfChars(m_scratch.data(), piece, timeoutMs))
            return false;
        done += piece;
    } while (done < length);
    return true;
}

bool CZqEndPoint::Receive(uint8_t* bytes, uint32_t length, uint32_t timeoutMs)
{
    // Bytes that cannot be decrypted cannot be read on from: the stream is
    // lost, so the connection closes rather than leave them waiting.
    if (!m_cipher.HasSessionKeys())
    {
        m_connection.Close(L"Data received before the session keys were made.");
        return false;
    }
    if (!m_connection.ReceiveNumOfChars(bytes, length, timeoutMs))
        return false;
    try
    {
        return m_cipher.Decrypt(bytes, length, false);
    }
    catch (const KXCrypto::XNoKey&)
    {
        return false;
    }
}
}

CConnection::CConnection(int32_t transportMode, CPackageBufferSettings* settings,
                         std::unique_ptr<IPackageCache> cache, const CEvent* stopEvent, uint32_t ioTimeoutMs,
                         std::unique_ptr<CIPStreamSocket2> socket, IMonotonicClock& clock, INameResolver& resolver)
    : m_lowLevel(stopEvent, std::move(socket), clock, resolver), m_endPoint(MakeEndPoint(transportMode, m_lowLevel, m_sessionCipher)),
      m_packageBuffer(settings, std::move(cache)), m_ioTimeout(ioTimeoutMs),
      m_sessionContext(std::make_shared<CSessionContext>())
{
    RegisterFailureHandler();
}

CConnection::CConnection(std::unique_ptr<CBlockingEndPoint> endPoint, CPackageBufferSettings* settings,
                         std::unique_ptr<IPackageCache> cache, const CEvent* stopEvent, uint32_t ioTimeoutMs,
                         std::unique_ptr<CIPStreamSocket2> socket, IMonotonicClock& clock, INameResolver& resolver)
    : m_lowLevel(stopEvent, std::move(socket), clock, resolver), m_endPoint(std::move(endPoint)),
      m_packageBuffer(settings, std::move(cache)), m_ioTimeout(ioTimeoutMs),
      m_sessionContext(std::make_shared<CSessionContext>())
{
    RegisterFailureHandler();
}

CConnection::~CConnection()
{
    m_lowLevel.SetFailureHandler(nullptr);
    m_sessionContext.reset();
}

void CConnection::RegisterFailureHandler()
{
    m_lowLevel.SetFailureHandler([this] { Disconnect(m_lowLevel.GetLastError()); });
}

bool CConnection::SendBytes(const uint8_t* bytes, uint32_t length)
{
    m_bytesSent += length;
    return m_endPoint && m_endPoint->Send(bytes, length, m_ioTimeout);
}

bool CConnection::Connect(const std::wstring& serverList, uint16_t port, uint32_t timeoutMs, uint32_t tcpFlags,
                          std::wstring& address, CConnectionProxy* proxy)
{
    if (IsConnected())
        return false;
    if (!proxy)
        return m_lowLevel.Connect(serverList, port, timeoutMs, tcpFlags, address);

    std::vector<std::wstring> words;
    SplitWords(serverList, words);
    for (const std::wstring& word : words)
    {
        bool up = proxy->Connect(m_lowLevel, word, port, timeoutMs, address);
        if (up)
        {
            const std::unique_ptr<CEndPoint> wrapper = MakeEndPointWrapper(timeoutMs);
            up = proxy->Negotiate(*wrapper, word, port, timeoutMs, address);
        }
        if (up)
        {
            // The server reached is the word of the list, whatever the
            // route wrote: a proxy names its own host, and a certificate or
            // key checked against that name would prove only the proxy.
            address = word;
            break;
        }
        m_lowLevel.Close(L"Proxy connect failed");
    }
    return IsConnected();
}

bool CConnection::ConnectDirect(const std::wstring& host, uint16_t port, uint32_t timeoutMs, uint32_t tcpFlags,
                                std::wstring& address)
{
    if (GetMinimumKeepAlive() <= kDefaultKeepAlivePeriod)
    {
        m_keepAlivePeriod = kDefaultKeepAlivePeriod;
        m_lowLevel.StampLastReceiveTime();
    }
    return m_lowLevel.Connect(host, port, timeoutMs, tcpFlags, address);
}

void CConnection::Disconnect(const std::wstring& reason)
{
    if (!IsConnected())
        return;
    m_sessionCipher.Reset();
    m_lowLevel.Close(reason);
}

bool CConnection::UseBuiltInSessionKeys()
{
    const std::vector<uint8_t> phrase = ProtocolPhraseSettings::GetSessionKeyPhrase();
    return m_sessionCipher.Reset() && m_sessionCipher.AcquireBase() &&
           m_sessionCipher.DeriveKeys(phrase.data(), phrase.size());
}

bool CConnection::IsConnected() const
{
    return m_lowLevel.IsConnected();
}

bool CConnection::SendRaw(const CPackage& package, const CPackageBuffer::CRawBody& body)
{
    if (!IsConnected())
        return false;
    if (!m_packageBuffer.WriteRaw(package, body, *this))
        return false;
    ++m_packagesSent;
    m_lowLevel.StampLastReceiveTime();
    return true;
}

bool CConnection::SendPackage(CPackage& package, const int32_t* encoding)
{
    if (!IsConnected())
        return false;
    const int32_t stringEncoding = encoding ? *encoding : kDefaultEncoding;
    CSerializerContainer& serializers = m_sessionContext->GetSerializers();
    uint32_t length = 0;
    bool written = package.Serialise(m_packageBuffer, length, serializers, stringEncoding);
    if (!written)
    {
        auto* net = dynamic_cast<CNetPackage*>(&package);
        if (!net)
            return false;
        written = net->SerialiseBody(m_packageBuffer, length, serializers, stringEncoding);
    }
    if (!written || !m_packageBuffer.WritePackage(package, length, *this))
        return false;
    ++m_packagesSent;
    m_lowLevel.StampLastReceiveTime();
    return true;
}

bool CConnection::SendPackageCopy(CPackage& package, const int32_t* encoding)
{
    if (!IsConnected())
        return false;
    const int32_t stringEncoding = encoding ? *encoding : kDefaultEncoding;
    CSerializerContainer& serializers = m_sessionContext->GetSerializers();
    uint32_t length = 0;
    CPackagePtr clone;
    const CPackage* sent = &package;
    if (!package.Serialise(m_packageBuffer, length, serializers, stringEncoding))
    {
        clone = package.Clone();
        auto* net = dynamic_cast<CNetPackage*>(clone.get());
        if (!net || !net->SerialiseBody(m_packageBuffer, length, serializers, stringEncoding))
            return false;
        sent = clone.get();
    }
    if (!m_packageBuffer.WritePackage(*sent, length, *this))
        return false;
    ++m_packagesSent;
    m_lowLevel.StampLastReceiveTime();
    return true;
}

bool CConnection::SetKeepAlivePeriod(uint32_t periodMs)
{
    if (periodMs < GetMinimumKeepAlive())
        return false;
    m_keepAlivePeriod = periodMs;
    m_lowLevel.StampLastReceiveTime();
    return true;
}

uint32_t CConnection::TimeUntilKeepAliveEvent() const
{
    if (m_keepAlivePeriod == kKeepAliveOff)
        return kNoTimeLimit;
    const uint32_t sinceSend = Elapsed(m_lowLevel.GetLastSendTime());
    const uint32_t sinceReceive = Elapsed(m_lowLevel.GetLastReceiveTime());
    const uint32_t half = m_keepAlivePeriod / 2;
    const uint32_t untilKeepAlive = sinceSend >= half ? 0 : half - sinceSend;
    const uint32_t untilFailure = sinceReceive >= m_keepAlivePeriod ? 0 : m_keepAlivePeriod - sinceReceive;
    return std::min(untilKeepAlive, untilFailure);
}

bool CConnection::ServiceKeepAlive()
{
    if (m_keepAlivePeriod == kKeepAliveOff)
        return true;
    const uint32_t sinceReceive = Elapsed(m_lowLevel.GetLastReceiveTime());
    if (sinceReceive >= m_keepAlivePeriod)
    {
        Disconnect(L"Did not receive a KeepAlive in " + std::to_wstring(sinceReceive) + L"ms.");
        return false;
    }
    const uint64_t sinceSend = Elapsed(m_lowLevel.GetLastSendTime());
    if (2 * sinceSend >= m_keepAlivePeriod)
        return SendKeepAlive();
    return true;
}

bool CConnection::SendKeepAlive()
{
    uint8_t keepAlive[PacketHeader::kKeepAliveSize];
    CPackageBuffer::MakeKeepAlive(keepAlive);
    if (SendBytes(keepAlive, sizeof keepAlive))
    {
        ++m_packagesSent;
        return true;
    }
    Disconnect(L"Failed to send the software keepalive");
    return false;
}

bool CConnection::GetNextPackageHeader(uint32_t timeoutMs)
{
    uint8_t lead[PacketHeader::kKeepAliveSize];
    if (!m_endPoint->Receive(lead, sizeof lead, timeoutMs))
        return false;
    if (LoadLittleEndian32(lead) & PacketHeader::kKeepAliveBit)
        return false;
    uint8_t* header = m_packageBuffer.PrepareHeaderBuffer();
    if (!header)
    {
        Disconnect(L"Not enough memory for a package.");
        return false;
    }
    std::memcpy(header, lead, sizeof lead);
    if (LoadLittleEndian32(lead) < PacketHeader::kLeadSize)
    {
        Disconnect(L"GetNextPackageHeader - Package impossibly small.");
        return false;
    }
    if (!m_endPoint->Receive(header + sizeof lead, PacketHeader::kLeadSize - sizeof lead, timeoutMs))
        return false;
    if (const int32_t error = m_packageBuffer.CheckHeader(); error != PackageErrorNone)
    {
        Disconnect(GetPackageErrorText(error));
        return false;
    }
    return true;
}

int32_t CConnection::WaitForPackage(const IWaitHandle* extraEvent, uint32_t timeoutMs)
{
    if (!IsConnected())
        return ReceiveFailure;
    const uint32_t start = m_lowLevel.Now();
    for (;;)
    {
        const uint32_t callerLeft = TimeLeft(timeoutMs, Elapsed(start));
        const uint32_t untilKeepAlive = TimeUntilKeepAliveEvent();
        const uint32_t wait = std::min(callerLeft, untilKeepAlive);
        const int32_t result = m_endPoint->WaitReadable(extraEvent, wait);
        if (result == ReceivePackage)
        {
            if (!GetNextPackageHeader(m_ioTimeout / 2))
                continue; // a keepalive, or a refusal that closed the connection
            // A package that ends with its first 31 bytes is whole already:
            // there is nothing more to wait for.
            if (m_packageBuffer.PayloadLength() == 0)
                return ReceivePackage;
            // The header is consumed: only the stop event, a failure or the
            // I/O time-out may end this wait, and a time-out leaves the stream
            // unreadable, so it closes the connection.
            const int32_t rest = m_endPoint->WaitReadable(nullptr, m_ioTimeout);
            if (rest == ReceiveTimeout)
            {
                Disconnect(L"Timed out waiting for the rest of a package.");
                return ReceiveFailure;
            }
            return rest;
        }
        if (result == ReceiveTimeout && m_keepAlivePeriod != kKeepAliveOff && untilKeepAlive <= callerLeft)
        {
            if (!ServiceKeepAlive())
                return ReceiveFailure;
            continue;
        }
        return result;
    }
}

int32_t CConnection::Receive(CPackagePtr& package, const IWaitHandle* extraEvent, uint32_t timeoutMs,
                             bool& queryReply, const int32_t* encoding)
{
    package.reset();
    queryReply = false;
    if (const int32_t waited = WaitForPackage(extraEvent, timeoutMs); waited != ReceivePackage)
        return waited;

    const uint32_t rest = m_packageBuffer.PayloadLength();
    uint8_t* body = m_packageBuffer.PrepareBodyBuffer();
    if (!body)
    {
        Disconnect(L"Not enough memory for a package.");
        return ReceiveFailure;
    }
    if (rest != 0 && !m_endPoint->Receive(body, rest, std::min(timeoutMs, kMaxBodyTimeout)))
        return ReceiveFailure;
    if (const int32_t error = m_packageBuffer.CheckBody(); error != PackageErrorNone)
    {
        Disconnect(GetPackageErrorText(error));
        return ReceiveFailure;
    }
    m_bytesReceived += rest + PacketHeader::kLeadSize;
    try
    {
        m_packageBuffer.DecodePackage(package, queryReply, m_sessionContext->GetSerializers(),
                                      encoding ? *encoding : kDefaultEncoding);
    }
    catch (const std::exception&)
    {
        // An unreadable body, or any other failure of the kind's reader (a
        // serializer the session lacks, memory): a received package never
        // ends the program.
        package.reset();
        Disconnect(L"Failed to deserialise package data.");
        return ReceiveFailure;
    }
    if (!package)
        return ReceiveUnknownPackage;
    ++m_packagesReceived;
    return ReceivePackage;
}

bool CConnection::ReceiveWithTimeout(CPackagePtr& package, uint32_t timeoutMs, const int32_t* encoding)
{
    bool queryReply = false;
    return Receive(package, nullptr, timeoutMs, queryReply, encoding) == ReceivePackage;
}

bool CConnection::GetPeerAddress(std::wstring& address, int& port) const
{
    return IsConnected() && m_lowLevel.GetSocket() && m_lowLevel.GetSocket()->GetPeerAddress(address, port);
}

bool CConnection::GetLocalAddress(std::wstring& address, int& port) const
{
    return IsConnected() && m_lowLevel.GetSocket() && m_lowLevel.GetSocket()->GetLocalAddress(address, port);
}

void CConnection::GetServerCertificate(std::optional<ssl::CCertificate>& certificate)
{
    certificate.reset();
    if (m_endPoint)
        m_endPoint->GetCertificate(certificate);
}

bool CConnection::StartTls(std::shared_ptr<ssl::CSession> session)
{
    auto pending =
        std::make_unique<connection_impl::CSSLPendingEndPoint>(m_endPoint, m_lowLevel, m_ioTimeout, std::move(session));
    connection_impl::CSSLPendingEndPoint* upgrade = pending.get();
    m_endPoint = std::move(pending);
    if (!m_lowLevel.IsConnected())
        return true;
    return upgrade->Upgrade();
}

void CConnection::SetSessionContext(std::shared_ptr<CSessionContext> context)
{
    if (context)
        m_sessionContext = std::move(context);
}

std::unique_ptr<CEndPoint> CConnection::MakeEndPointWrapper(uint32_t timeoutMs)
{
    if (m_endPoint && m_endPoint->IsSecure())
        return std::make_unique<CBlockingEndPointWrapper>(m_endPoint, timeoutMs);
    return std::make_unique<CLowLevelConnectionEndPoint>(m_lowLevel, timeoutMs);
}

int32_t CConnection::ReceiveToFile(ByteStream& file, uint32_t count, uint32_t& received, uint32_t timeoutMs)
{
    received = 0;
    const uint32_t chunk = m_packageBuffer.GetTrimThreshold() > kLargeFileChunk - 1 ? kLargeFileChunk : kFileChunk;
    uint8_t* buffer = m_packageBuffer.Reserve(chunk, false);
    if (!buffer)
    {
        Disconnect(L"Failed to receive bytes to file.");
        return ReceiveFailure;
    }
    const uint32_t start = m_lowLevel.Now();
    int32_t result = 0;
    uint32_t remaining = count;
    while (remaining != 0)
    {
        const uint32_t piece = std::min(remaining, chunk);
        if (!m_endPoint->Receive(buffer, piece, TimeLeft(timeoutMs, Elapsed(start))))
        {
            Disconnect(L"Failed to receive bytes to file.");
            return ReceiveFailure;
        }
        if (result == 0)
        {
            try
            {
                file.Write(buffer, piece);
            }
            catch (const std::exception&)
            {
                // The file refused the bytes: the rest is still drained so the
                // connection stays in step.
                result = 1;
            }
        }
        received += piece;
        remaining -= piece;
    }
    return result;
}

int32_t CConnection::SendFromFile(ByteStream& file, uint32_t count, uint32_t timeoutMs)
{
    const uint32_t chunk = m_packageBuffer.GetTrimThreshold() > kLargeFileChunk - 1 ? kLargeFileChunk : kFileChunk;
    uint8_t* buffer = m_packageBuffer.Reserve(chunk, false);
    if (!buffer)
    {
        Disconnect(L"Failed to read from file during send.");
        return ReceiveFailure;
    }
    const uint32_t start = m_lowLevel.Now();
    uint32_t remaining = count;
    while (remaining != 0)
    {
        const uint32_t piece = std::min(remaining, chunk);
        size_t read = 0;
        try
        {
            read = file.Read(buffer, piece);
        }
        catch (const std::exception&)
        {
            Disconnect(L"Failed to read from file during send.");
            return ReceiveFailure;
        }
        if (read < piece)
        {
            Disconnect(L"Failed to read sufficient bytes from file during send.");
            return ReceiveFailure;
        }
        if (!m_endPoint->Send(buffer, piece, TimeLeft(timeoutMs, Elapsed(start))))
            return ReceiveFailure;
        remaining -= piece;
    }
    return 0;
}
