#pragma once
// What the client reads of an HTTP proxy's answer to a CONNECT request: the
// header up to the blank line that ends it, its status, the NTLM challenge
// and the length of a body that must be read past. The bytes are outside
// input: every reading is bounded by what arrived.

#include <cstdint>
#include <string>

class CHttpProxyReply
{
public:
    // The most header bytes read from a proxy.
    static constexpr size_t kMaxHeader = 10240;

    // True once the bytes end with the blank line after the header.
    static bool HeaderEnded(const std::string& bytes);
    // The bytes up to the first line feed, form feed or carriage return.
    static std::string StatusLine(const std::string& reply);
    // The status code of a status line "HTTP/<d>.<d> <ddd> ...", else -1.
    static int StatusCode(const std::string& reply);
    // The text after "Proxy-Authenticate: NTLM " up to the end of its line
    // (without the carriage return); false when there is none or it is empty.
    static bool NtlmChallenge(const std::string& reply, std::string& challenge);
    // The Content-Length header's value; false when there is none or it is
    // not a number.
    static bool ContentLength(const std::string& reply, uint64_t& length);
};
