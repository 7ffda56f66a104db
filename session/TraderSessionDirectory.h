#pragma once
// The trading-server sessions of the program as the countdown withdraw sees
// them, by server id (the connector id): whether a session's logged-in user
// is a trader, whether it is connected, and the withdrawal of a trader's
// live prices on it. Window thread only.

#include <cstdint>
#include <string>

namespace Zentry::ServerConnection
{
class COrdoCollection;

class ITraderSessionDirectory
{
public:
    virtual ~ITraderSessionDirectory() = default;
    // True with the user id when the session exists and its user belongs to
    // a trader company (company type 2 or 6).
    virtual bool FindTraderUser(int32_t serverId, int32_t& userId) const = 0;
    // The session exists and is connected.
    virtual bool IsConnected(int32_t serverId) const = 0;
    // Withdraws the user's live prices in the user's company on the session;
    // false with the session's error text when the server did not execute it.
    virtual bool WithdrawPrices(int32_t serverId, int32_t userId, std::wstring& error) = 0;
};

// Over the session collection.
class CTraderSessionDirectory : public ITraderSessionDirectory
{
public:
    explicit CTraderSessionDirectory(COrdoCollection& sessions) noexcept : m_sessions(sessions) {}

    bool FindTraderUser(int32_t serverId, int32_t& userId) const override;
    bool IsConnected(int32_t serverId) const override;
    bool WithdrawPrices(int32_t serverId, int32_t userId, std::wstring& error) override;

private:
    COrdoCollection& m_sessions;
};
}
