#pragma once
// A password change: asks one server to change the user's password and does
// what follows a change that worked. The change-password dialog is given one
// and calls Change with the old and the new password. The local change sends
// the named command "CHANGE PASSWORD" to a trading or chat server; the
// upstream change asks a gateway to change the password of an upstream
// account (package 3/100).
// Window thread: Change blocks it while the query waits (up to 120000 ms).

#include "packages/Package.h"
#include "session/SessionLocator.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ClientConnection
{
class IServerQuerier;
}

namespace nsPackageSenders
{
class ISender
{
public:
    virtual ~ISender() = default;
    // Sends the package and waits for the answer; false with the error text
    // filled when the server refused or could not be reached.
    virtual bool Send(CorePackageTypes::CPackage& package, std::wstring& errorText) = 0;
    // Whether the last send was refused because the session it was to go
    // on went (its account disconnected).
    virtual bool SessionWent() const noexcept = 0;
};

// Sends as a query with a time-out of 120000 ms on one connector.
class CSessionSender : public ISender
{
public:
    static constexpr uint32_t kTimeout = 120000;

    CSessionSender(ClientConnection::IServerQuerier& querier, CSessionLocator connector) noexcept
        : m_querier(querier), m_connector(connector)
    {
    }
    // A handshake "executed ok" answers true; another handshake answers its
    // text (or that no diagnostic came); no handshake, a failed query or a
    // connector that is gone answer the communication failure.
    bool Send(CorePackageTypes::CPackage& package, std::wstring& errorText) override;
    bool SessionWent() const noexcept override { return m_sessionWent; }

private:
    ClientConnection::IServerQuerier& m_querier;
    CSessionLocator m_connector;
    bool m_sessionWent = false;
};
}

class CClientPasswordChange
{
public:
    explicit CClientPasswordChange(std::unique_ptr<nsPackageSenders::ISender> sender) noexcept
        : m_sender(std::move(sender))
    {
    }
    virtual ~CClientPasswordChange() = default;
    CClientPasswordChange(const CClientPasswordChange&) = delete;
    CClientPasswordChange& operator=(const CClientPasswordChange&) = delete;

    // Builds the request, sends it and, on success, calls OnChanged; false
    // with the sender's error text otherwise.
    bool Change(const std::wstring& oldPassword, const std::wstring& newPassword, std::wstring& errorText);
    // Whether the last change was refused because the session it was to go
    // on went: no later change can work.
    bool SessionWent() const noexcept { return m_sender->SessionWent(); }

    // After a successful change; nothing here.
    virtual void OnChanged(const std::wstring& newPassword);
    virtual CorePackageTypes::CPackagePtr CreatePackage(const std::wstring& oldPassword,
                                                        const std::wstring& newPassword) = 0;

private:
    std::unique_ptr<nsPackageSenders::ISender> m_sender;
};

// "CHANGE PASSWORD" with the old and the new password as its first two text
// arguments, to the server of one connector.
class CLocalPasswordChange : public CClientPasswordChange
{
public:
    CLocalPasswordChange(ClientConnection::IServerQuerier& querier, CSessionLocator connector);
    CorePackageTypes::CPackagePtr CreatePackage(const std::wstring& oldPassword,
                                                const std::wstring& newPassword) override;
};

// The password of an upstream account on a gateway: the upstream account's
// id and the logged-in user's id name it.
class CVRXPasswordChange : public CClientPasswordChange
{
public:
    CVRXPasswordChange(ClientConnection::IServerQuerier& querier, CSessionLocator connector, int32_t firstId,
                       int32_t secondId);
    CorePackageTypes::CPackagePtr CreatePackage(const std::wstring& oldPassword,
                                                const std::wstring& newPassword) override;

private:
    int32_t m_firstId;
    int32_t m_secondId;
};
