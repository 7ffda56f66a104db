#include "tests/support/LegacyCryptoReference.h"

#include <cstdio>
#include <sstream>

namespace testsupport
{
namespace
{
const char* const kScript = ZENTRY_SUPPORT_DIR "/legacy_crypto_reference.py";
}

std::string ToHex(const uint8_t* bytes, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < length; ++i)
    {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text.empty() ? "-" : text;
}

std::string ToHex(const std::vector<uint8_t>& bytes)
{
    return ToHex(bytes.data(), bytes.size());
}

std::vector<uint8_t> FromHex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    if (text == "-")
        return bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::vector<std::string> RunCryptoReference(const std::vector<std::string>& arguments)
{
    std::string command = std::string("/usr/bin/python3 ") + kScript;
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string out;
    char chunk[4096];
    while (size_t n = fread(chunk, 1, sizeof chunk, pipe))
        out.append(chunk, n);
    if (pclose(pipe) != 0)
        return {};
    std::vector<std::string> lines;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

std::vector<uint8_t> CryptoReferenceBytes(const std::vector<std::string>& arguments)
{
    const std::vector<std::string> lines = RunCryptoReference(arguments);
    return lines.empty() ? std::vector<uint8_t>{} : FromHex(lines.front());
}
}
