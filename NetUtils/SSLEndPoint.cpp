#include "NetUtils/SSLEndPoint.h"

#include "foundation/Exception.h"
#include "platform/network/SocketEvents.h"

#include <exception>

namespace connection_impl
{
namespace
{
// The reason a connection closes with when its TLS layer fails.
constexpr const wchar_t* kTlsFailure = L"The TLS connection failed.";
}

int32_t CSSLEndPoint::CSSLStream::Write(const uint8_t* data, int32_t length)
{
    if (length < 0 || !m_connection.SendNumOfChars(data, static_cast<uint32_t>(length), m_timeout))
        throw kx::_std_exception<std::runtime_error>(L"SSL socket send error");
    return length;
}

int32_t CSSLEndPoint::CSSLStream::Read(uint8_t* buffer, int32_t capacity)
{
    if (capacity < 0 || !m_connection.ReceiveNumOfChars(buffer, static_cast<uint32_t>(capacity), m_timeout))
        throw kx::_std_exception<std::runtime_error>(L"SSL socket receive error");
    return capacity;
}

CSSLEndPoint::CSSLEndPoint(CLowLevelConnection& connection, uint32_t timeoutMs, ssl::CSession& session)
    : m_connection(connection), m_stream(std::make_shared<CSSLStream>(connection, timeoutMs)),
      m_channel(session.Connect(m_stream))
{
}

void CSSLEndPoint::Fail()
{
    if (m_connection.IsConnected())
        m_connection.Close(kTlsFailure);
}

void CSSLEndPoint::GetCertificate(std::optional<ssl::CCertificate>& certificate)
{
    certificate = m_channel->GetPeerCertificate();
}

bool CSSLEndPoint::Send(const uint8_t* bytes, uint32_t length, uint32_t timeoutMs)
{
    m_stream->SetTimeout(timeoutMs);
    try
    {
        uint32_t done = 0;
        while (done < length)
        {
            const uint32_t piece = std::min<uint32_t>(length - done, 0x7FFFFFFF);
            done += static_cast<uint32_t>(m_channel->Send(bytes + done, static_cast<int32_t>(piece)));
        }
        return true;
    }
    catch (const std::exception&)
    {
        Fail();
        return false;
    }
}

bool CSSLEndPoint::Receive(uint8_t* bytes, uint32_t length, uint32_t timeoutMs)
{
    m_stream->SetTimeout(timeoutMs);
    try
    {
        uint32_t done = 0;
        while (done < length)
        {
            const uint32_t piece = std::min<uint32_t>(length - done, 0x7FFFFFFF);
            const int32_t got = m_channel->Receive(bytes + done, static_cast<int32_t>(piece));
            if (got <= 0)
            {
                Fail();
                return false;
            }
            done += static_cast<uint32_t>(got);
        }
        return true;
    }
    catch (const std::exception&)
    {
        Fail();
        return false;
    }
}

int32_t CSSLEndPoint::WaitReadable(const platform::IWaitHandle* extraEvent, uint32_t timeoutMs)
{
    if (m_channel->HasPendingData())
        return ReceivePackage;
    return m_connection.WaitForNetworkEvent(platform::FD_READ, extraEvent, timeoutMs);
}

CConnection::CBlockingEndPoint* CSSLPendingEndPoint::Replace(std::unique_ptr<CConnection::CBlockingEndPoint>& self)
{
    std::unique_ptr<CConnection::CBlockingEndPoint> connected;
    try
    {
        if (!m_connection.IsConnected())
            throw kx::_std_exception<std::runtime_error>(L"Error establishing SSL connection - invalid socket");
        connected = std::make_unique<CSSLEndPoint>(m_connection, m_ioTimeout, *m_session);
    }
    catch (const std::exception&)
    {
        if (m_connection.IsConnected())
            m_connection.Close(kTlsFailure);
        return nullptr;
    }
    CConnection::CBlockingEndPoint* next = connected.get();
    if (m_slot.get() == this)
        self = std::move(m_slot);
    m_slot = std::move(connected);
    return next;
}

bool CSSLPendingEndPoint::Upgrade()
{
    std::unique_ptr<CConnection::CBlockingEndPoint> self;
    return Replace(self) != nullptr;
}

bool CSSLPendingEndPoint::Send(const uint8_t* bytes, uint32_t length, uint32_t timeoutMs)
{
    std::unique_ptr<CConnection::CBlockingEndPoint> self;
    CConnection::CBlockingEndPoint* next = Replace(self);
    return next && next->Send(bytes, length, timeoutMs);
}

bool CSSLPendingEndPoint::Receive(uint8_t* bytes, uint32_t length, uint32_t timeoutMs)
{
    std::unique_ptr<CConnection::CBlockingEndPoint> self;
    CConnection::CBlockingEndPoint* next = Replace(self);
    return next && next->Receive(bytes, length, timeoutMs);
}

int32_t CSSLPendingEndPoint::WaitReadable(const platform::IWaitHandle* extraEvent, uint32_t timeoutMs)
{
    std::unique_ptr<CConnection::CBlockingEndPoint> self;
    CConnection::CBlockingEndPoint* next = Replace(self);
    return next ? next->WaitReadable(extraEvent, timeoutMs) : ReceiveFailure;
}
}
