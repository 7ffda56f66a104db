#pragma once
// One framed, long-lived connection to a server: the low-level connection
// and the end point that every byte passes through, the package buffer that
// frames packages, the session context, the software keepalive and raw file
// transfers. The trading-server connection derives from it and drives it
// from its connection thread; every operation runs on that one thread. Only
// the stop event is set from other threads: it ends any wait with
// ReceiveStopEvent and closes the connection.
//
// The keepalive: with period K, a connection that has sent nothing for K/2
// sends an 8-byte keepalive, and one that has received nothing for K
// (counting the stamps after its own package sends) is dropped.

#include "NetUtils/Certificate.h"
#include "NetUtils/EndPoint.h"
#include "NetUtils/LowLevelConnectionImpl.h"
#include "NetUtils/PackageBuffer.h"
#include "NetUtils/ReceiveResult.h"
#include "NetUtils/SessionCipher.h"
#include "NetUtils/SessionContext.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CConnectionProxy;
namespace ssl
{
class CSession;
}
class CPackageBufferSettings;
class IPackageCache;

namespace platform
{
class ByteStream;
}

class CConnection : public CPackageBuffer::CSender
{
public:
    // The end point of a framed connection: what the bytes look like on the
    // wire.
    class CBlockingEndPoint
    {
    public:
        CBlockingEndPoint() = default;
        CBlockingEndPoint(const CBlockingEndPoint&) = delete;
        CBlockingEndPoint& operator=(const CBlockingEndPoint&) = delete;

        // The server certificate where the end point has one (TLS); empty
        // otherwise.
        virtual void GetCertificate(std::optional<ssl::CCertificate>& certificate) { certificate.reset(); }
        // The TLS protocol the end point's handshake agreed ("TLS 1.2");
        // empty for an end point without TLS.
        virtual std::wstring GetSecurityProtocol() const { return {}; }
        // All the bytes, or false.
        virtual bool Send(const uint8_t* bytes, uint32_t length, uint32_t timeoutMs) = 0;
        // Exactly length bytes, or false.
        virtual bool Receive(uint8_t* bytes, uint32_t length, uint32_t timeoutMs) = 0;
        virtual bool IsSecure() const = 0;
        // Until data can be read; an EReceiveResult.
        virtual int32_t WaitReadable(const platform::IWaitHandle* extraEvent, uint32_t timeoutMs) = 0;
        virtual ~CBlockingEndPoint() = default;
    };

    static constexpr uint32_t kDefaultKeepAlivePeriod = 120000;
    static constexpr uint32_t kKeepAliveOff = 0xFFFFFFFF;
    static constexpr uint32_t kNoTimeLimit = 0xFFFFFFFF;
    // The longest a package's rest is waited for when the caller sets no limit.
    static constexpr uint32_t kMaxBodyTimeout = 240000;

    // Transport modes 0 and 1 encrypt the byte stream with the session
    // cipher (mode 1 is later carried by TLS as well), mode 2 sends the bytes
    // as they are. The cache and the socket (may be null) become the
    // connection's; the settings and the stop event (may be null) are not
    // owned. Any other mode throws kx::_std_exception<std::invalid_argument>
    // "Error creating connection endpoint - unrecognised protocol".
    CConnection(int32_t transportMode, CPackageBufferSettings* settings, std::unique_ptr<IPackageCache> cache,
                const platform::CEvent* stopEvent, uint32_t ioTimeoutMs,
                std::unique_ptr<CIPStreamSocket2> socket = nullptr,
                platform::IMonotonicClock& clock = platform::GetSystemMonotonicClock(),
                platform::INameResolver& resolver = platform::SystemNameResolver());
    // The same over a ready end point.
    CConnection(std::unique_ptr<CBlockingEndPoint> endPoint, CPackageBufferSettings* settings,
                std::unique_ptr<IPackageCache> cache, const platform::CEvent* stopEvent, uint32_t ioTimeoutMs,
                std::unique_ptr<CIPStreamSocket2> socket = nullptr,
                platform::IMonotonicClock& clock = platform::GetSystemMonotonicClock(),
                platform::INameResolver& resolver = platform::SystemNameResolver());
    CConnection(const CConnection&) = delete;
    CConnection& operator=(const CConnection&) = delete;

    // The end point's send with the I/O time-out; the length counts as sent
    // whatever the result.
    bool SendBytes(const uint8_t* bytes, uint32_t length) override;
    ~CConnection() override;

    // Connects to the white-space separated server list, directly (racing
    // every address) or through the proxy word by word; false when already
    // connected. address receives the word that connected.
    virtual bool Connect(const std::wstring& serverList, uint16_t port, uint32_t timeoutMs, uint32_t tcpFlags,
                         std::wstring& address, CConnectionProxy* proxy);
    virtual bool ConnectDirect(const std::wstring& host, uint16_t port, uint32_t timeoutMs, uint32_t tcpFlags,
                               std::wstring& address);
    // Resets the session cipher and closes the connection with the reason,
    // which the low-level connection keeps (GetLastError).
    virtual void Disconnect(const std::wstring& reason);
    virtual bool IsConnected() const;
    virtual uint32_t GetMinimumKeepAlive() const { return 30000; }
    // Frames and sends a body given from outside with the package's header
    // fields.
    virtual bool SendRaw(const CorePackageTypes::CPackage& package, const CPackageBuffer::CRawBody& body);
    // As SendPackage, but a package that cannot write itself into the buffer
    // is cloned and the clone is written, so the caller's is left untouched.
    virtual bool SendPackageCopy(CorePackageTypes::CPackage& package, const int32_t* encoding);
    virtual bool SendPackage(CorePackageTypes::CPackage& package, const int32_t* encoding);
    // Waits up to timeoutMs (kNoTimeLimit: none) for a package, serving the
    // keepalive meanwhile; an EReceiveResult. A package is put in the holder.
    virtual int32_t Receive(CorePackageTypes::CPackagePtr& package, const platform::IWaitHandle* extraEvent,
                            uint32_t timeoutMs, bool& queryReply, const int32_t* encoding);
    virtual bool ReceiveWithTimeout(CorePackageTypes::CPackagePtr& package, uint32_t timeoutMs,
                                    const int32_t* encoding);

    // Refused below GetMinimumKeepAlive; kKeepAliveOff switches it off.
    bool SetKeepAlivePeriod(uint32_t periodMs);
    uint32_t GetKeepAlivePeriod() const noexcept { return m_keepAlivePeriod; }
    bool ServiceKeepAlive();
    bool SendKeepAlive();
    // Reads the next package's first 31 bytes and judges them; false for a
    // keepalive (consumed) and for a refusal (the connection is closed).
    bool GetNextPackageHeader(uint32_t timeoutMs);
    // Waits until a package's header has been read and its rest can be read;
    // an EReceiveResult.
    int32_t WaitForPackage(const platform::IWaitHandle* extraEvent, uint32_t timeoutMs);

    bool GetPeerAddress(std::wstring& address, int& port) const;
    bool GetLocalAddress(std::wstring& address, int& port) const;
    void GetServerCertificate(std::optional<ssl::CCertificate>& certificate);
    // The TLS protocol of the connection ("TLS 1.0"), empty without TLS.
    std::wstring GetSecurityProtocol() const { return m_endPoint ? m_endPoint->GetSecurityProtocol() : std::wstring(); }
    // Carries the connection over TLS from now on: the end point is replaced
    // by a TLS end point whose handshake the session runs, at once when the
    // connection is up, else at the end point's first use (after a proxy's
    // tunnel is up, before anything else is sent). False when the handshake
    // at once failed; the connection is then closed.
    bool StartTls(std::shared_ptr<ssl::CSession> session);

    // Fresh session keys from the protocol's session key phrase, as both ends
    // use them before the key exchange; false when they cannot be made.
    bool UseBuiltInSessionKeys();
    // Exchanges the whole cipher state with another cipher (the key exchange
    // builds the new keys aside and swaps them in).
    void SwapSessionCipher(CSessionCipher& other) noexcept { m_sessionCipher.swap(other); }
    CSessionCipher& GetSessionCipher() noexcept { return m_sessionCipher; }

    std::shared_ptr<CSessionContext> GetSessionContext() const { return m_sessionContext; }
    void SetSessionContext(std::shared_ptr<CSessionContext> context);

    // A new end point for proxy negotiation: over the current end point when
    // it is secure, else straight over the low-level connection.
    std::unique_ptr<CEndPoint> MakeEndPointWrapper(uint32_t timeoutMs);

    // Raw file transfers in chunks of the package buffer's store: 0 on
    // success; ReceiveToFile gives 1 when the file refused bytes (the rest is
    // still drained from the connection); a failed transfer disconnects and
    // gives ReceiveFailure.
    int32_t ReceiveToFile(platform::ByteStream& file, uint32_t count, uint32_t& received, uint32_t timeoutMs);
    int32_t SendFromFile(platform::ByteStream& file, uint32_t count, uint32_t timeoutMs);

    uint32_t GetPackagesSent() const noexcept { return m_packagesSent; }
    uint32_t GetPackagesReceived() const noexcept { return m_packagesReceived; }
    uint32_t GetBytesSent() const noexcept { return m_bytesSent; }
    uint32_t GetBytesReceived() const noexcept { return m_bytesReceived; }
    uint32_t GetIoTimeout() const noexcept { return m_ioTimeout; }
    std::wstring GetLastError() const { return m_lowLevel.GetLastError(); }
    CLowLevelConnectionImpl& GetLowLevelConnection() noexcept { return m_lowLevel; }
    CPackageBuffer& GetPackageBuffer() noexcept { return m_packageBuffer; }
    CBlockingEndPoint* GetEndPoint() const noexcept { return m_endPoint.get(); }

protected:
    // The time until the next keepalive event: the smaller of the time until
    // a keepalive is due and the time until the connection fails.
    uint32_t TimeUntilKeepAliveEvent() const;

private:
    // Reads through the end point into the package buffer.
    class CEndPointSource;

    void RegisterFailureHandler();
    uint32_t Elapsed(uint32_t since) const { return m_lowLevel.Now() - since; }

    CLowLevelConnectionImpl m_lowLevel;
    CSessionCipher m_sessionCipher;
    std::unique_ptr<CBlockingEndPoint> m_endPoint;
    CPackageBuffer m_packageBuffer;
    uint32_t m_packagesSent = 0;
    uint32_t m_packagesReceived = 0;
    uint32_t m_bytesSent = 0;
    uint32_t m_bytesReceived = 0;
    uint32_t m_ioTimeout;
    uint32_t m_keepAlivePeriod = kDefaultKeepAlivePeriod;
    std::shared_ptr<CSessionContext> m_sessionContext;
};

namespace connection_impl
{
// The bytes as they are.
class CPlainEndPoint : public CConnection::CBlockingEndPoint
{
public:
    explicit CPlainEndPoint(CLowLevelConnection& connection) : m_connection(connection) {}
    bool Send(const uint8_t* bytes, uint32_t length, uint32_t timeoutMs) override;
    bool Receive(uint8_t* bytes, uint32_t length, uint32_t timeoutMs) override;
    bool IsSecure() const override { return false; }
    int32_t WaitReadable(const platform::IWaitHandle* extraEvent, uint32_t timeoutMs) override;

protected:
    CLowLevelConnection& m_connection;
};

// The bytes encrypted with the connection's session cipher: the send key
// runs over everything sent, the receive key over everything received. Until
// the cipher has its keys nothing is sent, and a receive closes the
// connection.
class CZqEndPoint : public CPlainEndPoint
{
public:
    CZqEndPoint(CLowLevelConnection& connection, CSessionCipher& cipher) : CPlainEndPoint(connection), m_cipher(cipher)
    {
    }
    bool Send(const uint8_t* bytes, uint32_t length, uint32_t timeoutMs) override;
    bool Receive(uint8_t* bytes, uint32_t length, uint32_t timeoutMs) override;

private:
    CSessionCipher& m_cipher;
    // The encrypted copy of what is being sent, a piece at a time.
    std::vector<uint8_t> m_scratch;
};
}
