#include "tests/support/HttpFileServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <regex>
#include <stdexcept>

namespace testsupport
{
HttpFileServer::HttpFileServer(const std::filesystem::path& folder)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int rc = m_process.Start("/usr/bin/python3",
                                   {"python3", "-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory",
                                    folder.string(), "0"},
                                   fds[1], devNull);
    ::close(fds[1]);
    ::close(devNull);
    if (rc != 0)
    {
        ::close(fds[0]);
        throw std::runtime_error("cannot start python3 -m http.server");
    }
    // The server names its port on its first line: "Serving HTTP on 127.0.0.1 port N ...".
    std::string line;
    char c = 0;
    while (line.find('\n') == std::string::npos)
    {
        const ssize_t n = ::read(fds[0], &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        line += c;
    }
    ::close(fds[0]);
    std::smatch match;
    if (!std::regex_search(line, match, std::regex("port ([0-9]+)")))
        throw std::runtime_error("http.server did not report its port: " + line);
    m_port = std::stoi(match[1].str());
}

HttpFileServer::~HttpFileServer() = default;

std::string HttpFileServer::Url(const std::string& name) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + name;
}

int UnusedLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot bind a loopback port");
    ::close(fd);
    return ntohs(address.sin_port);
}
}
