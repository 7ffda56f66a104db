#include "NetUtils/SecureChannel.h"

#include "NetUtils/SslErrors.h"
#include "NetUtils/SslLogger.h"
#include "foundation/WindowsErrorText.h"

#include <algorithm>
#include <cstring>
#include <sstream>

using namespace platform::sspi;

namespace ssl
{
namespace
{
std::wstring StatusErrorText(const wchar_t* text, SECURITY_STATUS status)
{
    std::wostringstream message;
    message << text;
    AppendWindowsErrorText(message, static_cast<uint32_t>(status));
    return message.str();
}

std::wstring ProtocolName(uint32_t protocol)
{
    switch (protocol)
    {
    case SP_PROT_TLS1_CLIENT:
        return L"TLS 1.0";
    case SP_PROT_TLS1_1_CLIENT:
        return L"TLS 1.1";
    case SP_PROT_TLS1_2_CLIENT:
        return L"TLS 1.2";
    case SP_PROT_TLS1_3_CLIENT:
        return L"TLS 1.3";
    default:
        return {};
    }
}
}

CSecureChannel::CSecureChannel(std::shared_ptr<impl::CSecurityLibraryHandle> library,
                               std::shared_ptr<impl::CSSLStream> stream, const CtxtHandle& context)
    : m_library(std::move(library)), m_stream(std::move(stream))
{
    SecurityFunctionTableW* table = m_library->GetFunctionTable();
    CtxtHandle handle = context;
    SecPkgContext_StreamSizes sizes;
    const SECURITY_STATUS sized = table->QueryContextAttributesW(&handle, SECPKG_ATTR_STREAM_SIZES, &sizes);
    if (sized != SEC_E_OK)
        throw XConnectivityError(StatusErrorText(L"Failed to establish per-message TLS stream sizes: ", sized));

    const platform::CertContext* certificate = nullptr;
    const SECURITY_STATUS found = table->QueryContextAttributesW(&handle, SECPKG_ATTR_REMOTE_CERT_CONTEXT,
                                                                 &certificate);
    if (found == SEC_E_OK && certificate)
        m_peerCertificate.emplace(certificate);
    else if (found != SEC_E_NO_CREDENTIALS)
        CLogLine() << StatusErrorText(L"Failed to get peer certificate: ", found);

    SecPkgContext_ConnectionInfo connection;
    if (table->QueryContextAttributesW(&handle, SECPKG_ATTR_CONNECTION_INFO, &connection) == SEC_E_OK)
        m_protocol = ProtocolName(connection.dwProtocol);

    const uint64_t capacity = uint64_t{sizes.cbHeader} + sizes.cbTrailer + sizes.cbMaximumMessage;
    if (capacity > 0x7FFFFFFF || sizes.cbMaximumMessage == 0)
        throw XConnectivityError(StatusErrorText(L"Failed to establish per-message TLS stream sizes: ",
                                                 SEC_E_INTERNAL_ERROR));
    m_receive.capacity = static_cast<uint32_t>(capacity);
    m_receive.bytes.assign(m_receive.capacity, 0);
    m_receive.descriptor = SecBufferDesc{SECBUFFER_VERSION, 4, m_receive.buffers};

    m_send.capacity = static_cast<uint32_t>(capacity);
    m_send.bytes.assign(m_send.capacity, 0);
    m_send.headerSize = sizes.cbHeader;
    m_send.maximumMessage = sizes.cbMaximumMessage;
    m_send.trailerSize = sizes.cbTrailer;
    m_send.descriptor = SecBufferDesc{SECBUFFER_VERSION, 4, m_send.buffers};
    // Owned from here on.
    m_context = context;
}

CSecureChannel::~CSecureChannel()
{
    m_library->GetFunctionTable()->DeleteSecurityContext(&m_context);
}

int32_t CSecureChannel::Send(const uint8_t* data, int32_t length)
{
    SecurityFunctionTableW* table = m_library->GetFunctionTable();
    int32_t done = 0;
    while (done < length)
    {
        const uint32_t chunk = std::min<uint32_t>(m_send.maximumMessage, static_cast<uint32_t>(length - done));
        uint8_t* start = m_send.bytes.data();
        std::memcpy(start + m_send.headerSize, data + done, chunk);
        m_send.dataLength = chunk;
        m_send.buffers[0] = SecBuffer{m_send.headerSize, SECBUFFER_STREAM_HEADER, start};
        m_send.buffers[1] = SecBuffer{chunk, SECBUFFER_DATA, start + m_send.headerSize};
        m_send.buffers[2] = SecBuffer{m_send.trailerSize, SECBUFFER_STREAM_TRAILER, start + m_send.headerSize + chunk};
        m_send.buffers[3] = SecBuffer{0, SECBUFFER_EMPTY, nullptr};
        const SECURITY_STATUS status = table->EncryptMessage(&m_context, 0, &m_send.descriptor, 0);
        if (status < 0)
            throw XConnectivityError(L"Encrypt error" + FormatSecurityStatus(status));

        const int32_t record = static_cast<int32_t>(m_send.headerSize + chunk + m_send.buffers[2].cbBuffer);
        int32_t written = 0;
        bool first = true;
        while (written < record)
        {
            if (!first)
                m_stream->Wait(true);
            first = false;
            const int32_t count = m_stream->Write(start + written, record - written);
            if (count <= 0)
                throw XConnectivityError(L"CEndPoint: Unexpected disconnection during send\n");
            written += count;
        }
        done += static_cast<int32_t>(chunk);
    }
    return length;
}

SecBuffer* CSecureChannel::FindBuffer(uint32_t type)
{
    for (int i = 1; i < 4; ++i)
    {
        if (m_receive.buffers[i].BufferType == type)
            return &m_receive.buffers[i];
    }
    return nullptr;
}

int32_t CSecureChannel::Receive(uint8_t* buffer, int32_t capacity)
{
    if (capacity <= 0)
        return 0;
    int32_t copied = 0;
    bool haveRecord = m_receive.delivered != 0;
    for (;;)
    {
        if (haveRecord)
        {
            SecBuffer* data = FindBuffer(SECBUFFER_DATA);
            if (!data)
                throw XEncryption(L"No Data found in message");
            const int64_t waiting = int64_t{data->cbBuffer} - m_receive.delivered;
            if (waiting > 0)
            {
                const int32_t take = static_cast<int32_t>(std::min<int64_t>(waiting, capacity - copied));
                std::memcpy(buffer + copied, static_cast<uint8_t*>(data->pvBuffer) + m_receive.delivered,
                            static_cast<size_t>(take));
                copied += take;
                if (take < waiting)
                {
                    m_receive.delivered += static_cast<uint32_t>(take);
                    return copied;
                }
            }
            m_receive.delivered = 0;
            // The undecrypted bytes after the record move to the start and
            // are decrypted next.
            SecBuffer* extra = FindBuffer(SECBUFFER_EXTRA);
            if (extra && extra->cbBuffer > 0)
            {
                std::memmove(m_receive.bytes.data(), extra->pvBuffer, extra->cbBuffer);
                m_receive.held = extra->cbBuffer;
            }
            if (copied == capacity || (copied > 0 && m_receive.held == 0))
                return copied;
        }
        const uint32_t held = m_receive.held;
        m_receive.held = 0;
        if (!FetchRecord(held))
            return copied;
        haveRecord = true;
    }
}

bool CSecureChannel::FetchRecord(uint32_t held)
{
    for (;;)
    {
        if (held > 0)
        {
            if (DecryptHeld(held))
                return true;
        }
        if (held > 0)
            m_stream->Wait(false);
        const int32_t count = m_stream->Read(m_receive.bytes.data() + held, static_cast<int32_t>(m_receive.capacity - held));
        if (count > 0)
        {
            held += static_cast<uint32_t>(count);
            continue;
        }
        if (held == 0)
            return false;
        throw XConnectivityError(L"CEndPoint: Unexpected disconnection during receive\n");
    }
}

bool CSecureChannel::DecryptHeld(uint32_t held)
{
    m_receive.buffers[0] = SecBuffer{held, SECBUFFER_DATA, m_receive.bytes.data()};
    for (int i = 1; i < 4; ++i)
        m_receive.buffers[i] = SecBuffer{0, SECBUFFER_EMPTY, nullptr};
    const SECURITY_STATUS status =
        m_library->GetFunctionTable()->DecryptMessage(&m_context, &m_receive.descriptor, 0, nullptr);
    if (status == SEC_E_OK || status == SEC_I_CONTEXT_EXPIRED)
        return true;
    if (status == SEC_E_INCOMPLETE_MESSAGE)
        return false;
    throw XConnectivityError(L"Decrypt error " + FormatSecurityStatus(status));
}
}
