#pragma once
// The gateway proxy header: the destination host and port that a gateway in
// front of the trading servers redirects a connection to, sent as one block
// encrypted with RC2 (key made from the shared gateway key):
//   100 random bytes, the host's length with its terminating zero (32-bit
//   big-endian), the host (ANSI), a zero byte, the port (16-bit big-endian),
//   100 random bytes.
// The gateway answers with ten bytes, the first nine of which are one of the
// reply words below.

#include <cstdint>
#include <string>
#include <vector>

class CEndPoint;

class CZQAddress
{
public:
    static constexpr size_t kRandomBytes = 100;
    static constexpr size_t kReplySize = 10;
    static constexpr const char* kConnected = "CONNECTED";
    static constexpr const char* kFailed = "FAILED   ";
    static constexpr const char* kRejected = "REJECTED ";

    // What the gateway answered.
    enum class EReply
    {
        NoAnswer,    // nothing to read within the time-out
        NotReceived, // the ten bytes did not arrive
        Connected,
        Failed,
        Rejected,
        Unknown
    };

    CZQAddress(const std::wstring& host, uint16_t port) : m_host(host), m_port(port) {}

    // Waits for the gateway's ten bytes and reads them; word receives their
    // first nine (up to a zero byte) as text.
    static EReply ReceiveReply(CEndPoint& endPoint, uint32_t timeoutMs, std::wstring& word);

    // Builds, encrypts and sends the header in one send; failures append
    // their text to the error text.
    bool SendZQProxyHeaderAddress(CEndPoint& endPoint, std::wstring& errorText) const;
    // The plaintext block with the random bytes given (2 x 100).
    std::vector<uint8_t> PlainBlock(const uint8_t* front, const uint8_t* back) const;

private:
    std::wstring m_host;
    uint16_t m_port;
};
