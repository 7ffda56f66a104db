#pragma once
// Golden bytes written as lists of byte values.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport
{
inline std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// ASCII text as UTF-16LE bytes: each character followed by a zero byte.
inline std::string AsciiUtf16LE(const std::string& ascii)
{
    std::string s;
    for (char c : ascii)
    {
        s.push_back(c);
        s.push_back('\0');
    }
    return s;
}

inline std::vector<uint8_t> ByteVector(std::initializer_list<int> values)
{
    std::vector<uint8_t> v;
    for (int b : values)
        v.push_back(static_cast<uint8_t>(b));
    return v;
}
}
