// Feeds untrusted bytes to a SOCKS4 connect as the proxy's reply (after a
// first byte that picks the mode): short replies, any codes, nothing may
// crash and only the eight reply bytes may be read.
#include "NetUtils/ConnectionProxy_SOCKS4.h"
#include "NetUtils/LowLevelConnection.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
class CReplyConnection : public CLowLevelConnection
{
public:
    CReplyConnection(const uint8_t* data, size_t size) : m_bytes(data, data + size) {}
    bool IsConnected() const override { return m_connected; }
    CIPStreamSocket2* GetSocket() const override { return nullptr; }
    bool Connect(const std::wstring&, uint16_t, uint32_t, uint32_t, std::wstring&) override
    {
        m_connected = true;
        return true;
    }
    int32_t WaitForNetworkEvent(long, const platform::IWaitHandle*, uint32_t) override
    {
        return m_position < m_bytes.size() ? ReceivePackage : ReceivePeerClosed;
    }
    bool SendNumOfChars(const uint8_t*, uint32_t, uint32_t) override { return m_connected; }
    bool ReceiveNumOfChars(uint8_t* bytes, uint32_t length, uint32_t) override
    {
        if (length > m_bytes.size() - m_position)
            return false;
        std::memcpy(bytes, m_bytes.data() + m_position, length);
        m_position += length;
        return true;
    }
    bool ReceiveAllPending(uint8_t*, uint32_t, uint32_t& count) override
    {
        count = 0;
        return true;
    }
    void Close(const std::wstring&) override { m_connected = false; }
    std::wstring GetLastError() const override { return {}; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
    bool m_connected = false;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CConnectionProxy_SOCKS4 proxy(0);
    proxy.SetSocks4a((data[0] & 1) != 0);
    proxy.SetProxyAddress(L"socks://127.0.0.1", 1080);
    CReplyConnection connection(data + 1, size - 1);
    std::wstring reason;
    proxy.Connect(connection, L"10.0.0.1", 11997, 1000, reason);
    return 0;
}
