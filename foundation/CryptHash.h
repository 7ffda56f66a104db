#pragma once
// A hash that throws instead of answering false, and the MD5 digest every
// password hash is made with.
//
// Data never enters the hash alone: it is copied at offset 40 over a fixed
// 127-byte constant in a zeroed work buffer of max(127, n + 40) bytes, and
// the whole buffer is hashed. The constant is part of every password hash,
// so every party that compares password hashes with this program (the
// trading servers) holds the same value; it must never change.

#include "foundation/KXCrypto.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CCryptProvider;

class CCryptHash
{
public:
    static constexpr size_t kDataOffset = 40;
    static const std::array<uint8_t, 127> kConstant;

    // Throws KXCrypto::XCryptoError ("CryptCreateHash" or "CryptHashData").
    CCryptHash(const CCryptProvider& provider, uint32_t algorithm, const uint8_t* data, size_t length);
    ~CCryptHash();
    CCryptHash(const CCryptHash&) = delete;
    CCryptHash& operator=(const CCryptHash&) = delete;

    // The hash's value; throws KXCrypto::XCryptoError
    // ("CryptGetHashParam(HP_HASHSIZE)" or "CryptGetHashParam(HP_HASHVAL)").
    void GetValue(std::vector<uint8_t>& value) const;

private:
    KXCrypto::HashHandle m_hash = 0;
};

// The 16-byte MD5 digest of the data as CCryptHash feeds it, on the base
// provider; false (never an exception) when it cannot be made.
bool HashMd5(const uint8_t* data, size_t length, std::vector<uint8_t>& digest);
