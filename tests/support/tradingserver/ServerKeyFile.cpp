#include "tests/support/tradingserver/ServerKeyFile.h"

#include "NetUtils/KeyDirectory.h"
#include "foundation/BitBucket.h"
#include "platform/framework/Archive.h"
#include "platform/text/Text.h"
#include "tests/support/tradingserver/ServerKeyExchange.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport
{
namespace
{
std::vector<uint8_t> ReadKeyFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Writes the bytes to a new file that only its owner may read, and puts it
// in the place of the path at once, so that a reader never sees half a file.
bool ReplaceOwnerOnly(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string temporary = path + ".new" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    const bool written = ::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (::close(file) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// The folder stays locked while one server reads and writes the shared key
// file, so that two servers starting at once both keep their keys in it.
class CFolderLock
{
public:
    explicit CFolderLock(const std::filesystem::path& folder)
        : m_fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0)
        {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~CFolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;
    bool Held() const noexcept { return m_fd >= 0; }

private:
    int m_fd;
};

std::string LowerServiceName(uint32_t serviceKind)
{
    std::string name = platform::ToUtf8(GetServiceKindName(serviceKind));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return c == ' ' ? '-' : static_cast<char>(std::tolower(c)); });
    return name;
}
}

std::string KeyFileBesideProgram(const std::string& name)
{
    if (name.empty() || !std::filesystem::path(name).is_relative())
        return name;
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? name : (program.parent_path() / name).string();
}

bool PrepareServerKeyFile(const std::string& path, uint32_t serviceKind, std::vector<uint8_t>& keyPair,
                          std::string& error)
{
    const std::string privatePath = path + "." + LowerServiceName(serviceKind) + ".private";
    CFolderLock lock(std::filesystem::path(path).parent_path());
    if (!lock.Held())
    {
        error = "Cannot lock the folder of " + path;
        return false;
    }
    std::vector<uint8_t> publicKey;
    keyPair = ReadKeyFileBytes(privatePath);
    if (keyPair.empty() || !PublicKeyOfPair(keyPair, publicKey))
    {
        if (!MakeServerKeyPair(true, keyPair, publicKey) || !ReplaceOwnerOnly(privatePath, keyPair))
        {
            error = "Cannot make the server's key pair in " + privatePath;
            return false;
        }
    }

    // The keys the file holds already (another server's among them) stay;
    // this server's key takes the place of an earlier one of its service.
    CKeyDirectory directory;
    if (std::filesystem::exists(path) && !directory.LoadFile(platform::FromUtf8(path), false))
        directory.Clear();
    KeyDescriptor descriptor;
    descriptor.serviceKind = serviceKind;
    descriptor.keyKind = CKeyDirectory::kPublicKey;
    descriptor.strength = CKeyDirectory::kEnhanced;
    directory.AddKey({L"127.0.0.1", L"localhost"}, false, descriptor, publicKey);
    kx::CBitBucket bucket;
    platform::MemoryStream stream;
    try
    {
        if (!directory.Write(bucket))
            throw std::runtime_error("unwritable key directory");
        platform::Archive archive(stream, platform::Archive::Mode::store);
        bucket.WriteToArchive(archive);
    }
    catch (const std::exception&)
    {
        error = "Cannot write the key file";
        return false;
    }
    if (!ReplaceOwnerOnly(path, stream.Bytes()))
    {
        error = "Cannot write " + path;
        return false;
    }
    return true;
}
}
