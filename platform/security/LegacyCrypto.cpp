#include "platform/security/LegacyCrypto.h"

#include "platform/security/RandomSource.h"
#include "platform/security/SecureWipe.h"
#include "platform/text/Text.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>

#include <pwd.h>
#include <unistd.h>
#include <wchar.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace platform::legacy_crypto
{
namespace
{
thread_local uint32_t t_lastError = 0;

bool Fail(uint32_t code) noexcept
{
    t_lastError = code;
    return false;
}

enum class Provider
{
    Base,
    Enhanced
};

constexpr size_t kMd5Size = 16;
constexpr uint32_t kMinRsaBits = 512;
constexpr uint32_t kMaxRsaBits = 16384;
constexpr uint32_t kMinSymmetricBits = 40;
constexpr uint32_t kMaxSymmetricBits = 128;
// 40-bit RC2 and RC4 keys are used with 11 zero bytes after them.
constexpr size_t kSaltOf40BitKeys = 11;
constexpr size_t kBlobHeaderSize = 8;
constexpr size_t kRsaHeaderSize = kBlobHeaderSize + 12;
constexpr size_t kSimpleBlobHeaderSize = kBlobHeaderSize + 4;
constexpr uint32_t kMagicPublic = 0x31415352;  // "RSA1"
constexpr uint32_t kMagicPrivate = 0x32415352; // "RSA2"

uint32_t ReadWord(const uint8_t* p) noexcept
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutWord(uint8_t* p, uint32_t v) noexcept
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// RC2 and RC4 live in OpenSSL's legacy provider, loaded into a library
// context of their own.
class LegacyCiphers
{
public:
    LegacyCiphers()
    {
        m_context = OSSL_LIB_CTX_new();
        if (!m_context)
            return;
        m_provider = OSSL_PROVIDER_load(m_context, "legacy");
        if (!m_provider)
            return;
        m_rc2 = EVP_CIPHER_fetch(m_context, "RC2-CBC", nullptr);
        m_rc4 = EVP_CIPHER_fetch(m_context, "RC4", nullptr);
    }
    ~LegacyCiphers()
    {
        EVP_CIPHER_free(m_rc2);
        EVP_CIPHER_free(m_rc4);
        if (m_provider)
            OSSL_PROVIDER_unload(m_provider);
        OSSL_LIB_CTX_free(m_context);
    }
    LegacyCiphers(const LegacyCiphers&) = delete;
    LegacyCiphers& operator=(const LegacyCiphers&) = delete;

    const EVP_CIPHER* Get(uint32_t algorithm) const noexcept { return algorithm == kAlgRc2 ? m_rc2 : m_rc4; }

private:
    OSSL_LIB_CTX* m_context = nullptr;
    OSSL_PROVIDER* m_provider = nullptr;
    EVP_CIPHER* m_rc2 = nullptr;
    EVP_CIPHER* m_rc4 = nullptr;
};

// Never destroyed: keys may outlive every other static object, and OpenSSL
// tears itself down at exit.
const LegacyCiphers& Legacy()
{
    static const LegacyCiphers* const ciphers = new LegacyCiphers;
    return *ciphers;
}

struct BignumDeleter
{
    void operator()(BIGNUM* n) const noexcept { BN_clear_free(n); }
};
using Bignum = std::unique_ptr<BIGNUM, BignumDeleter>;

struct PkeyContextDeleter
{
    void operator()(EVP_PKEY_CTX* c) const noexcept { EVP_PKEY_CTX_free(c); }
};
using PkeyContext = std::unique_ptr<EVP_PKEY_CTX, PkeyContextDeleter>;

struct Context
{
    Provider provider = Provider::Base;
    std::mutex lock; // the container enumeration below
    std::vector<std::string> enumeration;
    size_t enumerated = 0;
    bool enumerating = false;
};

struct Key
{
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key()
    {
        SecureWipe(material.data(), material.size());
        EVP_CIPHER_CTX_free(encryptor);
        EVP_CIPHER_CTX_free(decryptor);
        EVP_PKEY_free(pair);
    }

    bool IsRsa() const noexcept { return algorithm == kAlgRsaKeyExchange; }

    std::mutex lock; // a key serves one caller at a time
    uint32_t algorithm = 0;
    bool exportable = false;
    // RC2 and RC4: the key bytes without their salt.
    std::vector<uint8_t> material;
    size_t saltLength = 0;
    EVP_CIPHER_CTX* encryptor = nullptr; // RC4 uses it in both directions
    EVP_CIPHER_CTX* decryptor = nullptr;
    // RSA.
    EVP_PKEY* pair = nullptr;
    bool hasPrivate = false;
    uint32_t bits = 0;
};

struct Hash
{
    Hash() = default;
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;
    ~Hash()
    {
        SecureWipe(value.data(), value.size());
        EVP_MD_CTX_free(context);
    }

    std::mutex lock;
    EVP_MD_CTX* context = nullptr;
    bool finished = false;
    std::array<uint8_t, kMd5Size> value{};
};

std::atomic<uintptr_t> g_nextHandle{0x10000};

template <typename T> class HandleTable
{
public:
    uintptr_t Add(std::shared_ptr<T> item)
    {
        const uintptr_t handle = g_nextHandle.fetch_add(8, std::memory_order_relaxed);
        std::lock_guard<std::mutex> guard(m_lock);
        m_items.emplace(handle, std::move(item));
        return handle;
    }
    std::shared_ptr<T> Find(uintptr_t handle)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_items.find(handle);
        return it == m_items.end() ? nullptr : it->second;
    }
    std::shared_ptr<T> Remove(uintptr_t handle)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_items.find(handle);
        if (it == m_items.end())
            return nullptr;
        std::shared_ptr<T> item = std::move(it->second);
        m_items.erase(it);
        return item;
    }

private:
    std::mutex m_lock;
    std::unordered_map<uintptr_t, std::shared_ptr<T>> m_items;
};

HandleTable<Context>& Contexts()
{
    static HandleTable<Context>* const table = new HandleTable<Context>;
    return *table;
}
HandleTable<Key>& Keys()
{
    static HandleTable<Key>* const table = new HandleTable<Key>;
    return *table;
}
HandleTable<Hash>& Hashes()
{
    static HandleTable<Hash>* const table = new HandleTable<Hash>;
    return *table;
}

// Key containers: names per provider for the life of the process.
class ContainerNames
{
public:
    bool Contains(Provider provider, const std::wstring& name)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_names[Index(provider)].count(name) != 0;
    }
    bool Add(Provider provider, const std::wstring& name)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_names[Index(provider)].insert(name).second;
    }
    bool Remove(Provider provider, const std::wstring& name)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_names[Index(provider)].erase(name) != 0;
    }
    std::vector<std::string> List(Provider provider)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<std::string> names;
        for (const std::wstring& name : m_names[Index(provider)])
            names.push_back(ToAnsi(name));
        return names;
    }

private:
    static size_t Index(Provider provider) noexcept { return provider == Provider::Base ? 0 : 1; }

    std::mutex m_lock;
    std::set<std::wstring> m_names[2];
};

ContainerNames& Containers()
{
    static ContainerNames* const names = new ContainerNames;
    return *names;
}

// The user's default container is named after the user.
std::wstring DefaultContainerName()
{
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return FromUtf8(found->pw_name);
    return L"default";
}

bool ProviderFromName(const wchar_t* name, Provider& provider)
{
    if (!name || !*name || wcscasecmp(name, kBaseProviderName) == 0)
        provider = Provider::Base;
    else if (wcscasecmp(name, kEnhancedProviderName) == 0)
        provider = Provider::Enhanced;
    else
        return false;
    return true;
}

// The key length a flag word asks for, or the default.
uint32_t RequestedBits(uint32_t flags, uint32_t fallback) noexcept
{
    const uint32_t bits = flags >> 16;
    return bits ? bits : fallback;
}

uint32_t DefaultSymmetricBits(Provider provider) noexcept
{
    return provider == Provider::Base ? 40 : 128;
}

bool ValidSymmetricBits(uint32_t bits) noexcept
{
    return bits % 8 == 0 && bits >= kMinSymmetricBits && bits <= kMaxSymmetricBits;
}

// The key bytes as the cipher takes them: the material and its zero salt.
std::vector<uint8_t> CipherKey(const Key& key)
{
    std::vector<uint8_t> bytes(key.material.size() + key.saltLength, 0);
    std::copy(key.material.begin(), key.material.end(), bytes.begin());
    return bytes;
}

// (Re)starts a cipher context at the key's beginning: zero initial vector,
// no fill (the final block's fill is added and checked here).
bool StartCipher(const Key& key, EVP_CIPHER_CTX*& context, bool encrypt)
{
    const EVP_CIPHER* cipher = Legacy().Get(key.algorithm);
    if (!cipher)
        return false;
    std::vector<uint8_t> bytes = CipherKey(key);
    const unsigned char zeroVector[8] = {};
    bool ok;
    if (!context)
    {
        context = EVP_CIPHER_CTX_new();
        size_t keyLength = bytes.size();
        size_t effectiveBits = key.material.size() * 8;
        OSSL_PARAM params[3] = {OSSL_PARAM_construct_size_t(OSSL_CIPHER_PARAM_KEYLEN, &keyLength), OSSL_PARAM_END,
                                OSSL_PARAM_END};
        if (key.algorithm == kAlgRc2)
            params[1] = OSSL_PARAM_construct_size_t(OSSL_CIPHER_PARAM_RC2_KEYBITS, &effectiveBits);
        ok = context && EVP_CipherInit_ex2(context, cipher, nullptr, nullptr, encrypt ? 1 : 0, params) == 1 &&
             EVP_CIPHER_CTX_set_padding(context, 0) == 1 &&
             EVP_CipherInit_ex2(context, nullptr, bytes.data(), zeroVector, encrypt ? 1 : 0, nullptr) == 1;
    }
    else
        ok = EVP_CipherInit_ex2(context, nullptr, bytes.data(), zeroVector, encrypt ? 1 : 0, nullptr) == 1;
    SecureWipe(bytes.data(), bytes.size());
    if (!ok)
    {
        EVP_CIPHER_CTX_free(context);
        context = nullptr;
    }
    return ok;
}

// A new RC2 or RC4 key of the given bytes (40-bit keys get their salt).
std::shared_ptr<Key> NewSymmetricKey(uint32_t algorithm, const uint8_t* bytes, size_t length, bool exportable)
{
    auto key = std::make_shared<Key>();
    key->algorithm = algorithm;
    key->exportable = exportable;
    key->material.assign(bytes, bytes + length);
    key->saltLength = length == 5 ? kSaltOf40BitKeys : 0;
    if (!StartCipher(*key, key->encryptor, true))
        return nullptr;
    if (algorithm == kAlgRc2 && !StartCipher(*key, key->decryptor, false))
        return nullptr;
    return key;
}

bool Transform(EVP_CIPHER_CTX* context, uint8_t* data, size_t length)
{
    int written = 0;
    return length == 0 ||
           (EVP_CipherUpdate(context, data, &written, data, static_cast<int>(length)) == 1 &&
            static_cast<size_t>(written) == length);
}

// Secure numbers, so that the parameters built from them are wiped when freed.
Bignum ReadLittleEndian(const uint8_t* p, size_t n)
{
    Bignum value(BN_secure_new());
    if (value && !BN_lebin2bn(p, static_cast<int>(n), value.get()))
        value.reset();
    return value;
}

bool WriteLittleEndian(EVP_PKEY* pair, const char* name, uint8_t* out, size_t n)
{
    BIGNUM* value = nullptr;
    if (EVP_PKEY_get_bn_param(pair, name, &value) != 1)
        return false;
    const bool ok = BN_bn2lebinpad(value, out, static_cast<int>(n)) == static_cast<int>(n);
    BN_clear_free(value);
    return ok;
}

EVP_PKEY* RsaFromParts(const std::vector<std::pair<const char*, Bignum>>& parts, bool withPrivate)
{
    OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
    if (!builder)
        return nullptr;
    bool ok = true;
    for (const auto& part : parts)
        ok = ok && part.second && OSSL_PARAM_BLD_push_BN(builder, part.first, part.second.get()) == 1;
    OSSL_PARAM* params = ok ? OSSL_PARAM_BLD_to_param(builder) : nullptr;
    OSSL_PARAM_BLD_free(builder);
    if (!params)
        return nullptr;
    EVP_PKEY* pair = nullptr;
    PkeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    if (!context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &pair, withPrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params) != 1)
        pair = nullptr;
    OSSL_PARAM_free(params);
    return pair;
}

std::shared_ptr<Key> Refuse(uint32_t code) noexcept
{
    Fail(code);
    return nullptr;
}

// Public and private key blobs. The modulus's top byte must not be zero, so
// that the blob's bit length is the key's block length.
std::shared_ptr<Key> ImportRsaBlob(const uint8_t* data, size_t length, bool exportable)
{
    if (length < kRsaHeaderSize)
        return Refuse(kErrorBadData);
    const uint8_t type = data[0];
    const uint32_t algorithm = ReadWord(data + 4);
    const uint32_t magic = ReadWord(data + 8);
    const uint32_t bits = ReadWord(data + 12);
    const uint32_t exponent = ReadWord(data + 16);
    const bool withPrivate = type == kPrivateKeyBlob;
    if (algorithm != kAlgRsaKeyExchange && algorithm != kAlgRsaSignature)
        return Refuse(kErrorBadAlgorithm);
    if (magic != (withPrivate ? kMagicPrivate : kMagicPublic) || bits < kMinRsaBits || bits > kMaxRsaBits ||
        bits % (withPrivate ? 16 : 8) != 0 || exponent < 3 || exponent % 2 == 0)
        return Refuse(kErrorBadData);
    const size_t k = bits / 8;
    const size_t half = bits / 16;
    const size_t needed = kRsaHeaderSize + (withPrivate ? 2 * k + 5 * half : k);
    if (length < needed)
        return Refuse(kErrorBadData);
    const uint8_t* p = data + kRsaHeaderSize;
    if (p[k - 1] == 0 || (p[0] & 1) == 0)
        return Refuse(kErrorBadData);
    std::vector<std::pair<const char*, Bignum>> parts;
    parts.emplace_back(OSSL_PKEY_PARAM_RSA_N, ReadLittleEndian(p, k));
    parts.emplace_back(OSSL_PKEY_PARAM_RSA_E, Bignum(BN_secure_new()));
    if (parts.back().second)
        BN_set_word(parts.back().second.get(), exponent);
    if (withPrivate)
    {
        const uint8_t* q = p + k;
        parts.emplace_back(OSSL_PKEY_PARAM_RSA_FACTOR1, ReadLittleEndian(q, half));
        parts.emplace_back(OSSL_PKEY_PARAM_RSA_FACTOR2, ReadLittleEndian(q + half, half));
        parts.emplace_back(OSSL_PKEY_PARAM_RSA_EXPONENT1, ReadLittleEndian(q + 2 * half, half));
        parts.emplace_back(OSSL_PKEY_PARAM_RSA_EXPONENT2, ReadLittleEndian(q + 3 * half, half));
        parts.emplace_back(OSSL_PKEY_PARAM_RSA_COEFFICIENT1, ReadLittleEndian(q + 4 * half, half));
        parts.emplace_back(OSSL_PKEY_PARAM_RSA_D, ReadLittleEndian(q + 5 * half, k));
    }
    auto key = std::make_shared<Key>();
    key->algorithm = kAlgRsaKeyExchange;
    key->exportable = exportable;
    key->hasPrivate = withPrivate;
    key->bits = bits;
    key->pair = RsaFromParts(parts, withPrivate);
    if (!key->pair)
        return Refuse(kErrorBadData);
    return key;
}

size_t RsaBlockSize(const Key& key) noexcept
{
    return key.bits / 8;
}

// One PKCS #1 v1.5 block, least significant byte first.
bool RsaEncrypt(const Key& key, const uint8_t* in, size_t inLength, uint8_t* out)
{
    const size_t k = RsaBlockSize(key);
    PkeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, key.pair, nullptr));
    size_t written = k;
    const uint8_t none = 0;
    if (!context || EVP_PKEY_encrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_encrypt(context.get(), out, &written, inLength ? in : &none, inLength) != 1 || written != k)
        return false;
    std::reverse(out, out + k);
    return true;
}

// The plaintext of one block (least significant byte first) into out, which
// holds the block's length; false for a block that does not decrypt.
bool RsaDecrypt(const Key& key, const uint8_t* in, uint8_t* out, size_t& outLength)
{
    const size_t k = RsaBlockSize(key);
    std::vector<uint8_t> block(in, in + k);
    std::reverse(block.begin(), block.end());
    PkeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, key.pair, nullptr));
    outLength = k;
    const bool ok = context && EVP_PKEY_decrypt_init(context.get()) == 1 &&
                    EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) == 1 &&
                    EVP_PKEY_decrypt(context.get(), out, &outLength, block.data(), k) == 1;
    SecureWipe(block.data(), block.size());
    return ok;
}

// The convention of every call that fills a buffer: without a buffer the
// call only reports the size it needs, and a buffer with too little room is
// told the size and refused. Nothing when the caller may go on and fill.
std::optional<bool> SizeAnswer(size_t size, const uint8_t* data, uint32_t room, uint32_t& reported)
{
    if (data && room >= size)
        return std::nullopt;
    reported = static_cast<uint32_t>(size);
    return data ? Fail(kErrorMoreData) : true;
}

bool AnswerWord(uint32_t value, uint8_t* data, uint32_t& length)
{
    if (auto answer = SizeAnswer(4, data, length, length))
        return *answer;
    PutWord(data, value);
    length = 4;
    return true;
}

bool FinishHash(Hash& hash)
{
    if (hash.finished)
        return true;
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(hash.context, hash.value.data(), &size) != 1 || size != kMd5Size)
        return false;
    hash.finished = true;
    return true;
}
}

uint32_t GetLastError() noexcept
{
    return t_lastError;
}

bool AcquireContext(ProviderHandle& context, const wchar_t* container, const wchar_t* provider, uint32_t type,
                    uint32_t flags)
{
    context = 0;
    Provider kind;
    if (!ProviderFromName(provider, kind))
        return Fail(kErrorProviderNotDefined);
    if (type != kProviderTypeRsaFull)
        return Fail(kErrorProviderTypeMismatch);
    if (flags & ~(kVerifyContext | kNewKeyset | kMachineKeyset | kDeleteKeyset | kSilent))
        return Fail(kErrorBadFlags);
    const bool verify = (flags & kVerifyContext) == kVerifyContext;
    if ((flags & kVerifyContext) && !verify)
        return Fail(kErrorBadFlags);
    const std::wstring name = container && *container ? std::wstring(container) : DefaultContainerName();
    if (flags & kDeleteKeyset)
    {
        if (verify || (flags & kNewKeyset))
            return Fail(kErrorBadFlags);
        return Containers().Remove(kind, name) ? true : Fail(kErrorBadKeyset);
    }
    if (verify)
    {
        if (flags & kNewKeyset)
            return Fail(kErrorBadFlags);
    }
    else if (flags & kNewKeyset)
    {
        if (!Containers().Add(kind, name))
            return Fail(kErrorExists);
    }
    else if (!Containers().Contains(kind, name))
        return Fail(kErrorBadKeyset);
    auto object = std::make_shared<Context>();
    object->provider = kind;
    context = Contexts().Add(std::move(object));
    return true;
}

bool ReleaseContext(ProviderHandle context, uint32_t flags)
{
    if (flags != 0)
        return Fail(kErrorBadFlags);
    return Contexts().Remove(context) ? true : Fail(kErrorBadHandle);
}

bool GenerateKey(ProviderHandle context, uint32_t algorithm, uint32_t flags, KeyHandle& key)
{
    key = 0;
    const std::shared_ptr<Context> owner = Contexts().Find(context);
    if (!owner)
        return Fail(kErrorBadHandle);
    if (flags & 0xFFFE)
        return Fail(kErrorBadFlags);
    const bool exportable = (flags & kExportable) != 0;
    if (algorithm == kKeySpecExchange || algorithm == kAlgRsaKeyExchange)
    {
        const uint32_t bits = RequestedBits(flags, kDefaultRsaKeyBits);
        if (bits < kMinRsaBits || bits > kMaxRsaBits || bits % 16 != 0)
            return Fail(kErrorBadFlags);
        auto pair = std::make_shared<Key>();
        pair->algorithm = kAlgRsaKeyExchange;
        pair->exportable = exportable;
        pair->hasPrivate = true;
        pair->bits = bits;
        PkeyContext generator(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
        if (!generator || EVP_PKEY_keygen_init(generator.get()) != 1 ||
            EVP_PKEY_CTX_set_rsa_keygen_bits(generator.get(), static_cast<int>(bits)) != 1 ||
            EVP_PKEY_generate(generator.get(), &pair->pair) != 1 ||
            EVP_PKEY_get_bits(pair->pair) != static_cast<int>(bits))
            return Fail(kErrorFailure);
        key = Keys().Add(std::move(pair));
        return true;
    }
    if (algorithm != kAlgRc2 && algorithm != kAlgRc4)
        return Fail(kErrorBadAlgorithm);
    const uint32_t bits = RequestedBits(flags, DefaultSymmetricBits(owner->provider));
    if (!ValidSymmetricBits(bits))
        return Fail(kErrorBadFlags);
    std::vector<uint8_t> bytes(bits / 8);
    if (!GenerateRandomBytes(bytes.data(), bytes.size()))
        return Fail(kErrorFailure);
    std::shared_ptr<Key> made = NewSymmetricKey(algorithm, bytes.data(), bytes.size(), exportable);
    SecureWipe(bytes.data(), bytes.size());
    if (!made)
        return Fail(kErrorBadAlgorithm);
    key = Keys().Add(std::move(made));
    return true;
}

bool DeriveKey(ProviderHandle context, uint32_t algorithm, HashHandle hash, uint32_t flags, KeyHandle& key)
{
    key = 0;
    const std::shared_ptr<Context> owner = Contexts().Find(context);
    if (!owner)
        return Fail(kErrorBadHandle);
    const std::shared_ptr<Hash> source = Hashes().Find(hash);
    if (!source)
        return Fail(kErrorBadHash);
    if (algorithm != kAlgRc2 && algorithm != kAlgRc4)
        return Fail(kErrorBadAlgorithm);
    if (flags & 0xFFFE)
        return Fail(kErrorBadFlags);
    const uint32_t bits = RequestedBits(flags, DefaultSymmetricBits(owner->provider));
    if (!ValidSymmetricBits(bits))
        return Fail(kErrorBadFlags);
    std::shared_ptr<Key> made;
    {
        std::lock_guard<std::mutex> guard(source->lock);
        if (!FinishHash(*source))
            return Fail(kErrorFailure);
        made = NewSymmetricKey(algorithm, source->value.data(), bits / 8, (flags & kExportable) != 0);
    }
    if (!made)
        return Fail(kErrorBadAlgorithm);
    key = Keys().Add(std::move(made));
    return true;
}

bool DestroyKey(KeyHandle key)
{
    return Keys().Remove(key) ? true : Fail(kErrorBadKey);
}

bool CreateHash(ProviderHandle context, uint32_t algorithm, KeyHandle key, uint32_t flags, HashHandle& hash)
{
    hash = 0;
    if (!Contexts().Find(context))
        return Fail(kErrorBadHandle);
    if (algorithm != kAlgMd5)
        return Fail(kErrorBadAlgorithm);
    if (key != 0)
        return Fail(kErrorBadKey);
    if (flags != 0)
        return Fail(kErrorBadFlags);
    auto made = std::make_shared<Hash>();
    made->context = EVP_MD_CTX_new();
    if (!made->context || EVP_DigestInit_ex2(made->context, EVP_md5(), nullptr) != 1)
        return Fail(kErrorFailure);
    hash = Hashes().Add(std::move(made));
    return true;
}

bool HashData(HashHandle hash, const uint8_t* data, uint32_t length, uint32_t flags)
{
    const std::shared_ptr<Hash> target = Hashes().Find(hash);
    if (!target)
        return Fail(kErrorBadHash);
    if (flags != 0)
        return Fail(kErrorBadFlags);
    if (!data && length)
        return Fail(kErrorInvalidParameter);
    std::lock_guard<std::mutex> guard(target->lock);
    if (target->finished)
        return Fail(kErrorBadHashState);
    return length == 0 || EVP_DigestUpdate(target->context, data, length) == 1 ? true : Fail(kErrorFailure);
}

bool GetHashParam(HashHandle hash, uint32_t parameter, uint8_t* data, uint32_t& length)
{
    const std::shared_ptr<Hash> target = Hashes().Find(hash);
    if (!target)
        return Fail(kErrorBadHash);
    if (parameter == kHashParamAlgorithm)
        return AnswerWord(kAlgMd5, data, length);
    if (parameter == kHashParamSize)
        return AnswerWord(kMd5Size, data, length);
    if (parameter != kHashParamValue)
        return Fail(kErrorBadType);
    if (auto answer = SizeAnswer(kMd5Size, data, length, length))
        return *answer;
    std::lock_guard<std::mutex> guard(target->lock);
    if (!FinishHash(*target))
        return Fail(kErrorFailure);
    std::memcpy(data, target->value.data(), kMd5Size);
    length = kMd5Size;
    return true;
}

bool DestroyHash(HashHandle hash)
{
    return Hashes().Remove(hash) ? true : Fail(kErrorBadHash);
}

bool ExportKey(KeyHandle key, KeyHandle exchangeKey, uint8_t blobType, uint32_t flags, uint8_t* data,
               uint32_t& length)
{
    const std::shared_ptr<Key> source = Keys().Find(key);
    if (!source)
        return Fail(kErrorBadKey);
    if (flags != 0)
        return Fail(kErrorBadFlags);
    std::shared_ptr<Key> wrapper;
    if (exchangeKey != 0)
    {
        wrapper = Keys().Find(exchangeKey);
        if (!wrapper || !wrapper->IsRsa())
            return Fail(kErrorBadKey);
    }
    size_t size;
    if (blobType == kPublicKeyBlob || blobType == kPrivateKeyBlob)
    {
        if (!source->IsRsa() || wrapper)
            return Fail(kErrorBadKey);
        if (blobType == kPrivateKeyBlob && (!source->hasPrivate || !source->exportable))
            return Fail(kErrorBadKeyState);
        const size_t k = RsaBlockSize(*source);
        size = kRsaHeaderSize + (blobType == kPublicKeyBlob ? k : 2 * k + 5 * (k / 2));
    }
    else if (blobType == kSimpleBlob)
    {
        if (source->IsRsa() || !wrapper)
            return Fail(kErrorBadKey);
        if (!source->exportable)
            return Fail(kErrorBadKeyState);
        size = kSimpleBlobHeaderSize + RsaBlockSize(*wrapper);
    }
    else
        return Fail(kErrorBadType);
    if (auto answer = SizeAnswer(size, data, length, length))
        return *answer;
    std::vector<uint8_t> blob(size, 0);
    blob[0] = blobType;
    blob[1] = kBlobVersion;
    bool ok;
    if (blobType == kSimpleBlob)
    {
        PutWord(blob.data() + 4, source->algorithm);
        PutWord(blob.data() + 8, kAlgRsaKeyExchange);
        std::lock_guard<std::mutex> guard(source->lock);
        ok = source->material.size() + 11 <= RsaBlockSize(*wrapper) &&
             RsaEncrypt(*wrapper, source->material.data(), source->material.size(), blob.data() + kSimpleBlobHeaderSize);
    }
    else
    {
        const bool withPrivate = blobType == kPrivateKeyBlob;
        const size_t k = RsaBlockSize(*source);
        const size_t half = k / 2;
        PutWord(blob.data() + 4, kAlgRsaKeyExchange);
        PutWord(blob.data() + 8, withPrivate ? kMagicPrivate : kMagicPublic);
        PutWord(blob.data() + 12, source->bits);
        BIGNUM* exponent = nullptr;
        ok = EVP_PKEY_get_bn_param(source->pair, OSSL_PKEY_PARAM_RSA_E, &exponent) == 1 && BN_num_bits(exponent) <= 32;
        if (ok)
            PutWord(blob.data() + 16, static_cast<uint32_t>(BN_get_word(exponent)));
        BN_free(exponent);
        uint8_t* p = blob.data() + kRsaHeaderSize;
        ok = ok && WriteLittleEndian(source->pair, OSSL_PKEY_PARAM_RSA_N, p, k);
        if (withPrivate)
        {
            p += k;
            ok = ok && WriteLittleEndian(source->pair, OSSL_PKEY_PARAM_RSA_FACTOR1, p, half) &&
                 WriteLittleEndian(source->pair, OSSL_PKEY_PARAM_RSA_FACTOR2, p + half, half) &&
                 WriteLittleEndian(source->pair, OSSL_PKEY_PARAM_RSA_EXPONENT1, p + 2 * half, half) &&
                 WriteLittleEndian(source->pair, OSSL_PKEY_PARAM_RSA_EXPONENT2, p + 3 * half, half) &&
                 WriteLittleEndian(source->pair, OSSL_PKEY_PARAM_RSA_COEFFICIENT1, p + 4 * half, half) &&
                 WriteLittleEndian(source->pair, OSSL_PKEY_PARAM_RSA_D, p + 5 * half, k);
        }
    }
    if (ok)
    {
        std::memcpy(data, blob.data(), size);
        length = static_cast<uint32_t>(size);
    }
    SecureWipe(blob.data(), blob.size());
    return ok ? true : Fail(kErrorFailure);
}

bool ImportKey(ProviderHandle context, const uint8_t* data, uint32_t length, KeyHandle exchangeKey, uint32_t flags,
               KeyHandle& key)
{
    key = 0;
    if (!Contexts().Find(context))
        return Fail(kErrorBadHandle);
    if (flags & ~kExportable)
        return Fail(kErrorBadFlags);
    if (!data || length < kBlobHeaderSize)
        return Fail(kErrorBadData);
    if (data[1] != kBlobVersion)
        return Fail(kErrorBadVersion);
    const bool exportable = (flags & kExportable) != 0;
    std::shared_ptr<Key> made;
    if (data[0] == kPublicKeyBlob || data[0] == kPrivateKeyBlob)
    {
        if (exchangeKey != 0)
            return Fail(kErrorBadKey);
        made = ImportRsaBlob(data, length, exportable);
        if (!made)
            return false;
    }
    else if (data[0] == kSimpleBlob)
    {
        const std::shared_ptr<Key> wrapper = Keys().Find(exchangeKey);
        if (!wrapper || !wrapper->IsRsa() || !wrapper->hasPrivate)
            return Fail(kErrorNoKey);
        const uint32_t algorithm = ReadWord(data + 4);
        if (algorithm != kAlgRc2 && algorithm != kAlgRc4)
            return Fail(kErrorBadAlgorithm);
        const size_t k = RsaBlockSize(*wrapper);
        if (length < kSimpleBlobHeaderSize || ReadWord(data + 8) != kAlgRsaKeyExchange)
            return Fail(kErrorBadData);
        if (length - kSimpleBlobHeaderSize < k)
            return Fail(kErrorBadLength);
        std::vector<uint8_t> plain(k);
        size_t plainLength = 0;
        bool ok;
        {
            std::lock_guard<std::mutex> guard(wrapper->lock);
            ok = RsaDecrypt(*wrapper, data + kSimpleBlobHeaderSize, plain.data(), plainLength);
        }
        ok = ok && ValidSymmetricBits(static_cast<uint32_t>(plainLength * 8));
        if (ok)
            made = NewSymmetricKey(algorithm, plain.data(), plainLength, exportable);
        SecureWipe(plain.data(), plain.size());
        if (!ok)
            return Fail(kErrorBadData);
        if (!made)
            return Fail(kErrorBadAlgorithm);
    }
    else
        return Fail(kErrorBadType);
    key = Keys().Add(std::move(made));
    return true;
}

bool GetKeyParam(KeyHandle key, uint32_t parameter, uint8_t* data, uint32_t& length)
{
    const std::shared_ptr<Key> source = Keys().Find(key);
    if (!source)
        return Fail(kErrorBadKey);
    switch (parameter)
    {
    case kKeyParamAlgorithm:
        return AnswerWord(source->algorithm, data, length);
    case kKeyParamBlockLength:
        return AnswerWord(source->IsRsa() ? source->bits : source->algorithm == kAlgRc2 ? 64 : 0, data, length);
    case kKeyParamKeyLength:
        return AnswerWord(source->IsRsa() ? source->bits : static_cast<uint32_t>(source->material.size() * 8), data,
                          length);
    default:
        return Fail(kErrorBadType);
    }
}

bool Encrypt(KeyHandle key, HashHandle hash, bool final, uint32_t flags, uint8_t* data, uint32_t& dataLength,
             uint32_t bufferLength)
{
    const std::shared_ptr<Key> source = Keys().Find(key);
    if (!source)
        return Fail(kErrorBadKey);
    if (hash != 0)
        return Fail(kErrorBadHash);
    if (flags != 0)
        return Fail(kErrorBadFlags);
    std::lock_guard<std::mutex> guard(source->lock);
    if (source->IsRsa())
    {
        const size_t k = RsaBlockSize(*source);
        if (!final || dataLength + size_t{11} > k)
            return Fail(kErrorBadLength);
        if (auto answer = SizeAnswer(k, data, bufferLength, dataLength))
            return *answer;
        std::vector<uint8_t> block(k);
        const bool ok = RsaEncrypt(*source, data, dataLength, block.data());
        if (ok)
        {
            std::memcpy(data, block.data(), k);
            dataLength = static_cast<uint32_t>(k);
        }
        return ok ? true : Fail(kErrorFailure);
    }
    if (source->algorithm == kAlgRc4)
    {
        if (!data)
            return true;
        if (bufferLength < dataLength)
            return Fail(kErrorMoreData);
        bool ok = Transform(source->encryptor, data, dataLength);
        if (final)
            ok = StartCipher(*source, source->encryptor, true) && ok;
        return ok ? true : Fail(kErrorFailure);
    }
    // RC2: whole blocks, and the fill in the final call.
    const uint64_t output = final ? (uint64_t{dataLength} / 8 + 1) * 8 : dataLength;
    if (!final && dataLength % 8 != 0)
        return Fail(kErrorBadData);
    if (output > UINT32_MAX)
        return Fail(kErrorBadLength);
    if (auto answer = SizeAnswer(output, data, bufferLength, dataLength))
        return *answer;
    const uint8_t fill = static_cast<uint8_t>(output - dataLength);
    std::memset(data + dataLength, fill, fill);
    bool ok = Transform(source->encryptor, data, output);
    if (final)
        ok = StartCipher(*source, source->encryptor, true) && ok;
    if (!ok)
        return Fail(kErrorFailure);
    dataLength = static_cast<uint32_t>(output);
    return true;
}

bool Decrypt(KeyHandle key, HashHandle hash, bool final, uint32_t flags, uint8_t* data, uint32_t& dataLength)
{
    const std::shared_ptr<Key> source = Keys().Find(key);
    if (!source)
        return Fail(kErrorBadKey);
    if (hash != 0)
        return Fail(kErrorBadHash);
    if (flags != 0)
        return Fail(kErrorBadFlags);
    if (!data && dataLength)
        return Fail(kErrorInvalidParameter);
    std::lock_guard<std::mutex> guard(source->lock);
    if (source->IsRsa())
    {
        const size_t k = RsaBlockSize(*source);
        if (!source->hasPrivate)
            return Fail(kErrorBadKey);
        if (!final || dataLength != k)
            return Fail(kErrorBadLength);
        std::vector<uint8_t> plain(k);
        size_t plainLength = 0;
        const bool ok = RsaDecrypt(*source, data, plain.data(), plainLength);
        if (ok)
        {
            std::memcpy(data, plain.data(), plainLength);
            dataLength = static_cast<uint32_t>(plainLength);
        }
        SecureWipe(plain.data(), plain.size());
        return ok ? true : Fail(kErrorBadData);
    }
    if (source->algorithm == kAlgRc4)
    {
        bool ok = Transform(source->encryptor, data, dataLength);
        if (final)
            ok = StartCipher(*source, source->encryptor, true) && ok;
        return ok ? true : Fail(kErrorFailure);
    }
    if (dataLength % 8 != 0 || (final && dataLength == 0))
        return Fail(kErrorBadData);
    bool ok = Transform(source->decryptor, data, dataLength);
    if (final)
        ok = StartCipher(*source, source->decryptor, false) && ok;
    if (!ok)
        return Fail(kErrorFailure);
    if (!final)
        return true;
    const uint8_t fill = data[dataLength - 1];
    if (fill == 0 || fill > 8)
        return Fail(kErrorBadData);
    for (uint32_t i = dataLength - fill; i < dataLength; ++i)
        if (data[i] != fill)
            return Fail(kErrorBadData);
    dataLength -= fill;
    return true;
}

bool GenRandom(ProviderHandle context, uint32_t length, uint8_t* buffer)
{
    if (!Contexts().Find(context))
        return Fail(kErrorBadHandle);
    if (!buffer && length)
        return Fail(kErrorInvalidParameter);
    return length == 0 || GenerateRandomBytes(buffer, length) ? true : Fail(kErrorFailure);
}

bool GetProvParam(ProviderHandle context, uint32_t parameter, uint8_t* data, uint32_t& length, uint32_t flags)
{
    const std::shared_ptr<Context> owner = Contexts().Find(context);
    if (!owner)
        return Fail(kErrorBadHandle);
    if (parameter != kProvParamEnumContainers)
        return Fail(kErrorBadType);
    if (flags & ~kEnumFirst)
        return Fail(kErrorBadFlags);
    std::lock_guard<std::mutex> guard(owner->lock);
    if ((flags & kEnumFirst) || !owner->enumerating)
    {
        owner->enumeration = Containers().List(owner->provider);
        owner->enumerated = 0;
        owner->enumerating = true;
    }
    if (!data)
    {
        size_t longest = 1;
        for (const std::string& name : owner->enumeration)
            longest = std::max(longest, name.size() + 1);
        length = static_cast<uint32_t>(longest);
        return true;
    }
    if (owner->enumerated >= owner->enumeration.size())
        return Fail(kErrorNoMoreItems);
    const std::string& name = owner->enumeration[owner->enumerated];
    if (length < name.size() + 1)
    {
        length = static_cast<uint32_t>(name.size() + 1);
        return Fail(kErrorMoreData);
    }
    std::memcpy(data, name.c_str(), name.size() + 1);
    length = static_cast<uint32_t>(name.size() + 1);
    ++owner->enumerated;
    return true;
}
}
