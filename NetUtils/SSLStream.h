#pragma once
// The record reader: a stream that hands out at most one TLS record a read,
// so that the handshake and the decryption give the security provider whole
// records and never read past one. A record header that is not TLS 1.0 or
// later, or a record longer than the space offered, fails before its body is
// read.

#include "NetUtils/Stream.h"

#include <memory>
#include <string>

namespace ssl::impl
{
class CSSLStream : public CStream
{
public:
    static constexpr int32_t kHeaderSize = 5;

    explicit CSSLStream(std::shared_ptr<CStream> inner) : m_inner(std::move(inner)) {}

    int32_t Write(const uint8_t* data, int32_t length) override { return m_inner->Write(data, length); }
    // Starting a record: its header and then as much of its body as the inner
    // stream gives in one read (header included in the count); within a
    // record: the rest of its body. Throws XConnectivityError for a header
    // that is not TLS or a record that does not fit.
    int32_t Read(uint8_t* buffer, int32_t capacity) override;
    void Wait(bool forWriting) override { m_inner->Wait(forWriting); }

    // "[0x16, 0x03, ...]": the header bytes as the failure text lists them.
    static std::wstring FormatHeader(const uint8_t* header);

private:
    std::shared_ptr<CStream> m_inner;
    int32_t m_remaining = 0;
};
}
