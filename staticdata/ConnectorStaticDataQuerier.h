#pragma once
// The static-data querier of one connector: each query runs synchronously on
// the connector's connection thread through the connection manager, keeps
// the reply packages of the expected kind (the first one, or every one, in
// arrival order; others are dropped) and ends with the server's handshake.

#include "session/ClientConnectionMgr.h"
#include "session/SessionLocator.h"
#include "staticdata/StaticDataQuerier.h"

class CConnectorStaticDataQuerier : public IStaticDataQuerier
{
public:
    // Neither is owned; the manager must outlive the querier.
    CConnectorStaticDataQuerier(ClientConnection::IClientConnectionMgr& manager, CSessionLocator connector)
        : m_manager(manager), m_connector(connector)
    {
    }
    virtual ~CConnectorStaticDataQuerier() = default;

    void Query(CorePackageTypes::CPackage& request, CorePackageTypes::PackageKey resultKind, uint32_t timeoutMs,
               EResults results, CStaticDataReply& reply) override;
    bool GetLoginServerVersion(CVersionTriple& version) override;

private:
    ClientConnection::IClientConnectionMgr& m_manager;
    CSessionLocator m_connector;
};
