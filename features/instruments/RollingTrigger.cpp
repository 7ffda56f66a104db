#include "features/instruments/RollingTrigger.h"

#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

namespace
{
constexpr const char* kTag = "CRollingTrigger";
}

void CRollingTrigger::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    if (archive.IsStoring())
    {
        archive.WriteNarrowString(kTag);
        archive << kVersion << static_cast<uint8_t>(enabled ? 1 : 0) << triggerSequenceId << lastTriggerItemId
                << firstTenor << secondTenor;
        return;
    }
    if (context.HasClassTags() && archive.ReadNarrowString() != kTag)
        throw platform::ArchiveError(platform::ArchiveError::Cause::badClass, kTag);
    uint32_t version = 0;
    archive >> version;
    if (version > kVersion)
        throw platform::ArchiveError(platform::ArchiveError::Cause::badSchema, kTag);
    uint8_t on = 0;
    CRollingTrigger read;
    archive >> on >> read.triggerSequenceId >> read.lastTriggerItemId;
    read.enabled = on != 0;
    if (version >= 3)
        archive >> read.firstTenor >> read.secondTenor;
    *this = read;
}
