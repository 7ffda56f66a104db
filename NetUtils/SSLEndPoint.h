#pragma once
// The TLS end points of a framed connection. CSSLEndPoint carries the bytes
// through a TLS channel over the low-level connection; CSSLPendingEndPoint
// stands in the connection's end-point slot until its first use, when it
// runs the handshake, puts the connected end point in its place and forwards
// the call. A TLS failure closes the connection: the stream cannot be read on
// from a failed record.

#include "NetUtils/ClientSession.h"
#include "NetUtils/Connection.h"

#include <memory>

namespace connection_impl
{
class CSSLEndPoint : public CConnection::CBlockingEndPoint
{
public:
    // The TLS stream over the low-level connection: exact writes and reads
    // with the time-out of the end point's current call.
    class CSSLStream : public ssl::CStream
    {
    public:
        CSSLStream(CLowLevelConnection& connection, uint32_t timeoutMs)
            : m_connection(connection), m_timeout(timeoutMs)
        {
        }
        // The length, or throws "SSL socket send error".
        int32_t Write(const uint8_t* data, int32_t length) override;
        // The length, or throws "SSL socket receive error".
        int32_t Read(uint8_t* buffer, int32_t capacity) override;
        void Wait(bool) override {}
        void SetTimeout(uint32_t timeoutMs) noexcept { m_timeout = timeoutMs; }

    private:
        CLowLevelConnection& m_connection;
        uint32_t m_timeout;
    };

    // Runs the session's handshake over the connection; throws on failure.
    CSSLEndPoint(CLowLevelConnection& connection, uint32_t timeoutMs, ssl::CSession& session);

    void GetCertificate(std::optional<ssl::CCertificate>& certificate) override;
    std::wstring GetSecurityProtocol() const override { return m_channel->GetProtocolName(); }
    bool Send(const uint8_t* bytes, uint32_t length, uint32_t timeoutMs) override;
    bool Receive(uint8_t* bytes, uint32_t length, uint32_t timeoutMs) override;
    bool IsSecure() const override { return true; }
    // Ready at once while the channel holds decrypted data not yet handed out.
    int32_t WaitReadable(const platform::IWaitHandle* extraEvent, uint32_t timeoutMs) override;

private:
    void Fail();

    CLowLevelConnection& m_connection;
    std::shared_ptr<CSSLStream> m_stream;
    std::unique_ptr<ssl::CSecureChannel> m_channel;
};

class CSSLPendingEndPoint : public CConnection::CBlockingEndPoint
{
public:
    CSSLPendingEndPoint(std::unique_ptr<CConnection::CBlockingEndPoint>& slot, CLowLevelConnection& connection,
                        uint32_t ioTimeoutMs, std::shared_ptr<ssl::CSession> session)
        : m_slot(slot), m_connection(connection), m_ioTimeout(ioTimeoutMs), m_session(std::move(session))
    {
    }

    bool Send(const uint8_t* bytes, uint32_t length, uint32_t timeoutMs) override;
    bool Receive(uint8_t* bytes, uint32_t length, uint32_t timeoutMs) override;
    bool IsSecure() const override { return true; }
    int32_t WaitReadable(const platform::IWaitHandle* extraEvent, uint32_t timeoutMs) override;

    // Runs the handshake and puts the connected end point in the slot; when
    // this end point stood there, it is deleted. False when the handshake
    // failed (the connection is closed).
    bool Upgrade();

private:
    // The connected end point, now in the slot; this end point is handed to
    // the caller (when it stood in the slot) so that it lives until the call
    // that triggered the upgrade is forwarded. Null on failure.
    CConnection::CBlockingEndPoint* Replace(std::unique_ptr<CConnection::CBlockingEndPoint>& self);

    std::unique_ptr<CConnection::CBlockingEndPoint>& m_slot;
    CLowLevelConnection& m_connection;
    uint32_t m_ioTimeout;
    std::shared_ptr<ssl::CSession> m_session;
};
}
