#include "tests/support/tradingserver/ServerTlsEndPoint.h"

#include "NetUtils/ReceiveResult.h"
#include "platform/network/SocketEvents.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <vector>

namespace testsupport
{
namespace
{
constexpr size_t kChunk = 16 * 1024;
}

std::shared_ptr<SSL_CTX> MakeServerTlsContext(const std::string& certificatePem, const std::string& keyPem)
{
    std::shared_ptr<SSL_CTX> context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    if (!context)
        return nullptr;
    SSL_CTX_set_security_level(context.get(), 0);
    SSL_CTX_set_cipher_list(context.get(), "DEFAULT:@SECLEVEL=0");
    SSL_CTX_set_min_proto_version(context.get(), TLS1_VERSION);
    SSL_CTX_set_max_proto_version(context.get(), TLS1_VERSION);
    std::unique_ptr<BIO, decltype(&BIO_free)> certificateText(
        BIO_new_mem_buf(certificatePem.data(), static_cast<int>(certificatePem.size())), BIO_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> keyText(BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size())),
                                                      BIO_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(
        PEM_read_bio_X509(certificateText.get(), nullptr, nullptr, nullptr), X509_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PrivateKey(keyText.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    if (!certificate || !key || SSL_CTX_use_certificate(context.get(), certificate.get()) != 1 ||
        SSL_CTX_use_PrivateKey(context.get(), key.get()) != 1)
        return nullptr;
    // Certificates after the first are the chain sent with it.
    while (X509* link = PEM_read_bio_X509(certificateText.get(), nullptr, nullptr, nullptr))
        SSL_CTX_add_extra_chain_cert(context.get(), link);
    ERR_clear_error();
    return context;
}

CServerTlsEndPoint::CServerTlsEndPoint(std::shared_ptr<SSL_CTX> context) : m_context(std::move(context))
{
    m_ssl = SSL_new(m_context.get());
    m_in = BIO_new(BIO_s_mem());
    m_out = BIO_new(BIO_s_mem());
    SSL_set_bio(m_ssl, m_in, m_out);
    SSL_set_accept_state(m_ssl);
}

CServerTlsEndPoint::~CServerTlsEndPoint()
{
    SSL_free(m_ssl);
}

bool CServerTlsEndPoint::Fail()
{
    if (m_connection && m_connection->IsConnected())
        m_connection->Close(L"The scripted server's TLS failed.");
    return false;
}

bool CServerTlsEndPoint::Flush(uint32_t timeoutMs)
{
    std::vector<uint8_t> bytes(kChunk);
    for (;;)
    {
        const int n = BIO_read(m_out, bytes.data(), static_cast<int>(bytes.size()));
        if (n <= 0)
            return true;
        if (!m_connection->SendNumOfChars(bytes.data(), static_cast<uint32_t>(n), timeoutMs))
            return false;
    }
}

int32_t CServerTlsEndPoint::Fill(const platform::IWaitHandle* extraEvent, uint32_t timeoutMs)
{
    std::vector<uint8_t> bytes(kChunk);
    for (;;)
    {
        const int32_t waited = m_connection->WaitForNetworkEvent(platform::FD_READ, extraEvent, timeoutMs);
        if (waited != ReceivePackage)
            return waited;
        uint32_t count = 0;
        if (!m_connection->ReceiveAllPending(bytes.data(), static_cast<uint32_t>(bytes.size()), count))
        {
            Fail();
            return ReceiveFailure;
        }
        if (count == 0)
            continue;
        BIO_write(m_in, bytes.data(), static_cast<int>(count));
        return ReceivePackage;
    }
}

bool CServerTlsEndPoint::Handshake(uint32_t timeoutMs)
{
    for (;;)
    {
        const int done = SSL_do_handshake(m_ssl);
        if (!Flush(timeoutMs))
            return false;
        if (done == 1)
            return true;
        if (SSL_get_error(m_ssl, done) != SSL_ERROR_WANT_READ || Fill(nullptr, timeoutMs) != ReceivePackage)
            return Fail();
    }
}

std::string CServerTlsEndPoint::GetRequestedName() const
{
    const char* name = SSL_get_servername(m_ssl, TLSEXT_NAMETYPE_host_name);
    return name ? name : "";
}

bool CServerTlsEndPoint::Send(const uint8_t* bytes, uint32_t length, uint32_t timeoutMs)
{
    uint32_t done = 0;
    while (done < length)
    {
        const int n = SSL_write(m_ssl, bytes + done, static_cast<int>(std::min<uint32_t>(length - done, kChunk)));
        if (n <= 0)
            return Fail();
        done += static_cast<uint32_t>(n);
        if (!Flush(timeoutMs))
            return false;
    }
    return true;
}

bool CServerTlsEndPoint::Receive(uint8_t* bytes, uint32_t length, uint32_t timeoutMs)
{
    uint32_t done = 0;
    while (done < length)
    {
        const int n = SSL_read(m_ssl, bytes + done, static_cast<int>(length - done));
        if (n > 0)
        {
            done += static_cast<uint32_t>(n);
            continue;
        }
        if (SSL_get_error(m_ssl, n) != SSL_ERROR_WANT_READ || Fill(nullptr, timeoutMs) != ReceivePackage)
            return Fail();
    }
    return true;
}

int32_t CServerTlsEndPoint::WaitReadable(const platform::IWaitHandle* extraEvent, uint32_t timeoutMs)
{
    if (SSL_pending(m_ssl) > 0 || BIO_ctrl_pending(m_in) > 0)
        return ReceivePackage;
    return Fill(extraEvent, timeoutMs);
}
}
