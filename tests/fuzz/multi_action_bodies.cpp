// Reads untrusted bytes as the body of a multi-action package (first byte
// even) or of its result package (odd), with the string encoding the first
// byte picks. Nothing may crash; what reads must measure, copy and write
// again (a package holding a placeholder refuses to write).
#include "ActionStartUp.h"

#include "actions/MultiActionRecord.h"
#include "actions/MultiActionResults.h"
#include "packages/NetPackageFactory.h"
#include "packages/YouLaterAllocator.h"
#include "records/SerializerContainer.h"

#include <vector>

namespace
{
// Takes whatever room the package asks for.
class CAllocator : public CorePackageTypes::CYouLaterAllocator
{
public:
    uint8_t* Allocate(uint32_t size, bool) override
    {
        m_bytes.assign(size, 0);
        return m_bytes.data();
    }

private:
    std::vector<uint8_t> m_bytes;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t encoding = 1 + data[0] / 2 % 3;
    const CorePackageTypes::PackageKey key(3, data[0] & 1 ? 57 : 40);
    CSerializerContainer& serializers = fuzzsupport::ActionStartUp();
    CorePackageTypes::CPackagePtr package;
    try
    {
        CorePackageTypes::GetNetPackageFactory().Create(package, key, data + 1, static_cast<uint32_t>(size - 1),
                                                        serializers, encoding);
    }
    catch (const CorePackageTypes::CPackage::XBadPackageData&)
    {
        return 0;
    }
    if (!package)
        return 0;
    const CorePackageTypes::CPackagePtr copy = package->Clone();
    CAllocator allocator;
    uint32_t length = 0;
    if (!copy->Serialise(allocator, length, serializers, encoding))
        if (auto* net = dynamic_cast<CorePackageTypes::CNetPackage*>(copy.get()))
            net->SerialiseBody(allocator, length, serializers, encoding);
    return 0;
}
