#pragma once
// Downloads of proxy auto-configuration scripts, in place of the platform's
// URL download, over libcurl: http, https with the server's certificate and
// name checked, and local files. Redirects are followed to http and https only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform
{
// Result codes of a download, as the platform's URL download gives them.
constexpr uint32_t kDownloadOk = 0;
constexpr uint32_t kDownloadInvalidUrl = 0x800C0002;
constexpr uint32_t kDownloadCannotConnect = 0x800C0004;
constexpr uint32_t kDownloadResourceNotFound = 0x800C0005;
constexpr uint32_t kDownloadObjectNotFound = 0x800C0006;
constexpr uint32_t kDownloadFailure = 0x800C0008;
constexpr uint32_t kDownloadTimeout = 0x800C000B;
constexpr uint32_t kDownloadUnknownProtocol = 0x800C000D;
constexpr uint32_t kDownloadSecurityProblem = 0x800C000E;
constexpr uint32_t kDownloadRedirectFailed = 0x800C0014;
// The caller's stop ended the transfer.
constexpr uint32_t kDownloadAborted = 0x80004004;

struct DownloadLimits
{
    size_t maxBytes = 4u << 20;
    long connectTimeoutSeconds = 10;
    long totalTimeoutSeconds = 15;
    // Above 0: the limit of the whole transfer instead of totalTimeoutSeconds.
    long totalTimeoutMilliseconds = 0;
    // Asked several times a second while the transfer runs (also while it
    // waits for the server); true ends it with kDownloadAborted.
    std::function<bool()> stop;
};

// The download library, set up for as long as the object lives.
class DownloadLibrary
{
public:
    DownloadLibrary();
    ~DownloadLibrary();
    DownloadLibrary(const DownloadLibrary&) = delete;
    DownloadLibrary& operator=(const DownloadLibrary&) = delete;

    // False when the library could not be set up; Error() tells why.
    bool IsLoaded() const noexcept { return m_error == 0; }
    uint32_t Error() const noexcept { return m_error; }
    // The library's name and version as it reports them ("libcurl/7.88.1").
    static std::wstring Name();

private:
    uint32_t m_error;
};

// Downloads the address (UTF-8) into the file at path, replacing what it held.
// A body larger than the limit fails. Returns kDownloadOk or a failure code.
uint32_t DownloadToFile(const std::string& url, const std::string& path, const DownloadLimits& limits = {});
// The same into an open file, written from its current position; the
// descriptor stays open.
uint32_t DownloadToDescriptor(const std::string& url, int fd, const DownloadLimits& limits = {});
// Downloads an http or https address (UTF-8) into memory. A body larger than
// the limit fails and leaves bytes empty. contentType (when given) receives
// the response's Content-Type header, empty when it has none.
uint32_t DownloadToMemory(const std::string& url, std::vector<uint8_t>& bytes, const DownloadLimits& limits = {},
                          std::string* contentType = nullptr);
}
