#pragma once
// The server's disconnect command (3/67): the session tells its observers and
// then drops the connection. The body carries only its version.

#include "packages/VersionOnlyPackage.h"

class CZentryDisconnectCommand : public CorePackageTypes::CVersionOnlyPackage<3, 67>
{
public:
    CZentryDisconnectCommand() = default;
    CZentryDisconnectCommand(const CZentryDisconnectCommand& other) = default;
    ~CZentryDisconnectCommand() override;

    CorePackageTypes::CPackagePtr Clone() const override;
};
