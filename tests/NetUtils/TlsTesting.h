#pragma once
// The far side of TLS tests: certificates made with OpenSSL in the test, and
// a TLS server on loopback that accepts one client in a thread of its own,
// runs the handshake and then a script of the test's.

#include "NetUtils/Stream.h"
#include "platform/system/ChildProcess.h"
#include "tests/support/HttpFileServer.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/TempDir.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tlstest
{
using Bytes = std::vector<uint8_t>;

struct Identity
{
    std::shared_ptr<EVP_PKEY> key;
    std::shared_ptr<X509> certificate;
};

inline void AddExtension(X509* certificate, X509* issuer, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// What a test certificate holds.
struct CertSpec
{
    std::string name;
    // Subject alternative names ("DNS:..."); none for authorities.
    std::string altNames;
    const Identity* issuer = nullptr;
    std::shared_ptr<EVP_PKEY> key;
    const EVP_MD* digest = EVP_sha256();
    bool authority = false;
    std::string keyUsage;
    std::string extendedKeyUsage;
    std::string crlUrl;
    // Seconds since 1970; 0: an hour ago.
    time_t notBefore = 0;
    // The older basic-constraints extension with its cA bit.
    bool oldBasicConstraintsCa = false;
};

inline Identity Issue(const CertSpec& spec)
{
    static long serial = 1000;
    Identity made;
    made.key = spec.key;
    made.certificate.reset(X509_new(), X509_free);
    X509* c = made.certificate.get();
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial++);
    if (spec.notBefore)
    {
        time_t at = spec.notBefore;
        X509_time_adj_ex(X509_getm_notBefore(c), 0, 0, &at);
    }
    else
        X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 86400L * 365 * 10);
    X509_set_pubkey(c, made.key.get());
    X509_NAME_add_entry_by_txt(X509_get_subject_name(c), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(spec.name.c_str()), -1, -1, 0);
    X509* signer = spec.issuer ? spec.issuer->certificate.get() : c;
    X509_set_issuer_name(c, X509_get_subject_name(signer));
    if (spec.authority)
        AddExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE");
    if (!spec.altNames.empty())
        AddExtension(c, signer, NID_subject_alt_name, spec.altNames);
    if (!spec.keyUsage.empty())
        AddExtension(c, signer, NID_key_usage, spec.keyUsage);
    if (!spec.extendedKeyUsage.empty())
        AddExtension(c, signer, NID_ext_key_usage, spec.extendedKeyUsage);
    if (!spec.crlUrl.empty())
        AddExtension(c, signer, NID_crl_distribution_points, "URI:" + spec.crlUrl);
    if (spec.oldBasicConstraintsCa)
    {
        // SEQUENCE { BIT STRING with the cA bit }
        static const unsigned char value[] = {0x30, 0x04, 0x03, 0x02, 0x07, 0x80};
        ASN1_OCTET_STRING* data = ASN1_OCTET_STRING_new();
        ASN1_OCTET_STRING_set(data, value, sizeof value);
        ASN1_OBJECT* oid = OBJ_txt2obj("2.5.29.10", 1);
        X509_EXTENSION* extension = X509_EXTENSION_create_by_OBJ(nullptr, oid, 0, data);
        X509_add_ext(c, extension, -1);
        X509_EXTENSION_free(extension);
        ASN1_OBJECT_free(oid);
        ASN1_OCTET_STRING_free(data);
    }
    X509_sign(c, spec.issuer ? spec.issuer->key.get() : made.key.get(), spec.digest);
    return made;
}

inline std::shared_ptr<EVP_PKEY> NewRsaKey(int bits)
{
    return std::shared_ptr<EVP_PKEY>(EVP_RSA_gen(static_cast<unsigned>(bits)), EVP_PKEY_free);
}

inline std::shared_ptr<EVP_PKEY> NewEcKey()
{
    return std::shared_ptr<EVP_PKEY>(EVP_EC_gen("P-256"), EVP_PKEY_free);
}

// A certificate for the name, self-signed or issued by the issuer.
// The key is made anew unless one is given.
inline Identity MakeIdentity(const std::string& name, const Identity* issuer = nullptr, int bits = 2048,
                             bool authority = false, std::shared_ptr<EVP_PKEY> key = nullptr)
{
    CertSpec spec;
    spec.name = name;
    spec.issuer = issuer;
    spec.key = key ? key : NewRsaKey(bits);
    spec.authority = authority;
    if (!authority)
        spec.altNames = "DNS:" + name;
    return Issue(spec);
}

// A CRL of the issuer, valid for a day, revoking the certificates given.
inline Bytes MakeCrl(const Identity& issuer, const std::vector<const Identity*>& revoked)
{
    X509_CRL* crl = X509_CRL_new();
    X509_CRL_set_version(crl, 1);
    X509_CRL_set_issuer_name(crl, X509_get_subject_name(issuer.certificate.get()));
    ASN1_TIME* last = X509_gmtime_adj(nullptr, -60);
    ASN1_TIME* next = X509_gmtime_adj(nullptr, 86400);
    X509_CRL_set1_lastUpdate(crl, last);
    X509_CRL_set1_nextUpdate(crl, next);
    for (const Identity* gone : revoked)
    {
        X509_REVOKED* entry = X509_REVOKED_new();
        X509_REVOKED_set_serialNumber(entry, X509_get_serialNumber(gone->certificate.get()));
        X509_REVOKED_set_revocationDate(entry, last);
        X509_CRL_add0_revoked(crl, entry);
    }
    X509_CRL_sort(crl);
    X509_CRL_sign(crl, issuer.key.get(), EVP_sha256());
    Bytes der(static_cast<size_t>(i2d_X509_CRL(crl, nullptr)));
    unsigned char* p = der.data();
    i2d_X509_CRL(crl, &p);
    ASN1_TIME_free(last);
    ASN1_TIME_free(next);
    X509_CRL_free(crl);
    return der;
}

inline std::string Pem(const Identity& identity)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, identity.certificate.get());
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<size_t>(length));
    BIO_free(bio);
    return pem;
}

inline std::string KeyPem(const Identity& identity)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, identity.key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<size_t>(length));
    BIO_free(bio);
    return pem;
}

inline Bytes Der(const Identity& identity)
{
    Bytes der(static_cast<size_t>(i2d_X509(identity.certificate.get(), nullptr)));
    unsigned char* p = der.data();
    i2d_X509(identity.certificate.get(), &p);
    return der;
}

struct ServerOptions
{
    int version = TLS1_VERSION;
    bool requestClientCertificate = false;
    // Certificates sent after the server's own.
    std::vector<Identity> chain;
    // Records of at most this many bytes (0: the library's default).
    unsigned maxFragment = 0;
};

// One client: accept, handshake (unless the script wants the raw socket),
// then the script on the server thread.
class TlsServer
{
public:
    using Script = std::function<void(SSL* ssl, testsupport::LoopbackPeer& peer)>;

    TlsServer(const Identity& identity, ServerOptions options = {})
    {
        // OpenSSL writes to the socket with write(): a client that has gone
        // must not end the test process.
        ::signal(SIGPIPE, SIG_IGN);
        m_context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_set_security_level(m_context, 0);
        SSL_CTX_set_cipher_list(m_context, "DEFAULT:@SECLEVEL=0");
        SSL_CTX_set_min_proto_version(m_context, options.version);
        SSL_CTX_set_max_proto_version(m_context, options.version);
        SSL_CTX_use_certificate(m_context, identity.certificate.get());
        SSL_CTX_use_PrivateKey(m_context, identity.key.get());
        for (const Identity& link : options.chain)
        {
            X509_up_ref(link.certificate.get());
            SSL_CTX_add_extra_chain_cert(m_context, link.certificate.get());
        }
        if (options.maxFragment)
            SSL_CTX_set_max_send_fragment(m_context, options.maxFragment);
        if (options.requestClientCertificate)
            SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, [](int, X509_STORE_CTX*) { return 1; });
    }
    ~TlsServer()
    {
        if (m_thread.joinable())
            m_thread.join();
        SSL_CTX_free(m_context);
    }
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    uint16_t Port() const { return m_listener.Port(); }

    void Serve(Script script, bool handshake = true)
    {
        m_thread = std::thread([this, script, handshake] {
            testsupport::LoopbackPeer peer = m_listener.Accept(10000);
            if (!peer.IsOpen())
                return;
            if (!handshake)
            {
                script(nullptr, peer);
                return;
            }
            SSL* ssl = SSL_new(m_context);
            SSL_set_fd(ssl, peer.Fd());
            m_handshaken = SSL_accept(ssl) == 1;
            if (m_handshaken)
                script(ssl, peer);
            SSL_free(ssl);
        });
    }
    // Waits for the server thread.
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Handshaken() const { return m_handshaken; }

private:
    testsupport::LoopbackListener m_listener;
    SSL_CTX* m_context = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_handshaken{false};
};

// Reads exactly count plaintext bytes on the server side.
inline Bytes ReadExactly(SSL* ssl, size_t count)
{
    Bytes bytes(count);
    size_t got = 0;
    while (got < count)
    {
        const int n = SSL_read(ssl, bytes.data() + got, static_cast<int>(count - got));
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

// A client stream over a plain socket that reads exactly what is asked and
// gives 0 once the peer has closed: the stream end the TLS layer knows.
class SocketStream : public ssl::CStream
{
public:
    explicit SocketStream(int fd) : m_fd(fd) {}
    int32_t Write(const uint8_t* data, int32_t length) override
    {
        ++writes;
        int32_t done = 0;
        while (done < length)
        {
            const ssize_t n = ::send(m_fd, data + done, static_cast<size_t>(length - done), MSG_NOSIGNAL);
            if (n <= 0)
                return done;
            done += static_cast<int32_t>(n);
        }
        return done;
    }
    int32_t Read(uint8_t* buffer, int32_t capacity) override
    {
        ++reads;
        int32_t done = 0;
        while (done < capacity)
        {
            const ssize_t n = ::recv(m_fd, buffer + done, static_cast<size_t>(capacity - done), 0);
            if (n <= 0)
                return done;
            done += static_cast<int32_t>(n);
        }
        return done;
    }
    void Wait(bool) override {}

    int reads = 0;
    int writes = 0;

private:
    int m_fd;
};

// Debian's openssl s_server on a loopback port of its own, presenting the
// identity (and the chain after it) and answering every request with its
// status page; the arguments choose protocol versions and suites. Stopped
// when destroyed.
class OpensslServer
{
public:
    OpensslServer(const Identity& identity, const std::vector<std::string>& options,
                  const std::vector<const Identity*>& chain = {})
    {
        std::string chainPem;
        for (const Identity* link : chain)
            chainPem += Pem(*link);
        testsupport::WriteFileBytes(m_dir / "server.pem", Pem(identity));
        testsupport::WriteFileBytes(m_dir / "key.pem", KeyPem(identity));
        testsupport::WriteFileBytes(m_dir / "chain.pem", chainPem);
        m_port = static_cast<uint16_t>(testsupport::UnusedLoopbackPort());
        std::vector<std::string> arguments = {"openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(m_port),
                                              "-cert", (m_dir / "server.pem").string(), "-key",
                                              (m_dir / "key.pem").string(), "-www"};
        if (!chain.empty())
            arguments.insert(arguments.end(), {"-cert_chain", (m_dir / "chain.pem").string()});
        arguments.insert(arguments.end(), options.begin(), options.end());
        const int out = ::open((m_dir / "s_server.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int started = m_process.Start("/usr/bin/openssl", arguments, out, out);
        ::close(out);
        for (int i = 0; started == 0 && i < 200 && !m_ready; ++i)
        {
            m_ready = Output().find("ACCEPT") != std::string::npos;
            if (!m_ready)
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    ~OpensslServer()
    {
        if (!m_process.IsRunning())
            return;
        ::kill(m_process.Pid(), SIGTERM);
        int code = 0, error = 0;
        m_process.Wait(std::chrono::milliseconds(3000), code, error);
    }
    OpensslServer(const OpensslServer&) = delete;
    OpensslServer& operator=(const OpensslServer&) = delete;

    bool Ready() const { return m_ready; }
    uint16_t Port() const { return m_port; }
    std::string Output() const { return testsupport::ReadFileBytes(m_dir / "s_server.out"); }

private:
    testsupport::TempDir m_dir;
    uint16_t m_port = 0;
    platform::ChildProcess m_process;
    bool m_ready = false;
};

// A root in a trust file the system's trust store is pointed at (for the
// life of the process), its CRL served over http, and a server certificate
// for localhost it issued.
struct TrustedPki
{
    TrustedPki()
    {
        std::filesystem::create_directories(dir / "crl");
        std::filesystem::create_directories(dir / "nocerts");
        crls = std::make_unique<testsupport::HttpFileServer>(dir / "crl");
        CertSpec spec;
        spec.name = "Trading Root";
        spec.key = NewRsaKey(2048);
        spec.authority = true;
        spec.keyUsage = "critical,keyCertSign,cRLSign";
        root = Issue(spec);

        trusted = IssuedFor("localhost", "DNS:localhost");
        const Bytes crl = MakeCrl(root, {});
        testsupport::WriteFileBytes(dir / "crl" / "root.crl", std::string(crl.begin(), crl.end()));

        testsupport::WriteFileBytes(dir / "trust.pem", Pem(root));
        ::setenv("SSL_CERT_FILE", (dir / "trust.pem").c_str(), 1);
        ::setenv("SSL_CERT_DIR", (dir / "nocerts").c_str(), 1);
    }

    // A server certificate the root issued for the names; its revocation
    // list at the address given (by default the root's list, served).
    Identity IssuedFor(const std::string& name, const std::string& altNames, const std::string& crlUrl = {}) const
    {
        CertSpec server;
        server.name = name;
        server.altNames = altNames;
        server.key = root.key;
        server.issuer = &root;
        server.keyUsage = "critical,digitalSignature,keyEncipherment";
        server.extendedKeyUsage = "serverAuth";
        server.crlUrl = crlUrl.empty() ? crls->Url("root.crl") : crlUrl;
        return Issue(server);
    }

    testsupport::TempDir dir;
    std::unique_ptr<testsupport::HttpFileServer> crls;
    Identity root;
    Identity trusted;
};
}
