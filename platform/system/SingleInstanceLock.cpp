#include "platform/system/SingleInstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/text/Text.h"

namespace platform
{
namespace
{
constexpr int kHandOverTimeoutMs = 5000;

// FNV-1a over the folder's bytes: the socket's name, stable between runs.
std::string NameOf(const std::filesystem::path& folder)
{
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : folder.lexically_normal().string())
        hash = (hash ^ c) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool FillAddress(const std::filesystem::path& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

bool PeerIsUs(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials &&
           credentials.uid == getuid();
}

bool WaitFor(int fd, short events)
{
    pollfd entry{fd, events, 0};
    int ready;
    do
        ready = poll(&entry, 1, kHandOverTimeoutMs);
    while (ready < 0 && errno == EINTR);
    return ready > 0 && (entry.revents & events);
}

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }
}

std::string MakeOpenRequest(const std::wstring& target)
{
    return "[open(\"" + ToUtf8(target) + "\")]";
}

bool ParseOpenRequest(const std::string& request, std::wstring& target)
{
    static const std::string head = "[open(\"";
    static const std::string tail = "\")]";
    if (request.size() < head.size() + tail.size() || request.compare(0, head.size(), head) != 0 ||
        request.compare(request.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string inner = request.substr(head.size(), request.size() - head.size() - tail.size());
    if (inner.find('\0') != std::string::npos)
        return false;
    target = FromUtf8(inner);
    return true;
}

SingleInstanceLock::SingleInstanceLock(std::filesystem::path runtimeFolder) : m_runtimeFolder(std::move(runtimeFolder))
{
    if (m_runtimeFolder.empty())
    {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime && runtime[0] == '/')
            m_runtimeFolder = std::filesystem::path(runtime) / "zentry8";
        else
            m_runtimeFolder = std::filesystem::temp_directory_path() / ("zentry8-" + std::to_string(getuid()));
    }
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (m_listener >= 0)
    {
        close(m_listener);
        unlink(m_socketPath.c_str());
    }
}

bool SingleInstanceLock::PrepareFolder()
{
    if (mkdir(m_runtimeFolder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        m_error = ErrnoText("cannot make the socket folder");
        return false;
    }
    // The folder must be the user's own and closed to everybody else, or a
    // stranger could put a socket of theirs there.
    struct stat status{};
    if (lstat(m_runtimeFolder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid() ||
        (status.st_mode & 0777) != 0700)
    {
        m_error = "the socket folder " + m_runtimeFolder.string() + " is not the user's private folder";
        return false;
    }
    return true;
}

SingleInstanceLock::EResult SingleInstanceLock::Acquire(const std::filesystem::path& configurationFolder,
                                                        const std::wstring& target)
{
    if (!PrepareFolder())
        return EResult::Failed;
    m_socketPath = m_runtimeFolder / (NameOf(configurationFolder) + ".sock");
    sockaddr_un address{};
    if (!FillAddress(m_socketPath, address))
    {
        m_error = "the socket path is too long";
        return EResult::Failed;
    }
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // A running program: hand the request over.
        const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (client < 0)
        {
            m_error = ErrnoText("socket");
            return EResult::Failed;
        }
        if (connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        {
            bool sent = PeerIsUs(client);
            const std::string request = MakeOpenRequest(target);
            size_t done = 0;
            while (sent && done < request.size())
            {
                const ssize_t n = send(client, request.data() + done, request.size() - done, MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR)
                    continue;
                sent = n > 0;
                done += sent ? static_cast<size_t>(n) : 0;
            }
            // The running program closes the connection once it has read.
            if (sent)
            {
                shutdown(client, SHUT_WR);
                char byte;
                sent = WaitFor(client, POLLIN) && recv(client, &byte, 1, 0) >= 0;
            }
            close(client);
            if (sent)
                return EResult::HandedOver;
            m_error = "the running program did not take the request";
            return EResult::Failed;
        }
        close(client);
        if (errno != ECONNREFUSED && errno != ENOENT)
        {
            m_error = ErrnoText("connect");
            return EResult::Failed;
        }
        // Nobody listens: a socket left by a program that ended goes.
        unlink(m_socketPath.c_str());
        const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (listener < 0)
        {
            m_error = ErrnoText("socket");
            return EResult::Failed;
        }
        if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            listen(listener, 8) == 0)
        {
            m_listener = listener;
            return EResult::Primary;
        }
        const int error = errno;
        close(listener);
        // Another start bound first: hand over to it.
        if (error != EADDRINUSE)
        {
            errno = error;
            m_error = ErrnoText("bind");
            return EResult::Failed;
        }
    }
    m_error = "another start holds the socket";
    return EResult::Failed;
}

bool SingleInstanceLock::ReceiveRequest(std::wstring& target)
{
    if (m_listener < 0)
        return false;
    const int peer = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0)
        return false;
    bool ok = PeerIsUs(peer);
    std::string request;
    char buffer[1024];
    while (ok)
    {
        if (!WaitFor(peer, POLLIN))
        {
            ok = false;
            break;
        }
        const ssize_t n = recv(peer, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            ok = n == 0;
            break;
        }
        if (request.size() + static_cast<size_t>(n) > kMaxRequest)
        {
            ok = false;
            break;
        }
        request.append(buffer, static_cast<size_t>(n));
    }
    close(peer);
    return ok && ParseOpenRequest(request, target);
}
}
