#include "session/ClientConnection.h"

#include "NetUtils/CertificateChecker.h"
#include "NetUtils/ClientSession.h"
#include "NetUtils/HandShakePackage.h"
#include "NetUtils/KeyDirectory.h"
#include "NetUtils/NetCryptoPackage.h"
#include "NetUtils/PackageCache.h"
#include "NetUtils/ServerRegistryDetails.h"
#include "NetUtils/SessionCipher.h"
#include "NetUtils/SplitWords.h"
#include "NetUtils/TransportPackageKinds.h"
#include "foundation/Exception.h"
#include "packages/NetPackageFactory.h"
#include "records/BlobArchive.h"
#include "records/ManifestManagerImpl.h"
#include "session/ConnectionRecord.h"

#include <algorithm>

using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;
using TransportPackages::CHandShakePackage;
using TransportPackages::CNetCryptoPackage;

namespace
{
// The string encoding of the key exchange and the login: UTF-8.
constexpr int32_t kLoginEncoding = StringEncodingUtf8;
constexpr uint8_t kTransportFamily = 1;
constexpr uint32_t kNoTimeLimit = CConnection::kNoTimeLimit;

bool IsTlsType(int32_t connectionType)
{
    return connectionType == 1 || connectionType == 2;
}

uint32_t TimeLeft(uint32_t timeoutMs, uint32_t passed)
{
    if (timeoutMs == kNoTimeLimit)
        return kNoTimeLimit;
    return passed >= timeoutMs ? 0 : timeoutMs - passed;
}

// An older server's refusal: its status word gives the login result.
int32_t RefusalResult(uint32_t status)
{
    switch (status)
    {
    case 8:
        return CClientConnection::LoginRefused8;
    case 16:
        return CClientConnection::LoginRefused16;
    case 32:
        return CClientConnection::LoginRefused32;
    case 64:
        return CClientConnection::LoginRefused64;
    case 128:
        return CClientConnection::LoginRefused128;
    default:
        return CClientConnection::LoginRefusedOther;
    }
}

platform::IMonotonicClock& ClockOf(const CClientConnectionParams& params)
{
    return params.clock ? *params.clock : platform::GetSystemMonotonicClock();
}

platform::INameResolver& ResolverOf(const CClientConnectionParams& params)
{
    return params.resolver ? *params.resolver : platform::SystemNameResolver();
}
}

bool CClientConnection::CExpectNothing::HandlePackage(CPackagePtr)
{
    return false;
}

bool CClientConnection::CExpectNothing::HandleUnknownPackage(CSessionLocator)
{
    return false;
}

CClientConnection::CClientConnection(CClientConnectionParams& params)
    : CConnection(params.connectionType, params.packageBufferSettings, std::make_unique<CNullPackageCache>(),
                  params.stopEvent, params.timeout, nullptr, ClockOf(params), ResolverOf(params)),
      m_params(params)
{
    // The size limits of received packages stay on: no package from a server
    // may be longer, or inflate to more, than the settings allow.
}

CClientConnection::~CClientConnection()
{
    Disconnect(L"Client Connection Destroyed");
    if (m_loggedIn && m_params.serverDetails)
        m_params.serverDetails->Release();
    m_loginResponse.reset();
}

void CClientConnection::RegisterPackageKinds(CorePackageTypes::INetPackageFactory& factory)
{
    TransportPackages::RegisterTransportPackageKinds(factory);
    CorePackageTypes::RegisterPackageKind<CServerLoginResponse>(factory);
}

void CClientConnection::Log(const std::wstring& line) const
{
    if (m_params.log)
        m_params.log->Write(m_params.connectorId, line);
}

bool CClientConnection::Connect(const std::wstring& serverList, uint16_t port, uint32_t timeoutMs, uint32_t tcpFlags,
                                std::wstring& connectedName, CConnectionProxy* proxy)
{
    if (IsTlsType(m_params.connectionType))
    {
        // The hello names the host reached, the name its certificate is
        // checked against. A proxy's route may already run the handshake
        // while it is negotiated, so through a proxy each host is tried in
        // turn with a session of its own; a direct connect races the hosts
        // and names the winner before the handshake's first use.
        std::vector<std::wstring> hosts;
        SplitWords(serverList, hosts);
        if (proxy)
        {
            for (const std::wstring& host : hosts)
                if (StartTlsFor(host) && CConnection::Connect(host, port, timeoutMs, tcpFlags, connectedName, proxy))
                {
                    m_expectedServerName = connectedName;
                    return true;
                }
            return false;
        }
        const std::shared_ptr<ssl::CClientSession> session = StartTlsFor(hosts.empty() ? serverList : hosts.front());
        if (!session || !CConnection::Connect(serverList, port, timeoutMs, tcpFlags, connectedName, proxy))
            return false;
        session->SetServerName(connectedName);
        m_expectedServerName = connectedName;
        return true;
    }
    if (!CConnection::Connect(serverList, port, timeoutMs, tcpFlags, connectedName, proxy))
        return false;
    m_expectedServerName = connectedName;
    return true;
}

std::shared_ptr<ssl::CClientSession> CClientConnection::StartTlsFor(const std::wstring& host)
{
    try
    {
        auto session = std::make_shared<ssl::CClientSession>(host);
        return StartTls(session) ? session : nullptr;
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

void CClientConnection::Disconnect(const std::wstring& reason)
{
    if (!IsConnected())
        return;
    m_outstandingReplies = 0;
    m_expectedServerName.clear();
    CConnection::Disconnect(reason);
}

bool CClientConnection::FailKeyExchange(std::wstring& error, const wchar_t* reason)
{
    GetSessionCipher().Reset();
    if (!error.empty())
        error += L' ';
    error += reason;
    Disconnect(error);
    return false;
}

bool CClientConnection::ExchangeKeys(std::wstring& error)
{
    GetSessionCipher().Reset();
    CSessionCipher keys;
    auto package = CorePackageTypes::AdoptPackage(new CNetCryptoPackage());

    if (!UseBuiltInSessionKeys())
        return FailKeyExchange(error, L"Failed to reset encryption system.");

    // The server's public key from the key directory: the strong one on the
    // enhanced provider, else the ordinary one on the base provider.
    const uint32_t serviceKind = CKeyDirectory::ServiceKindOfConnectionType(m_params.serviceType);
    const uint8_t* serverKey = nullptr;
    uint32_t serverKeyLength = 0;
    bool strong = true;
    std::wstring message;
    CKeyDirectory* directory = m_params.keyDirectory;
    if (directory && directory->FindKey(m_expectedServerName, CKeyDirectory::kPublicKey, serviceKind,
                                        CKeyDirectory::kEnhanced, serverKey, serverKeyLength, message))
    {
        Log(message);
        if (!keys.AcquireEnhanced())
        {
            strong = false;
            serverKey = nullptr;
            directory->FindKey(m_expectedServerName, CKeyDirectory::kPublicKey, serviceKind, CKeyDirectory::kWeak,
                               serverKey, serverKeyLength, message);
            Log(message);
        }
    }
    else
    {
        if (directory)
        {
            Log(message);
            if (directory->FindKey(m_expectedServerName, CKeyDirectory::kPublicKey, serviceKind,
                                   CKeyDirectory::kWeak, serverKey, serverKeyLength, message))
                strong = false;
            Log(message);
        }
    }
    const bool opened = keys.HasContext() || (strong ? keys.AcquireEnhanced() : keys.AcquireBase());
    if (!opened)
        return FailKeyExchange(error, L"Could not prepare encryption subsystem for key exchange.");

    // Without the server's key and without TLS, nothing proves who answers.
    if (!serverKey && !IsTlsType(m_params.connectionType))
    {
        Log(L"The server " + m_expectedServerName +
            L" is not authenticated: no key file holds its public key and the connection does not use TLS, "
            L"so anyone between the client and the server could read and change this session.");
        if (m_params.refuseUnauthenticatedServers)
            return FailKeyExchange(error, L"The server could not be authenticated: no key file holds its public key "
                                          L"and the connection does not use TLS.");
    }

    try
    {
        if (!keys.GenerateExchangeKeyPair())
            return FailKeyExchange(error, L"Could not create key exchange pair.");
        std::vector<uint8_t> publicKey = keys.ExportPublicKey();
        if (publicKey.empty())
            return FailKeyExchange(error, L"Could not retrieve client's public key for key exchange.");
        package->SetBlobs(std::move(publicKey), {});
    }
    catch (const std::exception&)
    {
        return FailKeyExchange(error, L"Could not create key exchange pair.");
    }
    if (serverKey && !package->EncryptKeyBlobs(serverKey, serverKeyLength, strong))
        return FailKeyExchange(error, L"Could not encrypt exchange key using the server's public key!");

    const int32_t encoding = kLoginEncoding;
    if (!SendPackage(*package, &encoding))
        return FailKeyExchange(error, L"Could not send exchange key to server.");

    CPackagePtr reply;
    if (!ReceiveWithTimeout(reply, m_params.timeout, &encoding) || !reply)
        return FailKeyExchange(error, L"Key exchange failed.");
    const auto* crypto = dynamic_cast<const CNetCryptoPackage*>(reply.get());
    if (!reply->IsType(CNetCryptoPackage::kFamily, CNetCryptoPackage::kTypeId) || !crypto)
        return FailKeyExchange(error, L"Invalid response during key exchange.");
    const std::vector<uint8_t>& first = crypto->GetFirstBlob();
    const std::vector<uint8_t>& second = crypto->GetSecondBlob();
    if (first.empty() || second.empty())
        return FailKeyExchange(error, L"Session key package was empty.");
    try
    {
        // The server's sending key is the client's receiving key.
        if (!keys.ImportSessionKey(CSessionCipher::kReceiveDirection, first.data(), first.size()) ||
            !keys.ImportSessionKey(CSessionCipher::kSendDirection, second.data(), second.size()))
            return FailKeyExchange(error, L"Unable to set session keys.");
    }
    catch (const std::exception&)
    {
        return FailKeyExchange(error, L"Unable to set session keys.");
    }
    keys.DropExchangeKeyPair();
    SwapSessionCipher(keys);
    return true;
}

bool CClientConnection::CheckServerCertificate(std::wstring& error)
{
    if (!IsTlsType(m_params.connectionType))
        return true;
    std::optional<ssl::CCertificate> certificate;
    GetServerCertificate(certificate);
    if (!certificate)
    {
        error = L"No server certificate supplied to TLS connection.";
        return false;
    }
    if (!m_params.certificateChecker)
    {
        error = L"No certificate checker was given to the TLS connection.";
        return false;
    }
    // The stop event ends the revocation downloads, so that a connector being
    // removed or a program closing does not wait for them.
    const platform::CEvent* stop = m_params.stopEvent;
    const std::wstring reason = m_params.certificateChecker->Check(
        *certificate, m_expectedServerName, [stop] { return stop && stop->IsSet(); });
    if (reason.empty())
        return true;
    error = reason;
    return false;
}

int32_t CClientConnection::Login(uint32_t& sessionFlags, std::wstring& error, ClientManifestSource& manifestSource,
                                 const CapabilityCallback& capabilityCallback)
{
    error.clear();
    int32_t result = LoginFailed;
    CPackagePtr reply;
    try
    {
        CapabilityManifest::CManifest manifest;
        manifestSource.ExportManifest(manifest);
        std::vector<uint8_t> manifestBytes = manifestSource.WriteManifestBytes(manifest);

        auto request = CorePackageTypes::AdoptPackage(new CConnectionRecord(std::move(manifestBytes)));
        request->m_applicationName = m_params.applicationName;
        request->m_programPath = m_params.programPath;
        request->m_computerName = m_params.computerName;
        request->m_clientVersionFirst = m_params.clientVersion.first;
        request->m_clientVersionWord = m_params.clientVersion.word;
        request->m_clientVersionThird = m_params.clientVersion.third;
        if (m_params.password)
            request->m_password = *m_params.password;
        request->m_serviceType = m_params.serviceType;
        request->m_word4 = 1;
        request->m_clientKind = m_params.clientKind;
        if (m_params.serverDetails)
        {
            request->m_serverType = static_cast<uint32_t>(m_params.serverDetails->GetKind());
            request->m_serverId = m_params.serverDetails->GetName();
        }
        request->m_sessionFlags = sessionFlags;
        request->m_machineDetails = m_params.machineDetails;

        m_outstandingReplies = 0;
        const int32_t encoding = kLoginEncoding;
        if (!SendPackage(*request, &encoding))
            error = L"Unable to send login command to server.";
        else
        {
            bool queryReply = false;
            const int32_t received = Receive(reply, nullptr, kLoginReplyTimeout, queryReply, &encoding);
            if (received == ReceiveTimeout)
                error = L"The server did not answer the login within " + std::to_wstring(kLoginReplyTimeout) +
                        L" ms.";
            else if (received == ReceivePackage && reply)
                result = ReadLoginReply(reply, sessionFlags, error, manifestSource, capabilityCallback);
        }
    }
    catch (const CBlobArchive::XBadBlob& e)
    {
        error = L"Could not write the client capability manifest: " + GetExceptionMessage(e);
        result = LoginFailed;
    }
    catch (const std::exception& e)
    {
        // A failure of the capability callback, or of memory: the login fails
        // and the connection closes; the program goes on.
        error = L"The login failed: " + GetExceptionMessage(e);
        result = LoginFailed;
    }
    catch (...)
    {
        error = L"The login failed for an unknown reason.";
        result = LoginFailed;
    }
    if (result != LoginSucceeded)
    {
        if (error.empty())
            error = L"Invalid login response from server.";
        Disconnect(error);
    }
    return result;
}

int32_t CClientConnection::ReadLoginReply(CPackagePtr& reply, uint32_t& sessionFlags, std::wstring& error,
                                          ClientManifestSource& manifestSource,
                                          const CapabilityCallback& capabilityCallback)
{
    boost::intrusive_ptr<CServerLoginResponse> response;
    if (auto* full = dynamic_cast<CServerLoginResponse*>(reply.get()))
        response = full;
    else if (reply->GetFamily() == kTransportFamily)
    {
        const auto* handshake = dynamic_cast<const CHandShakePackage*>(reply.get());
        if (!handshake)
            return LoginFailed;
        if (handshake->GetTypeId() != 1)
        {
            error = handshake->GetReplyText();
            return handshake->GetTypeId() == 2 ? RefusalResult(handshake->GetFirstValue()) : LoginFailed;
        }
        // An older server accepts with a handshake: the response is made
        // from it.
        response = CorePackageTypes::AdoptPackage(new CServerLoginResponse(1));
        response->SetSessionFlags((handshake->GetFlag() ? 2u : 0u) | (handshake->GetFirstValue() != 0 ? 4u : 0u));
        const uint32_t code = handshake->GetSecondValue();
        response->SetServerDetails(code == 1 || code == 2 ? code : 0, handshake->GetReplyText(), GUID{});
    }
    else
        return LoginFailed;

    auto context = std::make_shared<CSessionContext>();
    const CVersionTriple& version = response->GetServerVersion();
    context->SetLoginValues(static_cast<int32_t>(version.first), static_cast<int32_t>(version.word),
                            static_cast<int32_t>(version.third));
    if (!response->GetServerManifest().empty())
    {
        const std::vector<uint8_t>& bytes = response->GetServerManifest();
        CBlobField blob(&context->GetSerializers(), 0);
        try
        {
            if (!blob.AssignCopy(bytes.data(), static_cast<uint32_t>(bytes.size()), 0))
                CBlobArchive::ThrowBadBlob();
            CBlobArchive read(&blob, BlobArchiveRead);
            manifestSource.ReadManifest(context->GetServerManifest(), read);
        }
        catch (const CBlobArchive::XBadBlob& e)
        {
            error = L"Invalid server login response; failed to deserialise the server manifest: " +
                    GetExceptionMessage(e);
            return LoginFailed;
        }
    }
    if (capabilityCallback)
        context->SetSerializers(capabilityCallback(m_params.connectorId, *response, *context));
    SetSessionContext(context);
    m_loginResponse = response;

    // One count in the shared registry details per connection, however often
    // it logs in again; the destructor counts it out.
    if (!m_loggedIn && m_params.serverDetails)
        m_params.serverDetails->Register(static_cast<int32_t>(response->GetServerType()), response->GetServerId());
    m_loggedIn = true;
    sessionFlags = response->GetSessionFlags();
    return LoginSucceeded;
}

bool CClientConnection::IsNewServer() const
{
    return m_loginResponse && m_loginResponse->GetServerVersion().word >= kMarkedRepliesVersion;
}

CVersionTriple CClientConnection::GetServerVersion() const
{
    return m_loginResponse ? m_loginResponse->GetServerVersion() : CVersionTriple{};
}

GUID CClientConnection::GetServerId() const
{
    return m_loginResponse ? m_loginResponse->GetServerIdentifier() : GUID{};
}

int32_t CClientConnection::GetPackageOptions() const
{
    if (!m_loginResponse)
        return 0;
    return m_loginResponse->GetVersion() >= 3 ? StringEncodingUtf16 : StringEncodingAnsi;
}

int32_t CClientConnection::ReceiveAndDispatch(const platform::IWaitHandle* wakeEvent, uint32_t timeoutMs,
                                              CPackageHandler* handler, CPackagePtr& holder)
{
    const bool newServer = IsNewServer();
    const int32_t options = GetPackageOptions();
    const uint32_t start = GetLowLevelConnection().Now();
    std::wstring error;
    for (;;)
    {
        const uint32_t left = TimeLeft(timeoutMs, GetLowLevelConnection().Now() - start);
        bool marked = false;
        const int32_t received = Receive(holder, wakeEvent, left, marked, &options);
        const bool oddCount = (m_outstandingReplies & 1) != 0;
        if (received == ReceiveUnknownPackage)
        {
            const bool reply = newServer ? marked : oddCount;
            CPackageHandler* judge = handler && reply ? handler : m_params.packageHandler;
            if (!judge || !judge->HandleUnknownPackage(m_params.connectorId))
            {
                error = L"Unknown package type received from server";
                break;
            }
            continue;
        }
        if (received != ReceivePackage)
            return received;

        if (holder->GetFamily() == kTransportFamily)
        {
            if (m_outstandingReplies == 0)
            {
                error = L"Unexpected result header or handshake package received!";
                break;
            }
            --m_outstandingReplies;
            return ReceivePackage;
        }

        holder->SetOwnerWord(static_cast<uint32_t>(m_params.connectorId.Get()));
        const bool reply = newServer ? marked : oddCount;
        if (reply)
        {
            holder->SetFlags(holder->GetFlags() | CPackage::FlagQueryReply);
            if (handler && !handler->HandlePackage(std::move(holder)))
            {
                error = L"Unexpected package type received from server";
                break;
            }
        }
        else
        {
            m_lastPushedHeaderWord = holder->GetHeaderWord();
            if (!m_params.packageHandler || !m_params.packageHandler->HandlePackage(std::move(holder)))
            {
                error = L"Unexpected package type received from server";
                break;
            }
        }
        holder.reset();
    }
    holder.reset();
    Disconnect(error);
    return ReceiveFailure;
}

int32_t CClientConnection::Drain(const platform::IWaitHandle* wakeEvent, uint32_t timeoutMs, uint32_t least)
{
    while (m_outstandingReplies >= least)
    {
        CPackagePtr holder;
        const int32_t result = ReceiveAndDispatch(wakeEvent, timeoutMs, nullptr, holder);
        if (result != ReceivePackage)
            return result;
    }
    return ReceivePackage;
}

int32_t CClientConnection::ExecuteQuery(CPackage& query, const platform::IWaitHandle* wakeEvent, uint32_t timeoutMs,
                                        CPackageHandler& handler, CPackagePtr& holder)
{
    holder.reset();
    const uint32_t start = GetLowLevelConnection().Now();
    auto left = [&] { return TimeLeft(timeoutMs, GetLowLevelConnection().Now() - start); };

    // Completion packages of abandoned queries first. The drains are bound by
    // the query's own time-out, so a server that never sends them cannot
    // hold a query for ever.
    int32_t result = Drain(wakeEvent, left(), 2);
    if (result != ReceivePackage)
        return result == ReceiveTimeout || result == ReceiveExtraEvent ? result : ReceiveFailure;

    const int32_t options = GetPackageOptions();
    if (!SendPackage(query, &options))
        return ReceiveFailure;
    m_outstandingReplies += IsNewServer() ? 1 : 2;

    // An older server's result header.
    result = Drain(wakeEvent, left(), 2);
    if (result != ReceivePackage)
        return result == ReceiveTimeout || result == ReceiveExtraEvent ? result : ReceiveFailure;

    result = ReceiveAndDispatch(wakeEvent, left(), &handler, holder);
    if (result != ReceivePackage)
        holder.reset();
    return result;
}

std::wstring CClientConnection::FileTooLargeText(uint32_t size)
{
    return L"The file of " + std::to_wstring(size) + L" bytes is larger than the " + std::to_wstring(kLargestFile) +
           L" bytes a file may have";
}

int32_t CClientConnection::ExecuteFileQuery(CPackage& query, const platform::IWaitHandle* wakeEvent,
                                            uint32_t timeoutMs, platform::ByteStream& file, uint32_t& fileSize,
                                            uint32_t& written, CPackagePtr& holder)
{
    // The download is not interrupted: once the bytes flow, stopping in the
    // middle would leave the stream unreadable.
    (void)wakeEvent;
    fileSize = 0;
    written = 0;
    holder.reset();
    if (Drain(nullptr, timeoutMs, 1) != ReceivePackage)
        return ReceiveFailure;
    const int32_t options = GetPackageOptions();
    if (!SendPackage(query, &options))
        return ReceiveFailure;

    ++m_outstandingReplies;
    int32_t result = ReceiveAndDispatch(nullptr, timeoutMs, nullptr, holder);
    if (result != ReceivePackage)
        return result;
    const auto* handshake = dynamic_cast<const CHandShakePackage*>(holder.get());
    if (!handshake || !handshake->IsExecutedOk())
        return ReceivePackage;

    // A file is held whole in memory: it may be no longer than a package.
    fileSize = handshake->GetFirstValue();
    if (fileSize > kLargestFile)
    {
        Disconnect(FileTooLargeText(fileSize));
        return ReceiveFailure;
    }
    const int32_t transfer = ReceiveToFile(file, fileSize, written, timeoutMs);
    if (transfer == ReceiveFailure)
        return ReceiveFailure;
    ++m_outstandingReplies;
    result = ReceiveAndDispatch(nullptr, timeoutMs, nullptr, holder);
    return transfer == 1 ? 1 : result;
}

int32_t CClientConnection::ReceivePushed(const platform::IWaitHandle* wakeEvent)
{
    int32_t result = ReceivePackage;
    do
    {
        CPackagePtr holder;
        result = ReceiveAndDispatch(wakeEvent, kNoTimeLimit, nullptr, holder);
    } while (result == ReceivePackage && m_outstandingReplies != 0);
    if (result == ReceivePackage)
    {
        Disconnect(L"Unexpected result header or handshake package received!");
        return ReceiveFailure;
    }
    return result;
}
