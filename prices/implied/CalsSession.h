#pragma once
// What the implied-price clients ask of the session they serve: whether it
// is loading its prices, the owner word of the packages it takes in, its
// incoming package store and the time on the server's clock. The
// trading-server session answers it; tests answer it in memory.

#include "foundation/SystemTime.h"

#include <cstdint>

class IStorePackages;

namespace DuviZode
{
class ICalsSession
{
public:
    virtual ~ICalsSession() = default;
    // True while the session (re)loads its prices.
    virtual bool IsLoading() const = 0;
    // The session's connector id, the owner of the packages it takes in.
    virtual uint32_t GetOwnerId() const = 0;
    virtual IStorePackages& GetPackageStore() = 0;
    virtual CSystemTime GetServerTime() const = 0;
};
}
