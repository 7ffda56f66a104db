#include "session/ZentryFunCallPackage.h"

CorePackageTypes::CPackagePtr CZentryFunCallPackage::Clone() const
{
    return CorePackageTypes::AdoptPackage(new CZentryFunCallPackage(*this));
}
