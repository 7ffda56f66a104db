#include "NetUtils/FileData.h"

#include "foundation/StringConversions.h"
#include "platform/proxy/Download.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

CFileData::CFileData(int fd) : m_fd(fd), m_path("/proc/self/fd/" + std::to_string(fd)) {}

CFileData::~CFileData()
{
    ::close(m_fd);
}

std::shared_ptr<CFileData> DownloadScript(const std::wstring& address, std::wstring& fileName, uint32_t& error)
{
    fileName.clear();
    std::error_code ignored;
    std::string folder = (std::filesystem::temp_directory_path(ignored) / "zentry-pac-XXXXXX").string();
    if (!::mkdtemp(folder.data()))
    {
        error = static_cast<uint32_t>(errno);
        return nullptr;
    }
    std::string path = folder + "/xxxXXXXXX";
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    const int created = errno;
    // Unlinked as soon as it is open: from here on only the descriptor names
    // the file, and it goes with the process whatever ends it.
    if (fd >= 0)
        ::unlink(path.c_str());
    ::rmdir(folder.c_str());
    if (fd < 0)
    {
        error = static_cast<uint32_t>(created);
        return nullptr;
    }
    auto file = std::make_shared<CFileData>(fd);
    error = platform::DownloadToDescriptor(::ToUtf8(address), fd);
    if (error != platform::kDownloadOk)
        return nullptr;
    fileName = ::FromUtf8(file->Path());
    return file;
}
