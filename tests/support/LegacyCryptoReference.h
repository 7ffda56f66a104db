#pragma once
// Runs the independent reference of the legacy cryptography
// (tests/support/legacy_crypto_reference.py, under Debian's /usr/bin/python3
// with pycryptodome) and hands back its answer lines, and the hexadecimal
// text the reference speaks ("-" for no bytes).

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport
{
std::string ToHex(const std::vector<uint8_t>& bytes);
std::string ToHex(const uint8_t* bytes, size_t length);
std::vector<uint8_t> FromHex(const std::string& text);

// The answer lines of one command; an empty list when the reference failed
// (the test then fails on what it expected).
std::vector<std::string> RunCryptoReference(const std::vector<std::string>& arguments);
// The first answer line as bytes.
std::vector<uint8_t> CryptoReferenceBytes(const std::vector<std::string>& arguments);
}
