#pragma once
// The per-account OCO-prices setting that the trading servers keep: the
// account sessions as the general settings see them, and the request that
// sends the user's choice to one account as a user-settings query. A request
// holds its window (the options dialog) while it runs and tells it of a
// failure with message 11050 (the requested flag as first parameter).

#include <cstdint>
#include <vector>

#include "packages/UserSettings.h"

class CAsyncUserSettings;

// The OCO-prices state a session's trading database keeps.
enum class EOcoPricesState
{
    NotReceived,
    Disabled,
    Enabled,
};

// An account session of the interest context.
class IOcoPricesSession
{
public:
    virtual ~IOcoPricesSession() = default;
    virtual bool HasTradingDB() const = 0;
    virtual EOcoPricesState GetOcoPricesState() const = 0;
    virtual int32_t GetUserId() const = 0;
    // Sends the package to the session's server as a query with the time-out;
    // the observer hears how it ended. False, with the observer told nothing,
    // when the query cannot be queued.
    virtual bool QueryAsync(const CUserSettings& package, uint32_t timeoutMs, CAsyncUserSettings& observer) = 0;
};

// The account sessions of the interest context, in its order.
class IOcoPricesSessions
{
public:
    virtual ~IOcoPricesSessions() = default;
    virtual std::vector<IOcoPricesSession*> GetAccountSessions() const = 0;
};

// The installed sessions (not owned), or null; installing returns the ones
// installed before.
IOcoPricesSessions* GetOcoPricesSessions() noexcept;
IOcoPricesSessions* SetOcoPricesSessions(IOcoPricesSessions* sessions) noexcept;

// The window a request is for.
class IUserSettingsRequestWindow
{
public:
    virtual ~IUserSettingsRequestWindow() = default;
    // Counted while requests run; the window stays disabled while any runs.
    virtual void BeginRequest() = 0;
    virtual void EndRequest() = 0;
    virtual void PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

class CAsyncUserSettings
{
public:
    static constexpr uint32_t kTimeoutMs = 120000;
    static constexpr uint32_t kFailedMessage = 11050;

    // Made on the heap; it deletes itself when its query ends.
    static CAsyncUserSettings* Create(IUserSettingsRequestWindow& window, int32_t userId, bool enabled);
    CAsyncUserSettings(const CAsyncUserSettings&) = delete;
    CAsyncUserSettings& operator=(const CAsyncUserSettings&) = delete;

    const CUserSettings& GetPackage() const noexcept { return m_package; }
    // The query ended: the window is released and the request deleted; a
    // failure first posts the failure message.
    void OnQuerySucceeded();
    void OnQueryFailed();

private:
    CAsyncUserSettings(IUserSettingsRequestWindow& window, int32_t userId, bool enabled);
    ~CAsyncUserSettings();

    IUserSettingsRequestWindow& m_window;
    CUserSettings m_package;
};
