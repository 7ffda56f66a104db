#pragma once
// How the trading database runs the named queries that load a session's
// static data: a command goes to the session's connector, and the query
// demands exactly one result package of the expected kind within the
// time-out. The session layer's connection manager answers it.

#include "packages/Package.h"
#include "packages/PackageKey.h"

#include <cstdint>
#include <string>

namespace CorePackageTypes
{
class CTSCommand;
}

class IStaticDataQuerier
{
public:
    // True with the one result of the kind; false, with the failure's text
    // (a refusing handshake's text, a time-out, no result), otherwise.
    virtual bool QuerySingle(const CorePackageTypes::CTSCommand& command, CorePackageTypes::PackageKey resultKind,
                             uint32_t timeoutMs, CorePackageTypes::CPackagePtr& result, std::wstring& failure) = 0;

protected:
    ~IStaticDataQuerier() = default;
};
