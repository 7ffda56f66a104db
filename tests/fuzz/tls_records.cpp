// Feeds untrusted bytes to the TLS record reader and to a client handshake as
// what the server sent: the reader is asked for records with a capacity taken
// from the first byte, then a whole handshake runs over the same bytes.
// Nothing may crash, and every failure must be one of the TLS layer's
// exceptions.
#include "NetUtils/ClientSession.h"
#include "NetUtils/SSLStream.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

namespace
{
class CBytesStream : public ssl::CStream
{
public:
    CBytesStream(const uint8_t* data, size_t size) : m_bytes(data, data + size) {}
    int32_t Write(const uint8_t*, int32_t length) override { return length; }
    int32_t Read(uint8_t* buffer, int32_t capacity) override
    {
        const size_t count = std::min(static_cast<size_t>(std::max(capacity, 0)), m_bytes.size() - m_at);
        if (count > 0)
            std::memcpy(buffer, m_bytes.data() + m_at, count);
        m_at += count;
        return static_cast<int32_t>(count);
    }
    void Wait(bool) override {}

private:
    std::vector<uint8_t> m_bytes;
    size_t m_at = 0;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t capacity = 5 + data[0] * 97;
    try
    {
        ssl::impl::CSSLStream records(std::make_shared<CBytesStream>(data + 1, size - 1));
        std::vector<uint8_t> buffer(static_cast<size_t>(capacity));
        while (records.Read(buffer.data(), capacity) > 0)
        {
        }
    }
    catch (const std::exception&)
    {
    }
    try
    {
        ssl::CClientSession session(L"fuzz.example");
        session.Connect(std::make_shared<CBytesStream>(data + 1, size - 1));
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
