#include "platform/files/CaptureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace platform
{
CaptureFile::~CaptureFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int CaptureFile::Create()
{
    if (m_fd >= 0)
        return EBUSY;
    std::error_code ignored;
    std::string pattern = (std::filesystem::temp_directory_path(ignored) / "zentry-capture-XXXXXX").string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::unlink(pattern.c_str());
    m_fd = fd;
    return 0;
}

int CaptureFile::ReadHead(size_t limit, std::string& text, uint64_t& fileSize) const
{
    text.clear();
    struct stat info{};
    if (m_fd < 0)
        return EBADF;
    if (::fstat(m_fd, &info) != 0)
        return errno;
    fileSize = static_cast<uint64_t>(info.st_size);
    const size_t wanted = fileSize < limit ? static_cast<size_t>(fileSize) : limit;
    text.resize(wanted);
    size_t done = 0;
    while (done < wanted)
    {
        const ssize_t n = ::pread(m_fd, text.data() + done, wanted - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    text.resize(done);
    return 0;
}
}
