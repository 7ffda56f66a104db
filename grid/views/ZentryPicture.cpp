#include "grid/views/ZentryPicture.h"

#include "app/shell/WorkbookArchive.h"
#include "platform/framework/Archive.h"

void CZentryPicture::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    const uint32_t version = ReadWriteClassTag(archive, kClassTag, kVersion);
    if (archive.IsLoading() && version != kVersion)
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    CPicture::Serialize(archive, context);
    if (archive.IsStoring())
    {
        archive << m_id;
        archive.WriteWideString(m_name);
        return;
    }
    archive >> m_id;
    m_name = archive.ReadAnyString();
}
