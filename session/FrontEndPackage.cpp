#include "session/FrontEndPackage.h"

CorePackageTypes::CPackagePtr CFrontEndPackage::Clone() const
{
    return CorePackageTypes::AdoptPackage(new CFrontEndPackage(*this));
}

bool CFrontEndPackage::Serialise(CorePackageTypes::CYouLaterAllocator&, uint32_t& length, CSerializerContainer&,
                                 const int32_t&)
{
    length = 0;
    return false;
}
