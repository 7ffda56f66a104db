#pragma once
// The counts of connected sessions, kept current from connection progress:
// connected sessions, connected trader sessions, and trader sessions
// (sessions of a Trader or Trader Read Only company, connected or not). It
// also refreshes the accounts window on every progress. Window thread only.

#include "session/ServerSubscriber.h"

#include <cstdint>

namespace Zentry
{
class IUserInterfaceHooks;
}

namespace Zentry::ServerConnection
{
class COrdoCollection;

class CConnectionsStatus : public COrdoSubscriber
{
public:
    // Counts, then registers with the collection.
    CConnectionsStatus(COrdoCollection& collection, IUserInterfaceHooks& userInterface);
    // Unregisters.
    ~CConnectionsStatus() override;
    CConnectionsStatus(const CConnectionsStatus&) = delete;
    CConnectionsStatus& operator=(const CConnectionsStatus&) = delete;

    // Codes 6, 7 and 11 count again; every code refreshes the accounts
    // window. True.
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;

    uint32_t GetConnectedCount() const noexcept { return m_connected; }
    uint32_t GetConnectedTraderCount() const noexcept { return m_connectedTraders; }
    uint32_t GetTraderCount() const noexcept { return m_traders; }

private:
    void Count();

    COrdoCollection& m_collection;
    IUserInterfaceHooks& m_userInterface;
    uint32_t m_connected = 0;
    uint32_t m_connectedTraders = 0;
    uint32_t m_traders = 0;
};
}
