#pragma once
// The settings a trading-server session reads and follows: the general
// settings it sends to the server or uses itself, and change notices for the
// kinds it listens to (2 the implied-price options, 3 the general options
// that include "WithholdPrices" and "RemovePrices"). The settings layer
// implements it over the tools-options container.
// Window thread only.

#include <cstdint>

namespace Zentry::ServerConnection
{
class ISessionSettingsListener
{
public:
    virtual ~ISessionSettingsListener() = default;
    virtual void OnSettingsChanged(int32_t kind) = 0;
};

class ISessionSettings
{
public:
    // The settings kinds a session listens to.
    enum : int32_t
    {
        ImpliedPriceOptions = 2,
        GeneralOptions = 3,
    };

    virtual ~ISessionSettings() = default;

    virtual bool GetWithholdPrices() const = 0;
    virtual bool GetRemovePrices() const = 0;
    virtual int32_t GetCalsDepth() const = 0;
    virtual bool GetGenerateFromIndicativePrices() const = 0;
    // Seconds.
    virtual double GetTimeDiffThreshold() const = 0;
    virtual int32_t GetPerInstDealCache() const = 0;
    virtual bool GetUseUserDefaultsOnJoinTheMarket() const = 0;

    // Registers the listener for one kind (again: replaces the earlier
    // registration); removing an unregistered listener does nothing.
    virtual void AddListener(int32_t kind, ISessionSettingsListener& listener) = 0;
    virtual void RemoveListener(int32_t kind, ISessionSettingsListener& listener) = 0;
};
}
