#include "session/Query2Q.h"

#include "NetUtils/HandShakePackage.h"
#include "session/ClientConnection.h"

// The replies' road: the owner's function, then the connector's package
// store.
class CQuery2Q::CForwarder : public CPackageHandler
{
public:
    CForwarder(CQuery2Q& query, CClientConnection& connection) : m_query(query), m_connection(connection) {}

    bool HandlePackage(CorePackageTypes::CPackagePtr package) override
    {
        try
        {
            m_query.m_ownerFunction(*package);
        }
        catch (const XBadData& e)
        {
            m_query.Fail(m_connection, GetExceptionMessage(e));
            return false;
        }
        CPackageHandler* store = m_connection.GetParams().packageHandler;
        if (!store)
            return false;
        if (m_query.m_leadingPackage)
            store->HandlePackage(std::move(m_query.m_leadingPackage));
        return store->HandlePackage(std::move(package));
    }

    bool HandleUnknownPackage(CSessionLocator) override { return false; }

private:
    CQuery2Q& m_query;
    CClientConnection& m_connection;
};

CQuery2Q::CQuery2Q(PackageFunction ownerFunction, CorePackageTypes::CPackagePtr leadingPackage)
    : CPureORDOQuery(kTimeout), m_ownerFunction(std::move(ownerFunction)), m_leadingPackage(std::move(leadingPackage))
{
}

int32_t CQuery2Q::Run(CClientConnection& connection, const platform::CEvent& wakeEvent)
{
    CForwarder forwarder(*this, connection);
    const int32_t result = Execute(connection, &wakeEvent, forwarder);
    const TransportPackages::CHandShakePackage* handshake = GetHandshake();
    if (result != 0 || !handshake)
        return result;
    try
    {
        m_ownerFunction(*handshake);
    }
    catch (const XBadData& e)
    {
        Fail(connection, GetExceptionMessage(e));
        return 4;
    }
    return result;
}
