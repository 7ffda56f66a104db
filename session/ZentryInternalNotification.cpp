#include "session/ZentryInternalNotification.h"

CorePackageTypes::CPackagePtr CZentryInternalNotification::Clone() const
{
    return CorePackageTypes::AdoptPackage(new CZentryInternalNotification(*this));
}
