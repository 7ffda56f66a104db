#pragma once
// The account of the maker's kind as its sessions see it: its name and id,
// its option flags, the saved values of a pending change, the credentials it
// logs in with and its reconnect setting. The account makes its sessions and
// deletes them when it disconnects. The accounts layer implements it.
// Window thread, except that the account's reconnect thread may connect.

#include "session/SessionLocator.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

class CUserId;

namespace ClientConnection
{
class IClientConnectionSetup;
}

namespace Zentry::ServerConnection
{
class IServerSessionAccount
{
public:
    // The option flags a session reads and changes.
    enum : uint32_t
    {
        // The account asks the server for its login option (login flag 2).
        OptionRequested = 8,
        // A change the account waits to see confirmed by the next login.
        ChangePending = 2,
    };

    virtual ~IServerSessionAccount() = default;

    // The account's id: the connector id of its trading-server session.
    virtual int32_t GetId() const = 0;
    virtual std::wstring GetName() const = 0;

    virtual bool HasFlags(uint32_t flags) const = 0;
    virtual void SetFlags(uint32_t flags) = 0;
    virtual void ClearFlags(uint32_t flags) = 0;

    // Every entry of the pending-change list takes back its saved value.
    virtual void RestorePendingChanges() = 0;
    // The first entry of the pending-change list (a new password); the list
    // is emptied. False when it was empty.
    virtual bool TakeFirstPendingChange(std::wstring& value) = 0;
    // Stores the password in the account's credentials.
    virtual void SetPassword(const std::wstring& password) = 0;
    // Hands the account's login identity and credentials (password, key
    // directory, whether an unauthenticated server is allowed) to a
    // connector that is not running yet.
    virtual void ApplyCredentials(ClientConnection::IClientConnectionSetup& manager, CSessionLocator connector) = 0;
    // Hands the account's password alone to the connector, also while its
    // session runs (the next login sends it).
    virtual void ApplyPassword(ClientConnection::IClientConnectionSetup& manager, CSessionLocator connector) = 0;

    // The reconnect interval setting, in seconds (negative: never).
    virtual int32_t GetReconnectIntervalSeconds() const = 0;
    // The setting as the connection manager takes it: -1 (never) for a
    // negative setting, else its milliseconds, counted in 64 bits and at most
    // the largest interval the manager takes.
    int32_t GetReconnectIntervalMs() const
    {
        const int64_t seconds = GetReconnectIntervalSeconds();
        if (seconds < 0)
            return -1;
        return static_cast<int32_t>(std::min<int64_t>(seconds * 1000, std::numeric_limits<int32_t>::max()));
    }

    // Disconnects the account, which deletes its session.
    virtual void Disconnect() = 0;

    // The company (and trader) a broker acts for changed: the account's
    // dynamic instrument links follow it, when it has any.
    virtual void CompanyInFocusChanged(const CUserId& focus) = 0;
};
}
