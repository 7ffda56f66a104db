#pragma once
// One running program per configuration folder. The first start listens on a
// local socket named after its configuration folder, in a folder of the
// user's runtime folder that only the user may enter; a later start finds it
// there, hands over the file or link it was asked to open (or nothing, to
// have the running program come to the front) as one request of the form
// [open("...")], and ends. Only a peer of the same user is heard, in both
// directions, and a request is read up to a fixed size only.

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform
{
class SingleInstanceLock
{
public:
    enum class EResult
    {
        // This process is the running one and listens.
        Primary,
        // A running program took the request.
        HandedOver,
        // Neither: the socket's folder is not the user's own, or a socket
        // could not be made (Error() says why).
        Failed
    };

    // The longest request read, in bytes.
    static constexpr size_t kMaxRequest = 8192;

    // runtimeFolder: where the socket folder lies (empty: $XDG_RUNTIME_DIR,
    // else the temporary folder with the user's id in the name).
    explicit SingleInstanceLock(std::filesystem::path runtimeFolder = {});
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Becomes the running program for the configuration folder, or hands the
    // target (empty: none) to the one running.
    EResult Acquire(const std::filesystem::path& configurationFolder, const std::wstring& target);

    // The listening socket, to watch for readability (-1 unless primary).
    int GetDescriptor() const noexcept { return m_listener; }
    // Takes one waiting request without blocking: true with the target
    // (empty: come to the front). Requests of other users and malformed or
    // oversized requests are dropped (false).
    bool ReceiveRequest(std::wstring& target);

    const std::filesystem::path& GetSocketPath() const noexcept { return m_socketPath; }
    const std::string& Error() const noexcept { return m_error; }

private:
    bool PrepareFolder();

    std::filesystem::path m_runtimeFolder;
    std::filesystem::path m_socketPath;
    int m_listener = -1;
    std::string m_error;
};

// The request text of a target, and back (false when malformed).
std::string MakeOpenRequest(const std::wstring& target);
bool ParseOpenRequest(const std::string& request, std::wstring& target);
}
