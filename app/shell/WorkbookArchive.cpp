#include "app/shell/WorkbookArchive.h"

#include "platform/text/Text.h"
#include "records/BlobField.h"
#include "records/InstLocator.h"
#include "records/SerializationContext.h"
#include "records/StringSerializer.h"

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

bool SerializeInstLocator(platform::Archive& archive, CInstLocator& locator, const CSerializationContext& context)
{
    static const std::wstring kTag = L"CInstLocator";
    constexpr uint32_t kFormVersion = 1;
    if (archive.IsStoring())
    {
        CBlobField blob(CInstLocator::GetSerializedSize(), nullptr, StringEncodingUtf16);
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        if (!locator.Write(blob) || !blob.GetBuffer(data, size))
            return false;
        archive.WriteWideString(kTag);
        archive << kFormVersion << blob.GetPosition();
        archive.Write(data, blob.GetPosition());
        return true;
    }
    if (!context.HasClassTags())
    {
        CInstLocator read;
        read.Serialize(archive);
        locator = read;
        return true;
    }
    uint32_t version = 0;
    uint32_t count = 0;
    if (archive.ReadAnyString() != kTag)
        return false;
    archive >> version >> count;
    if (version != kFormVersion || count == 0 || count > archive.Remaining())
        return false;
    const std::string bytes = archive.ReadBounded(count);
    CBlobField blob(nullptr, StringEncodingUtf16);
    CInstLocator read;
    if (!blob.AssignCopy(bytes.data(), count, StringEncodingUtf16) || !read.Read(blob))
        return false;
    locator = read;
    return true;
}
