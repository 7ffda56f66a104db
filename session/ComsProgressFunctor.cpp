#include "session/ComsProgressFunctor.h"

#include "session/ComsProgressPackage.h"
#include "session/StorePackages.h"

void CComsProgressFunctor::StoreProgress(CSessionLocator connector, int32_t code)
{
    m_store.Store(CorePackageTypes::AdoptPackage(
        new CComsProgressPackage(static_cast<uint32_t>(connector.Get()), code)));
}

void CComsProgressFunctor::OnConnecting(Manager&, CSessionLocator connector, const std::wstring&)
{
    StoreProgress(connector, CComsProgressPackage::Connecting);
}

void CComsProgressFunctor::OnReconnecting(Manager&, CSessionLocator connector, const std::wstring&)
{
    StoreProgress(connector, CComsProgressPackage::Reconnecting);
}

void CComsProgressFunctor::OnTransportConnected(Manager&, CSessionLocator connector, const std::wstring&)
{
    StoreProgress(connector, CComsProgressPackage::TransportConnected);
}

void CComsProgressFunctor::OnTransportFailed(Manager&, CSessionLocator connector, const std::wstring&)
{
    StoreProgress(connector, CComsProgressPackage::TransportFailed);
}

void CComsProgressFunctor::OnLoggedIn(Manager&, CSessionLocator connector, const std::wstring&)
{
    StoreProgress(connector, CComsProgressPackage::LoggedIn);
}

void CComsProgressFunctor::OnLoginFailed(Manager&, CSessionLocator connector, const std::wstring&)
{
    StoreProgress(connector, CComsProgressPackage::LoginFailed);
}

void CComsProgressFunctor::OnConnectionLost(Manager&, CSessionLocator connector, const std::wstring&)
{
    StoreProgress(connector, CComsProgressPackage::ConnectionLost);
}

void CComsProgressFunctor::OnConnectionClosed(Manager&, CSessionLocator connector, const std::wstring&)
{
    StoreProgress(connector, CComsProgressPackage::ConnectionClosed);
}

void CComsProgressFunctor::OnThreadEnded(Manager&, CSessionLocator connector, const std::wstring&)
{
    StoreProgress(connector, CComsProgressPackage::ConnectorStopped);
}
