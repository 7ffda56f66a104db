#include "NetUtils/SSLStream.h"

#include "NetUtils/SslErrors.h"

#include <cstdio>

namespace ssl::impl
{
namespace
{
constexpr uint8_t kFirstContentType = 20; // change cipher spec
constexpr uint8_t kLastContentType = 23;  // application data

[[noreturn]] void TooSmall(int32_t capacity, int32_t remaining)
{
    throw XConnectivityError(L"SSL receive error: TLS buffer (" + std::to_wstring(capacity) +
                             L" bytes) too small for TLS package (" + std::to_wstring(remaining) +
                             L" bytes remaining)");
}
}

std::wstring CSSLStream::FormatHeader(const uint8_t* header)
{
    std::wstring text = L"[";
    for (int i = 0; i < kHeaderSize; ++i)
    {
        wchar_t byte[8];
        std::swprintf(byte, 8, L"0x%02X", header[i]);
        if (i > 0)
            text += L", ";
        text += byte;
    }
    return text + L"]";
}

int32_t CSSLStream::Read(uint8_t* buffer, int32_t capacity)
{
    int32_t header = 0;
    if (m_remaining < 1)
    {
        if (capacity < kHeaderSize)
            TooSmall(capacity, 0);
        int32_t have = 0;
        while (have < kHeaderSize)
        {
            const int32_t read = m_inner->Read(buffer + have, kHeaderSize - have);
            if (read <= 0)
                return 0;
            have += read;
        }
        const bool tls = buffer[1] > 2 && !(buffer[1] == 3 && buffer[2] == 0) && buffer[0] >= kFirstContentType &&
                         buffer[0] <= kLastContentType;
        if (!tls)
            throw XConnectivityError(L"SSL receive error: Invalid TLS header: " + FormatHeader(buffer));
        m_remaining = buffer[3] * 256 + buffer[4];
        buffer += kHeaderSize;
        capacity -= kHeaderSize;
        header = kHeaderSize;
    }
    if (capacity < m_remaining)
        TooSmall(capacity, m_remaining);
    int32_t read = 0;
    if (m_remaining > 0)
    {
        read = m_inner->Read(buffer, m_remaining);
        if (read < 0)
            read = 0;
        m_remaining -= read;
    }
    return read + header;
}
}
