#include "platform/files/File.h"

#include "platform/text/Text.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
std::filesystem::path ToNativePath(std::wstring_view fileName)
{
    const std::string bytes = ToUtf8(fileName);
    return std::filesystem::path(bytes);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other)
    {
        Close();
        m_fd = other.Release();
    }
    return *this;
}

int FileHandle::Release() noexcept
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

bool FileHandle::Close() noexcept
{
    if (m_fd < 0)
        return false;
    const int result = ::close(m_fd);
    m_fd = -1;
    return result == 0;
}

FileHandle FileHandle::Open(std::wstring_view fileName, uint32_t access, uint32_t /*share*/,
                            const SecurityAttributes* security, uint32_t disposition, uint32_t flags)
{
    if (fileName.empty())
    {
        errno = ENOENT;
        return {};
    }
    int mode = 0;
    const bool read = (access & kGenericRead) != 0;
    const bool write = (access & kGenericWrite) != 0;
    if (read && write)
        mode = O_RDWR;
    else if (write)
        mode = O_WRONLY;
    else
        mode = O_RDONLY;
    switch (disposition)
    {
    case kCreateNew: mode |= O_CREAT | O_EXCL; break;
    case kCreateAlways: mode |= O_CREAT | O_TRUNC; break;
    case kOpenExisting: break;
    case kOpenAlways: mode |= O_CREAT; break;
    case kTruncateExisting:
        if (!write)
        {
            errno = EINVAL;
            return {};
        }
        mode |= O_TRUNC;
        break;
    default: errno = EINVAL; return {};
    }
    if ((mode & O_TRUNC) && !write)
    {
        // Emptying a file needs the right to write it.
        errno = EACCES;
        return {};
    }
    if (!security || !security->inheritHandle)
        mode |= O_CLOEXEC;
    const std::filesystem::path path = ToNativePath(fileName);
    const int fd = ::open(path.c_str(), mode, 0666);
    if (fd < 0)
        return {};
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
    {
        ::close(fd);
        errno = EISDIR;
        return {};
    }
    if (flags & kFileFlagDeleteOnClose)
        ::unlink(path.c_str());
    return FileHandle(fd);
}

bool FileHandle::Read(void* buffer, size_t size, size_t& done) noexcept
{
    done = 0;
    if (m_fd < 0)
    {
        errno = EBADF;
        return false;
    }
    auto* p = static_cast<uint8_t*>(buffer);
    while (done < size)
    {
        const ssize_t n = ::read(m_fd, p + done, size - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool FileHandle::Write(const void* buffer, size_t size) noexcept
{
    if (m_fd < 0)
    {
        errno = EBADF;
        return false;
    }
    const auto* p = static_cast<const uint8_t*>(buffer);
    size_t done = 0;
    while (done < size)
    {
        const ssize_t n = ::write(m_fd, p + done, size - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool FileHandle::Seek(int64_t offset, Origin origin, uint64_t* newPosition) noexcept
{
    if (m_fd < 0)
    {
        errno = EBADF;
        return false;
    }
    const int whence = origin == Origin::begin ? SEEK_SET : origin == Origin::current ? SEEK_CUR : SEEK_END;
    const off_t result = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (result < 0)
        return false;
    if (newPosition)
        *newPosition = static_cast<uint64_t>(result);
    return true;
}

bool FileHandle::GetPosition(uint64_t& position) const noexcept
{
    if (m_fd < 0)
    {
        errno = EBADF;
        return false;
    }
    const off_t result = ::lseek(m_fd, 0, SEEK_CUR);
    if (result < 0)
        return false;
    position = static_cast<uint64_t>(result);
    return true;
}

bool FileHandle::GetSize(uint64_t& size) const noexcept
{
    struct stat info;
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
    {
        if (m_fd < 0)
            errno = EBADF;
        return false;
    }
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

bool FileHandle::SetSize(uint64_t size) noexcept
{
    return m_fd >= 0 && ::ftruncate(m_fd, static_cast<off_t>(size)) == 0;
}

bool FileHandle::Flush() noexcept { return m_fd >= 0 && ::fsync(m_fd) == 0; }

bool MoveFileNoReplace(std::wstring_view from, std::wstring_view to) noexcept
{
    try
    {
        const std::filesystem::path source = ToNativePath(from);
        const std::filesystem::path target = ToNativePath(to);
        if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // A file system without the no-replace rename: a hard link fails
        // when the name is taken, and then the old name goes.
        if (::link(source.c_str(), target.c_str()) != 0)
            return false;
        ::unlink(source.c_str());
        return true;
    }
    catch (...)
    {
        errno = ENOMEM;
        return false;
    }
}

FileHandle CreateFileBeside(std::wstring_view target, std::wstring& tempName, bool ownerOnly) noexcept
{
    static std::atomic<unsigned> counter{0};
    try
    {
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            wchar_t suffix[48];
            std::swprintf(suffix, 48, L".%u-%u.tmp", static_cast<unsigned>(::getpid()), counter.fetch_add(1));
            std::wstring name(target);
            name += suffix;
            FileHandle file = FileHandle::Open(name, kGenericWrite, 0, nullptr, kCreateNew, kFileAttributeNormal);
            if (file)
            {
                if (ownerOnly && ::fchmod(file.Descriptor(), 0600) != 0)
                {
                    const int error = errno;
                    file = FileHandle();
                    ::unlink(ToNativePath(name).c_str());
                    errno = error;
                    return {};
                }
                tempName = std::move(name);
                return file;
            }
            if (errno != EEXIST)
                return {};
        }
        errno = EEXIST;
    }
    catch (...)
    {
        errno = ENOMEM;
    }
    return {};
}

bool ReplaceFileWith(std::wstring_view tempName, std::wstring_view target) noexcept
{
    try
    {
        const std::filesystem::path source = ToNativePath(tempName);
        const std::filesystem::path destination = ToNativePath(target);
        {
            const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                return false;
            const bool synced = ::fsync(fd) == 0;
            ::close(fd);
            if (!synced)
                return false;
        }
        return ::rename(source.c_str(), destination.c_str()) == 0;
    }
    catch (...)
    {
        errno = ENOMEM;
        return false;
    }
}

FileReplacement::FileReplacement(std::wstring_view target)
    : m_target(target), m_file(CreateFileBeside(target, m_tempName))
{
}

FileReplacement::~FileReplacement()
{
    if (m_tempName.empty())
        return;
    const int saved = errno;
    m_file.Close();
    ::unlink(ToNativePath(m_tempName).c_str());
    errno = saved;
}

bool FileReplacement::Commit() noexcept
{
    if (m_tempName.empty() || !m_file.Close() || !ReplaceFileWith(m_tempName, m_target))
        return false;
    m_tempName.clear();
    return true;
}

std::wstring GetTempFolder()
{
    const char* dir = std::getenv("TMPDIR");
    std::string folder = dir && *dir ? dir : "/tmp";
    if (folder.back() != '/')
        folder += '/';
    return FromUtf8(folder);
}

FileStream::FileStream(FileHandle& file, size_t bufferSize)
    : m_file(file), m_buffer(new uint8_t[bufferSize ? bufferSize : 1]), m_capacity(bufferSize ? bufferSize : 1)
{
}

size_t FileStream::Read(void* buffer, size_t size)
{
    auto* out = static_cast<uint8_t*>(buffer);
    size_t total = 0;
    while (total < size)
    {
        if (m_begin == m_end)
        {
            if (size - total >= m_capacity)
            {
                size_t done = 0;
                if (!m_file.Read(out + total, size - total, done))
                    throw ArchiveError(ArchiveError::Cause::generic);
                return total + done;
            }
            size_t done = 0;
            if (!m_file.Read(m_buffer.get(), m_capacity, done))
                throw ArchiveError(ArchiveError::Cause::generic);
            m_begin = 0;
            m_end = done;
            if (!done)
                break;
        }
        const size_t n = std::min(size - total, m_end - m_begin);
        std::memcpy(out + total, m_buffer.get() + m_begin, n);
        m_begin += n;
        total += n;
    }
    return total;
}

void FileStream::Write(const void* buffer, size_t size)
{
    if (m_begin != m_end)
    {
        // Give back what was read ahead, so the bytes land where the reader
        // stopped.
        if (!m_file.Seek(-static_cast<int64_t>(m_end - m_begin), FileHandle::Origin::current))
            throw ArchiveError(ArchiveError::Cause::generic);
        m_begin = m_end = 0;
    }
    if (!m_file.Write(buffer, size))
        throw ArchiveError(ArchiveError::Cause::generic);
}

size_t FileStream::Remaining() const
{
    uint64_t size = 0;
    uint64_t position = 0;
    if (!m_file.GetSize(size) || !m_file.GetPosition(position))
        return SIZE_MAX;
    const uint64_t logical = position - (m_end - m_begin);
    return logical >= size ? 0 : static_cast<size_t>(size - logical);
}

uint64_t FileStream::GetFileLength() const
{
    uint64_t size = 0;
    return m_file.GetSize(size) ? size : 0;
}
}
