// One running program per configuration folder: a later start hands its
// target over and ends; a socket left behind is taken over; a socket folder
// that is not the user's private one is refused; a peer of another user and
// malformed or oversized requests are not heard.

#include <atomic>
#include <cstring>
#include <functional>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/system/SingleInstanceLock.h"
#include "tests/support/TempDir.h"

using platform::SingleInstanceLock;

namespace
{
struct LockTest : ::testing::Test
{
    testsupport::TempDir runtime;
    std::filesystem::path Sockets() const { return runtime.Path() / "zentry8"; }
    const std::filesystem::path config = "/home/trader/.config/Zentry8";
};

// Serves requests of the primary on a thread until stopped.
struct Server
{
    explicit Server(SingleInstanceLock& lock)
        : thread([this, &lock] {
              while (!stop)
              {
                  pollfd entry{lock.GetDescriptor(), POLLIN, 0};
                  if (poll(&entry, 1, 20) <= 0)
                      continue;
                  std::wstring target;
                  if (lock.ReceiveRequest(target))
                      received.push_back(target);
                  else
                      ++refused;
              }
          })
    {
    }
    ~Server()
    {
        stop = true;
        thread.join();
    }
    std::atomic<bool> stop{false};
    std::vector<std::wstring> received;
    std::atomic<int> refused{0};
    std::thread thread;
};

// Connects as a raw peer and sends bytes; waits until the server closed.
void SendRaw(const std::filesystem::path& socketPath, const std::string& bytes)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    shutdown(fd, SHUT_WR);
    char byte;
    while (recv(fd, &byte, 1, 0) > 0)
    {
    }
    close(fd);
}

void WaitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 500 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
}

TEST(OpenRequestTest, Forms)
{
    EXPECT_EQ(platform::MakeOpenRequest(L"/tmp/a b.zq"), "[open(\"/tmp/a b.zq\")]");
    const std::pair<const char*, const wchar_t*> good[] = {
        {"[open(\"/tmp/a.zq\")]", L"/tmp/a.zq"},
        {"[open(\"\")]", L""},
        {"[open(\"ru8://host/a \"b\".zq\")]", L"ru8://host/a \"b\".zq"},
        {"[open(\"\xC3\xA9t\xC3\xA9.zq\")]", L"\u00E9t\u00E9.zq"},
    };
    for (const auto& [request, target] : good)
    {
        std::wstring parsed;
        EXPECT_TRUE(platform::ParseOpenRequest(request, parsed)) << request;
        EXPECT_EQ(parsed, target);
    }
    for (const char* bad : {"", "[open(\"", "[open(\"x\")", "open(\"x\")]", "[close(\"x\")]", "[open(x)]"})
    {
        std::wstring parsed;
        EXPECT_FALSE(platform::ParseOpenRequest(bad, parsed)) << bad;
    }
    std::wstring parsed;
    EXPECT_FALSE(platform::ParseOpenRequest(std::string("[open(\"a\0b\")]", 13), parsed));
}

TEST_F(LockTest, LaterStartsHandOverTheirTarget)
{
    SingleInstanceLock first(Sockets());
    ASSERT_EQ(first.Acquire(config, L"/data/first.zq"), SingleInstanceLock::EResult::Primary) << first.Error();
    struct stat status{};
    ASSERT_EQ(stat(Sockets().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    {
        Server server(first);
        SingleInstanceLock second(Sockets());
        EXPECT_EQ(second.Acquire(config, L"/data/book.zq"), SingleInstanceLock::EResult::HandedOver)
            << second.Error();
        SingleInstanceLock third(Sockets());
        EXPECT_EQ(third.Acquire(config, L""), SingleInstanceLock::EResult::HandedOver) << third.Error();
        // Another configuration folder runs a program of its own.
        SingleInstanceLock other(Sockets());
        EXPECT_EQ(other.Acquire("/elsewhere", L"x"), SingleInstanceLock::EResult::Primary);
        WaitUntil([&] { return server.received.size() == 2; });
        EXPECT_EQ(server.received, (std::vector<std::wstring>{L"/data/book.zq", L""}));
    }
}

TEST_F(LockTest, MalformedAndOversizedRequestsAreDropped)
{
    SingleInstanceLock lock(Sockets());
    ASSERT_EQ(lock.Acquire(config, L""), SingleInstanceLock::EResult::Primary);
    Server server(lock);
    SendRaw(lock.GetSocketPath(), "[shell(\"rm -rf /\")]");
    SendRaw(lock.GetSocketPath(), "[open(\"" + std::string(SingleInstanceLock::kMaxRequest, 'a') + "\")]");
    SendRaw(lock.GetSocketPath(), "[open(\"/ok.zq\")]");
    WaitUntil([&] { return server.refused + server.received.size() == 3; });
    EXPECT_EQ(server.refused, 2);
    EXPECT_EQ(server.received, std::vector<std::wstring>{L"/ok.zq"});
}

TEST_F(LockTest, SocketLeftBehindIsTakenOver)
{
    std::filesystem::path left;
    {
        SingleInstanceLock ended(Sockets());
        ASSERT_EQ(ended.Acquire(config, L""), SingleInstanceLock::EResult::Primary);
        left = ended.GetSocketPath();
    }
    // The program ended without removing its socket: a bound socket file
    // nobody listens on.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, left.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    SingleInstanceLock next(Sockets());
    EXPECT_EQ(next.Acquire(config, L""), SingleInstanceLock::EResult::Primary) << next.Error();
}

TEST_F(LockTest, FolderMustBeTheUsersPrivateOne)
{
    ASSERT_EQ(mkdir(Sockets().c_str(), 0755), 0);
    ASSERT_EQ(chmod(Sockets().c_str(), 0755), 0);
    SingleInstanceLock open(Sockets());
    EXPECT_EQ(open.Acquire(config, L""), SingleInstanceLock::EResult::Failed);
    ASSERT_EQ(chmod(Sockets().c_str(), 0700), 0);
    if (getuid() == 0)
    {
        ASSERT_EQ(chown(Sockets().c_str(), 65534, 65534), 0);
        SingleInstanceLock foreign(Sockets());
        EXPECT_EQ(foreign.Acquire(config, L""), SingleInstanceLock::EResult::Failed);
        ASSERT_EQ(chown(Sockets().c_str(), 0, 0), 0);
    }
    const std::filesystem::path link = runtime.Path() / "linked";
    std::filesystem::create_directory_symlink(Sockets(), link);
    SingleInstanceLock linked(link);
    EXPECT_EQ(linked.Acquire(config, L""), SingleInstanceLock::EResult::Failed);
}

TEST_F(LockTest, AnotherUserIsNotHeard)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs to start a peer as another user";
    SingleInstanceLock lock(Sockets());
    ASSERT_EQ(lock.Acquire(config, L""), SingleInstanceLock::EResult::Primary);
    // Open the way for the stranger, as a careless set-up would.
    chmod(runtime.Path().c_str(), 0755);
    chmod(Sockets().c_str(), 0755);
    chmod(lock.GetSocketPath().c_str(), 0777);
    Server server(lock);
    const pid_t child = fork();
    if (child == 0)
    {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, lock.GetSocketPath().c_str());
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            _exit(3);
        const std::string request = platform::MakeOpenRequest(L"/evil.zq");
        (void)!send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        shutdown(fd, SHUT_WR);
        char byte;
        (void)!recv(fd, &byte, 1, 0);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    WaitUntil([&] { return server.refused == 1; });
    EXPECT_EQ(server.refused, 1);
    EXPECT_TRUE(server.received.empty());
    chmod(Sockets().c_str(), 0700);
}
