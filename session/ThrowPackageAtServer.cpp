#include "session/ThrowPackageAtServer.h"

#include "session/ClientConnection.h"
#include "session/ClientConnectionMgr.h"

#include <memory>

namespace
{
// Its own observer: told the outcome, it goes, and the package with it.
class CFireAndForget : public CClientConnectionFunctor, public ClientConnection::CQueryObserver
{
public:
    explicit CFireAndForget(CorePackageTypes::CPackagePtr package) : m_package(std::move(package)) {}

    int32_t Run(CClientConnection& connection, const platform::CEvent&) override
    {
        // Sent as it is: no reply and no completion package will come, so
        // the count of expected completions stays as it was.
        const int32_t options = connection.GetPackageOptions();
        return m_package && connection.SendPackage(*m_package, &options) ? 0 : 4;
    }
    void OnQuerySucceeded(ClientConnection::IServerQuerier&, CSessionLocator, CClientConnectionFunctor&) override
    {
        delete this;
    }
    void OnQueryFailed(ClientConnection::IServerQuerier&, CSessionLocator, CClientConnectionFunctor&) override
    {
        delete this;
    }

private:
    CorePackageTypes::CPackagePtr m_package;
};
}

bool ThrowPackageAtServer(ClientConnection::IServerQuerier& manager, CSessionLocator connector,
                          CorePackageTypes::CPackagePtr package)
{
    auto sender = std::make_unique<CFireAndForget>(std::move(package));
    CFireAndForget& self = *sender;
    try
    {
        // From here the object belongs to its own outcome.
        sender.release();
        return manager.QueryAsync(connector, self, &self);
    }
    catch (...)
    {
        // Refused before it was queued: nobody was told.
        delete &self;
        throw;
    }
}
