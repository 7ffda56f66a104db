#include "NetUtils/ClientSession.h"
#include "NetUtils/Connection.h"
#include "NetUtils/PackageCache.h"
#include "NetUtils/StandardCertificateChecker.h"
#include "platform/security/Certificates.h"
#include "tests/NetUtils/FramingTesting.h"
#include "tests/NetUtils/TlsTesting.h"
#include "tests/support/HttpFileServer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

using namespace tlstest;
using testsupport::TempDir;

namespace
{
constexpr uint32_t kCertificateCheckTimeout = 5000;

time_t At(int year, int month, int day)
{
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    return timegm(&when);
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    testsupport::WriteFileBytes(path, text);
}

// A small PKI made for the test: roots in a trust file that the system's
// trust store is pointed at, an intermediate, CRLs served over http, and
// server certificates of every kind the checks tell apart.
class CertificateChecks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir / "crl");
        std::filesystem::create_directories(m_dir / "nocerts");
        m_crls = std::make_unique<testsupport::HttpFileServer>(m_dir / "crl");
        m_rsa = NewRsaKey(2048);
        m_small = NewRsaKey(1024);
        m_ec = NewEcKey();

        CertSpec spec;
        spec.name = "Test Root";
        spec.key = m_rsa;
        spec.authority = true;
        spec.keyUsage = "critical,keyCertSign,cRLSign";
        root = Issue(spec);

        spec.name = "Old Root";
        spec.key = m_small;
        spec.digest = EVP_md5();
        spec.notBefore = At(2009, 6, 1);
        oldRoot = Issue(spec);
        spec.name = "Root 2011";
        spec.digest = EVP_sha256();
        spec.notBefore = At(2011, 1, 1);
        root2011 = Issue(spec);

        CertSpec authority;
        authority.name = "Test Intermediate";
        authority.key = m_rsa;
        authority.issuer = &root;
        authority.authority = true;
        authority.keyUsage = "critical,keyCertSign,cRLSign";
        authority.crlUrl = m_crls->Url(CrlName(root));
        intermediate = Issue(authority);
        authority.name = "MD5 Intermediate";
        authority.digest = EVP_md5();
        md5Intermediate = Issue(authority);
        authority.name = "Small Intermediate";
        authority.digest = EVP_sha256();
        authority.key = m_small;
        smallIntermediate = Issue(authority);
        authority.name = "EC Intermediate";
        authority.key = m_ec;
        ecIntermediate = Issue(authority);

        WriteText(m_dir / "trust.pem", Pem(root) + Pem(oldRoot) + Pem(root2011));
        ::setenv("SSL_CERT_FILE", (m_dir / "trust.pem").c_str(), 1);
        ::setenv("SSL_CERT_DIR", (m_dir / "nocerts").c_str(), 1);
    }

    // A server certificate for localhost, with serverAuth, issued by the
    // issuer and published in its CRL; the change adjusts it.
    template <typename Change> Identity Server(const Identity& issuer, Change change)
    {
        CertSpec spec;
        spec.name = "localhost";
        spec.altNames = "DNS:localhost";
        spec.key = m_rsa;
        spec.issuer = &issuer;
        spec.keyUsage = "critical,digitalSignature,keyEncipherment";
        spec.extendedKeyUsage = "serverAuth";
        spec.crlUrl = m_crls->Url(CrlName(issuer));
        change(spec);
        return Issue(spec);
    }
    Identity Server(const Identity& issuer) { return Server(issuer, [](CertSpec&) {}); }

    std::string CrlName(const Identity& issuer)
    {
        X509_NAME* name = X509_get_subject_name(issuer.certificate.get());
        char text[256];
        X509_NAME_get_text_by_NID(name, NID_commonName, text, sizeof text);
        std::string file = text;
        for (char& c : file)
            c = c == ' ' ? '_' : c;
        return file + ".crl";
    }

    // Every authority's CRL, revoking what is given.
    void PublishCrls(const std::vector<const Identity*>& revoked = {})
    {
        for (const Identity* issuer :
             {&root, &oldRoot, &root2011, &intermediate, &md5Intermediate, &smallIntermediate, &ecIntermediate})
        {
            std::vector<const Identity*> theirs;
            for (const Identity* gone : revoked)
            {
                if (X509_NAME_cmp(X509_get_issuer_name(gone->certificate.get()),
                                  X509_get_subject_name(issuer->certificate.get())) == 0)
                    theirs.push_back(gone);
            }
            const Bytes crl = MakeCrl(*issuer, theirs);
            testsupport::WriteFileBytes(m_dir / "crl" / CrlName(*issuer), std::string(crl.begin(), crl.end()));
        }
    }

    // The checker's answer for a server that presents the certificate and
    // the chain, reached over TLS from openssl s_server.
    std::wstring CheckServer(const Identity& serverIdentity, const std::vector<const Identity*>& chain,
                             const std::wstring& name = L"localhost")
    {
        OpensslServer server(serverIdentity, {"-tls1", "-cipher", "DEFAULT:@SECLEVEL=0"}, chain);
        EXPECT_TRUE(server.Ready()) << server.Output();

        framingtest::CRawFactory factory;
        CPackageBufferSettings settings(&factory);
        CConnection connection(2, &settings, std::make_unique<CNullPackageCache>(), nullptr, kCertificateCheckTimeout);
        std::wstring address;
        const std::string log = server.Output();
        std::wstring result = L"(no connection) " + std::wstring(log.begin(), log.end());
        if (connection.Connect(L"127.0.0.1", server.Port(), kCertificateCheckTimeout, 0, address, nullptr) &&
            connection.StartTls(std::make_shared<ssl::CClientSession>(name)))
        {
            std::optional<ssl::CCertificate> certificate;
            connection.GetServerCertificate(certificate);
            result = certificate ? ssl::CStandardCertificateChecker().Check(*certificate, name)
                                 : L"(no certificate)";
        }
        connection.Disconnect(L"done");
        return result;
    }

    static std::wstring Policy(const char* text)
    {
        return L"Failed to validate certificate based on SSL policy: " + std::wstring(text, text + strlen(text));
    }

    TempDir m_dir;
    std::unique_ptr<testsupport::HttpFileServer> m_crls;
    std::shared_ptr<EVP_PKEY> m_rsa, m_small, m_ec;
    Identity root, oldRoot, root2011, intermediate, md5Intermediate, smallIntermediate, ecIntermediate;
};
}

TEST_F(CertificateChecks, ChainTrustNameAndRevocationGoByTheSslPolicy)
{
    const Identity good = Server(intermediate);
    const Identity revoked = Server(intermediate);
    const Identity noCrl = Server(intermediate, [](CertSpec& s) { s.crlUrl.clear(); });
    const Identity offline = Server(intermediate, [](CertSpec& s) { s.crlUrl = "http://127.0.0.1:9/gone.crl"; });
    const Identity selfSigned = Server(intermediate, [](CertSpec& s) { s.issuer = nullptr; });
    // A wildcard stands only for a whole label.
    const Identity wildcards = Server(intermediate, [](CertSpec& s) {
        s.name = "a*.trade.example";
        s.altNames = "DNS:a*.trade.example,DNS:good.trade.example,DNS:*.wild.example";
    });
    PublishCrls({&revoked});

    EXPECT_EQ(CheckServer(good, {&intermediate}), L"");
    EXPECT_EQ(CheckServer(good, {&intermediate}, L"127.0.0.1"), Policy("The certificate's names do not match the name of the server."));
    EXPECT_EQ(CheckServer(wildcards, {&intermediate}, L"ab.trade.example"),
              Policy("The certificate's names do not match the name of the server."));
    EXPECT_EQ(CheckServer(wildcards, {&intermediate}, L"good.trade.example"), L"");
    EXPECT_EQ(CheckServer(wildcards, {&intermediate}, L"any.wild.example"), L"");
    EXPECT_EQ(CheckServer(good, {}), Policy("No certificate chain could be built to a trusted root certificate."))
        << "the intermediate comes only from the server";
    EXPECT_EQ(CheckServer(selfSigned, {}), Policy("The certificate chain ends in a root certificate that is not trusted."));
    EXPECT_EQ(CheckServer(revoked, {&intermediate}), Policy("The certificate is revoked."));
    EXPECT_EQ(CheckServer(noCrl, {&intermediate}), Policy("The revocation state of the certificate could not be checked."));
    EXPECT_EQ(CheckServer(offline, {&intermediate}),
              Policy("The revocation state of the certificate could not be checked because the revocation server "
                     "could not be reached."));
}

// The trust bundle is read once for the places the environment names: a
// bundle changed on disk later is not read again, another place named is.
TEST_F(CertificateChecks, TrustBundleIsReadOncePerPlace)
{
    const Identity good = Server(intermediate);
    PublishCrls();
    EXPECT_EQ(CheckServer(good, {&intermediate}), L"");
    WriteText(m_dir / "trust.pem", Pem(oldRoot));
    EXPECT_EQ(CheckServer(good, {&intermediate}), L"");
    WriteText(m_dir / "other.pem", Pem(oldRoot));
    ::setenv("SSL_CERT_FILE", (m_dir / "other.pem").c_str(), 1);
    EXPECT_EQ(CheckServer(good, {&intermediate}), Policy("No certificate chain could be built to a trusted root certificate."));
}

// Revocation lists that never come (their server takes the connection and
// answers nothing): the downloads of a chain end within the chain's total
// time, whatever the number of addresses, and at once when stopped; the state
// is then unknown.
TEST_F(CertificateChecks, RevocationDownloadsAreBoundedAndStoppable)
{
    testsupport::LoopbackListener silent;
    const std::string base = "http://127.0.0.1:" + std::to_string(silent.Port());
    const Identity unanswered = Server(intermediate, [&](CertSpec& s) {
        s.crlUrl = base + "/one.crl,URI:" + base + "/two.crl,URI:" + base + "/three.crl";
    });
    PublishCrls();
    const Bytes leaf = Der(unanswered);
    const platform::CertContext* context =
        platform::CreateCertificateContext(leaf.data(), leaf.size(), {Der(intermediate)});
    ASSERT_NE(context, nullptr);
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::steady_clock::now() - start; };
    const struct
    {
        uint32_t totalMs;
        bool stopSoon;
    } cases[] = {{1500, false}, {60000, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stopSoon ? "stopped" : "bounded");
        platform::RevocationLimits limits;
        limits.totalMs = c.totalMs;
        const auto began = std::chrono::steady_clock::now();
        if (c.stopSoon)
            limits.stop = [began] { return std::chrono::steady_clock::now() - began > std::chrono::milliseconds(300); };
        platform::CertificateChain chain;
        uint32_t error = 0;
        ASSERT_TRUE(chain.Build(context, platform::kServerAuthUsage, true, error, limits));
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
        uint32_t policyError = 0;
        ASSERT_TRUE(chain.VerifySslPolicy(L"localhost", policyError, error));
        EXPECT_EQ(policyError, platform::kCryptErrorRevocationOffline);
    }
    EXPECT_LT(elapsed(), std::chrono::seconds(10));
    platform::FreeCertificateContext(context);
}

TEST_F(CertificateChecks, KeyLengthsAndSignaturesByPlaceInTheChain)
{
    const Identity small = Server(intermediate, [&](CertSpec& s) { s.key = m_small; });
    const Identity md5 = Server(intermediate, [](CertSpec& s) { s.digest = EVP_md5(); });
    const Identity underOldRoot = Server(oldRoot);
    const Identity under2011Root = Server(root2011);
    const Identity underMd5Intermediate = Server(md5Intermediate);
    const Identity underSmallIntermediate = Server(smallIntermediate);
    const Identity ecdsaSigned = Server(ecIntermediate);
    PublishCrls();

    EXPECT_EQ(CheckServer(small, {&intermediate}), L"Public key too small (1024 bits)");
    EXPECT_EQ(CheckServer(md5, {&intermediate}), L"Public key uses unapproved algorithm (1.2.840.113549.1.1.4)");
    EXPECT_EQ(CheckServer(underOldRoot, {}), L"") << "a 1024-bit MD5 root from 2009 passes";
    EXPECT_EQ(CheckServer(under2011Root, {}), L"Public key too small (1024 bits)");
    EXPECT_EQ(CheckServer(underMd5Intermediate, {&md5Intermediate}),
              L"Public key uses unapproved algorithm (1.2.840.113549.1.1.4)");
    EXPECT_EQ(CheckServer(underSmallIntermediate, {&smallIntermediate}), L"Public key too small (1024 bits)");
    EXPECT_EQ(CheckServer(ecdsaSigned, {&ecIntermediate}), L"Public key uses unapproved algorithm (1.2.840.10045.4.3.2)");
}

TEST_F(CertificateChecks, ServerCertificateConstraintsAndUsages)
{
    const Identity noEku = Server(intermediate, [](CertSpec& s) { s.extendedKeyUsage.clear(); });
    const Identity clientEku = Server(intermediate, [](CertSpec& s) { s.extendedKeyUsage = "clientAuth"; });
    const Identity signsCertificates =
        Server(intermediate, [](CertSpec& s) { s.keyUsage = "digitalSignature,keyEncipherment,keyCertSign,cRLSign"; });
    const Identity signsCrls = Server(intermediate, [](CertSpec& s) { s.keyUsage = "digitalSignature,cRLSign"; });
    const Identity oldCa = Server(intermediate, [](CertSpec& s) { s.oldBasicConstraintsCa = true; });
    const Identity noKeyUsage = Server(intermediate, [](CertSpec& s) { s.keyUsage.clear(); });
    PublishCrls();

    EXPECT_EQ(CheckServer(noEku, {&intermediate}), L"Server certificate does not contain EKU extension");
    EXPECT_EQ(CheckServer(clientEku, {&intermediate}),
              L"Server certificate's extended key usage does not include server authorization (1.3.6.1.5.5.7.3.1)");
    EXPECT_EQ(CheckServer(signsCertificates, {&intermediate}), L"Server certificate's key usage has keyCertSign bit set");
    EXPECT_EQ(CheckServer(signsCrls, {&intermediate}), L"Server certificate's key usage has cRLSign bit set");
    EXPECT_EQ(CheckServer(oldCa, {&intermediate}), L"Server certificate's basic constraints has cA boolean set");
    EXPECT_EQ(CheckServer(noKeyUsage, {&intermediate}), L"");
}
