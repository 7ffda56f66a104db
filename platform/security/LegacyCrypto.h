#pragma once
// The legacy-protocol boundary: our stand-in for the platform's cryptographic
// provider interface, over OpenSSL 3, shaped by what the trading server's key
// exchange, the sealed crypto package, the gateway header and the stored
// password form need of it, and nothing more.
//
// Everything behind this header is forced by peers or by stored data and is
// not to be used for anything new: RC2 and RC4 keys made from MD5 digests,
// RSA with PKCS #1 v1.5 padding, and the provider's little-endian key-blob
// layouts (public key, private key and session key blobs). RC2 and RC4 come
// from OpenSSL's legacy provider, loaded into a library context of their own
// so that no other part of the process can reach them.
//
// Like the interface the callers were written against, objects are reached
// through handles (0 means none) and every call answers with a success flag,
// leaving an error code for the calling thread (GetLastError). Keys live in
// memory only; key containers are names kept for the life of the process, so
// that their creation, enumeration and deletion behave as callers expect.
// Key material is wiped when its key or hash is destroyed.

#include <cstdint>
#include <string>

namespace platform::legacy_crypto
{
using ProviderHandle = uintptr_t;
using KeyHandle = uintptr_t;
using HashHandle = uintptr_t;

// The two providers; both of the full RSA type.
inline constexpr const wchar_t* kBaseProviderName = L"Microsoft Base Cryptographic Provider v1.0";
inline constexpr const wchar_t* kEnhancedProviderName = L"Microsoft Enhanced Cryptographic Provider v1.0";
inline constexpr uint32_t kProviderTypeRsaFull = 1;

// Context flags.
inline constexpr uint32_t kVerifyContext = 0xF0000000; // no container: keys live as long as the context
inline constexpr uint32_t kNewKeyset = 0x8;
inline constexpr uint32_t kMachineKeyset = 0x20;
inline constexpr uint32_t kDeleteKeyset = 0x10;
inline constexpr uint32_t kSilent = 0x40;

// Key flags; the upper 16 bits give the key length in bits (0: the provider's default).
inline constexpr uint32_t kExportable = 0x1;

// Algorithms and key specifications.
inline constexpr uint32_t kAlgRc2 = 0x6602;
inline constexpr uint32_t kAlgRc4 = 0x6801;
inline constexpr uint32_t kAlgMd5 = 0x8003;
inline constexpr uint32_t kAlgRsaKeyExchange = 0xA400;
inline constexpr uint32_t kAlgRsaSignature = 0x2400;
inline constexpr uint32_t kKeySpecExchange = 1;

// Key blob types and their version.
inline constexpr uint8_t kSimpleBlob = 1;
inline constexpr uint8_t kPublicKeyBlob = 6;
inline constexpr uint8_t kPrivateKeyBlob = 7;
inline constexpr uint8_t kBlobVersion = 2;

// Parameters.
inline constexpr uint32_t kKeyParamAlgorithm = 7;
inline constexpr uint32_t kKeyParamBlockLength = 8; // bits: 64 for RC2, 0 for RC4, the modulus for RSA
inline constexpr uint32_t kKeyParamKeyLength = 9;   // bits of the key itself
inline constexpr uint32_t kHashParamAlgorithm = 1;
inline constexpr uint32_t kHashParamValue = 2;
inline constexpr uint32_t kHashParamSize = 4;
inline constexpr uint32_t kProvParamEnumContainers = 2;
inline constexpr uint32_t kEnumFirst = 1;

// Error codes left for GetLastError.
inline constexpr uint32_t kErrorInvalidParameter = 87;
inline constexpr uint32_t kErrorMoreData = 234;
inline constexpr uint32_t kErrorNoMoreItems = 259;
inline constexpr uint32_t kErrorBadHandle = 0x80090001;
inline constexpr uint32_t kErrorBadHash = 0x80090002;
inline constexpr uint32_t kErrorBadKey = 0x80090003;
inline constexpr uint32_t kErrorBadLength = 0x80090004;
inline constexpr uint32_t kErrorBadData = 0x80090005;
inline constexpr uint32_t kErrorBadVersion = 0x80090007;
inline constexpr uint32_t kErrorBadAlgorithm = 0x80090008;
inline constexpr uint32_t kErrorBadFlags = 0x80090009;
inline constexpr uint32_t kErrorBadType = 0x8009000A;
inline constexpr uint32_t kErrorBadKeyState = 0x8009000B;
inline constexpr uint32_t kErrorBadHashState = 0x8009000C;
inline constexpr uint32_t kErrorNoKey = 0x8009000D;
inline constexpr uint32_t kErrorExists = 0x8009000F;
inline constexpr uint32_t kErrorBadKeyset = 0x80090016;
inline constexpr uint32_t kErrorProviderNotDefined = 0x80090019;
inline constexpr uint32_t kErrorProviderTypeMismatch = 0x8009001B;
inline constexpr uint32_t kErrorFailure = 0x80090020;

// RSA key pairs made without a length are 1024 bits long with both providers:
// the most the base provider takes, and the most for which the session key
// blobs of a key exchange still fit the sealed crypto package.
inline constexpr uint32_t kDefaultRsaKeyBits = 1024;

// The code the calling thread's last failed call left.
uint32_t GetLastError() noexcept;

// Opens a context on a provider (null or empty: the base provider).
// With kVerifyContext no container is used; otherwise the container (null or
// empty: the user's default container) must exist, or is created with
// kNewKeyset (kErrorExists when it already does). kDeleteKeyset deletes the
// container instead and opens nothing (context stays 0). A missing container
// fails with kErrorBadKeyset.
bool AcquireContext(ProviderHandle& context, const wchar_t* container, const wchar_t* provider, uint32_t type,
                    uint32_t flags);
bool ReleaseContext(ProviderHandle context, uint32_t flags = 0);

// A new random key: an RSA exchange key pair (kKeySpecExchange or
// kAlgRsaKeyExchange; 384 to 16384 bits) or an RC2 or RC4 key (40 to 128
// bits; the base provider's default is 40 bits, the enhanced one's 128).
// 40-bit RC2 and RC4 keys carry 11 zero bytes of salt, as the providers did.
bool GenerateKey(ProviderHandle context, uint32_t algorithm, uint32_t flags, KeyHandle& key);
// An RC2 or RC4 key from the first bytes of a hash's value (the hash is
// finished by this); lengths and salt as for GenerateKey.
bool DeriveKey(ProviderHandle context, uint32_t algorithm, HashHandle hash, uint32_t flags, KeyHandle& key);
bool DestroyKey(KeyHandle key);

// MD5 only; no keyed hashes.
bool CreateHash(ProviderHandle context, uint32_t algorithm, KeyHandle key, uint32_t flags, HashHandle& hash);
bool HashData(HashHandle hash, const uint8_t* data, uint32_t length, uint32_t flags = 0);
// data null: length becomes the size the answer needs. kErrorMoreData when
// length is too small (length then tells the size).
bool GetHashParam(HashHandle hash, uint32_t parameter, uint8_t* data, uint32_t& length);
bool DestroyHash(HashHandle hash);

// Key blobs. A public key blob of an RSA key; a private key blob of an
// exportable RSA key pair; a session key blob of an exportable RC2 or RC4
// key, encrypted with the RSA key given as exchange key. data null: length
// becomes the size of the blob.
bool ExportKey(KeyHandle key, KeyHandle exchangeKey, uint8_t blobType, uint32_t flags, uint8_t* data,
               uint32_t& length);
// A session key blob needs the RSA key pair it was encrypted to as exchange
// key. Malformed blobs fail with kErrorBadData, kErrorBadVersion,
// kErrorBadType or kErrorBadAlgorithm.
bool ImportKey(ProviderHandle context, const uint8_t* data, uint32_t length, KeyHandle exchangeKey, uint32_t flags,
               KeyHandle& key);
bool GetKeyParam(KeyHandle key, uint32_t parameter, uint8_t* data, uint32_t& length);

// Encrypts dataLength bytes in place in a buffer of bufferLength bytes:
// - RC4 keeps the length; the key stream runs on from call to call;
// - RC2 (cipher-block chaining, zero initial vector) takes whole blocks
//   except in the final call, which adds 1 to 8 bytes of PKCS #5 fill;
// - RSA (final only) takes at most the modulus length less 11 bytes and gives
//   one block of the modulus length, least significant byte first.
// data null: dataLength becomes the length the output needs. kErrorMoreData
// when bufferLength is too small. A final call returns the key to its start.
bool Encrypt(KeyHandle key, HashHandle hash, bool final, uint32_t flags, uint8_t* data, uint32_t& dataLength,
             uint32_t bufferLength);
// The inverse, in place; dataLength becomes the plaintext length. RSA needs
// the private key and exactly one block.
bool Decrypt(KeyHandle key, HashHandle hash, bool final, uint32_t flags, uint8_t* data, uint32_t& dataLength);

// Random bytes from the operating system's random source (see RandomSource.h).
bool GenRandom(ProviderHandle context, uint32_t length, uint8_t* buffer);

// kProvParamEnumContainers: the names of the provider's containers, one a
// call as ANSI text with its terminator; kEnumFirst starts again. data null:
// length becomes the size of the longest name. kErrorNoMoreItems after the last.
bool GetProvParam(ProviderHandle context, uint32_t parameter, uint8_t* data, uint32_t& length, uint32_t flags);
}
