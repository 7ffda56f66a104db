#pragma once
// A low-level connection whose peer's bytes are the fuzz input: it connects
// at once, takes every send, and reads what remains of the input.

#include "NetUtils/LowLevelConnection.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace fuzzsupport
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
    // Whatever remains, up to the capacity; false once nothing does.
    bool ReceiveAllPending(uint8_t* bytes, uint32_t capacity, uint32_t& count) override
    {
        count = 0;
        if (m_position >= m_bytes.size())
            return false;
        count = static_cast<uint32_t>(std::min<size_t>(capacity, m_bytes.size() - m_position));
        std::memcpy(bytes, m_bytes.data() + m_position, count);
        m_position += count;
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
