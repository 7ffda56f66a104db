#include "features/wizard/DisplayOptionRecords.h"

#include "app/shell/WorkbookArchive.h"
#include "platform/framework/Archive.h"

namespace nsWorkbookWiz::nsDisplayOptions
{
void SerializeDisplayOptionTag(platform::Archive& archive, std::string_view tag)
{
    if (ReadWriteClassTag(archive, tag, 1) != 1)
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
}
}
