#include "foundation/FileUtility.h"

#include "foundation/BitBucket.h"
#include "platform/text/Text.h"
#include "platform/time/WinTime.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kx::file
{
namespace
{
namespace fs = std::filesystem;

bool StatPath(const std::wstring& path, struct stat& info)
{
    try
    {
        return ::stat(platform::ToNativePath(path).c_str(), &info) == 0;
    }
    catch (...)
    {
        errno = ENOMEM;
        return false;
    }
}

platform::FileHandle OpenForReading(const std::wstring& path)
{
    return platform::FileHandle::Open(path, platform::kGenericRead, platform::kFileShareRead, nullptr,
                                      platform::kOpenExisting, platform::kFileAttributeNormal);
}

platform::FileHandle CreateForWriting(const std::wstring& path)
{
    return platform::FileHandle::Open(path, platform::kGenericWrite, 0, nullptr, platform::kCreateAlways,
                                      platform::kFileAttributeNormal);
}

// Reads exactly size bytes from the start of the file.
bool ReadFromStart(platform::FileHandle& file, void* buffer, size_t size)
{
    size_t done = 0;
    if (!file.Seek(0, platform::FileHandle::Origin::begin) || !file.Read(buffer, size, done))
        return false;
    if (done != size)
    {
        errno = EIO;
        return false;
    }
    return true;
}
}

bool IsDirectory(const std::wstring& path)
{
    struct stat info;
    return StatPath(path, info) && S_ISDIR(info.st_mode);
}

bool FileExists(const std::wstring& path)
{
    struct stat info;
    return StatPath(path, info) && !S_ISDIR(info.st_mode);
}

bool CreateFolder(const std::wstring& path)
{
    try
    {
        return ::mkdir(platform::ToNativePath(path).c_str(), 0777) == 0;
    }
    catch (...)
    {
        return false;
    }
}

bool CopyFileNoOverwrite(const std::wstring& from, const std::wstring& to)
{
    std::error_code error;
    const bool copied = fs::copy_file(platform::ToNativePath(from), platform::ToNativePath(to),
                                      fs::copy_options::none, error);
    if (error)
        errno = error.value();
    return copied && !error;
}

bool DeleteFile(const std::wstring& path)
{
    try
    {
        return ::unlink(platform::ToNativePath(path).c_str()) == 0;
    }
    catch (...)
    {
        return false;
    }
}

bool RemoveFolder(const std::wstring& path)
{
    try
    {
        return ::rmdir(platform::ToNativePath(path).c_str()) == 0;
    }
    catch (...)
    {
        return false;
    }
}

bool GetFileSize64(const std::wstring& path, uint64_t& size)
{
    platform::FileHandle file = OpenForReading(path);
    return file && file.GetSize(size);
}

bool GetFileWriteTime(const std::wstring& path, SYSTEMTIME& time)
{
    platform::FileHandle file = OpenForReading(path);
    struct stat info;
    if (!file || ::fstat(file.Descriptor(), &info) != 0)
        return false;
    const int64_t units = static_cast<int64_t>(info.st_mtim.tv_sec) * platform::kFileTimeUnitsPerSecond +
                          info.st_mtim.tv_nsec / 100;
    if (units < -static_cast<int64_t>(platform::kUnixEpochFileTime))
        return false;
    const FILETIME ft = platform::FileTimeFromValue(platform::kUnixEpochFileTime + static_cast<uint64_t>(units));
    SYSTEMTIME converted;
    if (!platform::FileTimeToSystemTime(ft, converted))
        return false;
    time = converted;
    return true;
}

bool ReadWholeFile(platform::FileHandle& file, uint64_t maxBytes, size_t& size, std::unique_ptr<uint8_t[]>& buffer)
{
    uint64_t length = 0;
    if (!file.GetSize(length) || length == 0 || length > maxBytes || length > SIZE_MAX)
        return false;
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[static_cast<size_t>(length)]);
    if (!bytes || !ReadFromStart(file, bytes.get(), static_cast<size_t>(length)))
        return false;
    size = static_cast<size_t>(length);
    buffer = std::move(bytes);
    return true;
}

bool ReadWholeFile(const std::wstring& path, uint64_t maxBytes, size_t& size, std::unique_ptr<uint8_t[]>& buffer)
{
    platform::FileHandle file = OpenForReading(path);
    return file && ReadWholeFile(file, maxBytes, size, buffer);
}

bool ReadFileToVector(platform::FileHandle& file, uint64_t maxBytes, std::vector<uint8_t>& bytes)
{
    uint64_t length = 0;
    if (!file.GetSize(length) || (maxBytes && length > maxBytes) || length > SIZE_MAX / 2)
        return false;
    try
    {
        std::vector<uint8_t> read(static_cast<size_t>(length));
        if (length && !ReadFromStart(file, read.data(), read.size()))
            return false;
        bytes.swap(read);
        return true;
    }
    catch (...)
    {
        errno = ENOMEM;
        return false;
    }
}

bool ReadFileToVector(const std::wstring& path, uint64_t maxBytes, std::vector<uint8_t>& bytes)
{
    platform::FileHandle file = OpenForReading(path);
    return file && ReadFileToVector(file, maxBytes, bytes);
}

bool ReadFileToVector(const std::wstring& path, uint64_t maxBytes, std::vector<uint8_t>& bytes, uint32_t& length)
{
    platform::FileHandle file = OpenForReading(path);
    uint64_t size = 0;
    if (!file || !file.GetSize(size))
        return false;
    length = static_cast<uint32_t>(size);
    return ReadFileToVector(file, maxBytes, bytes);
}

bool WriteWholeFile(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    platform::FileHandle file = CreateForWriting(path);
    return file && file.Write(bytes.data(), bytes.size()) && file.Close();
}

bool WriteFileWithProgress(const std::wstring& path, size_t chunkBytes, CProgressCallback& progress,
                           const std::vector<uint8_t>& bytes)
{
    platform::FileHandle file = CreateForWriting(path);
    if (!file)
        return false;
    uint64_t done = 0;
    uint64_t remaining = bytes.size();
    const uint64_t chunk = chunkBytes ? chunkBytes : std::max<uint64_t>(remaining, 1);
    bool goOn = false;
    for (;;)
    {
        goOn = progress.OnProgress(done, remaining);
        if (!goOn || !remaining)
            break;
        const size_t step = static_cast<size_t>(std::min(chunk, remaining));
        if (!file.Write(bytes.data() + done, step))
            return false;
        done += step;
        remaining -= step;
    }
    return file.Close() && goOn;
}

bool ReadFileWithProgress(const std::wstring& path, size_t chunkBytes, CProgressCallback& progress,
                          kx::CBitBucket& bucket)
{
    platform::FileHandle file = OpenForReading(path);
    uint64_t length = 0;
    if (!file || !file.GetSize(length) || length >= (uint64_t{1} << 32))
        return false;
    if (!bucket.Resize(static_cast<size_t>(length)))
        return false;
    const uint64_t chunk = chunkBytes ? chunkBytes : std::max<uint64_t>(length, 1);
    uint64_t done = 0;
    uint64_t remaining = length;
    bool goOn = progress.OnProgress(done, remaining);
    while (goOn && remaining)
    {
        const size_t step = static_cast<size_t>(std::min(chunk, remaining));
        size_t read = 0;
        if (!file.Read(bucket.GetData() + done, step, read) || read != step)
            return false;
        done += step;
        remaining -= step;
        goOn = progress.OnProgress(done, remaining);
    }
    return goOn;
}

std::wstring GetTempFileName()
{
    try
    {
        const std::wstring folder = platform::GetTempFolder();
        std::string pattern = platform::ToNativePath(folder + L"xxxXXXXXX.tmp").string();
        const int fd = ::mkostemps(pattern.data(), 4, O_CLOEXEC);
        if (fd < 0)
            return {};
        ::close(fd);
        return platform::FromUtf8(pattern);
    }
    catch (...)
    {
        return {};
    }
}

std::wstring KeepUnreadableFile(const std::wstring& path)
{
    if (!FileExists(path))
        return {};
    const time_t now = ::time(nullptr);
    tm local{};
    if (!::localtime_r(&now, &local))
        return {};
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    const std::wstring base = path + L".unreadable-" + platform::FromUtf8(stamp);
    for (int attempt = 1; attempt < 100; ++attempt)
    {
        const std::wstring kept = attempt == 1 ? base : base + L"-" + std::to_wstring(attempt);
        if (platform::MoveFileNoReplace(path, kept))
            return kept;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

platform::SharedFileHandle CreateTempFile(uint32_t access, uint32_t share, bool inheritable)
{
    const std::wstring name = GetTempFileName();
    if (name.empty())
        return {};
    platform::SecurityAttributes security;
    security.inheritHandle = inheritable;
    platform::FileHandle file =
        platform::FileHandle::Open(name, access, share, &security, platform::kCreateAlways,
                                   platform::kFileAttributeTemporary | platform::kFileFlagDeleteOnClose);
    if (!file)
    {
        const int error = errno;
        DeleteFile(name);
        errno = error;
        return {};
    }
    try
    {
        return std::make_shared<platform::FileHandle>(std::move(file));
    }
    catch (...)
    {
        return {};
    }
}
}
