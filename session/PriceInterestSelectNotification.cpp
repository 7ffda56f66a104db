#include "session/PriceInterestSelectNotification.h"

CorePackageTypes::CPackagePtr CPriceInterestSelectNotification::Clone() const
{
    return CorePackageTypes::AdoptPackage(new CPriceInterestSelectNotification(*this));
}
