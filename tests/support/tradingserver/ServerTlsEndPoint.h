#pragma once
// The scripted trading server's side of TLS: an OpenSSL server session over
// memory buffers, whose records travel through the server connection's
// low-level connection, as the framed connection's end point. The server
// offers TLS 1.0 only, as the client asks for it.

#include "NetUtils/Connection.h"

#include <memory>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;
typedef struct bio_st BIO;

namespace testsupport
{
// The server's certificate and key (PEM) in a server context; null when
// either cannot be read.
std::shared_ptr<SSL_CTX> MakeServerTlsContext(const std::string& certificatePem, const std::string& keyPem);

class CServerTlsEndPoint : public CConnection::CBlockingEndPoint
{
public:
    explicit CServerTlsEndPoint(std::shared_ptr<SSL_CTX> context);
    ~CServerTlsEndPoint() override;

    // The connection the records travel over; set before any other call.
    void Attach(CLowLevelConnection& connection) noexcept { m_connection = &connection; }
    // The server's handshake; false (the connection closed) when it fails.
    bool Handshake(uint32_t timeoutMs);
    // The host name the client's hello named; empty when it named none.
    std::string GetRequestedName() const;

    bool Send(const uint8_t* bytes, uint32_t length, uint32_t timeoutMs) override;
    bool Receive(uint8_t* bytes, uint32_t length, uint32_t timeoutMs) override;
    bool IsSecure() const override { return true; }
    int32_t WaitReadable(const platform::IWaitHandle* extraEvent, uint32_t timeoutMs) override;

private:
    // Sends what the session wrote.
    bool Flush(uint32_t timeoutMs);
    // Reads what the socket has (waiting for it first) into the session.
    int32_t Fill(const platform::IWaitHandle* extraEvent, uint32_t timeoutMs);
    bool Fail();

    std::shared_ptr<SSL_CTX> m_context;
    SSL* m_ssl = nullptr;
    BIO* m_in = nullptr;
    BIO* m_out = nullptr;
    CLowLevelConnection* m_connection = nullptr;
};
}
