#include "features/macros/ActionType.h"

#include "foundation/BitBucket.h"
#include "records/SerializationContext.h"

namespace ZqMacro
{
bool WriteStepHeader(kx::CBitBucket& bucket, const wchar_t* className, uint32_t version)
{
    return bucket.WriteString(className) && bucket.WriteUInt32(version);
}

uint32_t ReadStepHeader(kx::CBitBucket& bucket, const CSerializationContext& context, const wchar_t* className)
{
    if (!context.HasClassTags())
        return 0;
    std::wstring name;
    uint32_t version = 0;
    if (!bucket.ReadString(name) || name != className || !bucket.ReadUInt32(version))
        throw XBadBucket();
    return version;
}
}
