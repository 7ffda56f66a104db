#include "platform/security/Certificates.h"

#include "platform/proxy/Download.h"

#include <openssl/asn1.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>
#include <string>

namespace platform
{
struct CertContext
{
    X509* certificate = nullptr;
    STACK_OF(X509)* companions = nullptr;
    mutable std::atomic<int> references{1};

    ~CertContext()
    {
        X509_free(certificate);
        sk_X509_pop_free(companions, X509_free);
    }
};

namespace
{
// CRLs are fetched with these limits.
constexpr size_t kMostCrlBytes = 32u << 20;

// The system's trust store, read once a process: reading the default
// bundle takes milliseconds, and every chain built asks for it. It is read
// again only when SSL_CERT_FILE or SSL_CERT_DIR have come to name other
// places. Answers a new reference (freed by the caller), or null when it
// cannot be read.
X509_STORE* SharedTrustStore()
{
    static std::mutex lock;
    static X509_STORE* store = nullptr;
    static std::string readFrom;
    const auto place = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value ? std::string(1, '=') + value : std::string();
    };
    const std::string places =
        place(X509_get_default_cert_file_env()) + '\n' + place(X509_get_default_cert_dir_env());
    const std::lock_guard<std::mutex> guard(lock);
    if (!store || places != readFrom)
    {
        X509_STORE* read = X509_STORE_new();
        if (!read || X509_STORE_set_default_paths(read) != 1)
        {
            X509_STORE_free(read);
            return nullptr;
        }
        X509_STORE_free(store);
        store = read;
        readFrom = places;
    }
    return X509_STORE_up_ref(store) == 1 ? store : nullptr;
}

X509* DecodeCertificate(const uint8_t* der, size_t length)
{
    if (!der || length == 0 || length > LONG_MAX)
        return nullptr;
    const unsigned char* p = der;
    X509* certificate = d2i_X509(nullptr, &p, static_cast<long>(length));
    if (certificate && p != der + length)
    {
        X509_free(certificate);
        return nullptr;
    }
    return certificate;
}

std::string DottedOid(const ASN1_OBJECT* object)
{
    char text[128];
    const int length = OBJ_obj2txt(text, sizeof text, object, 1);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof text)
        return {};
    return text;
}

const CertContext* Wrap(X509* certificate, STACK_OF(X509)* companions)
{
    auto* context = new CertContext;
    context->certificate = certificate;
    context->companions = companions ? companions : sk_X509_new_null();
    return context;
}

// The http addresses of the certificate's CRL distribution points.
std::vector<std::string> CrlAddresses(X509* certificate)
{
    std::vector<std::string> addresses;
    auto* points =
        static_cast<STACK_OF(DIST_POINT)*>(X509_get_ext_d2i(certificate, NID_crl_distribution_points, nullptr, nullptr));
    if (!points)
        return addresses;
    for (int i = 0; i < sk_DIST_POINT_num(points); ++i)
    {
        const DIST_POINT* point = sk_DIST_POINT_value(points, i);
        if (!point->distpoint || point->distpoint->type != 0)
            continue;
        const GENERAL_NAMES* names = point->distpoint->name.fullname;
        for (int j = 0; j < sk_GENERAL_NAME_num(names); ++j)
        {
            const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, j);
            if (name->type != GEN_URI)
                continue;
            const ASN1_IA5STRING* uri = name->d.uniformResourceIdentifier;
            std::string text(reinterpret_cast<const char*>(ASN1_STRING_get0_data(uri)),
                             static_cast<size_t>(ASN1_STRING_length(uri)));
            if (text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0)
                addresses.push_back(std::move(text));
        }
    }
    sk_DIST_POINT_pop_free(points, DIST_POINT_free);
    return addresses;
}

X509_CRL* DecodeCrl(const std::vector<uint8_t>& bytes)
{
    if (bytes.empty() || bytes.size() > LONG_MAX)
        return nullptr;
    const unsigned char* p = bytes.data();
    if (X509_CRL* crl = d2i_X509_CRL(nullptr, &p, static_cast<long>(bytes.size())))
        return crl;
    BIO* bio = BIO_new_mem_buf(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX)));
    if (!bio)
        return nullptr;
    X509_CRL* crl = PEM_read_bio_X509_CRL(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return crl;
}

// The revocation state of a certificate from its issuer's CRLs: 0 when it is
// not revoked, else the reason. The downloads end by the deadline or when
// stopped.
uint32_t RevocationState(X509* certificate, X509* issuer, std::chrono::steady_clock::time_point deadline,
                         const std::function<bool()>& stop)
{
    const std::vector<std::string> addresses = CrlAddresses(certificate);
    if (addresses.empty())
        return kCryptErrorNoRevocationCheck;
    DownloadLimits limits;
    limits.maxBytes = kMostCrlBytes;
    limits.stop = stop;
    bool fetched = false;
    for (const std::string& address : addresses)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0 || (stop && stop()))
            break;
        limits.totalTimeoutMilliseconds = std::min<long>(static_cast<long>(left), limits.totalTimeoutSeconds * 1000);
        std::vector<uint8_t> bytes;
        if (DownloadToMemory(address, bytes, limits) != kDownloadOk)
            continue;
        fetched = true;
        X509_CRL* crl = DecodeCrl(bytes);
        if (!crl)
            continue;
        EVP_PKEY* key = X509_get0_pubkey(issuer);
        const bool signedByIssuer = X509_NAME_cmp(X509_CRL_get_issuer(crl), X509_get_subject_name(issuer)) == 0 &&
                                    key && X509_CRL_verify(crl, key) == 1;
        const ASN1_TIME* next = X509_CRL_get0_nextUpdate(crl);
        const bool current = X509_cmp_current_time(X509_CRL_get0_lastUpdate(crl)) < 0 &&
                             (!next || X509_cmp_current_time(next) > 0);
        if (!signedByIssuer || !current)
        {
            X509_CRL_free(crl);
            continue;
        }
        X509_REVOKED* entry = nullptr;
        const int found = X509_CRL_get0_by_cert(crl, &entry, certificate);
        X509_CRL_free(crl);
        return found == 1 ? kCryptErrorRevoked : 0;
    }
    return fetched ? kCryptErrorNoRevocationCheck : kCryptErrorRevocationOffline;
}

// The policy's reason for a verification error.
uint32_t ReasonOf(int verifyError)
{
    switch (verifyError)
    {
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
    case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD:
        return kCertErrorExpired;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
    case X509_V_ERR_CERT_REJECTED:
        return kCertErrorUntrustedRoot;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return kCertErrorChaining;
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
    case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE:
    case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY:
        return kTrustErrorSignature;
    case X509_V_ERR_INVALID_CA:
    case X509_V_ERR_PATH_LENGTH_EXCEEDED:
        return kTrustErrorBasicConstraints;
    case X509_V_ERR_INVALID_PURPOSE:
        return kCertErrorWrongUsage;
    default:
        return kTrustErrorFail;
    }
}

// The order in which the policy reports what it found.
int Rank(uint32_t reason)
{
    switch (reason)
    {
    case kTrustErrorSignature:
        return 0;
    case kCertErrorChaining:
        return 1;
    case kCertErrorUntrustedRoot:
        return 2;
    case kTrustErrorBasicConstraints:
        return 3;
    case kCertErrorExpired:
        return 4;
    case kCertErrorWrongUsage:
        return 5;
    default:
        return 6;
    }
}

}

const CertContext* CreateCertificateContext(const uint8_t* der, size_t length,
                                            const std::vector<std::vector<uint8_t>>& companions)
{
    X509* certificate = DecodeCertificate(der, length);
    if (!certificate)
        return nullptr;
    STACK_OF(X509)* others = sk_X509_new_null();
    for (const auto& bytes : companions)
    {
        if (X509* other = DecodeCertificate(bytes.data(), bytes.size()))
        {
            if (!others || !sk_X509_push(others, other))
                X509_free(other);
        }
    }
    return Wrap(certificate, others);
}

const CertContext* DuplicateCertificateContext(const CertContext* context)
{
    if (context)
        context->references.fetch_add(1, std::memory_order_relaxed);
    return context;
}

bool FreeCertificateContext(const CertContext* context)
{
    if (!context)
        return false;
    if (context->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete context;
    return true;
}

std::vector<uint8_t> GetEncodedCertificate(const CertContext* context)
{
    std::vector<uint8_t> der;
    if (!context)
        return der;
    const int length = i2d_X509(context->certificate, nullptr);
    if (length <= 0)
        return der;
    der.resize(static_cast<size_t>(length));
    unsigned char* p = der.data();
    i2d_X509(context->certificate, &p);
    return der;
}

uint32_t GetPublicKeyLength(const CertContext* context, uint32_t& error)
{
    error = 0;
    EVP_PKEY* key = context ? X509_get0_pubkey(context->certificate) : nullptr;
    const int bits = key ? EVP_PKEY_get_bits(key) : 0;
    if (bits <= 0)
    {
        error = kCryptErrorNotFound;
        return 0;
    }
    return static_cast<uint32_t>(bits);
}

bool GetNotBefore(const CertContext* context, FILETIME& notBefore)
{
    if (!context)
        return false;
    std::tm when{};
    if (ASN1_TIME_to_tm(X509_get0_notBefore(context->certificate), &when) != 1)
        return false;
    const int64_t days = DaysFromCivil(when.tm_year + 1900, when.tm_mon + 1, when.tm_mday);
    const int64_t seconds = days * 86400 + when.tm_hour * 3600 + when.tm_min * 60 + when.tm_sec;
    const int64_t units = static_cast<int64_t>(kUnixEpochFileTime) + seconds * kFileTimeUnitsPerSecond;
    if (units < 0)
        return false;
    notBefore = FileTimeFromValue(static_cast<uint64_t>(units));
    return true;
}

std::string GetSignatureAlgorithm(const CertContext* context)
{
    if (!context)
        return {};
    const X509_ALGOR* algorithm = X509_get0_tbs_sigalg(context->certificate);
    const ASN1_OBJECT* object = nullptr;
    X509_ALGOR_get0(&object, nullptr, nullptr, algorithm);
    return object ? DottedOid(object) : std::string();
}

bool FindExtension(const CertContext* context, const std::string& oid, std::vector<uint8_t>& value)
{
    value.clear();
    if (!context)
        return false;
    for (int i = 0; i < X509_get_ext_count(context->certificate); ++i)
    {
        X509_EXTENSION* extension = X509_get_ext(context->certificate, i);
        if (DottedOid(X509_EXTENSION_get_object(extension)) != oid)
            continue;
        const ASN1_OCTET_STRING* data = X509_EXTENSION_get_data(extension);
        const unsigned char* bytes = ASN1_STRING_get0_data(data);
        value.assign(bytes, bytes + ASN1_STRING_length(data));
        return true;
    }
    return false;
}

bool DecodeOldBasicConstraints(const std::vector<uint8_t>& value, std::vector<uint8_t>& subjectType, uint32_t& error)
{
    subjectType.clear();
    error = kCryptErrorAsn1Corrupt;
    if (value.empty() || value.size() > LONG_MAX)
        return false;
    const unsigned char* p = value.data();
    ASN1_SEQUENCE_ANY* items = d2i_ASN1_SEQUENCE_ANY(nullptr, &p, static_cast<long>(value.size()));
    if (!items)
        return false;
    bool decoded = false;
    if (p == value.data() + value.size() && sk_ASN1_TYPE_num(items) >= 1)
    {
        const ASN1_TYPE* first = sk_ASN1_TYPE_value(items, 0);
        if (ASN1_TYPE_get(first) == V_ASN1_BIT_STRING)
        {
            const ASN1_BIT_STRING* bits = first->value.bit_string;
            const unsigned char* data = ASN1_STRING_get0_data(bits);
            subjectType.assign(data, data + ASN1_STRING_length(bits));
            decoded = true;
        }
    }
    sk_ASN1_TYPE_pop_free(items, ASN1_TYPE_free);
    if (decoded)
        error = 0;
    return decoded;
}

bool DecodeBitString(const std::vector<uint8_t>& value, std::vector<uint8_t>& bits, uint32_t& error)
{
    bits.clear();
    error = kCryptErrorAsn1Corrupt;
    if (value.empty() || value.size() > LONG_MAX)
        return false;
    const unsigned char* p = value.data();
    ASN1_BIT_STRING* string = d2i_ASN1_BIT_STRING(nullptr, &p, static_cast<long>(value.size()));
    if (!string)
        return false;
    const bool whole = p == value.data() + value.size();
    if (whole)
    {
        const unsigned char* data = ASN1_STRING_get0_data(string);
        bits.assign(data, data + ASN1_STRING_length(string));
        error = 0;
    }
    ASN1_BIT_STRING_free(string);
    return whole;
}

bool DecodeObjectIdentifiers(const std::vector<uint8_t>& value, std::vector<std::string>& oids, uint32_t& error)
{
    oids.clear();
    error = kCryptErrorAsn1Corrupt;
    if (value.empty() || value.size() > LONG_MAX)
        return false;
    const unsigned char* p = value.data();
    EXTENDED_KEY_USAGE* usages = d2i_EXTENDED_KEY_USAGE(nullptr, &p, static_cast<long>(value.size()));
    if (!usages)
        return false;
    bool whole = p == value.data() + value.size();
    for (int i = 0; whole && i < sk_ASN1_OBJECT_num(usages); ++i)
    {
        std::string oid = DottedOid(sk_ASN1_OBJECT_value(usages, i));
        whole = !oid.empty();
        oids.push_back(std::move(oid));
    }
    sk_ASN1_OBJECT_pop_free(usages, ASN1_OBJECT_free);
    if (!whole)
    {
        oids.clear();
        return false;
    }
    error = 0;
    return true;
}

struct CertificateChain::State
{
    std::vector<const CertContext*> elements;
    bool built = false;
    // The reasons the chain was found wanting, and the revocation state.
    std::set<uint32_t> reasons;
    uint32_t revocation = 0;

    ~State()
    {
        for (const CertContext* element : elements)
            FreeCertificateContext(element);
    }
};

CertificateChain::CertificateChain() : m_state(std::make_unique<State>()) {}

CertificateChain::~CertificateChain() = default;

bool CertificateChain::Build(const CertContext* certificate, const std::string& usageOid,
                             bool checkRevocationExcludingRoot, uint32_t& error, const RevocationLimits& limits)
{
    m_state = std::make_unique<State>();
    error = 0;
    if (!certificate)
    {
        error = kErrorInvalidArgument;
        return false;
    }
    X509_STORE* store = SharedTrustStore();
    X509_STORE_CTX* context = X509_STORE_CTX_new();
    if (!store || !context ||
        X509_STORE_CTX_init(context, store, certificate->certificate, certificate->companions) != 1)
    {
        X509_STORE_CTX_free(context);
        X509_STORE_free(store);
        error = kTrustErrorFail;
        return false;
    }
    if (usageOid == kServerAuthUsage)
        X509_STORE_CTX_set_purpose(context, X509_PURPOSE_SSL_SERVER);

    // Every failure is noted and the verification goes on, so that the chain
    // is built as far as it goes and the policy can report in its own order.
    std::set<uint32_t>& reasons = m_state->reasons;
    X509_STORE_CTX_set_app_data(context, &reasons);
    X509_STORE_CTX_set_verify_cb(context, [](int ok, X509_STORE_CTX* ctx) {
        const int failure = X509_STORE_CTX_get_error(ctx);
        // The usage of the certificate itself is left to its holder's own
        // checks; the authorities above it must allow the usage.
        if (!ok && !(failure == X509_V_ERR_INVALID_PURPOSE && X509_STORE_CTX_get_error_depth(ctx) == 0))
        {
            auto* found = static_cast<std::set<uint32_t>*>(X509_STORE_CTX_get_app_data(ctx));
            found->insert(ReasonOf(failure));
        }
        return 1;
    });
    const int verified = X509_verify_cert(context);
    if (verified <= 0 && reasons.empty())
        reasons.insert(ReasonOf(X509_STORE_CTX_get_error(context)));

    STACK_OF(X509)* chain = X509_STORE_CTX_get1_chain(context);
    X509_STORE_CTX_free(context);
    X509_STORE_free(store);
    if (!chain || sk_X509_num(chain) == 0)
    {
        sk_X509_pop_free(chain, X509_free);
        m_state->reasons.clear();
        error = kCertErrorChaining;
        return false;
    }
    for (int i = 0; i < sk_X509_num(chain); ++i)
    {
        X509* element = sk_X509_value(chain, i);
        X509_up_ref(element);
        m_state->elements.push_back(Wrap(element, nullptr));
    }

    if (checkRevocationExcludingRoot && reasons.empty())
    {
        const int count = sk_X509_num(chain);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.totalMs);
        for (int i = 0; i + 1 < count && m_state->revocation == 0; ++i)
            m_state->revocation =
                RevocationState(sk_X509_value(chain, i), sk_X509_value(chain, i + 1), deadline, limits.stop);
    }
    sk_X509_pop_free(chain, X509_free);
    m_state->built = true;
    return true;
}

size_t CertificateChain::SimpleChainCount() const
{
    return m_state->built ? 1 : 0;
}

size_t CertificateChain::ElementCount() const
{
    return m_state->elements.size();
}

const CertContext* CertificateChain::Element(size_t index) const
{
    return index < m_state->elements.size() ? m_state->elements[index] : nullptr;
}

bool CertificateChain::VerifySslPolicy(const std::wstring& serverName, uint32_t& policyError, uint32_t& error) const
{
    policyError = 0;
    error = 0;
    if (!m_state->built || m_state->elements.empty())
    {
        error = kErrorInvalidArgument;
        return false;
    }
    if (!m_state->reasons.empty())
    {
        uint32_t first = *m_state->reasons.begin();
        for (const uint32_t reason : m_state->reasons)
        {
            if (Rank(reason) < Rank(first))
                first = reason;
        }
        policyError = first;
        return true;
    }
    if (m_state->revocation != 0)
    {
        policyError = m_state->revocation;
        return true;
    }
    std::string name;
    for (const wchar_t c : serverName)
    {
        if (c == 0 || c > 0x7F)
        {
            policyError = kCertErrorNameMismatch;
            return true;
        }
        name += static_cast<char>(c);
    }
    X509* server = m_state->elements.front()->certificate;
    unsigned char address[16];
    const bool literal = ::inet_pton(AF_INET, name.c_str(), address) == 1 ||
                         ::inet_pton(AF_INET6, name.c_str(), address) == 1;
    // A wildcard stands for one whole label only ("*.example.com", never
    // "a*.example.com").
    const int matched = literal ? X509_check_ip_asc(server, name.c_str(), 0)
                                : X509_check_host(server, name.data(), name.size(),
                                                  X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr);
    if (name.empty() || matched != 1)
        policyError = kCertErrorNameMismatch;
    return true;
}
}
