#pragma once
// Connection progress as the connection threads report it, and the receiver
// the client core installs, which turns every report into a connection
// progress package in the package store, so that the window thread hears of
// it in order with the packages of that connection.

#include "session/ClientConnectionMgr.h"

#include <string>

class IStorePackages;

// Called on the connection threads, with the connection's current error
// text; by default nothing is done.
class CReceiveFunctor
{
public:
    CReceiveFunctor() = default;
    CReceiveFunctor(const CReceiveFunctor&) = delete;
    CReceiveFunctor& operator=(const CReceiveFunctor&) = delete;
    virtual ~CReceiveFunctor() = default;

    using Manager = ClientConnection::IClientConnectionMgr;

    virtual void OnConnecting(Manager&, CSessionLocator, const std::wstring&) {}
    virtual void OnReconnecting(Manager&, CSessionLocator, const std::wstring&) {}
    virtual void OnTransportConnected(Manager&, CSessionLocator, const std::wstring&) {}
    virtual void OnTransportFailed(Manager&, CSessionLocator, const std::wstring&) {}
    virtual void OnLoggedIn(Manager&, CSessionLocator, const std::wstring&) {}
    virtual void OnLoginFailed(Manager&, CSessionLocator, const std::wstring&) {}
    virtual void OnConnectionLost(Manager&, CSessionLocator, const std::wstring&) {}
    virtual void OnConnectionClosed(Manager&, CSessionLocator, const std::wstring&) {}
    virtual void OnThreadEnded(Manager&, CSessionLocator, const std::wstring&) {}
    // A pushed package of a kind the package factory does not know.
    virtual void OnUnknownPackage(Manager&, CSessionLocator) {}
};

// Each report becomes a CComsProgressPackage with the code of its step
// (0 connecting to 8 thread ended) stored in the package store; the error
// text is not carried.
class CComsProgressFunctor : public CReceiveFunctor
{
public:
    explicit CComsProgressFunctor(IStorePackages& store) : m_store(store) {}

    void OnConnecting(Manager&, CSessionLocator connector, const std::wstring&) override;
    void OnReconnecting(Manager&, CSessionLocator connector, const std::wstring&) override;
    void OnTransportConnected(Manager&, CSessionLocator connector, const std::wstring&) override;
    void OnTransportFailed(Manager&, CSessionLocator connector, const std::wstring&) override;
    void OnLoggedIn(Manager&, CSessionLocator connector, const std::wstring&) override;
    void OnLoginFailed(Manager&, CSessionLocator connector, const std::wstring&) override;
    void OnConnectionLost(Manager&, CSessionLocator connector, const std::wstring&) override;
    void OnConnectionClosed(Manager&, CSessionLocator connector, const std::wstring&) override;
    void OnThreadEnded(Manager&, CSessionLocator connector, const std::wstring&) override;

private:
    void StoreProgress(CSessionLocator connector, int32_t code);

    IStorePackages& m_store;
};
