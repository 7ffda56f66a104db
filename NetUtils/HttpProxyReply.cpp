#include "NetUtils/HttpProxyReply.h"

#include <cctype>

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool SameLetters(const std::string& text, size_t at, const char* word)
{
    for (size_t i = 0; word[i]; ++i)
    {
        if (at + i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[at + i])) != std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    }
    return true;
}
}

bool CHttpProxyReply::HeaderEnded(const std::string& bytes)
{
    const size_t n = bytes.size();
    return (n >= 4 && bytes.compare(n - 4, 4, "\r\n\r\n") == 0) || (n >= 2 && bytes.compare(n - 2, 2, "\n\n") == 0);
}

std::string CHttpProxyReply::StatusLine(const std::string& reply)
{
    return reply.substr(0, reply.find_first_of("\n\f\r"));
}

int CHttpProxyReply::StatusCode(const std::string& reply)
{
    const std::string line = StatusLine(reply);
    // "HTTP/1.1 200" and then the end or a blank.
    if (line.size() < 12 || line.compare(0, 5, "HTTP/") != 0 || !IsDigit(line[5]) || line[6] != '.' ||
        !IsDigit(line[7]) || line[8] != ' ' || !IsDigit(line[9]) || !IsDigit(line[10]) || !IsDigit(line[11]))
        return -1;
    if (line.size() > 12 && line[12] != ' ')
        return -1;
    return (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
}

bool CHttpProxyReply::NtlmChallenge(const std::string& reply, std::string& challenge)
{
    static const std::string kHeader = "Proxy-Authenticate: NTLM ";
    challenge.clear();
    const size_t at = reply.find(kHeader);
    if (at == std::string::npos)
        return false;
    const size_t start = at + kHeader.size();
    size_t end = reply.find('\n', start);
    if (end == std::string::npos)
        end = reply.size();
    challenge = reply.substr(start, end - start);
    if (!challenge.empty() && challenge.back() == '\r')
        challenge.pop_back();
    return !challenge.empty();
}

bool CHttpProxyReply::ContentLength(const std::string& reply, uint64_t& length)
{
    length = 0;
    size_t line = reply.find('\n');
    while (line != std::string::npos && line + 1 < reply.size())
    {
        const size_t start = line + 1;
        if (SameLetters(reply, start, "content-length:"))
        {
            size_t at = start + 15;
            while (at < reply.size() && (reply[at] == ' ' || reply[at] == '\t'))
                ++at;
            if (at >= reply.size() || !IsDigit(reply[at]))
                return false;
            uint64_t value = 0;
            while (at < reply.size() && IsDigit(reply[at]))
            {
                if (value > (UINT64_MAX - 9) / 10)
                    return false;
                value = value * 10 + static_cast<uint64_t>(reply[at++] - '0');
            }
            length = value;
            return true;
        }
        line = reply.find('\n', start);
    }
    return false;
}
