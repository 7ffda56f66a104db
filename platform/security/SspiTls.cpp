// The TLS package of the security provider stand-in: OpenSSL client contexts
// over memory BIOs. The caller reads records off the wire and hands them in;
// every byte OpenSSL wants to send comes back as a token or an encrypted
// record for the caller to write.
//
// Behaviour the callers rely on, as the platform's provider has it:
// - a handshake step whose input ends inside a handshake message answers
//   SEC_E_INCOMPLETE_MESSAGE, and the next call passes the same input with
//   more appended;
// - a server's request for a client certificate answers
//   SEC_I_INCOMPLETE_CREDENTIALS (none is ever sent);
// - a failed step returns the alert for the server as its output token,
//   flagged ISC_RET_EXTENDED_ERROR;
// - DecryptMessage decrypts one record in place (header, data and trailer
//   buffers, the bytes after it as an extra buffer), answers
//   SEC_I_CONTEXT_EXPIRED for the peer's closure alert and SEC_I_RENEGOTIATE
//   for a handshake record after the handshake: renegotiation is refused.
//
// Protocol versions come from the credentials request; the highest both
// sides speak is used. Debian's OpenSSL only speaks TLS 1.0 and 1.1 at
// security level 0, which is set in the contexts that enable those versions
// and nowhere else. Such a context still prefers the forward-secret AEAD
// suites, and keeps the older CBC suites for a server that only speaks TLS
// 1.0 or 1.1: a session of TLS 1.2 or later that agrees on anything but a
// forward-secret AEAD suite is refused.

#include "platform/security/Certificates.h"
#include "platform/security/SspiPackage.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>

#include <climits>
#include <cstring>

namespace platform::sspi
{
namespace
{
constexpr size_t kRecordHeader = 5;
constexpr size_t kMaxPlaintext = 16384;
// Room after the data of an encrypted record: its MAC and padding, and the
// empty record that OpenSSL puts before each CBC record of TLS 1.0.
constexpr uint32_t kStreamTrailer = kRecordHeader + 2 * (EVP_MAX_MD_SIZE + EVP_MAX_BLOCK_LENGTH);

constexpr uint8_t kChangeCipherSpec = 20;
constexpr uint8_t kAlert = 21;
constexpr uint8_t kHandshake = 22;

std::vector<uint8_t> Drain(BIO* bio)
{
    std::vector<uint8_t> bytes;
    const size_t pending = BIO_ctrl_pending(bio);
    if (pending == 0)
        return bytes;
    bytes.resize(pending);
    const int read = BIO_read(bio, bytes.data(), static_cast<int>(std::min<size_t>(pending, INT_MAX)));
    bytes.resize(read > 0 ? static_cast<size_t>(read) : 0);
    return bytes;
}

// Why a handshake or record failed, in the provider's terms.
SECURITY_STATUS FailureStatus()
{
    const unsigned long error = ERR_peek_last_error();
    ERR_clear_error();
    if (ERR_GET_LIB(error) != ERR_LIB_SSL)
        return SEC_E_INTERNAL_ERROR;
    switch (ERR_GET_REASON(error))
    {
    case SSL_R_WRONG_VERSION_NUMBER:
    case SSL_R_UNSUPPORTED_PROTOCOL:
    case SSL_R_NO_PROTOCOLS_AVAILABLE:
    case SSL_R_TLSV1_ALERT_PROTOCOL_VERSION:
        return SEC_E_UNSUPPORTED_FUNCTION;
    case SSL_R_NO_SHARED_CIPHER:
    case SSL_R_NO_CIPHERS_AVAILABLE:
    case SSL_R_SSLV3_ALERT_HANDSHAKE_FAILURE:
    case SSL_R_WRONG_CIPHER_RETURNED:
        return SEC_E_ALGORITHM_MISMATCH;
    case SSL_R_DECRYPTION_FAILED_OR_BAD_RECORD_MAC:
        return SEC_E_DECRYPT_FAILURE;
    default:
        return SEC_E_ILLEGAL_MESSAGE;
    }
}

// Follows the handshake messages of the plaintext records the server sends,
// to tell whether an input ends inside a message.
class CHandshakeTracker
{
public:
    void Feed(const uint8_t* bytes, size_t length)
    {
        while (length >= kRecordHeader)
        {
            const uint8_t type = bytes[0];
            const size_t body = std::min<size_t>(static_cast<size_t>(bytes[3] << 8 | bytes[4]), length - kRecordHeader);
            if (type == kChangeCipherSpec)
                m_encrypted = true;
            else if (type == kHandshake && !m_encrypted)
                Walk(bytes + kRecordHeader, body);
            bytes += kRecordHeader + body;
            length -= kRecordHeader + body;
        }
    }
    bool InsideMessage() const { return !m_encrypted && (m_headerHave > 0 || m_bodyLeft > 0); }

private:
    void Walk(const uint8_t* bytes, size_t length)
    {
        while (length > 0)
        {
            if (m_bodyLeft > 0)
            {
                const size_t skip = std::min<size_t>(m_bodyLeft, length);
                m_bodyLeft -= skip;
                bytes += skip;
                length -= skip;
                continue;
            }
            m_header[m_headerHave++] = *bytes++;
            --length;
            if (m_headerHave == 4)
            {
                m_bodyLeft = static_cast<size_t>(m_header[1]) << 16 | static_cast<size_t>(m_header[2]) << 8 |
                             m_header[3];
                m_headerHave = 0;
            }
        }
    }

    bool m_encrypted = false;
    uint8_t m_header[4] = {};
    size_t m_headerHave = 0;
    size_t m_bodyLeft = 0;
};

class CTlsContext : public IPackageContext
{
public:
    explicit CTlsContext(SSL* ssl) : m_ssl(ssl)
    {
        m_in = BIO_new(BIO_s_mem());
        m_out = BIO_new(BIO_s_mem());
        if (m_in && m_out)
        {
            BIO_set_mem_eof_return(m_in, -1);
            SSL_set_bio(m_ssl, m_in, m_out);
            m_bios = true;
        }
        SSL_set_app_data(m_ssl, this);
        SSL_set_connect_state(m_ssl);
    }
    ~CTlsContext() override
    {
        if (!m_bios)
        {
            BIO_free(m_in);
            BIO_free(m_out);
        }
        SSL_free(m_ssl);
    }
    CTlsContext(const CTlsContext&) = delete;
    CTlsContext& operator=(const CTlsContext&) = delete;

    bool IsReady() const { return m_bios; }
    void CertificateRequested() { m_certificateRequested = true; }

    SECURITY_STATUS Step(const uint8_t* input, size_t inputLength, std::vector<uint8_t>& output,
                         uint32_t& attributes, size_t& extra) override
    {
        extra = 0;
        if (m_done)
            return SEC_E_OUT_OF_SEQUENCE;
        // After an incomplete message the caller hands in the same bytes with
        // more appended; only the new ones go to OpenSSL.
        if (input && inputLength > m_fed)
        {
            const size_t fresh = inputLength - m_fed;
            if (fresh > INT_MAX || BIO_write(m_in, input + m_fed, static_cast<int>(fresh)) != static_cast<int>(fresh))
                return SEC_E_INSUFFICIENT_MEMORY;
            m_tracker.Feed(input + m_fed, fresh);
            m_fed = inputLength;
        }
        const SECURITY_STATUS status = Handshake(output, attributes);
        if (status != SEC_E_INCOMPLETE_MESSAGE)
            m_fed = 0;
        return status;
    }

    SECURITY_STATUS Handshake(std::vector<uint8_t>& output, uint32_t& attributes)
    {
        ERR_clear_error();
        const bool requestedBefore = m_certificateRequested;
        const int result = SSL_do_handshake(m_ssl);
        output = Drain(m_out);
        attributes = ISC_REQ_REPLAY_DETECT | ISC_REQ_SEQUENCE_DETECT | ISC_REQ_CONFIDENTIALITY | ISC_REQ_STREAM;
        if (result == 1)
        {
            m_done = true;
            if (!IsCurrentSuite())
            {
                m_failed = true;
                return SEC_E_ALGORITHM_MISMATCH;
            }
            return SEC_E_OK;
        }
        const int error = SSL_get_error(m_ssl, result);
        if (error == SSL_ERROR_WANT_READ)
        {
            if (output.empty() && m_tracker.InsideMessage())
                return SEC_E_INCOMPLETE_MESSAGE;
            if (m_certificateRequested && !requestedBefore)
                return SEC_I_INCOMPLETE_CREDENTIALS;
            return SEC_I_CONTINUE_NEEDED;
        }
        m_failed = true;
        if (!output.empty())
            attributes |= ISC_RET_EXTENDED_ERROR;
        return error == SSL_ERROR_SSL ? FailureStatus() : SEC_E_INTERNAL_ERROR;
    }

    SECURITY_STATUS Query(uint32_t attribute, void* buffer) override
    {
        if (attribute == SECPKG_ATTR_STREAM_SIZES)
        {
            if (!m_done)
                return SEC_E_INVALID_HANDLE;
            auto* sizes = static_cast<SecPkgContext_StreamSizes*>(buffer);
            sizes->cbHeader = kRecordHeader;
            sizes->cbTrailer = kStreamTrailer;
            sizes->cbMaximumMessage = kMaxPlaintext;
            sizes->cBuffers = 4;
            sizes->cbBlockSize = 16;
            return SEC_E_OK;
        }
        if (attribute == SECPKG_ATTR_REMOTE_CERT_CONTEXT)
            return PeerCertificate(static_cast<const CertContext**>(buffer));
        if (attribute == SECPKG_ATTR_CONNECTION_INFO)
        {
            if (!m_done)
                return SEC_E_INVALID_HANDLE;
            auto* info = static_cast<SecPkgContext_ConnectionInfo*>(buffer);
            *info = SecPkgContext_ConnectionInfo{};
            info->dwProtocol = ProtocolBit(SSL_version(m_ssl));
            return SEC_E_OK;
        }
        return SEC_E_UNSUPPORTED_FUNCTION;
    }

    SECURITY_STATUS Encrypt(SecBufferDesc* message) override
    {
        if (!m_done || m_failed)
            return SEC_E_INVALID_HANDLE;
        SecBuffer* header = Find(message, SECBUFFER_STREAM_HEADER);
        SecBuffer* data = Find(message, SECBUFFER_DATA);
        SecBuffer* trailer = Find(message, SECBUFFER_STREAM_TRAILER);
        if (!header || !data || !trailer || !header->pvBuffer || !data->pvBuffer || data->cbBuffer == 0 ||
            data->cbBuffer > kMaxPlaintext || header->cbBuffer < kRecordHeader)
            return SEC_E_INVALID_TOKEN;
        auto* start = static_cast<uint8_t*>(header->pvBuffer);
        // The three buffers must lie one after the other: the records are
        // written over all three.
        if (static_cast<uint8_t*>(data->pvBuffer) != start + header->cbBuffer ||
            (trailer->pvBuffer && static_cast<uint8_t*>(trailer->pvBuffer) !=
                                       static_cast<uint8_t*>(data->pvBuffer) + data->cbBuffer))
            return SEC_E_INVALID_TOKEN;
        ERR_clear_error();
        if (SSL_write(m_ssl, data->pvBuffer, static_cast<int>(data->cbBuffer)) != static_cast<int>(data->cbBuffer))
        {
            ERR_clear_error();
            return SEC_E_ENCRYPT_FAILURE;
        }
        const std::vector<uint8_t> records = Drain(m_out);
        const size_t room = size_t{header->cbBuffer} + data->cbBuffer + trailer->cbBuffer;
        if (records.size() > room || records.size() < size_t{header->cbBuffer} + data->cbBuffer)
            return SEC_E_BUFFER_TOO_SMALL;
        std::memcpy(start, records.data(), records.size());
        trailer->pvBuffer = static_cast<uint8_t*>(data->pvBuffer) + data->cbBuffer;
        trailer->cbBuffer = static_cast<uint32_t>(records.size() - header->cbBuffer - data->cbBuffer);
        return SEC_E_OK;
    }

    SECURITY_STATUS Decrypt(SecBufferDesc* message) override
    {
        if (!m_done || m_failed)
            return SEC_E_INVALID_HANDLE;
        if (message->cBuffers < 4)
            return SEC_E_INVALID_TOKEN;
        SecBuffer* buffers = message->pBuffers;
        SecBuffer* data = Find(message, SECBUFFER_DATA);
        if (!data || !data->pvBuffer)
            return SEC_E_INVALID_TOKEN;
        auto* bytes = static_cast<uint8_t*>(data->pvBuffer);
        const size_t held = data->cbBuffer;
        if (held < kRecordHeader || held < kRecordHeader + (static_cast<size_t>(bytes[3]) << 8 | bytes[4]))
        {
            buffers[0] = SecBuffer{data->cbBuffer, SECBUFFER_DATA, bytes};
            buffers[1] = SecBuffer{held < kRecordHeader ? static_cast<uint32_t>(kRecordHeader - held) : 0,
                                   SECBUFFER_MISSING, nullptr};
            buffers[2] = buffers[3] = SecBuffer{};
            return SEC_E_INCOMPLETE_MESSAGE;
        }
        const size_t body = static_cast<size_t>(bytes[3]) << 8 | bytes[4];
        const size_t record = kRecordHeader + body;
        const uint8_t type = bytes[0];
        for (uint32_t i = 0; i < 4; ++i)
            buffers[i] = SecBuffer{};
        if (held > record)
            buffers[3] = SecBuffer{static_cast<uint32_t>(held - record), SECBUFFER_EXTRA, bytes + record};
        // No renegotiation: a handshake message after the handshake ends the
        // channel's use.
        if (type == kHandshake)
        {
            buffers[0] = SecBuffer{static_cast<uint32_t>(record), SECBUFFER_DATA, bytes};
            return SEC_I_RENEGOTIATE;
        }

        ERR_clear_error();
        if (BIO_write(m_in, bytes, static_cast<int>(record)) != static_cast<int>(record))
            return SEC_E_INSUFFICIENT_MEMORY;
        uint8_t plain[kMaxPlaintext + 2048];
        size_t got = 0;
        SECURITY_STATUS status = SEC_E_OK;
        for (;;)
        {
            const int read = SSL_read(m_ssl, plain + got, static_cast<int>(sizeof plain - got));
            if (read > 0)
            {
                got += static_cast<size_t>(read);
                if (got == sizeof plain)
                    break;
                continue;
            }
            const int error = SSL_get_error(m_ssl, read);
            if (error == SSL_ERROR_ZERO_RETURN)
                status = SEC_I_CONTEXT_EXPIRED;
            else if (error != SSL_ERROR_WANT_READ)
                status = error == SSL_ERROR_SSL ? FailureStatus() : SEC_E_INTERNAL_ERROR;
            break;
        }
        // Nothing the peer's records make OpenSSL want to send is sent.
        Drain(m_out);
        if (status < 0)
        {
            m_failed = true;
            return status == SEC_E_ILLEGAL_MESSAGE && type != kAlert ? SEC_E_DECRYPT_FAILURE : status;
        }
        // The record's plaintext is all handed out here: nothing stays in
        // OpenSSL for a later read, so the caller's own buffer tells whether
        // decrypted data waits.
        if (got > body || BIO_ctrl_pending(m_in) != 0 || SSL_pending(m_ssl) != 0)
        {
            m_failed = true;
            return SEC_E_INTERNAL_ERROR;
        }
        std::memcpy(bytes + kRecordHeader, plain, got);
        buffers[0] = SecBuffer{kRecordHeader, SECBUFFER_STREAM_HEADER, bytes};
        buffers[1] = SecBuffer{static_cast<uint32_t>(got), SECBUFFER_DATA, bytes + kRecordHeader};
        buffers[2] = SecBuffer{static_cast<uint32_t>(body - got), SECBUFFER_STREAM_TRAILER, bytes + kRecordHeader + got};
        return status;
    }

private:
    static uint32_t ProtocolBit(int version)
    {
        switch (version)
        {
        case TLS1_VERSION:
            return SP_PROT_TLS1_CLIENT;
        case TLS1_1_VERSION:
            return SP_PROT_TLS1_1_CLIENT;
        case TLS1_2_VERSION:
            return SP_PROT_TLS1_2_CLIENT;
        case TLS1_3_VERSION:
            return SP_PROT_TLS1_3_CLIENT;
        default:
            return 0;
        }
    }

    // From TLS 1.2 on only a forward-secret AEAD suite is taken (every
    // suite of TLS 1.3 is one).
    bool IsCurrentSuite() const
    {
        if (SSL_version(m_ssl) < TLS1_2_VERSION)
            return true;
        const SSL_CIPHER* cipher = SSL_get_current_cipher(m_ssl);
        if (!cipher || !SSL_CIPHER_is_aead(cipher))
            return false;
        const int exchange = SSL_CIPHER_get_kx_nid(cipher);
        return exchange == NID_kx_ecdhe || exchange == NID_kx_dhe || exchange == NID_kx_any;
    }

    static SecBuffer* Find(SecBufferDesc* message, uint32_t type)
    {
        for (uint32_t i = 0; i < message->cBuffers; ++i)
        {
            if (message->pBuffers[i].BufferType == type)
                return &message->pBuffers[i];
        }
        return nullptr;
    }

    SECURITY_STATUS PeerCertificate(const CertContext** out)
    {
        *out = nullptr;
        if (!m_done)
            return SEC_E_INVALID_HANDLE;
        X509* peer = SSL_get0_peer_certificate(m_ssl);
        if (!peer)
            return SEC_E_NO_CREDENTIALS;
        std::vector<uint8_t> leaf;
        std::vector<std::vector<uint8_t>> companions;
        auto encode = [](X509* certificate) {
            std::vector<uint8_t> der;
            const int length = i2d_X509(certificate, nullptr);
            if (length > 0)
            {
                der.resize(static_cast<size_t>(length));
                unsigned char* p = der.data();
                i2d_X509(certificate, &p);
            }
            return der;
        };
        leaf = encode(peer);
        if (STACK_OF(X509)* chain = SSL_get_peer_cert_chain(m_ssl))
        {
            for (int i = 0; i < sk_X509_num(chain); ++i)
            {
                X509* other = sk_X509_value(chain, i);
                if (X509_cmp(other, peer) != 0)
                    companions.push_back(encode(other));
            }
        }
        *out = CreateCertificateContext(leaf.data(), leaf.size(), companions);
        return *out ? SEC_E_OK : SEC_E_INTERNAL_ERROR;
    }

    SSL* m_ssl;
    BIO* m_in = nullptr;
    BIO* m_out = nullptr;
    bool m_bios = false;
    bool m_done = false;
    bool m_failed = false;
    bool m_certificateRequested = false;
    size_t m_fed = 0;
    CHandshakeTracker m_tracker;
};

// A server asked for a client certificate: none is offered.
int NoClientCertificate(SSL* ssl, X509**, EVP_PKEY**)
{
    if (auto* context = static_cast<CTlsContext*>(SSL_get_app_data(ssl)))
        context->CertificateRequested();
    return 0;
}

bool IsAddressLiteral(const std::string& name)
{
    unsigned char address[16];
    return ::inet_pton(AF_INET, name.c_str(), address) == 1 || ::inet_pton(AF_INET6, name.c_str(), address) == 1;
}

class CTlsCredentials : public IPackageCredentials
{
public:
    explicit CTlsCredentials(SSL_CTX* context) : m_context(context) {}
    ~CTlsCredentials() override { SSL_CTX_free(m_context); }
    CTlsCredentials(const CTlsCredentials&) = delete;
    CTlsCredentials& operator=(const CTlsCredentials&) = delete;

    SECURITY_STATUS Start(const wchar_t* target, std::unique_ptr<IPackageContext>& context,
                          std::vector<uint8_t>& output, uint32_t& attributes) override
    {
        SSL* ssl = SSL_new(m_context);
        if (!ssl)
            return SEC_E_INSUFFICIENT_MEMORY;
        auto made = std::make_unique<CTlsContext>(ssl);
        if (!made->IsReady())
            return SEC_E_INSUFFICIENT_MEMORY;
        // The server's name goes in the hello when it is a host name.
        std::string name;
        bool ascii = target != nullptr;
        for (const wchar_t* c = target; c && *c; ++c)
        {
            ascii = ascii && *c < 0x80;
            name += static_cast<char>(*c);
        }
        if (ascii && !name.empty() && !IsAddressLiteral(name))
            SSL_set_tlsext_host_name(ssl, name.c_str());
        const SECURITY_STATUS status = made->Handshake(output, attributes);
        if (status < 0)
            return status;
        context = std::move(made);
        return status;
    }

private:
    SSL_CTX* m_context;
};
}

SECURITY_STATUS AcquireTlsCredentials(const SCHANNEL_CRED* request, std::unique_ptr<IPackageCredentials>& out)
{
    if (request && (request->dwVersion != SCHANNEL_CRED_VERSION || request->cCreds != 0))
        return SEC_E_UNKNOWN_CREDENTIALS;
    const uint32_t protocols = request && request->grbitEnabledProtocols != 0
                                   ? request->grbitEnabledProtocols
                                   : SP_PROT_TLS1_CLIENT | SP_PROT_TLS1_1_CLIENT | SP_PROT_TLS1_2_CLIENT |
                                         SP_PROT_TLS1_3_CLIENT;
    int lowest = 0;
    int highest = 0;
    const struct
    {
        uint32_t bit;
        int version;
    } versions[] = {{SP_PROT_TLS1_CLIENT, TLS1_VERSION},
                    {SP_PROT_TLS1_1_CLIENT, TLS1_1_VERSION},
                    {SP_PROT_TLS1_2_CLIENT, TLS1_2_VERSION},
                    {SP_PROT_TLS1_3_CLIENT, TLS1_3_VERSION}};
    for (const auto& v : versions)
    {
        if ((protocols & v.bit) == 0)
            continue;
        if (lowest == 0)
            lowest = v.version;
        highest = v.version;
    }
    if (lowest == 0)
        return SEC_E_ALGORITHM_MISMATCH;

    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    if (!context)
        return SEC_E_INSUFFICIENT_MEMORY;
    bool ok = true;
    if (lowest < TLS1_2_VERSION)
    {
        // Only this context: the older versions need the lowest level. The
        // forward-secret AEAD suites come first; the rest serve a server of
        // TLS 1.0 or 1.1 only (see IsCurrentSuite).
        SSL_CTX_set_security_level(context, 0);
        // (The rest is the library's default list, spelt out: its name may
        // only stand first.)
        ok = SSL_CTX_set_cipher_list(context, "ECDHE+AESGCM:ECDHE+CHACHA20:DHE+AESGCM:DHE+CHACHA20:"
                                              "ALL:!COMPLEMENTOFDEFAULT:!eNULL:@SECLEVEL=0") == 1;
    }
    ok = ok && SSL_CTX_set_min_proto_version(context, lowest) == 1 &&
         SSL_CTX_set_max_proto_version(context, highest) == 1;
    SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION);
    SSL_CTX_set_client_cert_cb(context, &NoClientCertificate);
    if (request && (request->dwFlags & SCH_CRED_MANUAL_CRED_VALIDATION))
        SSL_CTX_set_verify(context, SSL_VERIFY_NONE, nullptr);
    else
    {
        SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
        ok = ok && SSL_CTX_set_default_verify_paths(context) == 1;
    }
    if (!ok)
    {
        SSL_CTX_free(context);
        ERR_clear_error();
        return SEC_E_INTERNAL_ERROR;
    }
    out = std::make_unique<CTlsCredentials>(context);
    return SEC_E_OK;
}
}
