#include "session/PureORDOQuery.h"

#include "NetUtils/HandShakePackage.h"
#include "session/ClientConnection.h"

using TransportPackages::CHandShakePackage;

const CHandShakePackage* CPureORDOQuery::GetHandshake() const noexcept
{
    return dynamic_cast<const CHandShakePackage*>(m_completion.get());
}

bool CPureORDOQuery::Succeeded() const noexcept
{
    const CHandShakePackage* handshake = GetHandshake();
    return handshake && handshake->IsExecutedOk();
}

int32_t CPureORDOQuery::Execute(CClientConnection& connection, const platform::IWaitHandle* wakeEvent,
                                CPackageHandler& handler)
{
    m_completion.reset();
    if (!m_package)
        return 1;
    const int32_t result = connection.ExecuteQuery(*m_package, wakeEvent, m_timeout, handler, m_completion);
    if (m_completion && !GetHandshake())
    {
        connection.Disconnect(L"The server sent an inappropriate handshake type.");
        return 4;
    }
    if (result == 5)
    {
        connection.Disconnect(L"Client timeout during query.");
        return 4;
    }
    return result;
}

int32_t CPureORDOQuery::Run(CClientConnection& connection, const platform::CEvent& wakeEvent)
{
    CClientConnection::CExpectNothing expectNothing;
    return Execute(connection, &wakeEvent, expectNothing);
}
