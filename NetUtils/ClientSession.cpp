#include "NetUtils/ClientSession.h"

#include "NetUtils/SslErrors.h"

#include <vector>

using namespace platform::sspi;

namespace ssl
{
namespace
{
// Deletes the context unless it has passed to a channel.
class CContextGuard
{
public:
    explicit CContextGuard(SecurityFunctionTableW* table) : m_table(table) {}
    ~CContextGuard()
    {
        if (m_owned)
            m_table->DeleteSecurityContext(&handle);
    }
    CContextGuard(const CContextGuard&) = delete;
    CContextGuard& operator=(const CContextGuard&) = delete;
    void Own() noexcept { m_owned = true; }
    void Release() noexcept { m_owned = false; }

    CtxtHandle handle;

private:
    SecurityFunctionTableW* m_table;
    bool m_owned = false;
};

// An output token the provider allocated, freed when it goes.
class COutputToken
{
public:
    explicit COutputToken(SecurityFunctionTableW* table) : m_table(table)
    {
        descriptor = SecBufferDesc{SECBUFFER_VERSION, 1, &buffer};
        buffer = SecBuffer{0, SECBUFFER_TOKEN, nullptr};
    }
    ~COutputToken()
    {
        if (buffer.pvBuffer)
            m_table->FreeContextBuffer(buffer.pvBuffer);
    }
    COutputToken(const COutputToken&) = delete;
    COutputToken& operator=(const COutputToken&) = delete;

    // Writes the whole token in one write when there is one.
    void SendOver(CStream& stream) const
    {
        if (buffer.pvBuffer && buffer.cbBuffer != 0)
            stream.Write(static_cast<const uint8_t*>(buffer.pvBuffer), static_cast<int32_t>(buffer.cbBuffer));
    }

    SecBuffer buffer;
    SecBufferDesc descriptor;

private:
    SecurityFunctionTableW* m_table;
};
}

CClientSession::CClientSession(const std::wstring& serverName, ISecurityLibraryLoader& loader)
    : CSession(loader), m_serverName(serverName)
{
    SCHANNEL_CRED request;
    request.dwVersion = SCHANNEL_CRED_VERSION;
    request.grbitEnabledProtocols = kEnabledProtocols;
    request.dwFlags = kCredentialFlags;
    TimeStamp expiry;
    const SECURITY_STATUS status = m_library->GetFunctionTable()->AcquireCredentialsHandleW(
        nullptr, kTlsPackageName, SECPKG_CRED_OUTBOUND, nullptr, &request, nullptr, nullptr, &m_credentials,
        &expiry);
    if (status != SEC_E_OK)
        throw XSession(L"ClientSession: Error acquiring credentials: " + FormatSecurityStatus(status));
}

CClientSession::~CClientSession()
{
    m_library->GetFunctionTable()->FreeCredentialsHandle(&m_credentials);
}

std::unique_ptr<CSecureChannel> CClientSession::Connect(std::shared_ptr<CStream> stream)
{
    SecurityFunctionTableW* table = m_library->GetFunctionTable();
    auto records = std::make_shared<impl::CSSLStream>(std::move(stream));
    CContextGuard context(table);
    uint32_t attributes = 0;
    TimeStamp expiry;

    COutputToken first(table);
    SECURITY_STATUS status = table->InitializeSecurityContextW(
        &m_credentials, nullptr, m_serverName.c_str(), kRequestFlags, 0, 0, nullptr, 0, &context.handle,
        &first.descriptor, &attributes, &expiry);
    if (status < 0)
        throw XSession(L"Error creating endpoint. Could not initialise security context: " +
                       FormatSecurityStatus(status));
    context.Own();
    first.SendOver(*records);

    while (status == SEC_I_CONTINUE_NEEDED || status == SEC_I_INCOMPLETE_CREDENTIALS)
    {
        std::vector<uint8_t> input(kInputSize);
        int32_t count = 0;
        COutputToken output(table);
        do
        {
            const int32_t read = records->Read(input.data() + count, kInputSize - count);
            if (read == 0)
                throw XSession(L"CClientSession: unexpected disconnection\n");
            count += read;
            SecBuffer inputBuffers[2] = {SecBuffer{static_cast<uint32_t>(count), SECBUFFER_TOKEN, input.data()},
                                         SecBuffer{0, SECBUFFER_EMPTY, nullptr}};
            SecBufferDesc inputDescriptor{SECBUFFER_VERSION, 2, inputBuffers};
            status = table->InitializeSecurityContextW(&m_credentials, &context.handle, nullptr, kRequestFlags, 0, 0,
                                                       &inputDescriptor, 0, nullptr, &output.descriptor,
                                                       &attributes, &expiry);
        } while (status == SEC_E_INCOMPLETE_MESSAGE);
        if (status >= 0 || (attributes & ISC_RET_EXTENDED_ERROR))
            output.SendOver(*records);
    }
    if (status < 0)
        throw XConnectivityError(L"Client error creating connection: " + FormatSecurityStatus(status));

    auto channel = std::make_unique<CSecureChannel>(m_library, records, context.handle);
    context.Release();
    return channel;
}
}
