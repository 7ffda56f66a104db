#pragma once
// Where a trading-server connection hands the packages it receives: the
// connector takes every pushed package (for the package store), a query's
// handler takes the replies of its query.

#include "packages/Package.h"
#include "session/SessionLocator.h"

class CPackageHandler
{
public:
    virtual ~CPackageHandler() = default;
    // Takes the package; false when it refuses it (the connection then
    // closes).
    virtual bool HandlePackage(CorePackageTypes::CPackagePtr package) = 0;
    // A package of a kind the package factory does not know arrived; true
    // when it may be ignored.
    virtual bool HandleUnknownPackage(CSessionLocator connector) = 0;
};
