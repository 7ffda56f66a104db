#include "grid/workbook/WebSheet.h"

#include <cwctype>

#include "app/shell/WorkbookArchive.h"
#include "platform/framework/Archive.h"

CWebSheet::CWebSheet() : CBaseSheet(UntitledTag{}) {}

CWebSheet::CWebSheet(uint32_t id) : CBaseSheet(id) {}

void CWebSheet::Serialize(IAccountRelocator&, CZentryDoc&, platform::Archive& archive, CSerializationContext& context)
{
    const uint32_t version = ReadWriteClassTag(archive, kClassTag, kVersion);
    if (archive.IsLoading() && (version == 0 || version > kVersion))
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    SerializeBasePart(archive, context);
    if (archive.IsStoring())
    {
        archive.WriteWideString(m_strCurrentUrl);
        archive.WriteWideString(m_strHomeUrl);
        return;
    }
    std::wstring current = archive.ReadAnyString();
    std::wstring home = archive.ReadAnyString();
    m_strCurrentUrl = std::move(current);
    m_strHomeUrl = std::move(home);
}

bool CWebSheet::SetCurrentUrl(const std::wstring& url)
{
    if (!IsNavigableUrl(url))
        return false;
    m_strCurrentUrl = url;
    return true;
}

bool CWebSheet::SetHomeUrl(const std::wstring& url)
{
    if (!IsNavigableUrl(url))
        return false;
    m_strCurrentUrl = url;
    m_strHomeUrl = url;
    return true;
}

bool CWebSheet::IsNavigableUrl(const std::wstring& url)
{
    if (url == kBlankPage)
        return true;
    std::wstring lower;
    for (const wchar_t ch : url.substr(0, 8))
        lower.push_back(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch))));
    size_t hostStart = 0;
    if (lower.rfind(L"http://", 0) == 0)
        hostStart = 7;
    else if (lower.rfind(L"https://", 0) == 0)
        hostStart = 8;
    else
        return false;
    return url.size() > hostStart && url[hostStart] != L'/';
}
