#include "app/shell/BaseSheet.h"

#include "app/shell/WorkbookArchive.h"
#include "platform/framework/Archive.h"

std::wstring CBaseSheet::DefaultName(uint32_t id)
{
    return L"Sheet " + std::to_wstring(id);
}

void CBaseSheet::SerializeBasePart(platform::Archive& archive, const CSerializationContext& context)
{
    SerializeVersionTag(archive, "CBaseSheet", 1, 3, 0, context);
    if (archive.IsStoring())
    {
        archive << m_id;
        archive.WriteWideString(m_name);
        return;
    }
    archive >> m_id;
    m_name = archive.ReadAnyString();
}
