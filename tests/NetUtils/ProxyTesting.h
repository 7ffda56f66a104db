#pragma once
// Peers of the proxy tests: Python scripts of tests/support (the scripted
// gateway, the NTLM proxy) started on loopback, waited for until they say
// READY and until they end; loopback addresses of their own for the fixed
// gateway ports; and the TLS identity the gateway presents.

#include "NetUtils/GatewayKeySettings.h"
#include "platform/system/ChildProcess.h"
#include "platform/files/ResourcePackage.h"
#include "tests/NetUtils/TlsTesting.h"
#include "tests/support/HttpFileServer.h"
#include "tests/support/LegacyCryptoReference.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace proxytest
{
inline std::string SupportScript(const std::string& name)
{
    return std::string(ZENTRY_SOURCE_DIR) + "/tests/support/" + name;
}

// A loopback address of this test's own (127.x.y.z), so that the fixed
// gateway ports 443 and 80 are free whoever else runs tests.
inline std::string OwnLoopbackAddress()
{
    std::random_device random;
    std::uniform_int_distribution<int> part(2, 250);
    return "127." + std::to_string(part(random)) + "." + std::to_string(part(random)) + "." +
           std::to_string(part(random));
}

inline std::string SharedKeyHex()
{
    return testsupport::ToHex(GatewayKeySettings::GetSharedKey());
}

// The program's resource package with the gateway's name, for the test.
class CGatewayName
{
public:
    CGatewayName()
    {
        auto package = std::make_shared<platform::CResourcePackage>();
        std::wstring error;
        EXPECT_TRUE(package->Parse("ProductVersion \"1\"\nSTRING 27601 \"Gateway\"\n", error));
        platform::SetResourcePackage(package);
    }
    ~CGatewayName() { platform::SetResourcePackage(nullptr); }
};

// A script that prints READY once it listens and writes a record file when
// it ends. The argument "{record}" stands for the record file's path.
class CScriptPeer
{
public:
    CScriptPeer(const std::string& script, std::vector<std::string> arguments)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        for (std::string& argument : arguments)
        {
            if (argument == "{record}")
                argument = RecordPath();
        }
        const int errors = ::open((m_dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        arguments.insert(arguments.begin(), {"python3", SupportScript(script)});
        const int started = m_process.Start("/usr/bin/python3", arguments, fds[1], errors);
        ::close(fds[1]);
        ::close(errors);
        std::string line;
        char c = 0;
        while (started == 0 && line.find('\n') == std::string::npos && ::read(fds[0], &c, 1) == 1)
            line += c;
        ::close(fds[0]);
        m_ready = line.rfind("READY", 0) == 0;
    }
    bool Ready() const { return m_ready; }
    std::string Errors() const { return testsupport::ReadFileBytes(m_dir / "stderr"); }
    std::string RecordPath() const { return (m_dir / "record").string(); }
    // Waits for the script to end and gives its record's lines.
    std::vector<std::string> Record()
    {
        int code = 0, error = 0;
        m_process.Wait(std::chrono::milliseconds(20000), code, error);
        std::vector<std::string> lines;
        std::istringstream text(testsupport::ReadFileBytes(m_dir / "record"));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }
    // What follows the word on the record line that starts with it.
    static std::string Value(const std::vector<std::string>& record, const std::string& word)
    {
        for (const std::string& line : record)
        {
            if (line.rfind(word + " ", 0) == 0)
                return line.substr(word.size() + 1);
        }
        return "(none)";
    }

private:
    testsupport::TempDir m_dir;
    platform::ChildProcess m_process;
    bool m_ready = false;
};

// The gateway's certificate and key as files.
struct GatewayIdentity
{
    GatewayIdentity()
    {
        const tlstest::Identity identity = tlstest::MakeIdentity("gateway.test");
        testsupport::WriteFileBytes(dir / "cert.pem", tlstest::Pem(identity));
        testsupport::WriteFileBytes(dir / "key.pem", tlstest::KeyPem(identity));
    }
    std::string Cert() const { return (dir / "cert.pem").string(); }
    std::string Key() const { return (dir / "key.pem").string(); }
    testsupport::TempDir dir;
};

// A scripted gateway on the address and port answering the reply word; with
// an identity it speaks TLS 1.0.
inline std::unique_ptr<CScriptPeer> StartGateway(const std::string& address, uint16_t port, const std::string& reply,
                                                 const GatewayIdentity* tls, const std::string& sendHex = "")
{
    std::vector<std::string> arguments = {address, std::to_string(port), SharedKeyHex(), reply, "{record}"};
    if (tls)
        arguments.insert(arguments.end(), {"--tls", tls->Cert(), tls->Key()});
    if (!sendHex.empty())
        arguments.insert(arguments.end(), {"--send", sendHex});
    return std::make_unique<CScriptPeer>("scripted_gateway.py", arguments);
}

// A configuration file and a running proxy program (tinyproxy or squid) on
// a port of its own.
class CProxyProgram
{
public:
    CProxyProgram(const std::string& program, const std::function<std::string(const std::string& dir, int port)>& config,
                  std::vector<std::string> arguments)
    {
        m_port = testsupport::UnusedLoopbackPort();
        std::filesystem::permissions(m_dir.Path(), std::filesystem::perms::all);
        const auto file = m_dir / "proxy.conf";
        std::ofstream(file) << config(m_dir.Path().string(), m_port);
        for (std::string& argument : arguments)
        {
            if (argument == "{config}")
                argument = file.string();
        }
        const int log = ::open((m_dir / "output").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int started = m_process.Start(program, arguments, log, log);
        ::close(log);
        if (started != 0)
            return;
        for (int i = 0; i < 200 && !m_ready; ++i)
        {
            testsupport::LoopbackPeer probe;
            m_ready = probe.ConnectTo("127.0.0.1", static_cast<uint16_t>(m_port));
            if (!m_ready)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~CProxyProgram()
    {
        if (m_process.IsRunning())
        {
            ::kill(m_process.Pid(), SIGTERM);
            int code = 0, error = 0;
            m_process.Wait(std::chrono::milliseconds(5000), code, error);
        }
    }
    bool Ready() const { return m_ready; }
    uint16_t Port() const { return static_cast<uint16_t>(m_port); }
    std::string Output() const { return testsupport::ReadFileBytes(m_dir / "output"); }

private:
    testsupport::TempDir m_dir;
    int m_port = 0;
    platform::ChildProcess m_process;
    bool m_ready = false;
};

// tinyproxy on loopback, tunnelling to port 443 only, with more configuration lines.
inline std::string TinyproxyConfig(const std::string& dir, int port, const std::string& auth)
{
    return "Port " + std::to_string(port) + "\nListen 127.0.0.1\nTimeout 30\nMaxClients 5\nLogFile \"" + dir +
           "/tinyproxy.log\"\nLogLevel Info\nPidFile \"" + dir + "/tinyproxy.pid\"\nAllow 127.0.0.1\nConnectPort 443\n" +
           auth;
}

// tinyproxy (Debian's) started on loopback with the configuration lines.
inline std::unique_ptr<CProxyProgram> StartTinyproxy(const std::string& extraConfig)
{
    return std::make_unique<CProxyProgram>(
        "/usr/bin/tinyproxy",
        [extraConfig](const std::string& dir, int port) { return TinyproxyConfig(dir, port, extraConfig); },
        std::vector<std::string>{"tinyproxy", "-d", "-c", "{config}"});
}

// Debian's dante server as a SOCKS proxy on loopback, its log in the output:
// tunnels to 127.0.0.0/8 pass, except to 127.0.0.2, which is refused.
inline std::unique_ptr<CProxyProgram> StartDante()
{
    return std::make_unique<CProxyProgram>(
        "/usr/sbin/danted",
        [](const std::string&, int port) {
            return "logoutput: stderr\ninternal: 127.0.0.1 port = " + std::to_string(port) +
                   "\nexternal: 127.0.0.1\nclientmethod: none\nsocksmethod: none\nuser.privileged: root\n"
                   "user.unprivileged: nobody\nclient pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
                   "socks block { from: 0.0.0.0/0 to: 127.0.0.2/32 }\n"
                   "socks pass { from: 127.0.0.0/8 to: 127.0.0.0/8 command: connect }\n";
        },
        std::vector<std::string>{"danted", "-f", "{config}"});
}
}
