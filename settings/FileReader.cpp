#include "settings/FileReader.h"

#include <cerrno>
#include <unistd.h>
#include <memory>
#include <vector>

#include "platform/files/File.h"
#include "platform/text/Text.h"
#include "settings/PersistableDataManager.h"

std::wstring MakeFilePath(const std::wstring& folder, const std::wstring& name, const std::wstring& extension)
{
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/')
        path += L'/';
    const size_t point = name.rfind(L'.');
    path.append(name, 0, point == std::wstring::npos ? name.size() : point);
    path += extension;
    return path;
}

CVersionedArchiveReader::CVersionedArchiveReader(platform::ByteStream& file, platform::Archive::Mode mode)
    : CArchiveReaderAbstract(file, mode)
{
    if (mode != platform::Archive::Mode::load)
        return;
    GetArchive() >> m_version;
    if (m_version < 2)
        SetStringReader(std::make_unique<CArchiveStringReaderT<char>>(GetArchive()));
}

namespace
{
// Least bytes a record takes after its name line (child and value counts),
// and a value after its key line (its byte count).
constexpr size_t kMinRecordBytes = 8;
constexpr size_t kMinValueBytes = 4;

void RequireRoom(platform::Archive& archive, uint64_t count, size_t eachAtLeast)
{
    const size_t remaining = archive.Remaining();
    if (remaining != SIZE_MAX && count > remaining / eachAtLeast)
        throw platform::ArchiveError(platform::ArchiveError::Cause::endOfFile);
}

void ReadRecordBody(CVersionedArchiveReader& reader, CPersistableDetails& record, uint32_t depth)
{
    platform::Archive& archive = reader.GetArchive();
    uint32_t childCount = 0;
    archive >> childCount;
    if (childCount && depth >= CFileReader::kMaxDepth)
        throw platform::ArchiveError(platform::ArchiveError::Cause::badIndex);
    RequireRoom(archive, childCount, kMinRecordBytes);
    for (uint32_t i = 0; i < childCount; ++i)
    {
        std::wstring name;
        reader.ReadString(name);
        auto child = std::make_unique<CPersistableDetails>(name);
        ReadRecordBody(reader, *child, depth + 1);
        record.AddChild(std::move(child));
    }
    uint32_t valueCount = 0;
    archive >> valueCount;
    RequireRoom(archive, valueCount, kMinValueBytes);
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < valueCount; ++i)
    {
        std::wstring key;
        reader.ReadString(key);
        uint32_t length = 0;
        archive >> length;
        RequireRoom(archive, length, 1);
        bytes.resize(length);
        archive.ReadExact(bytes.data(), length);
        record.SetBinary(key, bytes.data(), bytes.size());
    }
}

// Lines cannot hold their own line ends: a name or key that has one is
// stored with blanks in their place, so the file stays readable.
void WriteLine(platform::Archive& archive, const std::wstring& text)
{
    std::wstring line = text;
    for (wchar_t& c : line)
        if (c == L'\n' || c == L'\r')
            c = L' ';
    line += L'\n';
    const std::string bytes = platform::ToUtf16LE(line);
    archive.Write(bytes.data(), bytes.size());
}

void WriteRecord(platform::Archive& archive, const CPersistableDetails& record)
{
    WriteLine(archive, record.GetName());
    archive << static_cast<uint32_t>(record.GetChildCount());
    for (size_t i = 0; i < record.GetChildCount(); ++i)
        WriteRecord(archive, *record.GetChildAt(i));
    archive << static_cast<uint32_t>(record.GetValueCount());
    for (const auto& [key, value] : record.GetValues())
    {
        WriteLine(archive, value.GetKey());
        archive << static_cast<uint32_t>(value.GetBytes().size());
        archive.Write(value.GetBytes().data(), value.GetBytes().size());
    }
}

std::wstring ReadErrorText(const std::exception& e)
{
    std::wstring text = platform::FromAnsi(e.what());
    if (text.size() > 255)
        text.resize(255);
    return text;
}
}

CFileReader::CFileReader(std::wstring folder, std::wstring name, std::wstring extension)
    : m_folder(std::move(folder)), m_name(std::move(name)), m_extension(std::move(extension))
{
}

std::wstring CFileReader::GetPath() const
{
    return MakeFilePath(m_folder, m_name, m_extension);
}

bool CFileReader::Load(CPersistableDataManager& manager)
{
    platform::FileHandle file = platform::FileHandle::Open(GetPath(), platform::kGenericRead, 0, nullptr,
                                                           platform::kOpenExisting, platform::kFileAttributeNormal);
    if (!file)
        return false;
    try
    {
        platform::FileStream stream(file, 4096);
        CVersionedArchiveReader reader(stream, platform::Archive::Mode::load);
        if (reader.GetVersion() > kVersion)
            return false;
        platform::Archive& archive = reader.GetArchive();
        uint32_t sectionCount = 0;
        archive >> sectionCount;
        RequireRoom(archive, sectionCount, kMinRecordBytes);
        for (uint32_t i = 0; i < sectionCount; ++i)
        {
            std::wstring name;
            reader.ReadString(name);
            auto section = std::make_unique<CPersistableDetails>(name);
            ReadRecordBody(reader, *section, 0);
            manager.AddSection(std::move(section));
        }
    }
    catch (const platform::ArchiveError& e)
    {
        throw XInvalidReadOperation(ReadErrorText(e));
    }
    return manager.OnLoadFinished();
}

bool CFileReader::Save(const CPersistableDataManager& manager)
{
    platform::MemoryStream content;
    {
        platform::Archive archive(content, platform::Archive::Mode::store);
        archive << kVersion << static_cast<uint32_t>(manager.GetSectionCount());
        for (const auto& [name, section] : manager.GetSections())
            WriteRecord(archive, *section);
    }
    const std::wstring target = GetPath();
    std::wstring temp;
    platform::FileHandle file = platform::CreateFileBeside(target, temp);
    if (!file)
        return false;
    const std::vector<uint8_t>& bytes = content.Bytes();
    const bool written = file.Write(bytes.data(), bytes.size());
    int error = errno;
    const bool closed = file.Close();
    if (written && !closed)
        error = errno;
    if (written && closed && platform::ReplaceFileWith(temp, target))
        return true;
    if (written && closed)
        error = errno;
    ::unlink(platform::ToNativePath(temp).c_str());
    errno = error;
    return false;
}
