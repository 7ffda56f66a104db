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
    m_errorText.clear();
    if (!m_package)
        return 1;
    const int32_t result = connection.ExecuteQuery(*m_package, wakeEvent, m_timeout, handler, m_completion);
    if (m_completion && !GetHandshake())
    {
        Fail(connection, L"The server sent an inappropriate handshake type.");
        return 4;
    }
    if (result == 5)
    {
        Fail(connection, L"Client timeout during query.");
        return 4;
    }
    // A run that closed the connection: the reason it was closed with.
    if (result == 4 && !connection.IsConnected())
        m_errorText = connection.GetLastError();
    return result;
}

void CPureORDOQuery::Fail(CClientConnection& connection, const std::wstring& text)
{
    m_errorText = text;
    connection.Disconnect(text);
}

int32_t CPureORDOQuery::Run(CClientConnection& connection, const platform::CEvent& wakeEvent)
{
    CClientConnection::CExpectNothing expectNothing;
    return Execute(connection, &wakeEvent, expectNothing);
}
