#include "platform/security/Sspi.h"

#include "platform/security/SspiPackage.h"

#include <cerrno>
#include <cstring>
#include <cwctype>
#include <map>
#include <mutex>
#include <set>

namespace platform::sspi
{
namespace
{
constexpr uintptr_t kCredentialsKind = 0x43524544; // "CRED"
constexpr uintptr_t kContextKind = 0x43545854;     // "CTXT"

// The live handles and the buffers the provider has handed out.
struct Registry
{
    std::mutex lock;
    uintptr_t next = 1;
    std::map<uintptr_t, std::shared_ptr<IPackageCredentials>> credentials;
    std::map<uintptr_t, std::shared_ptr<IPackageContext>> contexts;
    std::set<void*> buffers;
};

Registry& Live()
{
    static Registry registry;
    return registry;
}

std::shared_ptr<IPackageCredentials> FindCredentials(const CredHandle* handle)
{
    if (!handle || handle->dwUpper != kCredentialsKind)
        return nullptr;
    Registry& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    const auto found = live.credentials.find(handle->dwLower);
    return found == live.credentials.end() ? nullptr : found->second;
}

std::shared_ptr<IPackageContext> FindContext(const CtxtHandle* handle)
{
    if (!handle || handle->dwUpper != kContextKind)
        return nullptr;
    Registry& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    const auto found = live.contexts.find(handle->dwLower);
    return found == live.contexts.end() ? nullptr : found->second;
}

void* Allocate(size_t size)
{
    void* buffer = ::operator new(size == 0 ? 1 : size);
    Registry& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    live.buffers.insert(buffer);
    return buffer;
}

bool SameName(const wchar_t* a, const wchar_t* b)
{
    if (!a)
        return false;
    for (; *a && *b; ++a, ++b)
    {
        if (std::towlower(static_cast<wint_t>(*a)) != std::towlower(static_cast<wint_t>(*b)))
            return false;
    }
    return *a == *b;
}

// Puts the package's output into the caller's token buffer: a new buffer when
// the caller asked the provider to allocate, else its own buffer.
SECURITY_STATUS DeliverToken(const std::vector<uint8_t>& token, SecBufferDesc* output, bool allocate)
{
    SecBuffer* buffer = nullptr;
    if (output)
    {
        for (uint32_t i = 0; i < output->cBuffers && output->pBuffers; ++i)
        {
            if (output->pBuffers[i].BufferType == SECBUFFER_TOKEN)
            {
                buffer = &output->pBuffers[i];
                break;
            }
        }
    }
    if (!buffer)
        return token.empty() ? SEC_E_OK : SEC_E_INVALID_TOKEN;
    if (allocate)
    {
        buffer->pvBuffer = token.empty() ? nullptr : Allocate(token.size());
        if (!token.empty())
            std::memcpy(buffer->pvBuffer, token.data(), token.size());
        buffer->cbBuffer = static_cast<uint32_t>(token.size());
        return SEC_E_OK;
    }
    if (token.size() > buffer->cbBuffer || (!token.empty() && !buffer->pvBuffer))
        return SEC_E_BUFFER_TOO_SMALL;
    if (!token.empty())
        std::memcpy(buffer->pvBuffer, token.data(), token.size());
    buffer->cbBuffer = static_cast<uint32_t>(token.size());
    return SEC_E_OK;
}

SECURITY_STATUS AcquireCredentialsHandle(const wchar_t*, const wchar_t* package, uint32_t credentialUse, void*,
                                         void* authData, void*, void*, CredHandle* credentials, TimeStamp* expiry)
{
    if (!credentials || credentialUse != SECPKG_CRED_OUTBOUND)
        return SEC_E_UNSUPPORTED_FUNCTION;
    std::unique_ptr<IPackageCredentials> made;
    SECURITY_STATUS status = SEC_E_SECPKG_NOT_FOUND;
    if (SameName(package, kTlsPackageName))
        status = AcquireTlsCredentials(static_cast<const SCHANNEL_CRED*>(authData), made);
    else if (SameName(package, kNtlmPackageName))
        status = AcquireNtlmCredentials(static_cast<const SEC_WINNT_AUTH_IDENTITY_W*>(authData), made);
    if (status != SEC_E_OK)
        return status;
    Registry& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    const uintptr_t id = live.next++;
    live.credentials.emplace(id, std::move(made));
    credentials->dwLower = id;
    credentials->dwUpper = kCredentialsKind;
    if (expiry)
        *expiry = TimeStamp{0xFFFFFFFF, 0x7FFFFFFF};
    return SEC_E_OK;
}

// Drops a handle's object from its map; the object ends outside the lock.
template <typename Object>
SECURITY_STATUS Remove(std::map<uintptr_t, std::shared_ptr<Object>>& objects, const SecHandle* handle,
                       uintptr_t kind)
{
    if (!handle || handle->dwUpper != kind)
        return SEC_E_INVALID_HANDLE;
    std::shared_ptr<Object> gone;
    Registry& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    const auto found = objects.find(handle->dwLower);
    if (found == objects.end())
        return SEC_E_INVALID_HANDLE;
    gone = std::move(found->second);
    objects.erase(found);
    return SEC_E_OK;
}

SECURITY_STATUS FreeCredentialsHandle(CredHandle* credentials)
{
    return Remove(Live().credentials, credentials, kCredentialsKind);
}

SECURITY_STATUS InitializeSecurityContext(CredHandle* credentials, CtxtHandle* context, const wchar_t* target,
                                          uint32_t request, uint32_t, uint32_t, SecBufferDesc* input, uint32_t,
                                          CtxtHandle* newContext, SecBufferDesc* output,
                                          uint32_t* contextAttributes, TimeStamp* expiry)
{
    const bool allocate = (request & ISC_REQ_ALLOCATE_MEMORY) != 0;
    std::vector<uint8_t> token;
    uint32_t attributes = 0;
    SECURITY_STATUS status;
    if (!context)
    {
        const std::shared_ptr<IPackageCredentials> owner = FindCredentials(credentials);
        if (!owner || !newContext)
            return SEC_E_INVALID_HANDLE;
        std::unique_ptr<IPackageContext> made;
        status = owner->Start(target, made, token, attributes);
        if (made)
        {
            Registry& live = Live();
            std::lock_guard<std::mutex> guard(live.lock);
            const uintptr_t id = live.next++;
            live.contexts.emplace(id, std::move(made));
            newContext->dwLower = id;
            newContext->dwUpper = kContextKind;
        }
    }
    else
    {
        const std::shared_ptr<IPackageContext> current = FindContext(context);
        if (!current || !FindCredentials(credentials))
            return SEC_E_INVALID_HANDLE;
        const uint8_t* bytes = nullptr;
        size_t length = 0;
        SecBuffer* extraBuffer = nullptr;
        if (input && input->pBuffers)
        {
            for (uint32_t i = 0; i < input->cBuffers; ++i)
            {
                SecBuffer& buffer = input->pBuffers[i];
                if (buffer.BufferType == SECBUFFER_TOKEN && !bytes)
                {
                    bytes = static_cast<const uint8_t*>(buffer.pvBuffer);
                    length = bytes ? buffer.cbBuffer : 0;
                }
                else if (buffer.BufferType == SECBUFFER_EMPTY && !extraBuffer)
                    extraBuffer = &buffer;
            }
        }
        size_t extra = 0;
        status = current->Step(bytes, length, token, attributes, extra);
        if (extraBuffer && extra > 0 && extra <= length)
        {
            extraBuffer->BufferType = SECBUFFER_EXTRA;
            extraBuffer->cbBuffer = static_cast<uint32_t>(extra);
        }
    }
    const SECURITY_STATUS delivered = DeliverToken(token, output, allocate);
    if (delivered != SEC_E_OK)
        return delivered;
    if (allocate)
        attributes |= ISC_RET_ALLOCATED_MEMORY;
    if (contextAttributes)
        *contextAttributes = attributes;
    if (expiry)
        *expiry = TimeStamp{0xFFFFFFFF, 0x7FFFFFFF};
    return status;
}

SECURITY_STATUS DeleteSecurityContext(CtxtHandle* context)
{
    return Remove(Live().contexts, context, kContextKind);
}

SECURITY_STATUS QueryContextAttributes(CtxtHandle* context, uint32_t attribute, void* buffer)
{
    const std::shared_ptr<IPackageContext> current = FindContext(context);
    if (!current)
        return SEC_E_INVALID_HANDLE;
    return buffer ? current->Query(attribute, buffer) : SEC_E_INVALID_TOKEN;
}

SECURITY_STATUS FreeContextBuffer(void* buffer)
{
    if (!buffer)
        return SEC_E_OK;
    {
        Registry& live = Live();
        std::lock_guard<std::mutex> guard(live.lock);
        if (live.buffers.erase(buffer) == 0)
            return SEC_E_INVALID_HANDLE;
    }
    ::operator delete(buffer);
    return SEC_E_OK;
}

SECURITY_STATUS EncryptMessage(CtxtHandle* context, uint32_t qop, SecBufferDesc* message, uint32_t)
{
    const std::shared_ptr<IPackageContext> current = FindContext(context);
    if (!current)
        return SEC_E_INVALID_HANDLE;
    if (qop != 0)
        return SEC_E_QOP_NOT_SUPPORTED;
    return message && message->pBuffers ? current->Encrypt(message) : SEC_E_INVALID_TOKEN;
}

SECURITY_STATUS DecryptMessage(CtxtHandle* context, SecBufferDesc* message, uint32_t, uint32_t* qop)
{
    const std::shared_ptr<IPackageContext> current = FindContext(context);
    if (!current)
        return SEC_E_INVALID_HANDLE;
    if (qop)
        *qop = 0;
    return message && message->pBuffers ? current->Decrypt(message) : SEC_E_INVALID_TOKEN;
}

SECURITY_STATUS QuerySecurityPackageInfo(const wchar_t* package, SecPkgInfoW** info)
{
    if (!info)
        return SEC_E_INVALID_TOKEN;
    *info = nullptr;
    static constexpr uint32_t kTlsMaxToken = 16384 + 5;
    const bool tls = SameName(package, kTlsPackageName);
    if (!tls && !SameName(package, kNtlmPackageName))
        return SEC_E_SECPKG_NOT_FOUND;
    auto* record = static_cast<SecPkgInfoW*>(Allocate(sizeof(SecPkgInfoW)));
    new (record) SecPkgInfoW;
    record->wVersion = 1;
    record->cbMaxToken = tls ? kTlsMaxToken : kNtlmMaxToken;
    record->Name = tls ? kTlsPackageName : kNtlmPackageName;
    record->Comment = tls ? L"TLS client" : L"NTLM client with explicit credentials";
    *info = record;
    return SEC_E_OK;
}

SecurityFunctionTableW* InitSecurityInterface()
{
    static SecurityFunctionTableW table = [] {
        SecurityFunctionTableW t;
        t.AcquireCredentialsHandleW = &AcquireCredentialsHandle;
        t.FreeCredentialsHandle = &FreeCredentialsHandle;
        t.InitializeSecurityContextW = &InitializeSecurityContext;
        t.DeleteSecurityContext = &DeleteSecurityContext;
        t.QueryContextAttributesW = &QueryContextAttributes;
        t.FreeContextBuffer = &FreeContextBuffer;
        t.EncryptMessage = &EncryptMessage;
        t.DecryptMessage = &DecryptMessage;
        t.QuerySecurityPackageInfoW = &QuerySecurityPackageInfo;
        return t;
    }();
    return &table;
}

// The provider is built in; its library is known by the names the platform
// gives it. Each load is counted, so every load needs its free.
class CSystemSecurityLibrary : public ISecurityLibraryLoader
{
public:
    void* Load(const std::wstring& name) override
    {
        if (!SameName(name.c_str(), L"Secur32.dll") && !SameName(name.c_str(), L"security.dll"))
        {
            t_lastError = ENOENT;
            return nullptr;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_loads;
        return &m_loads;
    }
    void* GetProc(void* module, const char* name) override
    {
        if (module == &m_loads && name && std::strcmp(name, "InitSecurityInterfaceW") == 0)
            return reinterpret_cast<void*>(&InitSecurityInterface);
        t_lastError = ENOSYS;
        return nullptr;
    }
    void Free(void* module) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (module == &m_loads && m_loads > 0)
            --m_loads;
    }
    uint32_t GetLastError() const override { return t_lastError; }

private:
    static thread_local uint32_t t_lastError;
    std::mutex m_lock;
    unsigned m_loads = 0;
};

thread_local uint32_t CSystemSecurityLibrary::t_lastError = 0;
}

ISecurityLibraryLoader& SystemSecurityLibrary()
{
    static CSystemSecurityLibrary library;
    return library;
}
}
