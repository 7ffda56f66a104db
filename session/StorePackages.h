#pragma once
// The sink that connection threads, and window code deferring work, hand
// packages to. Any thread may store; the package store keeps them in arrival
// order for the window thread.

#include "packages/Package.h"

class IStorePackages
{
public:
    virtual ~IStorePackages() = default;
    // Takes over the caller's reference to one package and appends it.
    virtual void Store(CorePackageTypes::CPackagePtr package) = 0;
};
