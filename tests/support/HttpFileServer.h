#pragma once
// Serves the files of a folder over HTTP on 127.0.0.1 with Debian's
// `python3 -m http.server` on a port the system picks; stopped (killed and
// reaped) when the object goes.

#include "platform/system/ChildProcess.h"

#include <filesystem>
#include <string>

namespace testsupport
{
class HttpFileServer
{
public:
    explicit HttpFileServer(const std::filesystem::path& folder);
    ~HttpFileServer();
    HttpFileServer(const HttpFileServer&) = delete;
    HttpFileServer& operator=(const HttpFileServer&) = delete;

    int Port() const noexcept { return m_port; }
    // "http://127.0.0.1:<port>/" followed by the name.
    std::string Url(const std::string& name) const;

private:
    platform::ChildProcess m_process;
    int m_port = 0;
};

// A TCP port on 127.0.0.1 that nothing listens on (bound, then closed).
int UnusedLoopbackPort();
}
