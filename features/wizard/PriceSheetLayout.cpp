#include "features/wizard/PriceSheetLayout.h"

#include "app/shell/WorkbookArchive.h"
#include "features/wizard/DisplayOptionRecords.h"
#include "platform/framework/Archive.h"

namespace nsWorkbookWiz::nsDisplayOptions
{
CPriceSheetLayout& CPriceSheetLayout::operator=(const CPriceSheetLayout& other)
{
    m_sheetName = other.m_sheetName;
    m_attributeCount = other.m_attributeCount;
    m_orientation = other.m_orientation;
    m_blocksSideBySide = other.m_blocksSideBySide;
    return *this;
}

uint32_t CPriceSheetLayout::GetEffectiveAttributeCount() const noexcept
{
    return m_orientation != 0 ? static_cast<uint32_t>(m_attributeCount) : 0;
}

void CPriceSheetLayout::Serialize(platform::Archive& archive)
{
    SerializeDisplayOptionTag(archive, "PSWSheetLayout");
    if (archive.IsStoring())
    {
        archive << m_sheetName << m_attributeCount << m_orientation << m_blocksSideBySide;
        return;
    }
    CPriceSheetLayout read;
    archive >> read.m_sheetName >> read.m_attributeCount >> read.m_orientation >> read.m_blocksSideBySide;
    *this = read;
}
}
