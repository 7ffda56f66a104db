#include "app/WorkbookArchive.h"

#include "platform/Text.h"
#include "records/SerializationContext.h"

#include <string>

std::string GetWorkbookArchiveName(const platform::Archive& archive)
{
    return WorkbookArchiveNameOf(archive.GetStream().GetFilePath());
}

std::string WorkbookArchiveNameOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"/\\");
    std::wstring title = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (const size_t dot = title.rfind(L'.'); dot != std::wstring::npos && dot != 0)
        title.resize(dot);
    return title.empty() ? std::string("Workbook") : platform::ToUtf8(title);
}

void ThrowWorkbookArchiveException(const platform::Archive& archive, platform::ArchiveError::Cause cause)
{
    throw platform::ArchiveError(cause, GetWorkbookArchiveName(archive));
}

uint32_t ReadWriteClassTag(platform::Archive& archive, std::string_view tag, uint32_t version)
{
    if (archive.IsStoring())
    {
        archive.WriteNarrowString(tag);
        archive << version;
        return version;
    }
    const platform::Archive::StringPrefix prefix = archive.ReadStringPrefix();
    std::string stored;
    if (prefix.wide)
    {
        // A wide string is never a class tag: it is skipped and compared as
        // empty.
        if (prefix.length > archive.Remaining() / 2)
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
        archive.ReadBounded(prefix.length * 2);
    }
    else
    {
        if (prefix.length > archive.Remaining())
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
        stored = archive.ReadBounded(prefix.length);
    }
    if (stored != tag)
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    uint32_t storedVersion = 0;
    archive >> storedVersion;
    return storedVersion;
}

uint32_t SerializeVersionTag(platform::Archive& archive, std::string_view tag, uint32_t lowest, uint32_t highest,
                             uint32_t legacy, const CSerializationContext& context)
{
    if (archive.IsLoading() && !context.HasClassTags())
        return legacy;
    const uint32_t version = ReadWriteClassTag(archive, tag, highest);
    if (version < lowest || version > highest)
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    return version;
}
