#include "session/SoftKeepalive.h"

#include "NetUtils/HandShakePackage.h"
#include "packages/TSCommand.h"
#include "session/ClientConnection.h"

bool SendSoftKeepalive(CClientConnection& connection, uint32_t intervalMs, const platform::IWaitHandle* wakeEvent)
{
    if (!connection.SetKeepAlivePeriod(intervalMs))
        return false;
    auto command = CorePackageTypes::AdoptPackage(new CorePackageTypes::CTSCommand(L"SET SOFT KEEPALIVE"));
    command->IntegerArgs[0] = static_cast<int32_t>(intervalMs);
    CClientConnection::CExpectNothing expectNothing;
    CorePackageTypes::CPackagePtr completion;
    const int32_t result =
        connection.ExecuteQuery(*command, wakeEvent, connection.GetParams().timeout, expectNothing, completion);
    const auto* handshake = dynamic_cast<const TransportPackages::CHandShakePackage*>(completion.get());
    return result == 0 && handshake && handshake->IsExecutedOk();
}
