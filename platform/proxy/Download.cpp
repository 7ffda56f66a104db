#include "platform/proxy/Download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

namespace platform
{
namespace
{
struct Sink
{
    int fd = -1;
    size_t written = 0;
    size_t maxBytes = 0;
    bool tooLarge = false;
    bool writeFailed = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    if (bytes > sink->maxBytes - sink->written)
    {
        sink->tooLarge = true;
        return 0;
    }
    size_t done = 0;
    while (done < bytes)
    {
        const ssize_t n = ::write(sink->fd, data + done, bytes - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            sink->writeFailed = true;
            return 0;
        }
        done += static_cast<size_t>(n);
    }
    sink->written += bytes;
    return bytes;
}

uint32_t CodeOf(CURLcode code, long httpStatus)
{
    switch (code)
    {
    case CURLE_OK:
        return kDownloadOk;
    case CURLE_URL_MALFORMAT:
        return kDownloadInvalidUrl;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return kDownloadUnknownProtocol;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_FILE_COULDNT_READ_FILE:
        return kDownloadResourceNotFound;
    case CURLE_COULDNT_CONNECT:
        return kDownloadCannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return kDownloadTimeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return kDownloadSecurityProblem;
    case CURLE_TOO_MANY_REDIRECTS:
        return kDownloadRedirectFailed;
    case CURLE_HTTP_RETURNED_ERROR:
        return httpStatus == 404 || httpStatus == 410 ? kDownloadObjectNotFound : kDownloadFailure;
    default:
        return kDownloadFailure;
    }
}
}

DownloadLibrary::DownloadLibrary() : m_error(static_cast<uint32_t>(curl_global_init(CURL_GLOBAL_DEFAULT))) {}

DownloadLibrary::~DownloadLibrary()
{
    if (m_error == 0)
        curl_global_cleanup();
}

std::wstring DownloadLibrary::Name()
{
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    std::string version = info && info->version ? info->version : "";
    std::wstring name = L"libcurl/";
    for (char c : version)
        name += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return name;
}

namespace
{
size_t AppendBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<std::pair<std::vector<uint8_t>*, Sink*>*>(user);
    const size_t bytes = size * count;
    if (bytes > sink->second->maxBytes - sink->second->written)
    {
        sink->second->tooLarge = true;
        return 0;
    }
    sink->first->insert(sink->first->end(), data, data + bytes);
    sink->second->written += bytes;
    return bytes;
}

int StopWhenAsked(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* stop = static_cast<const std::function<bool()>*>(user);
    return (*stop)() ? 1 : 0;
}

// One transfer with the set-up every download shares; the body goes to the
// write function.
uint32_t Perform(const std::string& url, const DownloadLimits& limits, const char* protocols,
                 curl_write_callback write, void* writeData, Sink& sink, std::string* contentType = nullptr)
{
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return kDownloadFailure;
    CURL* h = curl.get();
    if (curl_easy_setopt(h, CURLOPT_URL, url.c_str()) != CURLE_OK)
        return kDownloadInvalidUrl;
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    if (limits.totalTimeoutMilliseconds > 0)
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMilliseconds);
    else
        curl_easy_setopt(h, CURLOPT_TIMEOUT, limits.totalTimeoutSeconds);
    if (limits.stop)
    {
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &StopWhenAsked);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &limits.stop);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, writeData);

    const CURLcode rc = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (contentType)
    {
        const char* type = nullptr;
        contentType->assign(curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type ? type : "");
    }
    if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        return kDownloadFailure;
    if (sink.writeFailed)
        return kDownloadFailure;
    if (rc == CURLE_ABORTED_BY_CALLBACK)
        return kDownloadAborted;
    return CodeOf(rc, status);
}
}

uint32_t DownloadToFile(const std::string& url, const std::string& path, const DownloadLimits& limits)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return kDownloadFailure;
    const uint32_t result = DownloadToDescriptor(url, fd, limits);
    ::close(fd);
    return result;
}

uint32_t DownloadToDescriptor(const std::string& url, int fd, const DownloadLimits& limits)
{
    Sink sink;
    sink.maxBytes = limits.maxBytes;
    sink.fd = fd;
    return Perform(url, limits, "http,https,file", &WriteBody, &sink, sink);
}

uint32_t DownloadToMemory(const std::string& url, std::vector<uint8_t>& bytes, const DownloadLimits& limits,
                          std::string* contentType)
{
    bytes.clear();
    Sink sink;
    sink.maxBytes = limits.maxBytes;
    std::pair<std::vector<uint8_t>*, Sink*> target(&bytes, &sink);
    const uint32_t result = Perform(url, limits, "http,https", &AppendBody, &target, sink, contentType);
    if (result != kDownloadOk)
        bytes.clear();
    return result;
}
}
