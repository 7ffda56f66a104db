#include "session/ComsProgressPackage.h"

CorePackageTypes::CPackagePtr CComsProgressPackage::Clone() const
{
    return CorePackageTypes::AdoptPackage(new CComsProgressPackage(*this));
}
