#pragma once
// The server's notice that workbooks were updated (3/66): passed on with the
// session to the module's services. The body carries only its version.

#include "packages/VersionOnlyPackage.h"

class CZentryWorkbookUpdateNotification : public CorePackageTypes::CVersionOnlyPackage<3, 66>
{
public:
    CZentryWorkbookUpdateNotification() = default;
    CZentryWorkbookUpdateNotification(const CZentryWorkbookUpdateNotification& other) = default;
    ~CZentryWorkbookUpdateNotification() override;

    CorePackageTypes::CPackagePtr Clone() const override;
};
