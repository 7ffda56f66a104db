#include "session/ServerEntryConnectionTest.h"

#include "NetUtils/ConnectionProxy.h"
#include "NetUtils/ServerEntry.h"
#include "NetUtils/StandardCertificateChecker.h"
#include "platform/files/ResourcePackage.h"
#include "session/ClientConnection.h"

#include <memory>

namespace
{
constexpr uint32_t kConnectTimeout = 30000;

std::wstring ResourceText(uint32_t id)
{
    std::wstring text;
    if (const auto package = platform::GetResourcePackage())
        package->LoadString(id, text);
    return text;
}

std::wstring ProtocolName(int32_t transportMode)
{
    switch (transportMode)
    {
    case 0:
        return ResourceText(kNativeProtocolName);
    case 1:
        return ResourceText(kTlsProtocolName);
    case 2:
        return ResourceText(kGatewayTlsProtocolName);
    default:
        return {};
    }
}

bool RunTest(const CServerEntry& entry, const std::wstring& serverHost, CConnectionProxy* proxy, std::wstring& report,
             CKeyDirectory* keyDirectory, int32_t useMicrosoftTcpProvider, CPackageBufferSettings& packageSettings,
             bool allowUnauthenticated)
{
    CClientConnection::CExpectNothing expectNothing;
    const ssl::CStandardCertificateChecker checker;
    CClientConnectionParams params;
    params.connectionType = entry.GetTransportMode();
    params.serviceType = entry.GetConnectionType();
    params.packageHandler = &expectNothing;
    params.certificateChecker = &checker;
    // The test's own names, in place of the program's (it never logs in).
    params.applicationName = L"TestConnection";
    params.programPath = L"ConnectionSettings";
    params.keyDirectory = keyDirectory;
    params.packageBufferSettings = &packageSettings;
    params.refuseUnauthenticatedServers = !allowUnauthenticated;
    auto connection = std::make_unique<CClientConnection>(params);

    const std::wstring description = proxy ? proxy->Describe() : std::wstring();
    report = L"Testing connection to service (" + entry.GetName() + L")" + entry.GetDescription() +
             L"\nInitiating new connection to " + serverHost + L":" + std::to_wstring(entry.GetPort()) + L" using " +
             ProtocolName(entry.GetTransportMode()) + L" protocol\n";
    if (proxy)
        report += L"Using Proxy: " + description + L"\n";

    const int32_t port = entry.GetPort();
    std::wstring connectedName;
    const bool connected = port > 0 && port <= 0xFFFF &&
                           connection->Connect(serverHost, static_cast<uint16_t>(port), kConnectTimeout,
                                               useMicrosoftTcpProvider ? 1u : 0u, connectedName, proxy);
    if (!connected)
    {
        if (proxy)
            report += L"Proxy connection failed.\nProxy reply message:\n" + proxy->GetMessageText() + L"\n";
        else
            report += L"TCP/IP level connection failed.\n";
        return false;
    }
    if (proxy)
        report += L"TCP/IP and Proxy Level Connection established.\nProxy reply message:\n" +
                  proxy->GetMessageText() + L"\n";
    else
        report += L"TCP/IP Level Connection established.\n";

    std::wstring failure;
    if (!connection->ExchangeKeys(failure))
    {
        // The key exchange closes the connection with its own failure text:
        // the reason is given once.
        std::wstring reason = connection->GetLastError();
        if (reason.empty())
            reason = failure;
        else if (!failure.empty() && !reason.ends_with(failure))
            reason += L" " + failure;
        report += L"Failed to secure the connection.\nConnection level disconnection reason: " + reason + L"\n";
        return false;
    }
    failure.clear();
    if (!connection->CheckServerCertificate(failure))
    {
        report += L"Server certificate failed validation checks.\nReason: " + failure + L"\n";
        return false;
    }
    report += L"Connection secured.\nDisconnecting from server.\n";
    connection->Disconnect(L"Connection test complete");
    report += L"Connection terminated.\n";
    return true;
}
}

bool TestConnection(const CServerEntry& entry, const std::wstring& serverHost, CConnectionProxy* proxy,
                    std::wstring& report, CKeyDirectory* keyDirectory, int32_t useMicrosoftTcpProvider,
                    CPackageBufferSettings& packageSettings, bool allowUnauthenticated)
{
    report.clear();
    try
    {
        return RunTest(entry, serverHost, proxy, report, keyDirectory, useMicrosoftTcpProvider, packageSettings,
                       allowUnauthenticated);
    }
    catch (const std::exception&)
    {
        // The connection could not be made (lack of memory, an unknown
        // transport mode): the report ends where the test stopped.
        report += L"The connection test could not be run.\n";
        return false;
    }
}
