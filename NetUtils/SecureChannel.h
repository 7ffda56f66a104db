#pragma once
// Application data over an established TLS context: Send cuts data into
// records and encrypts each in place; Receive reads and decrypts whole
// records in place and hands out their plaintext, serving the rest of the
// last record before it reads again. No closure alert is sent and no
// renegotiation is accepted.
//
// One TLS end point owns the channel and calls it from one thread at a time.

#include "NetUtils/Certificate.h"
#include "NetUtils/SSLStream.h"
#include "NetUtils/SecurityLibraryHandle.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ssl
{
class CSecureChannel
{
public:
    // Takes over the context once constructed; when construction fails the
    // context stays with the caller. Throws XConnectivityError when the
    // context's stream sizes are not available.
    CSecureChannel(std::shared_ptr<impl::CSecurityLibraryHandle> library, std::shared_ptr<impl::CSSLStream> stream,
                   const platform::sspi::CtxtHandle& context);
    // Deletes the context.
    ~CSecureChannel();
    CSecureChannel(const CSecureChannel&) = delete;
    CSecureChannel& operator=(const CSecureChannel&) = delete;

    // Encrypts and writes all the bytes; returns the length.
    int32_t Send(const uint8_t* data, int32_t length);
    // 1 to capacity bytes of plaintext, or 0 when the stream ended cleanly
    // between records.
    int32_t Receive(uint8_t* buffer, int32_t capacity);
    std::optional<CCertificate> GetPeerCertificate() const { return m_peerCertificate; }
    // The protocol the handshake agreed ("TLS 1.2"); empty when the provider
    // does not tell.
    const std::wstring& GetProtocolName() const noexcept { return m_protocol; }
    // Decrypted data is waiting to be handed out (or bytes of a further
    // record are already held), so a receive needs no wait on the socket.
    bool HasPendingData() const noexcept { return m_receive.delivered != 0 || m_receive.held != 0; }

private:
    struct SendBuffer
    {
        uint32_t capacity = 0;
        std::vector<uint8_t> bytes;
        uint32_t headerSize = 0;
        uint32_t maximumMessage = 0;
        uint32_t trailerSize = 0;
        uint32_t dataLength = 0;
        platform::sspi::SecBuffer buffers[4];
        platform::sspi::SecBufferDesc descriptor;
    };
    struct ReceiveBuffer
    {
        uint32_t capacity = 0;
        std::vector<uint8_t> bytes;
        platform::sspi::SecBuffer buffers[4];
        platform::sspi::SecBufferDesc descriptor;
        uint32_t delivered = 0;
        // Undecrypted bytes kept at the array's start for the next record.
        uint32_t held = 0;
    };

    // Reads and decrypts the next record after the held bytes at the
    // array's start; false when the stream ended with nothing held.
    bool FetchRecord(uint32_t held);
    // Decrypts the held bytes: true for a record, false when more are needed.
    bool DecryptHeld(uint32_t held);
    platform::sspi::SecBuffer* FindBuffer(uint32_t type);

    std::shared_ptr<impl::CSecurityLibraryHandle> m_library;
    std::shared_ptr<impl::CSSLStream> m_stream;
    platform::sspi::CtxtHandle m_context;
    std::optional<CCertificate> m_peerCertificate;
    std::wstring m_protocol;
    SendBuffer m_send;
    ReceiveBuffer m_receive;
};
}
