#include "app/shell/WorkbookArchive.h"

#include "app/shell/AccountRelocator.h"
#include "prices/registry/SubscribedInstLoc.h"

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

void CheckArchiveCount(const platform::Archive& archive, uint64_t count, uint64_t limit)
{
    constexpr uint64_t kLargestFileLimit = 0x2000000;
    const uint64_t fileLength = archive.GetStream().GetFileLength();
    if (fileLength > 0 && fileLength < kLargestFileLimit)
        limit = fileLength;
    const size_t remaining = archive.Remaining();
    if (count > limit || (remaining != SIZE_MAX && count > remaining))
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
}

bool SerializeSubscribedInstLoc(platform::Archive& archive, CSubscribedInstLoc& locator,
                                const CSerializationContext& context)
{
    CInstLocator plain = locator.Get();
    if (archive.IsStoring())
        return SerializeInstLocator(archive, plain, context);
    CInstLocator read;
    const bool result = SerializeInstLocator(archive, read, context);
    if (result)
        locator = read;
    return result;
}

bool SerializeSessionLocator(platform::Archive& archive, int32_t& value, const CSerializationContext& context)
{
    static const std::wstring kTag = L"CSessionLocator";
    constexpr uint32_t kFormVersion = 1;
    if (archive.IsStoring())
    {
        archive.WriteWideString(kTag);
        archive << kFormVersion << value;
        return true;
    }
    if (!context.HasClassTags())
    {
        archive >> value;
        return true;
    }
    if (archive.ReadAnyString() == kTag)
    {
        uint32_t version = 0;
        archive >> version;
        if (version == kFormVersion)
        {
            archive >> value;
            return true;
        }
    }
    value = -1;
    return false;
}

bool SerializeAccountId(platform::Archive& archive, CAccountRelocator& relocator, Accounts::CAccountList& accounts,
                        int32_t& accountId, const CSerializationContext& context, void* parent)
{
    if (archive.IsStoring())
        return relocator.WriteAccount(archive, accounts, accountId & 0x3FFFFFFF, context);
    int32_t found = -1;
    const bool result = relocator.ReadAccount(archive, accounts, found, context, parent);
    accountId = found;
    return result;
}
