#include "features/wizard/CollapseMacros.h"

#include "app/shell/WorkbookArchive.h"
#include "features/wizard/DisplayOptionRecords.h"
#include "platform/framework/Archive.h"

namespace nsWorkbookWiz::nsDisplayOptions
{
void CCollapseMacros::Serialize(platform::Archive& archive)
{
    SerializeDisplayOptionTag(archive, "PSWCollapseMacros");
    if (archive.IsStoring())
    {
        archive << m_text << m_flag << m_usePicture << m_pictureId;
        return;
    }
    CCollapseMacros read;
    archive >> read.m_text >> read.m_flag >> read.m_usePicture >> read.m_pictureId;
    *this = read;
}
}
